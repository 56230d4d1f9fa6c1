#include "platform/render/FrameRenderer.h"

#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/render/EglHeadlessContext.h"
#include "platform/render/PngWriter.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/TextureUploader.h"

#include <GLES2/gl2.h>

#include <cmath>

namespace engine {

FrameRenderer::FrameRenderer() = default;

FrameRenderer::~FrameRenderer() {
    _renderer.reset();
    _frame.reset();
    if (_context) {
        // Textures still alive die with the context; nothing may call GL for them later.
        TextureUploader::uninstall();
        _context.reset();
    }
}

bool FrameRenderer::initHeadless(int width, int height, std::string& error) {
    _context = std::make_unique<EglHeadlessContext>();
    if (!_context->create(error)) {
        _context.reset();
        return false;
    }
    TextureUploader::install();
    _renderer = std::make_unique<Renderer>();
    if (!_renderer->init(error)) return false;
    _frame = std::make_unique<RenderTarget>();
    if (!_frame->create(width, height, error)) return false;
    _width = width;
    _height = height;
    _ready = true;
    return true;
}

bool FrameRenderer::initWithCurrentContext(int width, int height, std::string& error) {
    TextureUploader::install();
    _renderer = std::make_unique<Renderer>();
    if (!_renderer->init(error)) return false;
    _width = width;
    _height = height;
    _toWindow = true;
    _ready = true;
    return true;
}

bool FrameRenderer::setKeeping(Keeping keeping, std::string& error) {
    if (!_ready) {
        error = "the renderer has not started";
        return false;
    }
    if (_toWindow && keeping != Keeping::Offscreen) _frame.reset();
    if (_toWindow && keeping == Keeping::Offscreen && !_frame) {
        // A window's back buffer holds nothing reliable after a swap, so the
        // kept frame lives in a framebuffer of our own.
        auto kept = std::make_unique<RenderTarget>();
        if (!kept->create(_width, _height, error)) return false;
        _frame = std::move(kept);
        keepFrameSharp();
    }
    _keeping = keeping;
    _damage.invalidate();
    return true;
}

void FrameRenderer::resize(int width, int height) {
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    _damage.invalidate();
    if (_frame) {
        std::string error;
        if (!_frame->create(width, height, error)) log("FrameRenderer: cannot resize the frame: %s", error.c_str());
        if (_toWindow) keepFrameSharp();
    }
}

Rect FrameRenderer::visibleRect() const {
    Director* director = Director::getInstance();
    return Rect(director->getVisibleOrigin(), director->getVisibleSize());
}

void FrameRenderer::bindFrame() { glBindFramebuffer(GL_FRAMEBUFFER, _frame ? _frame->framebuffer() : 0); }

void FrameRenderer::drawPass(Node* root, Node* overlay, const Rect& view, const PixelRect& area) {
    bindFrame();
    _renderer->beginFrame(_width, _height, view, _clear, area);
    _renderer->drawTree(root);
    _renderer->drawTree(overlay);
    _renderer->endFrame();
    addStats();
}

void FrameRenderer::addStats() {
    const RenderStats& pass = _renderer->stats();
    _lastStats.drawCalls += pass.drawCalls;
    _lastStats.quads += pass.quads;
    _lastStats.nodes += pass.nodes;
    _lastStats.stencilLayers += pass.stencilLayers;
}

bool FrameRenderer::drawOverKeptUnder(Node* root, Node* overlay, const Rect& view) {
    std::size_t veil = _damage.veilAt();
    if (veil == DamageTracker::npos) {
        // No veil any more: the picture under the last one is of no use.
        // No frame drew from it, so kept frames stay valid without it.
        if (_under) TextureUploader::releaseUnshown(_under->releaseTexture());
        _under.reset();
        return false;
    }
    if (!_under || _underKey != _damage.underKey() || _damage.needsFreshUnder()) {
        if (!_under) {
            auto under = std::make_unique<RenderTarget>();
            std::string error;
            if (!under->create(_width, _height, error)) {
                log("FrameRenderer: no picture to keep under a veil (%s); drawn whole", error.c_str());
                return false;
            }
            _under = std::move(under);
            // Copied pixel for pixel, as the kept frame is.
            glBindTexture(GL_TEXTURE_2D, _under->texture());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, _under->framebuffer());
        _renderer->beginFrame(_width, _height, view, _clear);
        _renderer->setQuadRange(0, veil);
        _renderer->drawTree(root);
        _renderer->drawTree(overlay);
        _renderer->endFrame();
        addStats();
        _underKey = _damage.underKey();
    }
    // The same pixels a whole frame has when it reaches the veil, then the
    // veil and everything above it as a whole frame draws them.
    _renderer->copyToFramebuffer(_under->texture(), _frame ? _frame->framebuffer() : 0, _width, _height);
    bindFrame();
    _renderer->beginFrameOver(_width, _height, view);
    _renderer->setQuadRange(veil, SIZE_MAX);
    _renderer->drawTree(root);
    _renderer->drawTree(overlay);
    _renderer->endFrame();
    addStats();
    return true;
}

bool FrameRenderer::drawTrees(Node* root, Node* overlay, bool ambientMayWait) {
    if (!_ready) return false;
    Rect view = visibleRect();
    _lastStats = {};
    _overKeptUnder = false;
    if (_keeping == Keeping::Nothing) {
        _lastArea.assign(1, PixelRect{0, 0, _width, _height});
        drawPass(root, overlay, view, _lastArea.front());
        return true;
    }
    // A walk that only lists the quads decides where to draw; walking is
    // cheap next to the pixels a software rasteriser fills.
    _renderer->beginListing(_width, _height, view, _clear, _damage);
    _renderer->drawTree(root);
    _renderer->drawTree(overlay);
    _renderer->endFrame();
    _lastArea = _damage.finishFrame(ambientMayWait);
    _overKeptUnder = false;
    if (_lastArea.empty()) return false;
    _overKeptUnder = drawOverKeptUnder(root, overlay, view);
    if (!_overKeptUnder)
        for (const PixelRect& area : _lastArea) drawPass(root, overlay, view, area);
    if (_toWindow && _frame) presentKeptFrame();
    return true;
}

void FrameRenderer::keepFrameSharp() {
    // The kept frame is copied pixel for pixel: nearest sampling is exact
    // and the cheapest there is.
    glBindTexture(GL_TEXTURE_2D, _frame->texture());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void FrameRenderer::presentKeptFrame() {
    if (!_ready || !_toWindow || !_frame) return;
    _renderer->copyToFramebuffer(_frame->texture(), 0, _width, _height);
}

bool FrameRenderer::drawTree(Node* root, bool ambientMayWait) { return drawTrees(root, nullptr, ambientMayWait); }

bool FrameRenderer::drawFrame() { return drawTrees(Director::getInstance()->getRunningScene(), nullptr, false); }

bool FrameRenderer::drawFrame(Node* overlay, bool ambientMayWait) {
    return drawTrees(Director::getInstance()->getRunningScene(), overlay, ambientMayWait);
}

std::vector<uint8_t> FrameRenderer::readFrame() const {
    if (!_ready || !_frame) return {};
    std::vector<uint8_t> pixels = _frame->readPixels();
    // A screen shows the colours as they are; what is left in alpha means nothing there.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}

bool FrameRenderer::screenshot(const std::string& path) {
    if (!_ready || !_frame) {
        log("FrameRenderer: no pictures in this host; \"%s\" not written", path.c_str());
        return false;
    }
    drawFrame();
    std::vector<uint8_t> pixels = readFrame();
    return PngWriter::write(path, pixels.data(), _width, _height);
}

} // namespace engine
