#pragma once
// Puts only the redrawn rectangles of a frame on screen. Where the GL driver
// copies parts of the back buffer to the window (GLX_MESA_copy_sub_buffer,
// as Mesa's X11 drivers do), the host never swaps: the back buffer keeps
// the last frame, the renderer redraws only what changed in it, and this
// copies those rectangles out, close ones as one. Elsewhere available() is false and the host
// swaps whole frames.
#include "platform/render/DamageTracker.h"

#include <vector>

struct SDL_Window;

namespace desktop {

class SubBufferPresenter {
public:
    // Looks for the extension on the window's display; false when it is not there.
    bool init(SDL_Window* window);
    bool available() const { return _copy != nullptr; }
    // `rects` in pixels, lower-left origin.
    void show(const std::vector<engine::PixelRect>& rects);

private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    CopySubBuffer _copy = nullptr;
    void* _display = nullptr;
    unsigned long _drawable = 0;
    std::vector<engine::PixelRect> _merged;  // the copies of the frame being shown
};

} // namespace desktop
