#pragma once
// Short names for the pieces the characters' movement sequences are built
// from, so a sequence reads like the movement it plays.
#include <functional>

#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"

namespace steps {

inline engine::FiniteTimeAction* then(std::function<void()> step) { return engine::CallFunc::create(std::move(step)); }
inline engine::FiniteTimeAction* hold(float seconds) { return engine::DelayTime::create(seconds); }
inline engine::FiniteTimeAction* slideX(float seconds, float dx) {
    return engine::MoveBy::create(seconds, engine::Vec2(dx, 0));
}

} // namespace steps
