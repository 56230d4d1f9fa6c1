#pragma once
// An offscreen framebuffer: a colour texture with a stencil buffer beside it
// (clipping needs one), its pixels readable back for screenshots and saved
// pictures.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Needs a current GL context; false and the reason when the driver
    // refuses the framebuffer.
    bool create(int width, int height, std::string& error);
    void destroy();
    bool isCreated() const { return _framebuffer != 0; }

    int width() const { return _width; }
    int height() const { return _height; }
    unsigned framebuffer() const { return _framebuffer; }
    unsigned texture() const { return _texture; }
    // Lets go of the colour texture without deleting it (a Texture2D took it).
    unsigned releaseTexture();

    // RGBA, top row first (GL reads bottom-up; the rows are turned here).
    std::vector<uint8_t> readPixels() const;

private:
    int _width = 0, _height = 0;
    unsigned _framebuffer = 0;
    unsigned _texture = 0;
    unsigned _stencil = 0;
};

} // namespace engine
