#include "platform/Director.h"

#include "platform/ActionManager.h"
#include "platform/AutoreleasePool.h"
#include "platform/KeypadDispatcher.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/ScreenRevision.h"
#include "platform/SessionTap.h"
#include "platform/Singletons.h"
#include "platform/TouchDispatcher.h"
#include "platform/TransitionFade.h"

#include <algorithm>

namespace engine {

namespace {
Director* g_director = nullptr;
}

Director* Director::getInstance() {
    if (!g_director) {
        // The pool must outlive the director: the scene's teardown releases
        // objects that may still sit in it.
        AutoreleasePool::getInstance();
        g_director = new Director();
        Singletons::add("Director", [] { Director::destroyInstance(); });
    }
    return g_director;
}

Director* Director::current() { return g_director; }

void Director::destroyInstance() {
    Director* director = g_director;
    if (!director) return;
    // Scenes leave the stage while the director and its managers still
    // exist, so every onExit and destructor finds what it expects.
    director->_nextScene = nullptr;
    director->_transitionResult = nullptr;
    if (RefPtr<Scene> running = std::move(director->_runningScene)) {
        director->exitScene(running.get());
    }
    director->_actionManager->removeAllActions();
    director->_scheduler->unscheduleAll();
    director->_touchDispatcher->removeAllDelegates();
    // From here on nodes that die (held by actions, or still in the pool)
    // find no director and skip their unregistering.
    g_director = nullptr;
    delete director;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _touchDispatcher(std::make_unique<TouchDispatcher>()),
      _keypadDispatcher(std::make_unique<KeypadDispatcher>()) {}

Director::~Director() = default;

void Director::tick(float dt) {
    if (!(dt >= 0)) dt = 0;  // also catches NaN
    _deltaTime = dt;
    SessionTap* tap = SessionTap::current();
    if (tap) tap->frameBegins(dt);
    MainThreadQueue::instance().drain();
    if (!_paused) {
        _scheduler->update(dt);
        _actionManager->update(dt);
    }
    swapScenes();
    AutoreleasePool::getInstance()->clear();
    ++_totalFrames;
    _totalTime += dt;
    if (tap && tap == SessionTap::current()) tap->frameEnded();
}

void Director::exitScene(Scene* scene) {
    scene->onExitTransitionDidStart();
    scene->onExit();
    scene->cleanup();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: no scene");
        return;
    }
    if (_runningScene || _nextScene) {
        replaceScene(scene);
        return;
    }
    _runningScene = scene;
    if (scene->isTransition()) static_cast<TransitionFade*>(scene)->setOutScene(nullptr);
    scene->onEnter();
    if (!scene->isTransition()) scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: no scene");
        return;
    }
    // A second replacement in the same frame wins; the first never enters.
    _nextScene = scene;
}

void Director::finishTransition(TransitionFade* transition, Scene* scene) {
    // Only the transition on stage may hand over; one that has itself been
    // replaced keeps its scene and takes it down when it leaves.
    if (_runningScene.get() != transition) return;
    _transitionResult = scene;
}

void Director::swapScenes() {
    if (_transitionResult || _nextScene) ScreenRevision::bump();
    if (RefPtr<Scene> result = std::move(_transitionResult)) {
        if (_runningScene && _runningScene->isTransition()) {
            RefPtr<Scene> transition = std::move(_runningScene);
            static_cast<TransitionFade*>(transition.get())->_handedOver = true;
            _runningScene = result;
            exitScene(transition.get());
            result->onEnterTransitionDidFinish();
        }
    }
    if (RefPtr<Scene> next = std::move(_nextScene)) {
        // The old scene is still the running one while it leaves.
        RefPtr<Scene> old = _runningScene;
        if (next->isTransition()) {
            // The old scene stays on show, and running, until it has faded out.
            static_cast<TransitionFade*>(next.get())->setOutScene(old.get());
            _runningScene = next;
            next->onEnter();
        } else {
            if (old) exitScene(old.get());
            _runningScene = next;
            next->onEnter();
            next->onEnterTransitionDidFinish();
        }
    }
}

float Director::getFrameScale() const {
    if (_frameSize.width <= 0 || _frameSize.height <= 0) return 1;
    return std::max(_frameSize.width / kDesignWidth, _frameSize.height / kDesignHeight);
}

Size Director::getVisibleSize() const {
    float s = getFrameScale();
    if (_frameSize.width <= 0 || _frameSize.height <= 0) return getWinSize();
    return {_frameSize.width / s, _frameSize.height / s};
}

Vec2 Director::getVisibleOrigin() const {
    Size visible = getVisibleSize();
    return {(kDesignWidth - visible.width) / 2, (kDesignHeight - visible.height) / 2};
}

void Director::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) {
        log("Director::setFrameSize: ignoring %gx%g", width, height);
        return;
    }
    if (Size(width, height) == _frameSize) return;
    if (SessionTap* tap = SessionTap::current()) tap->windowSize(width, height);
    Rect before(getVisibleOrigin(), getVisibleSize());
    _frameSize = Size(width, height);
    ScreenRevision::bump();
    Rect after(getVisibleOrigin(), getVisibleSize());
    if (_runningScene && !(after == before)) _runningScene->onVisibleRectChanged(after);
}

bool Director::isFrameDirty() const { return ScreenRevision::current() != _drawnRevision; }

void Director::markFrameDrawn() { _drawnRevision = ScreenRevision::current(); }

Vec2 Director::convertToGL(const Vec2& viewPoint) const {
    float s = getFrameScale();
    Vec2 origin = getVisibleOrigin();
    return {origin.x + viewPoint.x / s, origin.y + (_frameSize.height - viewPoint.y) / s};
}

Vec2 Director::convertToUI(const Vec2& designPoint) const {
    float s = getFrameScale();
    Vec2 origin = getVisibleOrigin();
    return {(designPoint.x - origin.x) * s, _frameSize.height - (designPoint.y - origin.y) * s};
}

void Director::pause() { _paused = true; }
void Director::resume() { _paused = false; }

} // namespace engine
