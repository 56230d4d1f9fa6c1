/*
 * Draws nodes into an off-screen framebuffer whose colour texture belongs to a Texture2D, and
 * reads the picture back for saving. initWithSize builds texture, framebuffer and child sprite;
 * begin then redirects the renderer, render visits nodes, and end restores the earlier target.
 * _drawing is set only once begin has got past its checks, so without a GL context render and end
 * fall through. Both end and clearNow report the change to ScreenRevision and DamageTracker.
 */
#include "platform/RenderTexture.h"
#include "platform/ScreenRevision.h"

#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/render/DamageTracker.h"
#include "platform/render/PngWriter.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"

#include <GLES2/gl2.h>

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    return createAutoreleasedWith<RenderTexture>(
        [&](RenderTexture& texture) { return texture.initWithSize(width, height); });
}

RenderTexture::RenderTexture() = default;
RenderTexture::~RenderTexture() = default;

bool RenderTexture::initWithSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("RenderTexture: cannot make a %dx%d picture", width, height);
        return false;
    }
    if (!Node::init()) return false;
    _texture = Texture2D::create("", width, height);
    if (!_texture) return false;
    if (Renderer::current()) {
        _target = std::make_unique<RenderTarget>();
        std::string error;
        if (_target->create(width, height, error)) {
            // The texture object owns the GL texture from here on, so a sprite
            // showing the picture keeps it after this node is gone.
            _texture->setName(_target->releaseTexture());
            _texture->setPremultipliedAlpha(true);
            // Start fully transparent. clearNow can run outside begin because it binds the
            // framebuffer itself, but it needs the texture name set above.
            clearNow(0, 0, 0, 0);
        } else {
            // Not fatal: with _target dropped, hasPixels() is false and the node still has its
            // size and sprite.
            log("RenderTexture: no pixels for the %dx%d picture: %s", width, height, error.c_str());
            _target.reset();
        }
    }
    _sprite = Sprite::createWithTexture(_texture.get());
    _sprite->setFlipY(true);
    _sprite->setAnchorPoint(Vec2::ZERO);
    addChild(_sprite.get());
    setContentSize(Size(float(width), float(height)));
    return true;
}

bool RenderTexture::hasPixels() const { return _target && _target->isCreated() && Renderer::current(); }

void RenderTexture::begin() {
    // A nested begin is ignored, so one target is pushed and a single end() pops it.
    if (_drawing) return;
    Renderer* renderer = Renderer::current();
    if (!renderer || !hasPixels()) return;
    _drawing = true;
    int w = _texture->getPixelsWide(), h = _texture->getPixelsHigh();
    renderer->pushTarget(_target->framebuffer(), w, h, Rect(0, 0, float(w), float(h)));
    // The colour attachment is the texture object's now; attach it again in
    // case something else was drawn into this framebuffer meanwhile.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (_drawing) clearNow(r, g, b, a);
}

void RenderTexture::render(Node* node) {
    Renderer* renderer = Renderer::current();
    if (!_drawing || !renderer || !node) return;
    // Identity stands in for the parent's transform, so the node's ancestors do not affect where
    // it lands.
    renderer->visit(node, AffineTransform::identity());
}

void RenderTexture::end() {
    if (!_drawing) return;
    ScreenRevision::bump();
    DamageTracker::notePicturesChanged();
    // Cleared even when the renderer has gone, so that a later begin() can start again.
    _drawing = false;
    if (Renderer* renderer = Renderer::current()) renderer->popTarget();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (_drawing) {
        clearNow(r, g, b, a);
        return;
    }
    // Outside a pass, open a short one just for the clear; if begin() refuses, nothing happens.
    begin();
    if (_drawing) {
        clearNow(r, g, b, a);
        end();
    }
}

// Needs a live _target: callers check _drawing first, or have just created it. The caller's
// framebuffer binding is put back at the end.
void RenderTexture::clearNow(float r, float g, float b, float a) {
    ScreenRevision::bump();
    DamageTracker::notePicturesChanged();
    if (Renderer* renderer = Renderer::current()) renderer->flush();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, _target->framebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
    // glClear obeys the colour mask and the scissor box, so either could leave part of the picture
    // uncleared.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    // Half-transparent red (1, 0, 0, 0.5) is stored as (0.5, 0, 0, 0.5).
    glClearColor(r * a, g * a, b * a, a);  // premultiplied, like everything drawn
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

std::vector<uint8_t> RenderTexture::readPixels() const {
    if (!hasPixels()) return {};
    // Draws still queued in the renderer must reach the framebuffer before it is read.
    if (Renderer* renderer = Renderer::current()) renderer->flush();
    std::vector<uint8_t> pixels = _target->readPixels();
    PngWriter::unpremultiply(pixels);
    return pixels;
}

bool RenderTexture::saveToFile(const std::string& fileName) const {
    std::string path = !fileName.empty() && fileName[0] == '/' ? fileName
                                                                : FileUtils::getInstance()->getWritablePath() + fileName;
    if (!hasPixels()) {
        log("RenderTexture: no pixels to save as \"%s\" (no GL context)", path.c_str());
        return false;
    }
    std::vector<uint8_t> pixels = readPixels();
    return PngWriter::write(path, pixels.data(), _texture->getPixelsWide(), _texture->getPixelsHigh());
}

} // namespace engine
