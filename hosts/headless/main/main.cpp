// match3_headless: runs a short session without a window and reports what
// happened. Without --screenshot it plays a small scene of moving pieces,
// which exercises timers, actions, call-backs, touches and a fade between
// scenes. With --screenshot it launches the game as the desktop host does,
// runs it for the given seconds and writes the last frame as a PNG. With
// --level N the launch opens that level's play scene directly.
//
// --record FILE launches the game the same way and writes the session to
// FILE; --replay FILE plays a recorded session back (from either host), at
// the recorded pace or as fast as the machine allows (--replay-speed max),
// checks its state checksums and can write screenshots at chosen frames.
//
//   match3_headless [--seconds N] [--step S] [--seed K] [--screenshot PATH] [--level N] [--verbose]
//                   [--record FILE]
//   match3_headless --replay FILE [--replay-speed max|F] [--screenshot PATH]
//                   [--screenshot-at FRAME,FRAME...]
#include "headless/HeadlessHost.h"
#include "headless/HeadlessReplay.h"
#include "meta/AppLifecycle.h"
#include "meta/GameStateChecksum.h"
#include "meta/SessionStart.h"

#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/LayerColor.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SessionRecorder.h"
#include "platform/TransitionFade.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

using namespace engine;

namespace {

struct Options {
    double seconds = 5;
    double step = 1.0 / 60;
    uint32_t seed = 1;
    std::string screenshot;
    std::string record;
    std::string replay;
    // Times real time; 0: as fast as the machine allows.
    double replaySpeed = 1;
    std::set<uint64_t> screenshotFrames;
    unsigned level = 0;
};

void usage() {
    std::puts("usage: match3_headless [--seconds N] [--step S] [--seed K] [--screenshot PATH] [--level N]"
              " [--verbose] [--record FILE]");
    std::puts("       match3_headless --replay FILE [--replay-speed max|F] [--screenshot PATH]"
              " [--screenshot-at FRAME,...]");
    std::puts("  --record FILE          launch the game and write the session to FILE");
    std::puts("  --replay FILE          play a recorded session back and check its state checksums");
    std::puts("  --replay-speed max|F   F times the recorded pace (default 1), max: as fast as possible");
    std::puts("  --screenshot-at LIST   during a replay, write screenshots after these frames (PATH gets");
    std::puts("                         -FRAME before its extension); without it, the last frame");
}

bool parseFrames(const char* text, std::set<uint64_t>& out) {
    std::string list = text;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        unsigned long long frame = std::strtoull(item.c_str(), &end, 10);
        if (item.empty() || !end || *end != '\0') {
            std::fprintf(stderr, "--screenshot-at needs frame numbers separated by commas, not \"%s\"\n", text);
            return false;
        }
        out.insert(frame);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

bool parse(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            usage();
            std::exit(0);
        } else if (arg == "--seconds") {
            const char* v = value("--seconds");
            if (!v) return false;
            out.seconds = std::atof(v);
        } else if (arg == "--step") {
            const char* v = value("--step");
            if (!v) return false;
            out.step = std::atof(v);
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            if (!v) return false;
            out.seed = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
        } else if (arg == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return false;
            out.screenshot = v;
        } else if (arg == "--record") {
            const char* v = value("--record");
            if (!v) return false;
            out.record = v;
        } else if (arg == "--replay") {
            const char* v = value("--replay");
            if (!v) return false;
            out.replay = v;
        } else if (arg == "--replay-speed") {
            const char* v = value("--replay-speed");
            if (!v) return false;
            char* end = nullptr;
            out.replaySpeed = std::strcmp(v, "max") == 0 ? 0 : std::strtod(v, &end);
            if (std::strcmp(v, "max") != 0 && (!end || *end != '\0' || !(out.replaySpeed > 0))) {
                std::fprintf(stderr, "--replay-speed needs max or a factor above 0, not \"%s\"\n", v);
                return false;
            }
        } else if (arg == "--level") {
            const char* v = value("--level");
            if (!v) return false;
            out.level = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
        } else if (arg == "--screenshot-at") {
            const char* v = value("--screenshot-at");
            if (!v || !parseFrames(v, out.screenshotFrames)) return false;
        } else if (arg == "--verbose") {
            Log::setVerbose(true);
        } else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            usage();
            return false;
        }
    }
    if (!out.record.empty() && !out.replay.empty()) {
        std::fprintf(stderr, "--record and --replay do not go together\n");
        return false;
    }
    if (!out.screenshotFrames.empty() && (out.replay.empty() || out.screenshot.empty())) {
        std::fprintf(stderr, "--screenshot-at needs --replay and --screenshot\n");
        return false;
    }
    if (!(out.seconds >= 0) || !(out.step > 0)) {
        std::fprintf(stderr, "--seconds must be >= 0 and --step > 0\n");
        return false;
    }
    return true;
}

