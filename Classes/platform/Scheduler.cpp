/*
 * Keeps timers in one list and runs them once per update(). schedule() retunes a live timer of the
 * same identity or adds a new one; update() walks the list, advance() turns elapsed time into
 * firings and fire() makes the call. Cancelling just sets a flag, and compact() erases flagged
 * timers once no update() is running, so a Timer stays alive while its own call-back cancels it. A
 * pause belongs to the target, in _pausedTargets, and holds back all of its timers.
 */
#include "platform/Scheduler.h"

#include "platform/Node.h"
#include "platform/Ref.h"

#include <algorithm>

namespace engine {

namespace {
// Frame steps arrive as floats (1/60 s is not exact); without a little
// tolerance six steps of 1/60 s could fall short of a 0.1 s interval and a
// timer would fire one frame late, differently from one step of 0.1 s.
constexpr double kTolerance = 1e-6;
// The leading control character keeps this key apart from keys written as plain text.
const std::string kUpdateKey = "\x01update";
} // namespace

// Identity is the target plus either a selector with an empty key, or a key with a null selector;
// matches() compares all three, so both kinds share one find().
struct Scheduler::Timer {
    Ref* target = nullptr;
    SEL_SCHEDULE selector = nullptr;
    std::string key;
    Callback callback;
    double interval = 0;
    double delay = 0;
    unsigned repeat = REPEAT_FOREVER;
    unsigned timesFired = 0;
    // Time since the last firing, or since scheduling while waitingForDelay is set.
    double elapsed = 0;
    bool waitingForDelay = false;
    bool cancelled = false;
    // Timers scheduled during a frame wait for the next one.
    bool fresh = false;

