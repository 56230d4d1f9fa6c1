// The interval base and the composite actions (Sequence, Spawn, Repeat,
// RepeatForever, DelayTime).
#include "platform/ActionInterval.h"

#include "platform/Log.h"

#include <algorithm>

namespace engine {

namespace {

// Tolerance for "this part has ended" scaled to the length of the whole,
// since progress travels as a float fraction of it.
double endTolerance(double duration) { return kActionTimeEpsilon * std::max(1.0, duration); }

template <class T>
std::vector<FiniteTimeAction*> clonedParts(const std::vector<RefPtr<T>>& parts)
{
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(parts.size());
    for (const auto& part : parts) copies.push_back(part->clone());
    return copies;
}

} // namespace

// --- ActionInterval -----------------------------------------------------------

bool ActionInterval::initWithDuration(float duration)
{
    // Written as a negation so that NaN, for which the comparison is false, is caught along with
    // negative values.
    if (!(duration >= 0)) {
        log("Action: duration %g is not valid; using 0", static_cast<double>(duration));
        duration = 0;
    }
    _duration = duration;
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _done = false;
}

void ActionInterval::step(float dt)
{
    if (_done) return;
    _elapsed += dt;
    // Progress stays 1 unless time clearly remains, which also keeps a duration of 0 away from the
    // division. With duration 2 and 0.5 elapsed, t is 0.25; a negative elapsed time is held at 0.
    float t = 1;
    if (_duration > 0 && _elapsed + kActionTimeEpsilon < _duration)
        t = static_cast<float>(std::max(0.0, _elapsed / _duration));
    // Done is decided before update() so that an action whose last update
    // removes it (from a call-back) is not stepped again.
    if (t >= 1) _done = true;
    update(t);
}

// --- Sequence -----------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions)
{
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions)
{
    double total = 0;
    _parts.reserve(actions.size());
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        // Ends are running totals, kept in double to limit rounding: parts of 1, 0 and 2 seconds
        // get the ends 1, 1 and 3.
        total += action->getDuration();
        _parts.push_back(Part{RefPtr<FiniteTimeAction>(action), total});
    }
    return initWithDuration(static_cast<float>(total));
}

Sequence* Sequence::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(_parts.size());
    for (const Part& part : _parts) copies.push_back(part.action->clone());
    return create(copies);
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop()
{
    // The part in progress is stopped; the parts not reached never start, so
    // their call-backs never run.
    if (_currentStarted && _current < _parts.size()) _parts[_current].action->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

// Walks forward from the current part, finishing those that end by now. With ends 1, 1 and 3 and t
// = 0.5, now is 1.5: the first part and the instant one get update(1) and stop(), and the third is
// started and gets (1.5 - 1) / 2 = 0.25. _current does not move back here, so finished parts are
// not reopened when progress falls.
void Sequence::update(float t)
{
    const double now = t >= 1 ? _duration : static_cast<double>(t) * _duration;
    const double tolerance = endTolerance(_duration);
    while (_target && _current < _parts.size()) {
        FiniteTimeAction* part = _parts[_current].action.get();
        if (!_currentStarted) {
            part->startWithTarget(_target);
            _currentStarted = true;
        }
        const double end = _parts[_current].end;
        // At t = 1 the remaining parts are finished without looking at their ends, since the float
        // duration may differ slightly from the double totals.
        if (t >= 1 || now + tolerance >= end) {
            part->update(1);
            // A call-back in that part may have stopped this sequence.
            if (!_target) return;
            part->stop();
            ++_current;
            _currentStarted = false;
            continue;
        }
        const double length = part->getDuration();
        // An instant part not reached yet: progress went backwards (an
        // overshooting ease).
        if (length <= 0) return;
        // end - length is the part's start. The result can be below 0 when an outer ease moves
        // progress back to before it.
        part->update(static_cast<float>((now - (end - length)) / length));
        return;
    }
}

// --- Spawn --------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions)
{
    return createAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions)
{
    float longest = 0;
    _actions.reserve(actions.size());
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        _actions.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    _finished.assign(_actions.size(), false);
    return initWithDuration(longest);
}

Spawn* Spawn::clone() const { return create(clonedParts(_actions)); }

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _finished.assign(_actions.size(), false);
    for (auto& part : _actions) part->startWithTarget(target);
}

void Spawn::stop()
{
    for (std::size_t i = 0; i < _actions.size(); ++i)
        if (!_finished[i]) _actions[i]->stop();
    _finished.assign(_actions.size(), true);
    ActionInterval::stop();
}