// A layer whose touches knock the piece they land on.
class BoardLayer : public LayerColor {
public:
    static BoardLayer* create() {
        return createAutoreleasedWith<BoardLayer>(
            [](BoardLayer& layer) { return layer.initWithColor(Color4B(250, 230, 200, 255)); });
    }
    bool ccTouchBegan(Touch* touch, Event*) override {
        ++touches;
        Vec2 at = convertTouchToNodeSpace(touch);
        for (Node* piece : getChildren()) {
            if (piece->getBoundingBox().containsPoint(at)) {
                piece->runAction(Sequence::create(ScaleTo::create(0.1f, 1.3f), ScaleTo::create(0.1f, 1.0f), nullptr));
                ++hits;
            }
        }
        return true;
    }
    int touches = 0;
    int hits = 0;
};

// Starts the game as a real host would (its launch entry point), lets it run
// for the asked time and writes the last frame as a PNG.
int launchAndScreenshot(HeadlessHost& host, const Options& options) {
    host.setLifecycleHandlers(appDidFinishLaunching, appDidEnterBackground, appWillEnterForeground);
    host.launch();
    host.advance(options.seconds);
    if (options.screenshot.empty()) {
        std::printf("headless session: %.2f s of level %u\n", host.elapsed(), options.level);
        return 0;
    }
    if (!host.screenshot(options.screenshot)) {
        std::printf("could not write %s (see the log above)\n", options.screenshot.c_str());
        return 1;
    }
    std::printf("headless session: %.2f s of the game after launch; frame written to %s\n", host.elapsed(),
                options.screenshot.c_str());
    return 0;
}

// The screenshot after `frame`: PATH with -FRAME before its extension.
std::string framePath(const std::string& path, uint64_t frame) {
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = path.size();
    return path.substr(0, dot) + "-" + std::to_string(frame) + path.substr(dot);
}

// Launches the game, runs it for the asked time and writes the session.
int recordSession(const Options& options) {
    HeadlessOptions hostOptions;
    hostOptions.randomSeed = options.seed;
    hostOptions.pictures = !options.screenshot.empty();
    HeadlessHost host(hostOptions);
    host.setStep(options.step);
    host.setLifecycleHandlers(appDidFinishLaunching, appDidEnterBackground, appWillEnterForeground);
    setLaunchLevel(options.level);
    SessionRecorder recorder(options.record, GameStateChecksum::compute,
                             {options.seed, SessionStart::describe(options.level), 30});
    std::string error;
    if (!recorder.start(error)) {
        std::fprintf(stderr, "match3_headless: %s\n", error.c_str());
        return 1;
    }
    host.launch();
    host.advance(options.seconds);
    if (!recorder.finish()) {
        std::fprintf(stderr, "match3_headless: %s could not be written in full\n", options.record.c_str());
        return 1;
    }
    std::printf("recorded %llu frames (%.2f s of the game) to %s\n",
                static_cast<unsigned long long>(recorder.framesRecorded()), host.elapsed(), options.record.c_str());
    if (!options.screenshot.empty() && !host.screenshot(options.screenshot)) return 1;
    return 0;
}