    // A cancelled timer does not match, so rescheduling it inside its own call-back makes a new
    // timer with fresh counts.
    bool matches(SEL_SCHEDULE sel, const std::string& k, const Ref* t) const {
        return !cancelled && target == t && selector == sel && key == k;
    }
    // With repeat 2, the third firing makes timesFired 3, which is above 2, and the timer ends;
    // repeat 0 gives one firing.
    bool exhausted() const { return repeat != REPEAT_FOREVER && timesFired > repeat; }
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Timer* Scheduler::find(SEL_SCHEDULE selector, const std::string& key, const Ref* target) const {
    for (const auto& timer : _timers) {
        if (timer->matches(selector, key, target)) return timer.get();
    }
    return nullptr;
}

// The pause state is shared by the target's timers: adding one unpaused timer also resumes its
// older ones.
void Scheduler::add(std::unique_ptr<Timer> timer, bool paused) {
    if (paused) {
        _pausedTargets.insert(timer->target);
    } else {
        _pausedTargets.erase(timer->target);
    }
    timer->fresh = _updateDepth > 0;
    _timers.push_back(std::move(timer));
}

// Leaves elapsed, timesFired and waitingForDelay alone, so a new delay has no effect once the
// first firing has passed. A negative interval becomes 0, which means every frame.
void Scheduler::setTiming(Timer& timer, float interval, unsigned repeat, float delay) {
    timer.interval = std::max(0.0f, interval);
    timer.repeat = repeat;
    timer.delay = std::max(0.0f, delay);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                         bool paused) {
    if (!selector || !target) return;
    if (Timer* existing = find(selector, std::string(), target)) {
        setTiming(*existing, interval, repeat, delay);
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->selector = selector;
    setTiming(*timer, interval, repeat, delay);
    timer->waitingForDelay = delay > 0;
    add(std::move(timer), paused);
}

void Scheduler::schedule(Callback callback, Ref* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!callback || !target) return;
    if (Timer* existing = find(nullptr, key, target)) {
        existing->callback = std::move(callback);
        setTiming(*existing, interval, repeat, delay);
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    setTiming(*timer, interval, repeat, delay);
    timer->waitingForDelay = delay > 0;
    add(std::move(timer), paused);
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    if (!target) return;
    // The lambda holds a bare pointer, so the update must be unscheduled before the node is
    // destroyed.
    schedule([target](float dt) { target->update(dt); }, target, 0, REPEAT_FOREVER, 0, paused, kUpdateKey);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, const Ref* target) {
    if (Timer* timer = find(selector, std::string(), target)) {
        timer->cancelled = true;
        _needsCompaction = true;
    }
    compact();
}

void Scheduler::unschedule(const std::string& key, const Ref* target) {
    if (Timer* timer = find(nullptr, key, target)) {
        timer->cancelled = true;
        _needsCompaction = true;
    }
    compact();
}

void Scheduler::unscheduleUpdate(const Ref* target) { unschedule(kUpdateKey, target); }

// The target's pause mark stays; forgetTarget() removes that.
void Scheduler::unscheduleAllForTarget(const Ref* target) {
    for (auto& timer : _timers) {
        if (timer->target == target && !timer->cancelled) {
            timer->cancelled = true;
            _needsCompaction = true;
        }
    }
    compact();
}

void Scheduler::unscheduleAll() {
    for (auto& timer : _timers) timer->cancelled = true;
    _needsCompaction = true;
    compact();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    return find(selector, std::string(), target) != nullptr;
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return find(nullptr, key, target) != nullptr;
}

bool Scheduler::isUpdateScheduled(const Ref* target) const { return isScheduled(kUpdateKey, target); }

std::size_t Scheduler::timerCount(const Ref* target) const {
    return static_cast<std::size_t>(std::count_if(_timers.begin(), _timers.end(), [&](const auto& timer) {
        return timer->target == target && !timer->cancelled;
    }));
}

void Scheduler::pauseTarget(const Ref* target) { _pausedTargets.insert(target); }
void Scheduler::resumeTarget(const Ref* target) { _pausedTargets.erase(target); }
bool Scheduler::isTargetPaused(const Ref* target) const { return _pausedTargets.count(target) != 0; }
std::size_t Scheduler::timerCount() const {
    return static_cast<std::size_t>(
        std::count_if(_timers.begin(), _timers.end(), [](const auto& timer) { return !timer->cancelled; }));
}

void Scheduler::forgetTarget(const Ref* target) { _pausedTargets.erase(target); }

// Returns whether advance() may fire this timer again in the same frame: false once it is
// cancelled or used up, or when its call-back paused the target.
bool Scheduler::fire(Timer& timer, float dt) {
    ++timer.timesFired;
    // The call-back may cancel this timer (or destroy its target, which
    // cancels it); copy what we need first.
    if (timer.selector) {
        Ref* target = timer.target;
        SEL_SCHEDULE selector = timer.selector;
        (target->*selector)(dt);
    } else {
        // Scheduling the same key from inside the call-back replaces timer.callback, which would
        // destroy the function being run.
        Callback callback = timer.callback;
        callback(dt);
    }
    if (!timer.cancelled && timer.exhausted()) {
        timer.cancelled = true;
        _needsCompaction = true;
    }
    return !timer.cancelled && !isTargetPaused(timer.target);
}

// With delay 0.25, interval 0.1 and one step of 0.5, the first firing leaves 0.25, two more fit,
// and 0.05 is carried over.
void Scheduler::advance(Timer& timer, float dt) {
    if (timer.waitingForDelay) {
        timer.elapsed += dt;
        if (timer.elapsed + kTolerance < timer.delay) return;
        timer.elapsed -= timer.delay;
        timer.waitingForDelay = false;
        // The first firing reports the delay as its dt, not the length of the frame.
        if (!fire(timer, static_cast<float>(timer.delay))) return;
        // An every-frame timer has had this frame's firing.
        if (timer.interval <= 0) {
            timer.elapsed = 0;
            return;
        }
    } else if (timer.interval <= 0) {
        fire(timer, dt);
        return;
    } else {
        timer.elapsed += dt;
    }
    while (timer.elapsed + kTolerance >= timer.interval) {
        timer.elapsed -= timer.interval;
        if (!fire(timer, static_cast<float>(timer.interval))) return;
    }
    // The tolerance lets a timer fire slightly early, leaving a tiny negative remainder, which is
    // dropped.
    if (timer.elapsed < 0) timer.elapsed = 0;
}

void Scheduler::update(float dt) {
    ++_updateDepth;
    // Timers added during this frame land past `count` and wait (they are
    // also marked fresh, in case an earlier compaction moved them).
    const std::size_t count = _timers.size();
    for (std::size_t i = 0; i < count && i < _timers.size(); ++i) {
        Timer* timer = _timers[i].get();
        if (timer->cancelled || timer->fresh || isTargetPaused(timer->target)) continue;
        advance(*timer, dt);
    }
    --_updateDepth;
    for (auto& timer : _timers) timer->fresh = false;
    compact();
}

void Scheduler::compact() {
    // Timers are only erased between frames so that indices stay valid while
    // call-backs run.
    if (_updateDepth > 0 || !_needsCompaction) return;
    // Erasing keeps the order of the remaining timers, and with it the firing order.
    std::erase_if(_timers, [](const auto& timer) { return timer->cancelled; });
    _needsCompaction = false;
}

} // namespace engine
