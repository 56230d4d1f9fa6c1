#pragma once
// Counts changes to anything a frame shows, so a host can skip drawing and
// presenting frames that would look exactly like the last one. Every engine
// setter that alters a node's picture (geometry, visibility, colour,
// children, pictures, text, particles, stencils, render targets) calls
// bump(); a game node with a draw() of its own calls it when its picture
// changes. Nodes off stage bump too: at worst one frame is drawn for nothing.
#include <cstdint>

namespace engine {

class ScreenRevision {
public:
    static void bump() { ++s_revision; }
    static uint64_t current() { return s_revision; }

private:
    static inline uint64_t s_revision = 0;
};

} // namespace engine
