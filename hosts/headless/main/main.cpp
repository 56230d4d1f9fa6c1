// match3_headless: runs a short session without a window and reports what
// happened. Without --screenshot it plays a small scene of moving pieces,
// which exercises timers, actions, call-backs, touches and a fade between
// scenes. With --screenshot it launches the game as the desktop host does,
// runs it for the given seconds and writes the last frame as a PNG. With
// --level N the launch opens that level's play scene directly.
//
//   match3_headless [--seconds N] [--step S] [--seed K] [--screenshot PATH] [--level N] [--verbose]
#include "headless/HeadlessHost.h"
#include "meta/AppLifecycle.h"

#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/LayerColor.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/TransitionFade.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace engine;

namespace {

struct Options {
    double seconds = 5;
    double step = 1.0 / 60;
    uint32_t seed = 1;
    std::string screenshot;
    unsigned level = 0;
};

void usage() {
    std::puts("usage: match3_headless [--seconds N] [--step S] [--seed K] [--screenshot PATH] [--level N] [--verbose]");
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
        } else if (arg == "--level") {
            const char* v = value("--level");
            if (!v) return false;
            out.level = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
        } else if (arg == "--verbose") {
            Log::setVerbose(true);
        } else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            usage();
            return false;
        }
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
        auto* layer = new BoardLayer();
        if (layer->initWithColor(Color4B(250, 230, 200, 255))) {
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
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

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return 2;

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
