#pragma once
// Base classes of timed actions. Timing contract: an interval action's
// elapsed time grows by each step's dt; progress t = min(1, elapsed /
// duration) (t = 1 at once for duration 0) is passed to update(t); the action
// is done at t = 1. Instant actions act in their first step.
#include "platform/Ref.h"

#include <cstddef>

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Actions are made and dropped by the thousand in a busy move (every
    // fall, bounce and burst is a handful of them), so their memory is
    // recycled per size instead of going back to the heap each time.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

    // A fresh, unstarted copy with the same parameters.
    virtual Action* clone() const = 0;
    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is removed; a stopped action never
    // runs its remaining call-backs.
    virtual void stop();
    // Advances by dt seconds (called once per frame by the ActionManager).
    virtual void step(float dt);
    // Applies progress t in [0, 1].
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;          // not retained: the node owns its actions
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

// An action with a duration (instant actions have duration 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    // The action played backwards, where that makes sense; nullptr otherwise.
    virtual FiniteTimeAction* reverse() const { return nullptr; }

protected:
    float _duration = 0;
};

} // namespace engine
