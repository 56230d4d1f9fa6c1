#pragma once
// What a host needs to show the game: a GL context (its own surfaceless one
// for the headless host, or the one the host already made current), the
// renderer, and the frame the director's scene is drawn into. The director
// itself knows nothing of drawing; hosts call drawFrame() after tick().
#include "platform/Geometry.h"
#include "platform/render/DamageTracker.h"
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

    // Keeping the last frame and drawing again only the rectangles that
    // changed (off by default: every frame is drawn whole).
    enum class Keeping {
        Nothing,    // every frame drawn whole
        Offscreen,  // kept in a framebuffer of our own, copied whole onto a host's window
        InWindow,   // the host never swaps, so the window's back buffer keeps it
    };
    bool setKeeping(Keeping keeping, std::string& error);
    bool isPartialRedraw() const { return _keeping != Keeping::Nothing; }
    // The next frame is drawn whole.
    void invalidate() { _damage.invalidate(); }

    // Draws the director's running scene over the visible part of the design
    // space; nothing when there is no scene. true when the picture may have
    // changed (with partial redraw, false when nothing visible did).
    bool drawFrame();
    // The same with `overlay` drawn over the scene (the host's own marks).
    // With `ambientMayWait` a frame in which only looping looks changed is
    // not drawn (false, and isHoldingChange() tells it apart from no change).
    bool drawFrame(Node* overlay, bool ambientMayWait = false);
    bool isHoldingChange() const { return _damage.isHoldingChange(); }
    // Draws any tree, placed by its own transform, over the same area.
    bool drawTree(Node* root, bool ambientMayWait = false);
    // Puts the kept frame on the window again (the window lost it, or a
    // screenshot reads it back), without drawing anything.
    void presentKeptFrame();
    // true when the last frame drawn was a veil's: the kept picture under it, then the rest.
    bool lastDrewOverKeptUnder() const { return _overKeptUnder; }
    // The pixel rectangles the last drawFrame drew (the whole frame without partial redraw).
    const std::vector<PixelRect>& lastDrawnArea() const { return _lastArea; }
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
    bool drawTrees(Node* root, Node* overlay, bool ambientMayWait);
    void drawPass(Node* root, Node* overlay, const Rect& view, const PixelRect& area);
    bool drawOverKeptUnder(Node* root, Node* overlay, const Rect& view);
    void addStats();
    void bindFrame();
    void keepFrameSharp();

    std::unique_ptr<EglHeadlessContext> _context;
    std::unique_ptr<RenderTarget> _frame;
    // While a veil over the whole view changes and nothing under it does
    // (a dialog's dimming, a fade), the picture under it is kept here and
    // each frame is that picture, the veil and what lies above it.
    std::unique_ptr<RenderTarget> _under;
    uint64_t _underKey = 0;
    std::unique_ptr<Renderer> _renderer;
    int _width = 0, _height = 0;
    bool _ready = false;
    bool _toWindow = false;
    Keeping _keeping = Keeping::Nothing;
    DamageTracker _damage;
    std::vector<PixelRect> _lastArea;
    Color4B _clear{0, 0, 0, 255};
    RenderStats _lastStats;
    bool _overKeptUnder = false;
};

} // namespace engine
