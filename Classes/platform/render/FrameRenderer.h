#pragma once
// What a host needs to show the game: a GL context (its own surfaceless one
// for the headless host, or the one the host already made current), the
// renderer, and the frame the director's scene is drawn into. The director
// itself knows nothing of drawing; hosts call drawFrame() after tick().
#include "platform/Geometry.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class EglHeadlessContext;
class RenderTarget;
class Node;

class FrameRenderer {
public:
    FrameRenderer();
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Makes a surfaceless EGL context and an offscreen frame of the size.
    bool initHeadless(int width, int height, std::string& error);
    // Uses the host's current context and draws into its default framebuffer.
    bool initWithCurrentContext(int width, int height, std::string& error);
    bool isReady() const { return _ready; }
    // The frame's size in pixels (a host window that changes size calls this).
    void resize(int width, int height);

    // Draws the director's running scene over the visible part of the design
    // space; nothing when there is no scene.
    void drawFrame();
    // The same with `overlay` drawn over the scene (the host's own marks).
    void drawFrame(Node* overlay);
    // Draws any tree, placed by its own transform, over the same area.
    void drawTree(Node* root);
    // The last frame drawn: RGBA, top row first, opaque (as a screen shows it).
    std::vector<uint8_t> readFrame() const;
    int width() const { return _width; }
    int height() const { return _height; }
    // Draws the current frame and writes it as PNG; false and a log line on failure.
    bool screenshot(const std::string& path);

    Renderer& renderer() { return *_renderer; }
    const RenderStats& lastStats() const { return _lastStats; }
    void setClearColor(const Color4B& colour) { _clear = colour; }

private:
    Rect visibleRect() const;
    void drawTrees(Node* root, Node* overlay);
    void bindFrame();

    std::unique_ptr<EglHeadlessContext> _context;
    std::unique_ptr<RenderTarget> _frame;
    std::unique_ptr<Renderer> _renderer;
    int _width = 0, _height = 0;
    bool _ready = false;
    Color4B _clear{0, 0, 0, 255};
    RenderStats _lastStats;
};

} // namespace engine
