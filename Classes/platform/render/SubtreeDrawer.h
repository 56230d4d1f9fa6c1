#pragma once
// A node that draws its own subtree (clipping, for instance) instead of the
// renderer's plain walk. The renderer hands it its world transform; it calls
// back Renderer::visit / visitChildren for whatever it wants drawn.
#include "platform/Geometry.h"

namespace engine {

class Renderer;

class SubtreeDrawer {
public:
    virtual ~SubtreeDrawer() = default;
    virtual void drawSubtree(Renderer& renderer, const AffineTransform& world) = 0;
};

} // namespace engine
