/*
 * Owns an offscreen framebuffer with a colour texture and a stencil buffer, and copies its pixels
 * back to memory. create() replaces whatever was held before and undoes its work if the
 * framebuffer is incomplete. Both create() and readPixels() put back the framebuffer that was
 * bound on entry, so they can run in the middle of other drawing. The texture can leave through
 * releaseTexture(), after which destroy() no longer deletes it.
 */
#include "platform/render/RenderTarget.h"

#include "platform/render/TextureUploader.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>

namespace engine {

RenderTarget::~RenderTarget() { destroy(); }

bool RenderTarget::create(int width, int height, std::string& error) {
    // Frees the old objects first, so calling create() again for a new size does not leak them.
    destroy();
    if (width <= 0 || height <= 0) {
        error = "a render target needs a positive size";
        return false;
    }
    _width = width;
    _height = height;
    _texture = TextureUploader::allocate(width, height);
    if (!_texture) {
        error = "could not allocate the target's texture";
        return false;
    }
    // The screen's framebuffer is not 0 on every platform, so the current one is asked for and
    // restored.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture, 0);
    glGenRenderbuffers(1, &_stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, _stencil);
    // Packed depth-stencil is the most widely supported way to get a stencil.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    if (glGetError() == GL_NO_ERROR) {
        // One packed renderbuffer serves as both depth and stencil; GLES2 has no combined
        // attachment point, so it is attached twice.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _stencil);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _stencil);
    } else {
        // When the driver refuses the packed format, the same renderbuffer gets stencil-only
        // storage and no depth is attached.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _stencil);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char buffer[80];
        std::snprintf(buffer, sizeof buffer, "framebuffer incomplete (status 0x%04x)", unsigned(status));
        error = buffer;
        // Leaves isCreated() false, after the previous binding is already back.
        destroy();
        return false;
    }
    return true;
}

// Handles are zeroed on both paths, so a second call, or the destructor after it, does not delete
// the same names again.
void RenderTarget::destroy() {
    if (!TextureUploader::isInstalled()) {
        // The context is gone; its objects went with it.
        _framebuffer = _texture = _stencil = 0;
        return;
    }
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    if (_stencil) glDeleteRenderbuffers(1, &_stencil);
    TextureUploader::release(_texture);
    _framebuffer = _texture = _stencil = 0;
}

// The caller takes over deleting the texture. The framebuffer and stencil stay here until
// destroy(), and a second call returns 0.
unsigned RenderTarget::releaseTexture() {
    unsigned texture = _texture;
    _texture = 0;
    return texture;
}

// Gives an empty vector when there is no framebuffer. glReadPixels waits for pending drawing to
// finish, so this is slow inside a frame.
std::vector<uint8_t> RenderTarget::readPixels() const {
    std::vector<uint8_t> pixels(size_t(_width) * _height * 4);
    if (!_framebuffer) return {};
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    // Rows are packed without padding, matching the stride used below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    size_t stride = size_t(_width) * 4;
    std::vector<uint8_t> row(stride);
    // Swaps rows from the outside in through one spare row. With a height of 5, rows 0 and 4 then
    // 1 and 3 change places, and row 2 stays.
    for (int y = 0; y < _height / 2; ++y) {
        uint8_t* a = &pixels[size_t(y) * stride];
        uint8_t* b = &pixels[size_t(_height - 1 - y) * stride];
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    return pixels;
}

} // namespace engine
