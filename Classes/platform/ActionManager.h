#pragma once
// Runs every node's actions once per frame, in the order they were started.
// Actions of paused targets wait. Removing an action mid-frame (from a
// call-back) is safe: it is stopped at once and skipped for the rest of the
// frame.
#include <cstddef>
#include <memory>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action and starts it on target (startWithTarget).
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // Stops the first action of target carrying the tag (started earliest).
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Live actions of every target, and the targets remembered.
    std::size_t getNumberOfRunningActions() const;
    std::size_t getTargetCount() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // One frame: steps every running action by dt; finished ones are stopped
    // and released.
    void update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
