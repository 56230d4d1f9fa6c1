/*
 * Drives the engine's process-wide singletons by plain calls, where a real host would have a
 * window and a system behind it. The constructor sets up files, random source, clock, director and
 * the recording backends; frame() then moves the clock and ticks the director, and advance() and
 * advanceUntil() are loops around it. Input and lifecycle calls go straight to the singletons
 * without running a frame. Since that state belongs to the process and not to the host, the
 * destructor has to tear it down for the next one.
 */
#include "headless/HeadlessHost.h"

#include "headless/RecordingBridge.h"

#include "meta/HostReports.h"

#include "platform/AudioEngine.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/HttpClient.h"
#include "platform/KeypadDispatcher.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/NativeBridge.h"
#include "platform/Random.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/Scene.h"
#include "platform/SessionTap.h"
#include "platform/ScriptedHttpBackend.h"
#include "platform/Singletons.h"
#include "platform/TouchDispatcher.h"
#include "platform/WallClock.h"
#include "platform/render/FrameRenderer.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

using namespace engine;

namespace {

int g_liveHosts = 0;

// Frames shorter than this are rounding left-overs, not time worth a frame.
constexpr double kNegligibleSeconds = 1e-9;

// An empty path stays empty: it means that no directory could be made, and a slash would turn it
// into the file system's root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

} // namespace

HeadlessHost::HeadlessHost(const HeadlessOptions& options) : _options(options) {
    // Counts the hosts alive before this one. A second is reported but not refused, and destroying
    // either takes the singletons away from both.
    if (g_liveHosts++ > 0) log("HeadlessHost: another host is still alive; they share every singleton");

    FileUtils* files = FileUtils::getInstance();
    if (options.resourceRoot.empty()) {
        files->setResourceRoots({MATCH3_GENERATED_RESOURCES, MATCH3_SOURCE_RESOURCES});
    } else {
        files->setResourceRoots({options.resourceRoot});
    }
    files->setSearchPaths({"xhdpi", "fonts", "sound", "level", "effect", ""});
    if (options.writableDir.empty()) {
        _writableDir = FileUtils::createTemporaryDirectory("match3-headless");
        // Only a directory made here is marked for removal, so one given by the caller survives
        // the host. If none could be made, the writable path is left unset below.
        _ownsWritableDir = !_writableDir.empty();
    } else {
        _writableDir = options.writableDir;
        files->createDirectory(_writableDir);
    }
    _writableDir = withSlash(_writableDir);
    if (!_writableDir.empty()) files->setWritablePath(_writableDir);

    Random::seed(options.randomSeed);
    WallClock::setMs(options.wallClockStartMs);

    Director* director = Director::getInstance();
    director->setFrameSize(options.windowWidth, options.windowHeight);

    auto recording = std::make_unique<RecordingAudioBackend>();
    // The engine takes ownership in the next line, so the plain pointer has to be fetched before
    // the move.
    _audio = recording.get();
    AudioEngine::getInstance()->setBackend(std::move(recording));
    // Installing hands the backend the volumes; tests want only the game's requests.
    _audio->clear();
    auto scripted = std::make_unique<ScriptedHttpBackend>();
    _http = scripted.get();
    HttpClient::getInstance()->setBackend(std::move(scripted));

    // The phone's Java side: every call is recorded, and a test scripts the answers.
    _bridge = std::make_shared<headless::RecordingBridge>();
    NativeBridge::install(_bridge);

    if (options.pictures) {
        auto frame = std::make_unique<FrameRenderer>();
        std::string error;
        int width = static_cast<int>(std::lround(options.windowWidth));
        int height = static_cast<int>(std::lround(options.windowHeight));
        // A failure here is not fatal: _pictures stays null and the rest of the host works as
        // usual.
        if (frame->initHeadless(width, height, error)) {
            _pictures = std::move(frame);
        } else {
            log("HeadlessHost: no pictures on this machine (%s); running without", error.c_str());
        }
    }
}

// The singletons go first, while _pictures and its GL context still exist. The queue is emptied
// after them, so work they post while going down is dropped too, and the directory is removed when
// nothing of the engine is left to use it.
HeadlessHost::~HeadlessHost() {
    Singletons::destroyAll();
    MainThreadQueue::instance().discardAll();
    WallClock::useRealTime();
    WallClock::setUtcOffset(std::nullopt);
    if (_ownsWritableDir) {
        std::error_code error;
        // The form with an error code reports a failure without throwing a filesystem error, which
        // would end the process if it left a destructor.
        std::filesystem::remove_all(_writableDir, error);
        if (error) log("HeadlessHost: could not remove %s: %s", _writableDir.c_str(), error.message().c_str());
    }
    --g_liveHosts;
}

