#include "platform/Action.h"

namespace engine {

// A bare action has nothing to do: it is done as soon as it is looked at.
bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target)
{
    _originalTarget = target;
    _target = target;
}

// Dropping the target is what tells composite actions, in the middle of their
// own step, that a call-back has stopped them and they must not go on.
void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

} // namespace engine
