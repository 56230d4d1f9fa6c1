/*
 * Runs a scene change in two halves, as a scene of its own driven by update. Entering turns touch
 * dispatch off; update advances the clock, swaps the scenes at the halfway point and sets the
 * veil's opacity; finish turns touches back on and hands over to the director. onExit handles
 * leaving at any stage, relying on the flags and an emptied _outScene so that no scene is taken
 * down twice.
 */
#include "platform/TransitionFade.h"

#include "platform/Director.h"
#include "platform/LayerColor.h"
#include "platform/Log.h"
#include "platform/TouchDispatcher.h"

#include <algorithm>

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createAutoreleasedWith<TransitionFade>(
        [&](TransitionFade& transition) { return transition.initWithDuration(duration, scene, color); });
}

TransitionFade::TransitionFade() = default;
TransitionFade::~TransitionFade() = default;

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!scene) {
        log("TransitionFade: no scene to fade to");
        return false;
    }
    if (!Scene::init()) return false;
    // A negative duration counts as 0, which makes the change happen in the first update.
    _duration = std::max(0.0f, duration);
    _inScene = scene;
    _veil = LayerColor::create(Color4B(color.r, color.g, color.b, 0));
    addChild(_veil.get(), 1);
    return true;
}

uint8_t TransitionFade::getVeilOpacity() const { return _veil ? _veil->getOpacity() : 0; }

void TransitionFade::onEnter() {
    Scene::onEnter();
    if (Director* director = Director::current()) director->getTouchDispatcher()->setDispatchEvents(false);
    scheduleUpdate();
}

void TransitionFade::update(float dt) {
    if (_finished) return;
    _elapsed += dt;
    const double half = _duration / 2.0;
    // The swap comes before the opacity, so one long step can swap, fade and finish in a single
    // call.
    if (!_swapped && _elapsed >= half) swapToInScene();
    double opacity;
    // Keeps a zero duration from dividing by zero below.
    if (half <= 0) {
        opacity = 0;
    } else if (!_swapped) {
        opacity = 255.0 * _elapsed / half;
    } else {
        opacity = 255.0 * (1.0 - (_elapsed - half) / half);
    }
    // With a duration of 1, 0.25 s gives 255 * 0.25 / 0.5 = 127.5, rounded to 128; 0.75 s gives
    // the same on the way down.
    _veil->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0.0, 255.0) + 0.5));
    if (_elapsed >= _duration) finish();
}

void TransitionFade::swapToInScene() {
    _swapped = true;
    // Moving the reference empties _outScene, so onExit finds nothing to repeat, and keeps the
    // scene alive through these calls.
    if (RefPtr<Scene> out = std::move(_outScene)) {
        out->onExitTransitionDidStart();
        out->onExit();
        out->cleanup();
    }
    _inScene->onEnter();
}

void TransitionFade::finish() {
    // Set first, so an onExit during the handover does not restore touches a second time.
    _finished = true;
    unscheduleUpdate();
    restoreTouchesIfLast();
    if (Director* director = Director::current()) director->finishTransition(this, _inScene.get());
}

void TransitionFade::restoreTouchesIfLast() {
    // Another transition that has replaced this one keeps touches off.
    Director* director = Director::current();
    if (!director) return;
    Scene* running = director->getRunningScene();
    if (running == this || !running || !running->isTransition()) {
        director->getTouchDispatcher()->setDispatchEvents(true);
    }
}

void TransitionFade::onExit() {
    Scene::onExit();
    // Left early (replaced again, or the director is going away): take down
    // whatever this transition still holds on stage.
    if (RefPtr<Scene> out = std::move(_outScene)) {
        out->onExitTransitionDidStart();
        out->onExit();
        out->cleanup();
    }
    // A new scene that was never swapped in has nothing to undo, and one already handed over must
    // keep running.
    if (_swapped && !_handedOver && _inScene->isRunning()) {
        _inScene->onExitTransitionDidStart();
        _inScene->onExit();
        _inScene->cleanup();
    }
    if (!_finished) restoreTouchesIfLast();
}

} // namespace engine