// --- time -------------------------------------------------------------------

void HeadlessHost::frame(double seconds) {
    // Written as a negation so that NaN is caught along with negative values. The frame still runs
    // and is counted, with no time passing.
    if (!(seconds >= 0)) seconds = 0;
    // The wall clock moves in whole milliseconds; the fractions add up so
    // that a minute of 1/60 s frames is a minute on the clock too.
    _wallClockCarryMs += seconds * 1000.0;
    // With frames of 1/60 s the first adds 16.67 ms: the clock moves by 16 and 0.67 is carried.
    // The second makes 17.33, so the clock moves by 17.
    double wholeMs = std::floor(_wallClockCarryMs);
    if (wholeMs > 0) {
        WallClock::advanceMs(static_cast<uint64_t>(wholeMs));
        _wallClockCarryMs -= wholeMs;
    }
    // The clock has already moved, so whatever reads it during the tick sees the time at the end
    // of this frame.
    Director::getInstance()->tick(static_cast<float>(seconds));
    _elapsed += seconds;
    ++_frames;
}

// Zero, a negative value or NaN runs no frame at all.
void HeadlessHost::advance(double seconds) {
    double left = seconds;
    while (left > kNegligibleSeconds) {
        // At 1/60 s, advance(0.04) runs two full steps and one of about 0.0067 s. Repeated
        // subtraction can leave a hair less than a step; the tolerance makes that a full step, and
        // the loop then ends.
        double dt = left + kNegligibleSeconds >= _step ? _step : left;
        frame(dt);
        left -= dt;
    }
}

// The condition is tested before the first frame and again after the last, so one that already
// holds costs no frame. Only whole steps are run, so the time spent can pass `limit` by up to a
// step: 0.02 s at 1/60 takes two frames.
bool HeadlessHost::advanceUntil(const std::function<bool()>& done, double limit) {
    double spent = 0;
    while (!done()) {
        if (spent >= limit) return false;
        frame(_step);
        spent += _step;
    }
    return true;
}

void HeadlessHost::setStep(double seconds) {
    // With a step of zero advance() would never use up its time and would loop forever. The
    // negation turns away NaN as well, and the old step stays in force.
    if (!(seconds > 0)) {
        log("HeadlessHost::setStep: ignoring a step of %g s", seconds);
        return;
    }
    _step = seconds;
}

void HeadlessHost::setWallClockMs(uint64_t ms) {
    WallClock::setMs(ms);
    // A fraction carried over from earlier frames would make the clock reach its next millisecond
    // too early after the new start.
    _wallClockCarryMs = 0;
}

uint64_t HeadlessHost::wallClockMs() const { return WallClock::nowMs(); }

// --- scenes -----------------------------------------------------------------

void HeadlessHost::runScene(Scene* scene) { Director::getInstance()->runWithScene(scene); }

Scene* HeadlessHost::runningScene() const { return Director::getInstance()->getRunningScene(); }

// --- input ------------------------------------------------------------------

Vec2 HeadlessHost::toWindow(float x, float y) const { return Director::getInstance()->convertToUI(Vec2(x, y)); }

void HeadlessHost::touchBegan(float x, float y, int id) {
    Vec2 p = toWindow(x, y);
    Director::getInstance()->getTouchDispatcher()->handleTouchesBegan({{id, p.x, p.y}});
}

void HeadlessHost::touchMoved(float x, float y, int id) {
    Vec2 p = toWindow(x, y);
    Director::getInstance()->getTouchDispatcher()->handleTouchesMoved({{id, p.x, p.y}});
}

void HeadlessHost::touchEnded(float x, float y, int id) {
    Vec2 p = toWindow(x, y);
    Director::getInstance()->getTouchDispatcher()->handleTouchesEnded({{id, p.x, p.y}});
}

void HeadlessHost::touchCancelled(float x, float y, int id) {
    Vec2 p = toWindow(x, y);
    Director::getInstance()->getTouchDispatcher()->handleTouchesCancelled({{id, p.x, p.y}});
}

