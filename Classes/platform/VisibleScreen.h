#pragma once
// The part of the design space that is on screen (the fill policy may crop
// the design), with points given as fractions of it: banners and effects are
// placed relative to what the player actually sees.
#include "platform/Geometry.h"

namespace engine {

struct VisibleScreen {
    Vec2 origin;
    Size size;

    // The director's visible rectangle now.
    static VisibleScreen current();
    // The point at (fx, fy) of the visible width and height from its lower-left corner.
    Vec2 at(float fx, float fy) const { return {origin.x + fx * size.width, origin.y + fy * size.height}; }
};

} // namespace engine