// Plays a recorded session back; 0 when it reached the recorded end state.
int replaySession(const Options& options) {
    HeadlessReplay replay;
    std::string error;
    if (!replay.open(options.replay, !options.screenshot.empty(), error)) {
        std::fprintf(stderr, "match3_headless: %s\n", error.c_str());
        return 1;
    }
    HeadlessHost& host = replay.host();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point began = Clock::now();
    bool shotsOk = true;
    SessionReplayer::Step step;
    while ((step = replay.step()) == SessionReplayer::Step::Frame) {
        uint64_t frame = replay.framesPlayed() - 1;
        if (options.screenshotFrames.count(frame)) shotsOk &= host.screenshot(framePath(options.screenshot, frame));
        if (options.replaySpeed > 0) {
            std::chrono::duration<double> due(host.elapsed() / options.replaySpeed);
            std::this_thread::sleep_until(began + std::chrono::duration_cast<Clock::duration>(due));
        }
    }
    double wallSeconds = std::chrono::duration<double>(Clock::now() - began).count();
    if (step == SessionReplayer::Step::Failed) {
        std::fprintf(stderr, "match3_headless: %s\n", replay.error().c_str());
        return 1;
    }
    if (!options.screenshot.empty() && options.screenshotFrames.empty())
        shotsOk &= host.screenshot(options.screenshot);
    // A picture asked for past the recording's end was never taken: say so
    // rather than leave the caller looking for a file that is not there.
    for (auto it = options.screenshotFrames.lower_bound(replay.framesPlayed()); it != options.screenshotFrames.end(); ++it) {
        std::fprintf(stderr, "match3_headless: no screenshot at frame %llu: the recording has frames 0 to %llu\n",
                     static_cast<unsigned long long>(*it), static_cast<unsigned long long>(replay.framesPlayed()) - 1);
        shotsOk = false;
    }
    std::printf("replayed %llu frames (%.2f s of the game) in %.3f s: %.1f times real time; %s\n",
                static_cast<unsigned long long>(replay.framesPlayed()), host.elapsed(), wallSeconds,
                wallSeconds > 0 ? host.elapsed() / wallSeconds : 0.0,
                replay.endedEarly() ? "the recording stops early, its last state is not checked"
                                    : "the end state matches the recording");
    return shotsOk ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return 2;
    // The game writes relative paths under its writable directory, which this
    // session removes when it ends; the player means the working directory.
    if (!options.screenshot.empty()) options.screenshot = std::filesystem::absolute(options.screenshot).string();
    if (!options.record.empty()) return recordSession(options);
    if (!options.replay.empty()) return replaySession(options);

    HeadlessOptions hostOptions;
    hostOptions.randomSeed = options.seed;
    hostOptions.pictures = !options.screenshot.empty();
    HeadlessHost host(hostOptions);
    host.setStep(options.step);
    setLaunchLevel(options.level);
    if (!options.screenshot.empty() || options.level) return launchAndScreenshot(host, options);

    Scene* scene = Scene::create();
    BoardLayer* board = BoardLayer::create();
    board->setTouchMode(TouchMode::OneByOne);
    board->setTouchEnabled(true);
    scene->addChild(board);

    int bounces = 0;
    const int pieceCount = 6;
    for (int i = 0; i < pieceCount; ++i) {
        Node* piece = Node::create();
        piece->setContentSize(Size(62, 62));
        piece->setAnchorPoint(Vec2(0.5f, 0.5f));
        piece->setPosition(120 + i * 100.0f, 600);
        float rise = 40 + 10 * i;
        piece->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.5f, Vec2(0, rise)), MoveBy::create(0.5f, Vec2(0, -rise)),
            CallFunc::create([&bounces] { ++bounces; }), nullptr)));
        board->addChild(piece, i % 2);
    }
    int secondsTicked = 0;
    board->schedule([&secondsTicked](float) { ++secondsTicked; }, 1.0f, "clock");
    host.runScene(scene);

    // Half way, tap the first piece and fade to a second scene.
    double half = options.seconds / 2;
    host.advance(half);
    Vec2 first = board->getChildren().front()->getPosition();
    host.tap(first.x, first.y);
    Scene* next = Scene::create();
    next->addChild(LayerColor::create(Color4B(40, 40, 80, 255)));
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next));
    host.advance(options.seconds - half);

    Director* director = Director::getInstance();
    std::printf("headless session: %.2f s of game time in %u frames of %.4f s (seed %u)\n", host.elapsed(),
                host.frames(), options.step, options.seed);
    std::printf("  %d pieces bounced %d times; the board's one-second timer fired %d times\n", pieceCount,
                bounces, secondsTicked);
    std::printf("  a tap at (%.0f, %.0f) reached the board (%d touch, %d piece hit)\n", first.x, first.y,
                board->touches, board->hits);
    std::printf("  scene after the fade: %s\n", director->getRunningScene() == next ? "the second scene"
                                                                                  : "still fading");
    std::printf("  wall clock moved %llu ms\n",
                static_cast<unsigned long long>(host.wallClockMs() - hostOptions.wallClockStartMs));
    return 0;
}
