#pragma once
// The headless host: the game's whole engine with a virtual clock, no window
// and no sound card. Tests, the level bot and the smoke session drive the
// game through it.
//
// What a host sets up when it is made:
//   - files: resource roots (by default the build's generated resources, then
//     the repository's text resources), the usual search paths ("xhdpi",
//     "fonts", "sound", "level", "effect", then the root itself) and a
//     writable directory (by default a fresh temporary one, removed when the
//     host goes away);
//   - the random source, seeded (1 unless told otherwise), so boards repeat;
//   - the wall clock, fixed at a start time and moved only by advance() or by
//     setWallClockMs(), so waits of hours take no time;
//   - the director, with the window size given (fill policy applies);
//   - sound: a RecordingAudioBackend that writes down every effect and track
//     the game asks for (audio());
//   - the phone's Java side: a RecordingBridge that records every call and
//     answers as scripted (bridge());
//   - HTTP: a ScriptedHttpBackend that keeps every request pending until the
//     test answers or fails it (http()); replies reach the game during the
//     next frame, as they would from the network.
//
// Time: advance(seconds) runs frames of a fixed step (1/60 s by default,
// setStep()); a remainder shorter than a step runs as one last short frame,
// so the game sees exactly the time asked for. The wall clock moves with it.
//
// Input is given in DESIGN coordinates (768 x 1136, origin bottom left, y
// up), the same space the game's nodes use; the host turns it into window
// pixels and hands it to the touch dispatcher exactly as a real host would.
// Touch calls deliver at once and run no frame; advance() afterwards to let
// timers, actions and scene changes that the touch started happen.
//
// Teardown: destroying the host destroys every engine and game singleton
// (engine::Singletons::destroyAll()) and drops work queued for the main
// thread, so the next host in the same process starts from nothing. Only one
// host should exist at a time.
#include "platform/Geometry.h"
#include "platform/ReplayHost.h"
#include "platform/Scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace headless {
class RecordingBridge;
}

namespace engine {
class FrameRenderer;
class RecordingAudioBackend;
class ScriptedHttpBackend;
class Scene;
} // namespace engine

struct HeadlessOptions {
    // Resource root; empty: the build's resources (MATCH3_GENERATED_RESOURCES,
    // then MATCH3_SOURCE_RESOURCES).
    std::string resourceRoot;
    // Writable directory; empty: a fresh temporary directory, removed when
    // the host is destroyed. A given directory is kept.
    std::string writableDir;
    uint32_t randomSeed = 1;
    // 2024-03-01 12:00:00 UTC: a fixed, ordinary day.
    uint64_t wallClockStartMs = 1709294400000ULL;
    float windowWidth = 768;
    float windowHeight = 1136;
    // Drawing into pictures: a surfaceless GLES2 context (Mesa EGL) and an
    // offscreen frame of the window size. When the machine cannot make one
    // the host logs why and runs without pictures (screenshot() fails).
    bool pictures = false;
};

class HeadlessHost : public engine::ReplayHost {
public:
    explicit HeadlessHost(const HeadlessOptions& options = {});
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // --- time -------------------------------------------------------------
    // Runs frames covering `seconds` (see the header comment).
    void advance(double seconds);
    // Exactly one frame of `seconds`.
    void frame(double seconds);
    // Runs frames of the current step until `done()` is true or `limit`
    // seconds have passed; returns whether `done()` became true.
    bool advanceUntil(const std::function<bool()>& done, double limit);
    void setStep(double seconds);
    double step() const { return _step; }
    // Seconds of game time run by this host.
    double elapsed() const { return _elapsed; }
    unsigned frames() const { return _frames; }

    void setWallClockMs(uint64_t ms);
    uint64_t wallClockMs() const;

    // --- scenes -----------------------------------------------------------
    // Runs the first scene at once, or replaces the running one at the end
    // of the next frame.
    void runScene(engine::Scene* scene);
    engine::Scene* runningScene() const;
    // The first node of type T on the running scene or one level below it
    // (a screen's layer, or a dialog on it), the way a player's eye finds it.
    template <class T>
    T* findShown() const {
        engine::Scene* scene = runningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
            for (engine::Node* inner : child->getChildren())
                if (auto* found = dynamic_cast<T*>(inner)) return found;
        }
        return nullptr;
    }

    // --- input (design coordinates) ---------------------------------------
    void touchBegan(float x, float y, int id = 0);
    void touchMoved(float x, float y, int id = 0);
    void touchEnded(float x, float y, int id = 0);
    void touchCancelled(float x, float y, int id = 0);
    // Began and ended at the same point.
    void tap(float x, float y, int id = 0);
    void tap(const engine::Vec2& point, int id = 0) { tap(point.x, point.y, id); }
    // The back key; false when no layer listens for it.
    bool keyBack();
    // Window pixels (y down) of a design point, as the dispatcher receives it.
    engine::Vec2 toWindow(float x, float y) const;

    // --- lifecycle --------------------------------------------------------
    // The game's hooks for launch, going to the background and coming back.
    // Any may be empty.
    void setLifecycleHandlers(std::function<void()> onLaunch, std::function<void()> onBackground,
                              std::function<void()> onForeground);
    // Calls the launch hook.
    void launch();
    // Calls the game's hook, then pauses the director, the music and the
    // effects.
    void enterBackground();
    // Resumes the director, the music and the effects, then calls the
    // game's hook.
    void enterForeground();
    bool inBackground() const { return _inBackground; }

    // --- services ---------------------------------------------------------
    // What the game asked to play.
    engine::RecordingAudioBackend& audio();
    // Requests waiting for an answer.
    engine::ScriptedHttpBackend& http();
    // The phone's Java side: the calls the game made and the scripted answers.
    headless::RecordingBridge& bridge() { return *_bridge; }
    // The writable directory, with a trailing '/'.
    const std::string& writableDir() const { return _writableDir; }

    // --- pictures (HeadlessOptions::pictures) ------------------------------
    // Draws the running scene as it stands and writes it as PNG; false (and a
    // log line) without pictures or when the file cannot be written.
    bool screenshot(const std::string& path);
    // The frame drawer, or nullptr when the host runs without pictures.
    engine::FrameRenderer* pictures() const { return _pictures.get(); }

    // --- replaying a recorded session (engine::SessionReplayer) -------------
    void replayLaunch() override { launch(); }
    void replayBackground() override { enterBackground(); }
    void replayForeground() override { enterForeground(); }
    void replayWindowSize(float width, float height) override;
    bool replayHostReport(const std::string& name, int value) override;
    // One frame with the wall clock as the recording left it.
    void replayFrame(float dt) override;

private:
    HeadlessOptions _options;
    std::string _writableDir;
    bool _ownsWritableDir = false;
    double _step = 1.0 / 60;
    double _elapsed = 0;
    double _wallClockCarryMs = 0;
    unsigned _frames = 0;
    bool _inBackground = false;
    engine::RecordingAudioBackend* _audio = nullptr;
    engine::ScriptedHttpBackend* _http = nullptr;
    std::shared_ptr<headless::RecordingBridge> _bridge;
    std::function<void()> _onLaunch, _onBackground, _onForeground;
    // Destroyed after the engine's singletons, so their textures go while
    // the GL context still exists.
    std::unique_ptr<engine::FrameRenderer> _pictures;
};