// Each part runs on its own length: with parts of 1 and 4 seconds and t = 0.5, now is 2, so the
// first is finished and the second gets 2 / 4 = 0.5. A finished part is skipped until the next
// start, even if progress falls back.
void Spawn::update(float t)
{
    const double now = t >= 1 ? _duration : static_cast<double>(t) * _duration;
    const double tolerance = endTolerance(_duration);
    for (std::size_t i = 0; i < _actions.size() && _target; ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* part = _actions[i].get();
        const double length = part->getDuration();
        if (t >= 1 || now + tolerance >= length) {
            _finished[i] = true;
            part->update(1);
            if (!_target) return;
            part->stop();
        } else if (length > 0) {
            // The length check above matters when an ease makes now negative: an instant part then
            // waits, and nothing is divided by 0.
            part->update(static_cast<float>(now / length));
        }
    }
}

// --- Repeat -------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times)
{
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times)
{
    if (!action) {
        log("Repeat: no action to repeat");
        return false;
    }
    _inner = action;
    _times = times;
    // Multiplied in double and narrowed once. With times 0 the duration is 0 and update() never
    // starts the inner action.
    return initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
}

Repeat* Repeat::clone() const { return create(_inner->clone(), _times); }

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _innerStarted = false;
}

void Repeat::stop()
{
    // The flag is needed because the inner action is not running before the first update() or once
    // the last run has ended.
    if (_innerStarted) _inner->stop();
    _innerStarted = false;
    ActionInterval::stop();
}

void Repeat::update(float t)
{
    const double length = _inner->getDuration();
    const double now = t >= 1 ? _duration : static_cast<double>(t) * _duration;
    const double tolerance = endTolerance(_duration);
    // Several runs may end in one update. With a 2 second action repeated 3 times and t = 0.75,
    // now is 4.5: two runs are finished, and the third, which begins at 4, gets (4.5 - 4) / 2 =
    // 0.25.
    while (_target && _completed < _times) {
        if (!_innerStarted) {
            _inner->startWithTarget(_target);
            _innerStarted = true;
        }
        const double runStart = length * _completed;
        if (t >= 1 || now + tolerance >= runStart + length) {
            _inner->update(1);
            if (!_target) return;
            _inner->stop();
            _innerStarted = false;
            ++_completed;
            continue;
        }
        if (length > 0) _inner->update(static_cast<float>((now - runStart) / length));
        return;
    }
}

// --- RepeatForever ------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action)
{
    if (!action) {
        log("RepeatForever: no action to repeat");
        return false;
    }
    _inner = action;
    return initWithDuration(action->getDuration());
}

RepeatForever* RepeatForever::clone() const { return create(_inner->clone()); }

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _loopTime = 0;
    // Started at once here and again after each run in step(), so between steps the inner action
    // is running whenever _target is set; stop() relies on that.
    _inner->startWithTarget(target);
}

void RepeatForever::stop()
{
    if (_target) _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt)
{
    if (!_target) return;
    _elapsed += dt;
    const double length = _inner->getDuration();
    // Without this branch the loop below would not end by itself, as taking away a length of 0
    // leaves _loopTime where it was.
    if (length <= 0) {
        // Nothing to carry: an instant body runs once per step.
        _inner->update(1);
        if (!_target) return;
        _inner->stop();
        _inner->startWithTarget(_target);
        return;
    }
    _loopTime += dt;
    // Finishes as many runs as the step covers. With length 1, _loopTime 0.9 and dt 0.3 the sum is
    // 1.2: the old run gets update(1), and the new one gets 0.2 in the same step.
    while (_target) {
        if (_loopTime + kActionTimeEpsilon * std::max(1.0, length) < length) {
            _inner->update(static_cast<float>(std::max(0.0, _loopTime / length)));
            return;
        }
        _inner->update(1);
        if (!_target) return;
        _inner->stop();
        // The tolerance can end a run slightly early, and the remainder would then be a little
        // below 0.
        _loopTime = std::max(0.0, _loopTime - length);
        _inner->startWithTarget(_target);
    }
}

// --- DelayTime ----------------------------------------------------------------

DelayTime* DelayTime::create(float duration) { return createAutoreleased<DelayTime>(duration); }

// A delay only takes up time, counted by step() or by the composite around it, so its duration is
// all there is to copy.
DelayTime* DelayTime::clone() const { return create(_duration); }

} // namespace engine
