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
    _ready = true;
    return true;
}

void FrameRenderer::resize(int width, int height) {
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    if (_frame) {
        std::string error;
        if (!_frame->create(width, height, error)) log("FrameRenderer: cannot resize the frame: %s", error.c_str());
    }
}

Rect FrameRenderer::visibleRect() const {
    Director* director = Director::getInstance();
    return Rect(director->getVisibleOrigin(), director->getVisibleSize());
}

void FrameRenderer::bindFrame() { glBindFramebuffer(GL_FRAMEBUFFER, _frame ? _frame->framebuffer() : 0); }

void FrameRenderer::drawTrees(Node* root, Node* overlay) {
    if (!_ready) return;
    bindFrame();
    _renderer->beginFrame(_width, _height, visibleRect(), _clear);
    _renderer->drawTree(root);
    _renderer->drawTree(overlay);
    _renderer->endFrame();
    _lastStats = _renderer->stats();
}

void FrameRenderer::drawTree(Node* root) { drawTrees(root, nullptr); }

void FrameRenderer::drawFrame() { drawTrees(Director::getInstance()->getRunningScene(), nullptr); }

void FrameRenderer::drawFrame(Node* overlay) { drawTrees(Director::getInstance()->getRunningScene(), overlay); }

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