// Both halves arrive with no frame between them and must carry the same id to count as one finger.
void HeadlessHost::tap(float x, float y, int id) {
    touchBegan(x, y, id);
    touchEnded(x, y, id);
}

bool HeadlessHost::keyBack() { return Director::getInstance()->getKeypadDispatcher()->dispatchBackClicked(); }

// --- lifecycle --------------------------------------------------------------

void HeadlessHost::setLifecycleHandlers(std::function<void()> onLaunch, std::function<void()> onBackground,
                                        std::function<void()> onForeground) {
    // All three hooks are replaced together, so an empty argument removes the one set before.
    _onLaunch = std::move(onLaunch);
    _onBackground = std::move(onBackground);
    _onForeground = std::move(onForeground);
}

void HeadlessHost::launch() {
    // The tap, if there is one, hears of the event before the hook runs, so the launch comes ahead
    // of anything the hook causes. The two calls below keep the same order.
    if (SessionTap* tap = SessionTap::current()) tap->lifecycle(LifecycleEvent::Launch);
    if (_onLaunch) _onLaunch();
}

void HeadlessHost::enterBackground() {
    // A repeated call does nothing and is not reported to the tap. The flag is set before the hook
    // runs, so a hook that calls back in here ends at this line.
    if (_inBackground) return;
    _inBackground = true;
    if (SessionTap* tap = SessionTap::current()) tap->lifecycle(LifecycleEvent::Background);
    if (_onBackground) _onBackground();
    Director::getInstance()->pause();
    AudioEngine* audio = AudioEngine::getInstance();
    audio->pauseBackgroundMusic();
    audio->pauseAllEffects();
}

// Mirrors enterBackground(): the engine and the sound resume first, so the game's hook already
// finds them running.
void HeadlessHost::enterForeground() {
    if (!_inBackground) return;
    _inBackground = false;
    if (SessionTap* tap = SessionTap::current()) tap->lifecycle(LifecycleEvent::Foreground);
    Director::getInstance()->resume();
    AudioEngine* audio = AudioEngine::getInstance();
    audio->resumeBackgroundMusic();
    audio->resumeAllEffects();
    if (_onForeground) _onForeground();
}

// --- replay -----------------------------------------------------------------

void HeadlessHost::replayWindowSize(float width, float height) {
    // The picture first, as a window does: a scene that lays out again may draw.
    if (_pictures) _pictures->resize(int(std::lround(width)), int(std::lround(height)));
    Director::getInstance()->setFrameSize(width, height);
}

bool HeadlessHost::replayHostReport(const std::string& name, int value) { return HostReports::deliver(name, value); }

// Unlike frame(), this leaves the wall clock and its carried fraction alone and hands `dt` to the
// director unchanged. The frame still counts in elapsed() and frames().
void HeadlessHost::replayFrame(float dt) {
    Director::getInstance()->tick(dt);
    _elapsed += dt;
    ++_frames;
}

// --- services ---------------------------------------------------------------

RecordingAudioBackend& HeadlessHost::audio() {
    AudioEngine* engine = AudioEngine::getInstance();
    // The engine owns the backend, so it is asked each time; _audio may point to one that is gone.
    // For the same reason the returned reference holds only until the backend is replaced.
    if (RecordingAudioBackend* recording = engine->getRecording()) return *recording;
    // Somebody swapped the backend (or the engine was rebuilt): record again.
    auto recording = std::make_unique<RecordingAudioBackend>();
    _audio = recording.get();
    engine->setBackend(std::move(recording));
    _audio->clear();
    return *_audio;
}

ScriptedHttpBackend& HeadlessHost::http() {
    HttpClient* client = HttpClient::getInstance();
    // A backend of another type, or none, fails the cast and is replaced by a fresh scripted one
    // with no requests in it.
    if (auto* scripted = dynamic_cast<ScriptedHttpBackend*>(client->getBackend())) return *scripted;
    auto scripted = std::make_unique<ScriptedHttpBackend>();
    _http = scripted.get();
    client->setBackend(std::move(scripted));
    return *_http;
}

// --- pictures -----------------------------------------------------------------

bool HeadlessHost::screenshot(const std::string& path) {
    // Null both when pictures were not asked for and when the constructor could not set them up.
    if (!_pictures) {
        log("HeadlessHost: screenshot \"%s\" asked for, but this host has no pictures", path.c_str());
        return false;
    }
    return _pictures->screenshot(path);
}
