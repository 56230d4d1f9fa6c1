#pragma once
// The GLES2 renderer. It walks the scene graph itself (Node makes it a
// friend), turns every node it knows into textured quads and hands them to
// the batcher, which merges consecutive quads of the same texture, blend
// function and program into one draw call. Nodes of other kinds draw
// through their virtual draw(), using the same quad entry points, so a game
// node that draws something of its own joins the batches as well.
//
// Colours are premultiplied all the way: uploaded pictures are premultiplied
// at load time and vertex colours carry (tint x opacity, opacity), so the
// scene's normal blend is (ONE, ONE_MINUS_SRC_ALPHA). A node asking for
// SRC_ALPHA as its source factor gets ONE instead, which gives the same
// picture with premultiplied colours.
//
// The header has no GL in it; only the renderer's own sources include GL.
#include "platform/BlendFunc.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;
class Texture2D;
class GlyphAtlas;
class QuadBatcher;
class DamageTracker;
struct PixelRect;

// One corner of a quad: position in the target's space, texture
// coordinates, premultiplied colour.
struct QuadVertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
};

struct RenderStats {
    unsigned drawCalls = 0;
    unsigned quads = 0;
    unsigned nodes = 0;
    unsigned stencilLayers = 0;
};

class Renderer {
public:
    // The renderer whose GL context is current, or nullptr (no pictures).
    static Renderer* current();

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the programs and makes the shared buffers; a GL context must
    // be current. false and a reason in `error` when GL refuses.
    bool init(std::string& error);
    bool isReady() const { return _ready; }

    // --- frames -------------------------------------------------------------
    // Starts drawing into the bound framebuffer of `width` x `height` pixels,
    // which shows the rectangle `view` of the scene's space (design points).
    void beginFrame(int width, int height, const Rect& view, const Color4B& clear);
    // The same, but clearing and drawing only inside `area` (pixels): the
    // rest of the framebuffer keeps what the last frame left there.
    void beginFrame(int width, int height, const Rect& view, const Color4B& clear, const PixelRect& area);
    // The same over what the framebuffer holds: nothing is cleared.
    void beginFrameOver(int width, int height, const Rect& view);
    // Walks a frame without drawing: every quad meant for the screen goes to
    // `tracker` instead. Ends with endFrame().
    void beginListing(int width, int height, const Rect& view, const Color4B& clear, DamageTracker& tracker);
    // From the next quad on, of the quads a listing hands the tracker only
    // those numbered first to last - 1 (from 0) are drawn; clipping masks
    // are drawn whatever their place. Every frame starts with all of them.
    void setQuadRange(std::size_t first, std::size_t last);
    // Draws `root` and its children, `root` placed by its own transform.
    void drawTree(Node* root);
    // Sends whatever is batched.
    void endFrame();
    const RenderStats& stats() const { return _stats; }
    void resetStats() { _stats = {}; }

    // --- walking (for nodes that visit subtrees themselves) ------------------
    // Draws `node` and its children with `parent` as the parent's world transform.
    void visit(Node* node, const AffineTransform& parent);
    // Draws the node's children of z-order < 0, calls `drawSelf`, then the rest.
    template <typename F>
    void visitChildren(Node* node, const AffineTransform& world, F&& drawSelf);

    // --- quads ----------------------------------------------------------------
    // A picture rectangle: `rect` of the node's space (lower-left origin)
    // showing `texRect` of the texture (pixels, top-left origin). A null or
    // unloaded texture draws the rectangle in flat colour.
    void drawPicture(const AffineTransform& world, const Rect& rect, const Texture2D* texture,
                     const Rect& texRect, bool rotated, bool flipX, bool flipY, const Color4B& color,
                     const BlendFunc& blend);
    // A flat rectangle (layers, placeholders, the fade veil).
    void drawSolid(const AffineTransform& world, const Rect& rect, const Color4B& color, const BlendFunc& blend);
    // Four corners (lower-left, lower-right, upper-left, upper-right), already
    // in the target's space, with texture coordinates.
    void drawQuad(unsigned textureName, const BlendFunc& blend, const QuadVertex corners[4]);
    // Premultiplied vertex colour from a node's colour and opacity.
    static Color4B premultiplied(const Color3B& color, uint8_t opacity);
    // The blend actually used for premultiplied content.
    static BlendFunc effectiveBlend(const BlendFunc& blend, bool premultipliedContent);
    // The GL name of a texture, loading its pixels on first use when it was
    // made before the renderer existed; 0 when there are none.
    unsigned textureName(const Texture2D* texture);
    unsigned whiteTexture() const { return _white; }
    void flush();

    // --- clipping ---------------------------------------------------------------
    // Marks the stencil layer: everything drawn until endStencilMask() with
    // alpha above `alphaThreshold` (1 or more: every pixel drawn) sets it.
    // Returns false when no stencil layer is left (then nothing clips).
    bool beginStencilMask(float alphaThreshold);
    // Content drawn after this shows inside the mask, or outside it when inverted.
    void endStencilMask(bool inverted);
    // Drops the innermost layer.
    void popStencil();

    unsigned stencilDepth() const { return unsigned(_stencil.size()); }

    // --- render targets -----------------------------------------------------------
    // Draws into another framebuffer until popTarget; `view` as in beginFrame.
    void pushTarget(unsigned framebuffer, int width, int height, const Rect& view);
    void popTarget();

    GlyphAtlas& glyphs();

    // Copies a picture of the framebuffer's size onto it unblended (the kept
    // frame onto the window).
    void copyToFramebuffer(unsigned texture, unsigned framebuffer, int width, int height);

private:
    struct Target {
        unsigned framebuffer;
        int width, height;
        Rect view;
    };
    struct StencilLayer {
        unsigned bit;
        bool inverted;
    };
    void startFrame(int width, int height, const Rect& view);
    void applyTarget(const Target& target);
    void applyStencilTest();
    void drawKnownNode(Node* node, const AffineTransform& world);
    void visitPlaced(Node* node, const AffineTransform& world, const AffineTransform& parent);
    void drawRadial(class ProgressTimer* timer, const AffineTransform& world, const Color4B& colour);
    // Every quad passes here: drawn, listed, or dropped outside the area drawn.
    void emit(unsigned texture, const BlendFunc& blend, const QuadVertex corners[4]);
    bool onScreen() const { return _targets.size() == 1; }

    bool _ready = false;
    bool _inFrame = false;
    std::unique_ptr<QuadBatcher> _batcher;
    std::unique_ptr<GlyphAtlas> _glyphs;
    unsigned _white = 0;
    std::vector<Target> _targets;
    std::vector<StencilLayer> _stencil;
    RenderStats _stats;
    DamageTracker* _listing = nullptr;
    const Node* _look = nullptr;  // the looping look being listed, if any
    bool _culling = false;
    Rect _drawnArea;  // in the view's space, while _culling
    bool _markingMask = false;  // between beginStencilMask and endStencilMask
    std::size_t _quadIndex = 0, _firstQuad = 0, _lastQuad = SIZE_MAX;
};

} // namespace engine

#include "platform/Node.h"

namespace engine {

template <typename F>
void Renderer::visitChildren(Node* node, const AffineTransform& world, F&& drawSelf) {
    node->sortChildrenIfNeeded();
    // Drawing runs no game code that could change the children, so the list
    // is walked in place.
    const std::vector<Node*>& children = node->_children;
    std::size_t i = 0;
    for (; i < children.size() && children[i]->_localZOrder < 0; ++i) visit(children[i], world);
    drawSelf();
    for (; i < children.size(); ++i) visit(children[i], world);
}

} // namespace engine
