/*
 * Reshapes the progress of an interval action: the easing functions are pure curves, and
 * ActionEase feeds their result to the action it wraps. The base step() turns time into linear
 * progress and calls update(), which bends it through the subclass's ease() and passes it to the
 * inner action's update(). The inner action is started and stopped along with the wrapper but is
 * not stepped itself, so the wrapper alone keeps time.
 */
#include "platform/ActionEase.h"

#include "platform/Log.h"

#include <cmath>

namespace engine {

namespace easing {

namespace {
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackInOutOvershoot = 1.70158f * 1.525f;
} // namespace

float in(float t, float rate) { return std::pow(t, rate); }

// Undoes in() at the same rate: with rate 2, 0.25 becomes 0.5 here, and in() turns 0.5 back into
// 0.25.
float out(float t, float rate) { return std::pow(t, 1 / rate); }

float inOut(float t, float rate)
{
    const float doubled = t * 2;
    if (doubled < 1) return 0.5f * std::pow(doubled, rate);
    return 1 - 0.5f * std::pow(2 - doubled, rate);
}

// At t = 0.5 this gives 0.25 * (1.35079 - 1.70158), about -0.088, so the inner action first moves
// backwards.
float backIn(float t)
{
    const float s = kBackOvershoot;
    return t * t * ((s + 1) * t - s);
}

float backOut(float t)
{
    const float s = kBackOvershoot;
    const float u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}

float backInOut(float t)
{
    const float s = kBackInOutOvershoot;
    float doubled = t * 2;
    if (doubled < 1) return doubled * doubled * ((s + 1) * doubled - s) / 2;
    doubled -= 2;
    return doubled * doubled * ((s + 1) * doubled + s) / 2 + 1;
}

float bounceOut(float t)
{
    // k is 2.75 squared, so the first parabola reaches 1 at t = 1 / 2.75. Each later one is
    // shifted and lifted to meet its neighbour at 1: at t = 2 / 2.75 the second gives 0.25 + 0.75.
    constexpr float k = 7.5625f;
    if (t < 1 / 2.75f) return k * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

} // namespace easing

bool ActionEase::initWithAction(ActionInterval* action)
{
    if (!action) {
        log("Ease: no action to ease");
        return false;
    }
    _inner = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop()
{
    // Read before the base stop(), after which no target is left to tell that the inner action was
    // running.
    if (_target) _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t)
{
    // The ends are pinned so that a float curve never leaves the action a
    // hair short of its end (or starts it a hair off).
    float eased = t >= 1 ? 1.0f : (t <= 0 ? 0.0f : ease(t));
    _inner->update(eased);
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate)
{
    _rate = rate;
    return ActionEase::initWithAction(action);
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) { return createAutoreleased<EaseIn>(action, rate); }
// The inner action is cloned too, because it holds running state that two eases must not share.
EaseIn* EaseIn::clone() const { return create(_inner->clone(), _rate); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) { return createAutoreleased<EaseOut>(action, rate); }
EaseOut* EaseOut::clone() const { return create(_inner->clone(), _rate); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate)
{
    return createAutoreleased<EaseInOut>(action, rate);
}
EaseInOut* EaseInOut::clone() const { return create(_inner->clone(), _rate); }

EaseBackIn* EaseBackIn::create(ActionInterval* action) { return createAutoreleased<EaseBackIn>(action); }
EaseBackIn* EaseBackIn::clone() const { return create(_inner->clone()); }

EaseBackOut* EaseBackOut::create(ActionInterval* action) { return createAutoreleased<EaseBackOut>(action); }
EaseBackOut* EaseBackOut::clone() const { return create(_inner->clone()); }

EaseBackInOut* EaseBackInOut::create(ActionInterval* action)
{
    return createAutoreleased<EaseBackInOut>(action);
}
EaseBackInOut* EaseBackInOut::clone() const { return create(_inner->clone()); }

EaseBounceOut* EaseBounceOut::create(ActionInterval* action)
{
    return createAutoreleased<EaseBounceOut>(action);
}
EaseBounceOut* EaseBounceOut::clone() const { return create(_inner->clone()); }

} // namespace engine
