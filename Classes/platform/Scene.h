#pragma once
// The root of what is on screen. A scene is window-sized and its position is
// its lower-left corner whatever its anchor.
#include "platform/Node.h"

namespace engine {

class Scene : public Node {
public:
    ENGINE_CREATE_FUNC(Scene)
    bool init() override;
    // true for scenes that stand in during a transition.
    virtual bool isTransition() const { return false; }
};

} // namespace engine
