#pragma once
// The part of the design space that is on screen, in the space of the node
// things are placed on. The play scene scales itself to fit a screen too
// narrow or too short for its layout; whatever is laid out on it by the
// visible edges asks here rather than for the director's own rectangle.
#include "platform/Node.h"
#include "platform/VisibleScreen.h"

class VisibleArea {
public:
    // The director's visible rectangle seen from `node` (as it is when the
    // node has no transform of its own, or no node is given).
    static engine::VisibleScreen in(const engine::Node* node);
};
