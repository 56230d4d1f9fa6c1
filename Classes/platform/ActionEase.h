#pragma once
// Ease wrappers: they run an interval action with its progress reshaped by a
// curve. Every curve starts at 0 and ends exactly at 1; the back curves dip
// below 0 or overshoot 1 on the way.
#include "platform/ActionInterval.h"

namespace engine {

// The curves themselves, for anything that wants the same shapes.
namespace easing {
float in(float t, float rate);           // t^rate
float out(float t, float rate);          // t^(1/rate)
float inOut(float t, float rate);        // 0.5 (2t)^rate, then 1 - 0.5 (2 - 2t)^rate
float backIn(float t);                   // t^2 ((s + 1) t - s), s = 1.70158
float backOut(float t);                  // u = t - 1: u^2 ((s + 1) u + s) + 1
float backInOut(float t);                // the two halves with s = 1.70158 * 1.525
float bounceOut(float t);                // four parabolas, each bounce lower
} // namespace easing

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return _inner.get(); }

protected:
    bool initWithAction(ActionInterval* action);
    virtual float ease(float t) const = 0;

    RefPtr<ActionInterval> _inner;
};

// Eases with a rate parameter.
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return _rate; }

protected:
    bool initWithAction(ActionInterval* action, float rate);
    float _rate = 1;
};

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate) { return initWithAction(action, rate); }
    EaseIn* clone() const override;

protected:
    float ease(float t) const override { return easing::in(t, _rate); }
};

class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate) { return initWithAction(action, rate); }
    EaseOut* clone() const override;

protected:
    float ease(float t) const override { return easing::out(t, _rate); }
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate) { return initWithAction(action, rate); }
    EaseInOut* clone() const override;

protected:
    float ease(float t) const override { return easing::inOut(t, _rate); }
};

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    EaseBackIn* clone() const override;

protected:
    float ease(float t) const override { return easing::backIn(t); }
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    EaseBackOut* clone() const override;

protected:
    float ease(float t) const override { return easing::backOut(t); }
};

class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    EaseBackInOut* clone() const override;

protected:
    float ease(float t) const override { return easing::backInOut(t); }
};

class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    EaseBounceOut* clone() const override;

protected:
    float ease(float t) const override { return easing::bounceOut(t); }
};

} // namespace engine
