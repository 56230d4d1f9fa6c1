#pragma once
// The one director of the process: it owns the running scene, the timers,
// the action manager and the input dispatchers, and runs frames.
//
// One frame (tick):
//   1. work handed over by other threads (MainThreadQueue),
//   2. timers, in scheduling order,
//   3. actions, in starting order,
//   4. a pending scene replacement,
//   5. the autorelease pool.
// While paused (the app is in the background) steps 2 and 3 do not advance.
//
// Screen mapping: the design space is 768 x 1136, y up. A window (frame) of
// W x H pixels is filled without borders: scale s = max(W / 768, H / 1136),
// the visible part of the design space is (W / s) x (H / s), centred.
// When the frame changes size the running scene hears of it through
// Node::onVisibleRectChanged, so what it laid out from the visible size can
// follow.
//
// Drawing only what changes: a host asks isFrameDirty() after tick() and
// draws (then markFrameDrawn()) only when something visible changed since the
// last frame it drew; the clock, timers and actions step every frame anyway.
#include "platform/Geometry.h"
#include "platform/Ref.h"

#include <cstdint>
#include <memory>

namespace engine {

class ActionManager;
class KeypadDispatcher;
class Scene;
class Scheduler;
class TouchDispatcher;
class TransitionFade;

class Director {
public:
    static constexpr float kDesignWidth = 768;
    static constexpr float kDesignHeight = 1136;

    // Created on first use; registers its teardown with Singletons.
    static Director* getInstance();
    // The director if one exists, without creating it (teardown paths).
    static Director* current();
    // Tears down the running scene (onExit, clean-up, release) and every
    // timer and action.
    static void destroyInstance();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    void tick(float dt);

    // Starts the first scene at once; with a scene running it replaces it
    // like replaceScene.
    void runWithScene(Scene* scene);
    // Swaps at the end of the current frame. A TransitionFade keeps the old
    // scene on show until it has faded out.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene.get(); }
    // A replacement waiting for the end of the frame, or nullptr.
    Scene* getNextScene() const { return _nextScene.get(); }

    Size getWinSize() const { return {kDesignWidth, kDesignHeight}; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // A new frame size; the running scene is told when the visible rectangle moves.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return _frameSize; }
    // Window pixels (y down) to design space and back.
    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToUI(const Vec2& designPoint) const;
    // Window pixels per design point.
    float getFrameScale() const;

    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setContentScaleFactor(float factor) { _contentScaleFactor = factor; }

    Scheduler* getScheduler() { return _scheduler.get(); }
    ActionManager* getActionManager() { return _actionManager.get(); }
    TouchDispatcher* getTouchDispatcher() { return _touchDispatcher.get(); }
    KeypadDispatcher* getKeypadDispatcher() { return _keypadDispatcher.get(); }

    unsigned getTotalFrames() const { return _totalFrames; }
    float getDeltaTime() const { return _deltaTime; }
    double getTotalTime() const { return _totalTime; }

    void pause();
    void resume();
    bool isPaused() const { return _paused; }

    // true when something a frame shows changed since markFrameDrawn(): a
    // node, a picture, a text, a particle, a scene change or a new frame size.
    bool isFrameDirty() const;
    void markFrameDrawn();

private:
    friend class TransitionFade;

    Director();
    ~Director();
    void swapScenes();
    void exitScene(Scene* scene);
    // Called by a finished transition: `scene` (already entered) becomes the
    // running scene at the end of the frame.
    void finishTransition(TransitionFade* transition, Scene* scene);

    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    RefPtr<Scene> _transitionResult;
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<TouchDispatcher> _touchDispatcher;
    std::unique_ptr<KeypadDispatcher> _keypadDispatcher;
    Size _frameSize{kDesignWidth, kDesignHeight};
    float _contentScaleFactor = 1;
    unsigned _totalFrames = 0;
    float _deltaTime = 0;
    double _totalTime = 0;
    bool _paused = false;
    uint64_t _drawnRevision = ~uint64_t(0);
};

} // namespace engine
