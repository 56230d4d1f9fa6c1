/*
 * Converts two opposite corners of the visible rectangle into the node's space.
 */
#include "elements/VisibleArea.h"

#include <algorithm>
#include <cmath>

using namespace engine;

VisibleScreen VisibleArea::in(const Node* node) {
    const VisibleScreen screen = VisibleScreen::current();
    if (!node)
        return screen;
    const Vec2 low = node->convertToNodeSpace(screen.origin);
    const Vec2 high = node->convertToNodeSpace(screen.origin + Vec2(screen.size.width, screen.size.height));
    // A mirrored node swaps the corners; min and fabs still give the low corner and a positive
    // size.
    return VisibleScreen{Vec2(std::min(low.x, high.x), std::min(low.y, high.y)),
                         Size(std::fabs(high.x - low.x), std::fabs(high.y - low.y))};
}
