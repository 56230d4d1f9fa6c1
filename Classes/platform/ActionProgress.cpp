// Progress bar action.
#include "platform/ActionInterval.h"

#include "platform/Log.h"
#include "platform/ProgressTimer.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percent) { return createAutoreleased<ProgressTo>(duration, percent); }

bool ProgressTo::init(float duration, float percent)
{
    // The start value is left open here, because it depends on how full the bar is when the action
    // starts.
    _to = percent;
    return initWithDuration(duration);
}

ProgressTo* ProgressTo::clone() const { return create(_duration, _to); }

void ProgressTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (auto* bar = dynamic_cast<ProgressTimer*>(target))
        _from = bar->getPercentage();
    else
        log("ProgressTo: the target is not a progress timer; nothing to fill");
}

void ProgressTo::update(float t)
{
    // The cast yields null both for no target and for a node of another kind, so either way the
    // step does nothing.
    auto* bar = dynamic_cast<ProgressTimer*>(_target);
    if (!bar) return;
    // Going from 20 to 80, t = 0.5 sets 50; from t = 1 on, _to is written as given, free of
    // rounding.
    bar->setPercentage(t >= 1 ? _to : _from + (_to - _from) * t);
}

} // namespace engine
