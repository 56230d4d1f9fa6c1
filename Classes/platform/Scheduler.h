#pragma once
// Timers for the whole scene graph. The Director owns one and advances it
// once per frame.
//
// Rules the game relies on:
// - timers fire in the order they were scheduled;
// - interval 0 fires once every frame with the frame's dt;
// - a step longer than the interval fires as many times as intervals fit,
//   carrying the remainder to the next frame (so one long step and many
//   short ones fire the same number of times);
// - a delayed first firing happens on the first frame at or after the delay;
// - a timer scheduled during a frame starts counting on the next frame;
// - the timers of a paused target wait, keeping their progress;
// - cancelling (by selector, by key, or every timer of a target) is safe at
//   any time, including from inside a timer call-back: a cancelled timer
//   never fires again, not even later in the same frame.
//
// Targets are not retained: a Node cancels its timers when destroyed.
#include "platform/Selectors.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Ref;
class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    // Repeat count meaning "no limit" (same value as kRepeatForever).
    static constexpr unsigned REPEAT_FOREVER = static_cast<unsigned>(-1) - 1;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // `repeat` counts the firings after the first (REPEAT_FOREVER: no limit);
    // `delay` postpones the first firing. Scheduling a selector that is
    // already scheduled for the target updates its interval, repeat and delay
    // and keeps its progress. `paused` sets the target's pause state (a node
    // that is not on stage, or is paused, schedules paused).
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                  bool paused);
    // The same for a call-back identified by (target, key).
    void schedule(Callback callback, Ref* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    // node->update(dt) every frame.
    void scheduleUpdate(Node* target, bool paused);

    void unschedule(SEL_SCHEDULE selector, const Ref* target);
    void unschedule(const std::string& key, const Ref* target);
    void unscheduleUpdate(const Ref* target);
    void unscheduleAllForTarget(const Ref* target);
    void unscheduleAll();

    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    bool isScheduled(const std::string& key, const Ref* target) const;
    bool isUpdateScheduled(const Ref* target) const;
    // Live (not cancelled) timers of the target.
    std::size_t timerCount(const Ref* target) const;
    // Live timers of every target, and the targets marked paused.
    std::size_t timerCount() const;
    std::size_t pausedTargetCount() const { return _pausedTargets.size(); }

    void pauseTarget(const Ref* target);
    void resumeTarget(const Ref* target);
    bool isTargetPaused(const Ref* target) const;
    // Drops the pause mark of a target that goes away.
    void forgetTarget(const Ref* target);

    // One frame.
    void update(float dt);

private:
    struct Timer;
    Timer* find(SEL_SCHEDULE selector, const std::string& key, const Ref* target) const;
    void add(std::unique_ptr<Timer> timer, bool paused);
    // Interval, repeat count and first delay, for a new timer or one scheduled again.
    static void setTiming(Timer& timer, float interval, unsigned repeat, float delay);
    void advance(Timer& timer, float dt);
    bool fire(Timer& timer, float dt);
    void compact();

    std::vector<std::unique_ptr<Timer>> _timers;  // in scheduling order
    std::unordered_set<const Ref*> _pausedTargets;
    int _updateDepth = 0;
    bool _needsCompaction = false;
};

} // namespace engine
