/*
 * Draws a node tree with OpenGL ES 2 by turning it into textured quads in back-to-front order. A
 * frame is one of the begin calls, then drawTree, then endFrame; visit carries the world transform
 * down the tree, and the drawing helpers all end in emit, which lists a quad for a DamageTracker,
 * drops it or passes it to the batcher. The target stack and the stencil stack are shared by
 * drawing and clipping, and exactly one target on the stack means the screen. Quads wait in the
 * batcher, so methods that switch target or clipping in mid-frame flush first. Drawing needs an
 * init that returned true.
 */
#include "platform/render/Renderer.h"

#include "platform/FileUtils.h"
#include "platform/Label.h"
#include "platform/LabelAtlas.h"
#include "platform/LayerColor.h"
#include "platform/Log.h"
#include "platform/ProgressTimer.h"
#include "platform/Sprite.h"
#include "platform/Texture2D.h"
#include "platform/TransitionFade.h"
#include "platform/render/DamageTracker.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/QuadBatcher.h"
#include "platform/render/SubtreeDrawer.h"
#include "platform/render/TextureUploader.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <typeindex>
#include <unordered_map>

namespace engine {

namespace {
// Set at the end of a successful init, so the renderer initialised last is the current one.
Renderer* g_current = nullptr;

// Plain nodes have no built-in picture: for them only the virtual draw() runs.
enum class NodeKind { Plain, Sprite, LayerColor, Label, LabelAtlas, ProgressTimer, Transition, SubtreeDrawer };

// The first match wins, and dynamic_cast also accepts derived classes, so a game's subclass of
// Sprite gets the kind Sprite and is drawn like one.
NodeKind classify(Node* node) {
    if (dynamic_cast<SubtreeDrawer*>(node)) return NodeKind::SubtreeDrawer;
    if (dynamic_cast<TransitionFade*>(node)) return NodeKind::Transition;
    if (dynamic_cast<Sprite*>(node)) return NodeKind::Sprite;
    if (dynamic_cast<LayerColor*>(node)) return NodeKind::LayerColor;
    if (dynamic_cast<Label*>(node)) return NodeKind::Label;
    if (dynamic_cast<LabelAtlas*>(node)) return NodeKind::LabelAtlas;
    if (dynamic_cast<ProgressTimer*>(node)) return NodeKind::ProgressTimer;
    return NodeKind::Plain;
}

// dynamic_cast chains cost more than one lookup per node; the kind depends
// only on the node's class.
NodeKind kindOf(Node* node) {
    static std::unordered_map<std::type_index, NodeKind> cache;
    // Dereferencing gives the node's dynamic class, so subclasses get entries of their own. The
    // node must not be null: typeid would throw.
    std::type_index type(typeid(*node));
    auto it = cache.find(type);
    if (it != cache.end()) return it->second;
    NodeKind kind = classify(node);
    cache.emplace(type, kind);
    return kind;
}

// Applies the transform on the CPU, so quads of differently placed nodes can share a batch. With
// tx = 10 and no turning or scaling, the point (2, 3) becomes (12, 3).
QuadVertex corner(const AffineTransform& t, float x, float y, float u, float v, const Color4B& c) {
    return {t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty, u, v, c.r, c.g, c.b, c.a};
}

// Only the red, green and blue are used; the alpha comes from the sprite being replaced.
const Color4B kPlaceholderColour(255, 0, 255, 255);
} // namespace

Renderer* Renderer::current() { return g_current; }

// Defined here because the unique_ptr members need the complete QuadBatcher and GlyphAtlas types,
// which the header only declares.
Renderer::Renderer() = default;

// The current pointer is cleared only if it still points here, so destroying an older renderer
// does not unset a newer one.
Renderer::~Renderer() {
    if (g_current == this) g_current = nullptr;
    _glyphs.reset();
    if (_white) TextureUploader::release(_white);
    _batcher.reset();
}

// The ready flag and the current pointer are set last, so a failure on the way leaves both as they
// were. The glyph atlas exists only after success.
bool Renderer::init(std::string& error) {
    _batcher = std::make_unique<QuadBatcher>();
    if (!_batcher->init(error)) return false;
    if (!TextureUploader::isInstalled()) TextureUploader::install();
    // Flat rectangles sample this single white pixel, which lets them take the same path through
    // the batcher as pictures.
    const uint8_t white[4] = {255, 255, 255, 255};
    _white = TextureUploader::upload(white, 1, 1);
    if (!_white) {
        error = "could not make the white texture";
        return false;
    }
    _glyphs = std::make_unique<GlyphAtlas>();
    _ready = true;
    g_current = this;
    return true;
}

// Dereferences without a check, so it may be called only after a successful init.
GlyphAtlas& Renderer::glyphs() { return *_glyphs; }

// --- frames -------------------------------------------------------------------

void Renderer::beginFrame(int width, int height, const Rect& view, const Color4B& clear) {
    beginFrame(width, height, view, clear, PixelRect{0, 0, width, height});
}

// The part shared by the frames that really draw: it drops leftovers of an earlier frame, takes
// over the bound framebuffer and puts GL into a known state. Scissor and clearing are left to the
// callers.
void Renderer::startFrame(int width, int height, const Rect& view) {
    _listing = nullptr;
    _targets.clear();
    _stencil.clear();
    _inFrame = true;
    _targets.push_back({0, width, height, view});
    // The framebuffer to draw into may have any number, so it is asked for and kept; popTarget
    // needs it to come back to the screen.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    _targets.back().framebuffer = unsigned(bound);
    applyTarget(_targets.back());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    // glClear obeys the colour mask, so this has to come before the clear in beginFrame.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    _culling = false;
    _markingMask = false;
    _batcher->resetCounts();
    _stats = {};
    setQuadRange(0, SIZE_MAX);
}

void Renderer::beginFrame(int width, int height, const Rect& view, const Color4B& clear, const PixelRect& area) {
    startFrame(width, height, view);
    // True as soon as the area leaves out any part of the target. On 800 x 600 pixels, {0, 0, 800,
    // 600} gives false and {0, 0, 800, 300} gives true.
    _culling = area.x > 0 || area.y > 0 || area.width < width || area.height < height;
    if (!_culling) {
        // glClear is limited by both the scissor and the stencil write mask, and applyStencilTest
        // leaves that mask at 0. Without these two lines parts of the old frame or old stencil
        // bits could survive.
        glDisable(GL_SCISSOR_TEST);
        glStencilMask(0xff);
        glClearColor(clear.r / 255.f, clear.g / 255.f, clear.b / 255.f, clear.a / 255.f);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.x, area.y, area.width, area.height);
    // Turns the pixel area into view units for the culling test in emit. With a view 400 wide on
    // 800 pixels sx is 0.5, so an area at x = 100 and 200 wide covers 50 to 150.
    float sx = view.size.width / float(width), sy = view.size.height / float(height);
    _drawnArea = Rect(view.origin.x + float(area.x) * sx, view.origin.y + float(area.y) * sy,
                      float(area.width) * sx, float(area.height) * sy);
    // A software GL clears part of a frame by drawing a quad with programs
    // and state of its own, then putting ours back: per rectangle that costs
    // more than the pixels. The clear colour as the first quad of the pass,
    // unblended, leaves the same pixels. The stencil needs no clearing:
    // every clipping layer clears its own bit before marking it.
    drawSolid(AffineTransform::identity(), _drawnArea, clear, BlendFunc::DISABLE);
    setQuadRange(0, SIZE_MAX);  // the scene's quads count from here
}

// Always draws to the whole target, so emit does no culling here. The stencil is not cleared
// either, since each clipping layer clears its own bit.
void Renderer::beginFrameOver(int width, int height, const Rect& view) {
    startFrame(width, height, view);
    glDisable(GL_SCISSOR_TEST);
}

// The range is half open and counting restarts here: after setQuadRange(3, 5) the quads numbered 3
// and 4 are drawn, the first quad after this call being number 0.
void Renderer::setQuadRange(std::size_t first, std::size_t last) {
    _quadIndex = 0;
    _firstQuad = first;
    _lastQuad = last;
}

void Renderer::beginListing(int width, int height, const Rect& view, const Color4B& clear, DamageTracker& tracker) {
    _targets.clear();
    _stencil.clear();
    _inFrame = true;
    _culling = false;
    // The framebuffer is unknown here and nothing is drawn into it.
    _targets.push_back({0, width, height, view});
    // From here emit and the clipping methods report to the tracker and leave GL alone, until
    // endFrame resets the pointer.
    _listing = &tracker;
    _look = nullptr;
    tracker.beginFrame(width, height, view, clear);
    _stats = {};
}

// A null root draws nothing, but the frame still has to be ended.
void Renderer::drawTree(Node* root) {
    if (root) visit(root, AffineTransform::identity());
}

void Renderer::endFrame() {
    // Flushing first brings the last batch into the counts read below. Layers left open are popped
    // while _listing is still set, because popStencil uses it to choose between the tracker and
    // GL.
    flush();
    while (!_stencil.empty()) popStencil();
    if (_culling) glDisable(GL_SCISSOR_TEST);
    // A listing draws nothing, so its draw call and quad counts stay 0; nodes and stencil layers
    // are counted in both modes.
    if (!_listing) {
        _stats.drawCalls = _batcher->drawCalls();
        _stats.quads = _batcher->quads();
    }
    _listing = nullptr;
    _culling = false;
    _inFrame = false;
    _targets.clear();
}

void Renderer::emit(unsigned texture, const BlendFunc& blend, const QuadVertex q[4]) {
    if (_listing) {
        // Quads into pictures drawn meanwhile are not on the screen.
        if (onScreen()) _listing->addQuad(texture, blend, q, _look, texture == _white);
        return;
    }
    // Counting comes before culling, so a quad's number does not depend on the area being drawn.
    // Mask quads and quads for pushed targets are neither counted nor held back by the range.
    if (onScreen() && !_markingMask) {
        std::size_t index = _quadIndex++;
        if (index < _firstQuad || index >= _lastQuad) return;
    }
    // Uses the bounding box of all four corners, since a turned quad has no fixed lowest or
    // highest corner. The test errs on the side of drawing: a turned quad whose box merely touches
    // the area is still sent.
    if (_culling && onScreen()) {
        float x0 = std::min({q[0].x, q[1].x, q[2].x, q[3].x}), x1 = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
        float y0 = std::min({q[0].y, q[1].y, q[2].y, q[3].y}), y1 = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
        // Entirely outside the scissor: it could not change a pixel.
        if (x1 < _drawnArea.getMinX() || x0 > _drawnArea.getMaxX() || y1 < _drawnArea.getMinY() ||
            y0 > _drawnArea.getMaxY())
            return;
    }
    _batcher->add(texture, blend, q);
}

// The target framebuffer stays bound afterwards, with the viewport and projection of the copy. A
// frame started next takes over whatever is bound, and sets its own viewport and projection in
// applyTarget.
void Renderer::copyToFramebuffer(unsigned texture, unsigned framebuffer, int width, int height) {
    flush();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    float w = float(width), h = float(height);
    // Maps 0..w and 0..h to GL's -1..1. With w = 800, x = 0 gives -1 and x = 800 gives 800 * 2 /
    // 800 - 1 = 1.
    _batcher->setProjection(2 / w, 2 / h, -1, -1);
    const Color4B white(255, 255, 255, 255);
    // A framebuffer's picture has its first row at the bottom, like the window.
    QuadVertex q[4] = {{0, 0, 0, 0, white.r, white.g, white.b, white.a},
                       {w, 0, 1, 0, white.r, white.g, white.b, white.a},
                       {0, h, 0, 1, white.r, white.g, white.b, white.a},
                       {w, h, 1, 1, white.r, white.g, white.b, white.a}};
    // Goes straight to the batcher: the quad range, the culling and a listing in emit do not apply
    // to the copy.
    _batcher->add(texture, BlendFunc::DISABLE, q);
    _batcher->flush();
}

// Does nothing before init has made the batcher.
void Renderer::flush() {
    if (_batcher) _batcher->flush();
}

void Renderer::applyTarget(const Target& target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    // An empty view counts as 1 unit, which keeps the divisions below finite.
    float w = target.view.size.width > 0 ? target.view.size.width : 1;
    float h = target.view.size.height > 0 ? target.view.size.height : 1;
    float sx = 2 / w, sy = 2 / h;
    // Moves the view's origin to the lower-left corner of the target. For a view from x = 100 with
    // width 200, sx is 0.01 and the offset -2, so 100 lands on -1 and 300 on 1.
    _batcher->setProjection(sx, sy, -1 - target.view.origin.x * sx, -1 - target.view.origin.y * sy);
}

void Renderer::pushTarget(unsigned framebuffer, int width, int height, const Rect& view) {
    // Quads already batched belong to the old target and must reach GL before the binding changes.
    flush();
    if (_targets.empty()) {
        // Drawing into a picture between frames (from game code): remember
        // what was bound so that popTarget gives it back.
        GLint bound = 0, viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        glGetIntegerv(GL_VIEWPORT, viewport);
        _targets.push_back({unsigned(bound), viewport[2], viewport[3],
                            Rect(0, 0, float(viewport[2]), float(viewport[3]))});
    }
    _targets.push_back({framebuffer, width, height, view});
    // Stencil marks and scissor box describe the screen's pixels, not those of the new target.
    // popTarget turns them on again.
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    applyTarget(_targets.back());
}

void Renderer::popTarget() {
    flush();
    // The bottom entry is never popped here, so one popTarget too many only flushes.
    if (_targets.size() <= 1) return;
    _targets.pop_back();
    applyTarget(_targets.back());
    if (!_stencil.empty()) applyStencilTest();
    // glDisable kept the box set by beginFrame, so enabling the test is enough.
    if (_culling && onScreen()) glEnable(GL_SCISSOR_TEST);
    // Between frames the bottom entry is only the remembered binding. Dropping it makes the next
    // pushTarget ask GL afresh.
    if (!_inFrame && _targets.size() == 1) _targets.clear();  // back outside any frame
}

// --- walking --------------------------------------------------------------------

void Renderer::visit(Node* node, const AffineTransform& parent) {
    // An invisible node hides its whole subtree, and none of it is counted.
    if (!node->_visible) return;
    ++_stats.nodes;
    AffineTransform world = parent * node->getNodeToParentTransform();
    // Restored after the subtree, so siblings are not listed under this node's look.
    const Node* outerLook = _look;
    // Only the outermost ambient node opens a look; ambient nodes below it are part of that look.
    if (_listing && node->_ambient && !_look) {
        // Where the look stands, without its own turning and scaling (which
        // may be the look): a look that is carried somewhere shows at once.
        const Vec2& at = node->getPosition();
        _listing->enterAmbient(node, parent * AffineTransform::translation(at.x, at.y),
                               premultiplied(node->getDisplayedColor(), node->getDisplayedOpacity()));
        _look = node;
    }
    visitPlaced(node, world, parent);
    _look = outerLook;
}

void Renderer::visitPlaced(Node* node, const AffineTransform& world, const AffineTransform& parent) {
    NodeKind kind = kindOf(node);
    if (kind == NodeKind::SubtreeDrawer) {
        // Takes over completely: the walk neither visits this node's children nor calls its
        // draw().
        dynamic_cast<SubtreeDrawer*>(node)->drawSubtree(*this, world);
        return;
    }
    if (kind == NodeKind::Transition) {
        auto* fade = static_cast<TransitionFade*>(node);
        // The scenes are placed with `parent`, so the transition's own transform does not move
        // them. One scene is shown at a time, and the transition's children and draw() then go on
        // top of it.
        if (fade->hasSwapped()) visit(fade->getInScene(), parent);
        else if (fade->getOutScene()) visit(fade->getOutScene(), parent);
    }
    visitChildren(node, world, [&] {
        // The built-in picture comes first and draw() paints over it; both lie between the
        // children of negative z-order and the others.
        if (kind != NodeKind::Plain && kind != NodeKind::Transition) drawKnownNode(node, world);
        node->draw(*this, world);
    });
}

// Draws the node alone, never its children. The static_casts hold because kindOf found the kind by
// a dynamic_cast to the same type.
void Renderer::drawKnownNode(Node* node, const AffineTransform& world) {
    switch (kindOf(node)) {
    case NodeKind::Sprite: {
        auto* sprite = static_cast<Sprite*>(node);
        Color4B colour = premultiplied(sprite->getDisplayedColor(), sprite->getDisplayedOpacity());
        if (sprite->isPlaceholder()) {
            Color4B loud = premultiplied(Color3B(kPlaceholderColour.r, kPlaceholderColour.g, kPlaceholderColour.b),
                                         sprite->getDisplayedOpacity());
            drawSolid(world, Rect(Vec2::ZERO, sprite->getContentSize()), loud, BlendFunc::ALPHA_PREMULTIPLIED);
            return;
        }
        drawPicture(world, sprite->getPictureRect(), sprite->getTexture(), sprite->getTextureRect(),
                    sprite->isTextureRectRotated(), sprite->isFlipX(), sprite->isFlipY(), colour,
                    sprite->getBlendFunc());
        return;
    }
    case NodeKind::LayerColor: {
        Color4B colour = premultiplied(node->getDisplayedColor(), node->getDisplayedOpacity());
        // With this blend an all-zero colour leaves the target unchanged, so the quad is saved.
        // Opacity 0 always ends here, because premultiplied then gives (c * 0 + 127) / 255 = 0 for
        // each channel.
        if (colour.a == 0 && colour.r == 0 && colour.g == 0 && colour.b == 0) return;
        drawSolid(world, Rect(Vec2::ZERO, node->getContentSize()), colour, BlendFunc::ALPHA_PREMULTIPLIED);
        return;
    }
    case NodeKind::Label: {
        auto* label = static_cast<Label*>(node);
        const FontFace* face = label->getFontFace();
        if (!face) return;
        Color4B colour = premultiplied(label->getDisplayedColor(), label->getDisplayedOpacity());
        if (colour.a == 0) return;
        float size = label->getFontSize();
        for (const Label::Line& line : label->getLines()) {
            float pen = line.baselineOrigin.x;
            char32_t previous = 0;
            for (char32_t c : line.text) {
                float step = face->advance(previous, c, size);
                // The advance after `previous` includes the kerning, and the difference to the
                // plain advance isolates it. If c alone advances 10 but 9 after `previous`, the
                // kerning is -1: the glyph is drawn at pen - 1 and the pen moves by 9. The first
                // character of a line has none.
                float kerning = previous ? step - face->advance(0, c, size) : 0;
                const Glyph* glyph = _glyphs->find(*face, size, c);
                // A character without a picture draws nothing, but the pen still moves on below.
                if (glyph && glyph->texture) {
                    float x0 = pen + kerning + float(glyph->left);
                    // `top` is measured up from the baseline. With top 12 and height 15 the glyph
                    // spans -3 to 12, so 3 units hang below the line. The lower edge takes v1
                    // because texture rows run downwards.
                    float y1 = line.baselineOrigin.y + float(glyph->top);
                    float x1 = x0 + float(glyph->width), y0 = y1 - float(glyph->height);
                    QuadVertex q[4] = {corner(world, x0, y0, glyph->u0, glyph->v1, colour),
                                       corner(world, x1, y0, glyph->u1, glyph->v1, colour),
                                       corner(world, x0, y1, glyph->u0, glyph->v0, colour),
                                       corner(world, x1, y1, glyph->u1, glyph->v0, colour)};
                    emit(glyph->texture, BlendFunc::ALPHA_PREMULTIPLIED, q);
                }
                pen += step;
                previous = c;
            }
        }
        return;
    }
    case NodeKind::LabelAtlas: {
        auto* label = static_cast<LabelAtlas*>(node);
        Texture2D* texture = label->getTexture();
        if (!texture) return;
        Color4B colour = premultiplied(label->getDisplayedColor(), label->getDisplayedOpacity());
        float w = float(label->getItemWidth()), h = float(label->getItemHeight());
        const std::string& text = label->getString();
        for (size_t i = 0; i < text.size(); ++i) {
            // The cast keeps bytes above 127 from turning negative where char is signed.
            auto cell = label->glyphRect(static_cast<unsigned char>(text[i]));
            // Positions come from the index, so a character without a cell leaves a gap of one
            // cell: with w = 20 the third character starts at 40 either way.
            if (!cell) continue;
            drawPicture(world, Rect(float(i) * w, 0, w, h), texture, *cell, false, false, false, colour,
                        BlendFunc::ALPHA_PREMULTIPLIED);
        }
        return;
    }
    case NodeKind::ProgressTimer: {
        auto* timer = static_cast<ProgressTimer*>(node);
        Sprite* sprite = timer->getSprite();
        if (!sprite || sprite->isPlaceholder()) return;
        // The tint comes from the sprite, the opacity from the timer.
        Color4B colour = premultiplied(sprite->getDisplayedColor(), timer->getDisplayedOpacity());
        if (timer->getType() == ProgressTimer::Type::Radial) {
            drawRadial(timer, world, colour);
            return;
        }
        const Size& box = timer->getContentSize();
        Rect shown = timer->getBarVisibleFraction();
        // Scales the fractions to the timer's box: a quarter of the width and the full height of a
        // 200 x 40 box give 50 x 40.
        Rect visible(shown.origin.x * box.width, shown.origin.y * box.height, shown.size.width * box.width,
                     shown.size.height * box.height);
        Rect picture = sprite->getPictureRect();
        // The picture need not fill the box, so only the overlap of the visible part and the
        // picture is drawn. An empty overlap or picture returns below, before the divisions.
        float x0 = std::max(visible.getMinX(), picture.getMinX());
        float x1 = std::min(visible.getMaxX(), picture.getMaxX());
        float y0 = std::max(visible.getMinY(), picture.getMinY());
        float y1 = std::min(visible.getMaxY(), picture.getMaxY());
        if (x1 <= x0 || y1 <= y0 || picture.size.width <= 0 || picture.size.height <= 0) return;
        // The matching part of the texture rectangle (texture y runs down).
        Rect tex = sprite->getTextureRect();
        float fx0 = (x0 - picture.getMinX()) / picture.size.width, fx1 = (x1 - picture.getMinX()) / picture.size.width;
        float fy0 = (y0 - picture.getMinY()) / picture.size.height, fy1 = (y1 - picture.getMinY()) / picture.size.height;
        // A mirrored picture shows the opposite end of the texture. For the visible range 0 to
        // 0.25, the swap and the subtraction give 0.75 to 1; drawPicture then mirrors that part
        // itself.
        if (sprite->isFlipX()) std::swap(fx0, fx1), fx0 = 1 - fx0, fx1 = 1 - fx1;
        if (sprite->isFlipY()) std::swap(fy0, fy1), fy0 = 1 - fy0, fy1 = 1 - fy1;
        // The bottom quarter, fy 0 to 0.25, of a texture rectangle 100 high starts 75 below its
        // top and is 25 high.
        Rect part(tex.getMinX() + fx0 * tex.size.width, tex.getMinY() + (1 - fy1) * tex.size.height,
                  (fx1 - fx0) * tex.size.width, (fy1 - fy0) * tex.size.height);
        drawPicture(world, Rect(x0, y0, x1 - x0, y1 - y0), sprite->getTexture(), part, false, sprite->isFlipX(),
                    sprite->isFlipY(), colour, sprite->getBlendFunc());
        return;
    }
    default:
        return;
    }
}

// A pie of the sprite: from twelve o'clock clockwise round the midpoint, as
// triangles (each a quad with two corners in the same place).
void Renderer::drawRadial(ProgressTimer* timer, const AffineTransform& world, const Color4B& colour) {
    Sprite* sprite = timer->getSprite();
    float sweep = timer->getRadialSweepDegrees() * 3.14159265f / 180;
    unsigned name = textureName(sprite->getTexture());
    const Texture2D* texture = sprite->getTexture();
    // Nothing to show, or no pixels to show it with; the name and texture sizes are used unchecked
    // from here on.
    if (sweep <= 0 || !texture || !name) return;
    const Size& box = timer->getContentSize();
    Rect picture = sprite->getPictureRect();
    if (picture.size.width <= 0 || picture.size.height <= 0) return;
    Rect tex = sprite->getTextureRect();
    float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    Vec2 centre(timer->getMidpoint().x * box.width, timer->getMidpoint().y * box.height);
    auto vertex = [&](Vec2 p) {
        // Points of the box outside the picture are clamped to the texture coordinates of its
        // nearest edge.
        float fx = std::clamp((p.x - picture.getMinX()) / picture.size.width, 0.f, 1.f);
        float fy = std::clamp((p.y - picture.getMinY()) / picture.size.height, 0.f, 1.f);
        if (sprite->isFlipX()) fx = 1 - fx;
        if (sprite->isFlipY()) fy = 1 - fy;
        return corner(world, p.x, p.y, (tex.getMinX() + fx * tex.size.width) / tw,
                      (tex.getMinY() + (1 - fy) * tex.size.height) / th, colour);
    };
    // Where a ray from the centre at `angle` (clockwise from up) leaves the box.
    auto edgePoint = [&](float angle) {
        // Sine gives x and cosine y because the angle starts at up and runs clockwise: 0 points to
        // (0, 1), a quarter turn to (1, 0).
        float dx = std::sin(angle), dy = std::cos(angle);
        // The nearest side the ray heads for wins, and sides it runs nearly parallel to are
        // skipped to avoid dividing by almost 0. In a 100 x 100 box with the centre at (50, 50),
        // angle 0 gives t = 50 and the point (50, 100).
        float t = 1e9f;
        if (dx > 1e-6f) t = std::min(t, (box.width - centre.x) / dx);
        if (dx < -1e-6f) t = std::min(t, -centre.x / dx);
        if (dy > 1e-6f) t = std::min(t, (box.height - centre.y) / dy);
        if (dy < -1e-6f) t = std::min(t, -centre.y / dy);
        return Vec2(centre.x + dx * t, centre.y + dy * t);
    };
    // Cutting at every corner the sweep passes keeps each triangle's outer edge on one straight
    // side of the box. For a square with a central midpoint and a sweep of 90 degrees the cuts are
    // 0, 45 and 90: two triangles.
    std::vector<float> angles{0};
    const Vec2 corners[4] = {{box.width, box.height}, {box.width, 0}, {0, 0}, {0, box.height}};
    std::vector<float> cornerAngles;
    for (const Vec2& c : corners) {
        // The swapped arguments measure clockwise from up, matching edgePoint. Corners left of the
        // centre come out negative and are raised by a full turn.
        float a = std::atan2(c.x - centre.x, c.y - centre.y);
        if (a < 0) a += 2 * 3.14159265f;
        cornerAngles.push_back(a);
    }
    std::sort(cornerAngles.begin(), cornerAngles.end());
    for (float a : cornerAngles)
        if (a > 0 && a < sweep) angles.push_back(a);
    angles.push_back(sweep);
    QuadVertex mid = vertex(centre);
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        QuadVertex a = vertex(edgePoint(angles[i])), b = vertex(edgePoint(angles[i + 1]));
        QuadVertex q[4] = {mid, a, b, b};
        emit(name, effectiveBlend(sprite->getBlendFunc(), texture->hasPremultipliedAlpha()), q);
    }
}

// --- quads ----------------------------------------------------------------------

Color4B Renderer::premultiplied(const Color3B& c, uint8_t opacity) {
    // Adding 127 rounds to the nearest value: 200 at opacity 128 is 25727 / 255 = 100, and opacity
    // 255 leaves the channel unchanged.
    unsigned a = opacity;
    return Color4B(uint8_t((c.r * a + 127) / 255), uint8_t((c.g * a + 127) / 255), uint8_t((c.b * a + 127) / 255),
                   opacity);
}

BlendFunc Renderer::effectiveBlend(const BlendFunc& blend, bool premultipliedContent) {
    // SRC_ALPHA would multiply by alpha a second time and darken translucent parts. The
    // destination factor stays, so additive blends remain additive.
    if (premultipliedContent && blend.src == blend::SRC_ALPHA) return {blend::ONE, blend.dst};
    return blend;
}

unsigned Renderer::textureName(const Texture2D* texture) {
    if (!texture) return 0;
    if (texture->getName()) return texture->getName();
    // Made before the renderer existed, or its pixels were given back: load
    // the file once, so a scene built without a screen still draws when one
    // appears.
    static std::unordered_map<const Texture2D*, std::string> tried;
    const std::string& path = texture->getPath();
    if (path.empty() || TextureUploader::hasFailed(texture)) return 0;
    auto it = tried.find(texture);
    // One attempt per texture and path, so a file that cannot be read is not opened again every
    // frame. The path is compared too, so a texture given another path gets a new try.
    if (it != tried.end() && it->second == path) return 0;
    // Noted before reading, so a failed read counts as the attempt as well.
    tried[texture] = path;
    if (auto bytes = FileUtils::getInstance()->getDataFromFile(path))
        TextureUploader::load(const_cast<Texture2D*>(texture), *bytes);
    // Loaded: should its pixels be given back later, the next use loads them again.
    if (texture->getName()) tried.erase(texture);
    return texture->getName();
}

void Renderer::drawQuad(unsigned name, const BlendFunc& blend, const QuadVertex corners[4]) {
    // Name 0 falls back to the white texture and gives a quad in flat colour.
    emit(name ? name : _white, blend, corners);
}

void Renderer::drawSolid(const AffineTransform& world, const Rect& r, const Color4B& colour, const BlendFunc& blend) {
    if (r.size.width <= 0 || r.size.height <= 0) return;
    float x0 = r.getMinX(), x1 = r.getMaxX(), y0 = r.getMinY(), y1 = r.getMaxY();
    // (0.5, 0.5) is the centre of the single white pixel.
    QuadVertex q[4] = {corner(world, x0, y0, 0.5f, 0.5f, colour), corner(world, x1, y0, 0.5f, 0.5f, colour),
                       corner(world, x0, y1, 0.5f, 0.5f, colour), corner(world, x1, y1, 0.5f, 0.5f, colour)};
    emit(_white, effectiveBlend(blend, true), q);
}

void Renderer::drawPicture(const AffineTransform& world, const Rect& r, const Texture2D* texture,
                           const Rect& texRect, bool rotated, bool flipX, bool flipY, const Color4B& colour,
                           const BlendFunc& blend) {
    if (r.size.width <= 0 || r.size.height <= 0) return;
    if (!texture) {
        drawSolid(world, r, colour, blend);
        return;
    }
    unsigned name = textureName(texture);
    if (!name) return;  // pixels could not be loaded: the picture stays a gap
    float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    if (tw <= 0 || th <= 0) return;
    // Texture coordinates of the picture's lower-left, lower-right,
    // upper-left and upper-right corners as drawn unflipped.
    float uv[4][2];
    // Texture rectangles are in pixels from the top left; dividing by the texture's size gives
    // coordinates from 0 to 1.
    float left = texRect.getMinX() / tw, top = texRect.getMinY() / th;
    if (!rotated) {
        float right = texRect.getMaxX() / tw, bottom = texRect.getMaxY() / th;
        float set[4][2] = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
        std::copy(&set[0][0], &set[0][0] + 8, &uv[0][0]);
    } else {
        // Stored turned a quarter clockwise: the sheet area is h wide and w high.
        float right = (texRect.getMinX() + texRect.size.height) / tw;
        // A picture 30 wide and 20 high fills 20 x 30 pixels of the sheet, so width and height
        // trade places. Its lower edge, from left to right, runs down the left side of that area,
        // which gives the corner order below.
        float bottom = (texRect.getMinY() + texRect.size.width) / th;
        float set[4][2] = {{left, top}, {left, bottom}, {right, top}, {right, bottom}};
        std::copy(&set[0][0], &set[0][0] + 8, &uv[0][0]);
    }
    // Flips exchange which texture corner each position takes; the positions stay. With both flips
    // the lower-left corner shows the upper-right of the texture, a half turn.
    int ll = 0, lr = 1, ul = 2, ur = 3;
    if (flipX) std::swap(ll, lr), std::swap(ul, ur);
    if (flipY) std::swap(ll, ul), std::swap(lr, ur);
    float x0 = r.getMinX(), x1 = r.getMaxX(), y0 = r.getMinY(), y1 = r.getMaxY();
    QuadVertex q[4] = {corner(world, x0, y0, uv[ll][0], uv[ll][1], colour),
                       corner(world, x1, y0, uv[lr][0], uv[lr][1], colour),
                       corner(world, x0, y1, uv[ul][0], uv[ul][1], colour),
                       corner(world, x1, y1, uv[ur][0], uv[ur][1], colour)};
    emit(name, effectiveBlend(blend, texture->hasPremultipliedAlpha()), q);
}

// --- clipping -------------------------------------------------------------------

bool Renderer::beginStencilMask(float alphaThreshold) {
    flush();
    // Each layer owns one bit of an 8-bit stencil. On false nothing was pushed, so a popStencil
    // for this call would drop an enclosing layer instead.
    if (_stencil.size() >= 8) {
        log("Renderer: more than 8 nested clipping layers; the innermost does not clip");
        return false;
    }
    unsigned parentMask = 0, parentRef = 0;
    for (const StencilLayer& layer : _stencil) {
        parentMask |= layer.bit;
        if (!layer.inverted) parentRef |= layer.bit;
    }
    // The bit follows from the depth: the first layer gets 1, the third 4.
    unsigned bit = 1u << _stencil.size();
    _stencil.push_back({bit, false});
    ++_stats.stencilLayers;
    _markingMask = true;
    // The layer stack is kept while listing too, so nesting depth and the limit behave as in a
    // drawn frame.
    if (_listing) {
        if (onScreen()) _listing->beginMask(alphaThreshold);
        return true;
    }
    glEnable(GL_STENCIL_TEST);
    // The write mask also limits glClear, so only this layer's bit is wiped and the enclosing
    // marks stay.
    glStencilMask(bit);
    glClear(GL_STENCIL_BUFFER_BIT);
    // Mark only where the enclosing layers let drawing through.
    glStencilFunc(parentMask ? GL_EQUAL : GL_ALWAYS, GLint(parentRef | bit), parentMask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    // The mask's shapes mark the stencil without showing on the screen.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    _batcher->setAlphaThreshold(alphaThreshold);
    return true;
}

void Renderer::endStencilMask(bool inverted) {
    // The mask's quads must be drawn while the marking state is still set.
    flush();
    _markingMask = false;
    if (_listing) {
        if (!_stencil.empty()) _stencil.back().inverted = inverted;
        if (onScreen()) _listing->endMask(inverted);
        return;
    }
    _batcher->setAlphaThreshold(1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (!_stencil.empty()) _stencil.back().inverted = inverted;
    applyStencilTest();
}

// Lets drawing through where all open layers agree: a normal layer wants its bit set, an inverted
// one wants it clear. With layer 1 normal and layer 2 inverted, mask is 3 and ref is 1. The write
// mask of 0 keeps content from altering the marks.
void Renderer::applyStencilTest() {
    unsigned mask = 0, ref = 0;
    for (const StencilLayer& layer : _stencil) {
        mask |= layer.bit;
        if (!layer.inverted) ref |= layer.bit;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, GLint(ref), mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void Renderer::popStencil() {
    // Content batched so far still belongs inside the layer being dropped.
    flush();
    _markingMask = false;
    if (_stencil.empty()) return;
    _stencil.pop_back();
    if (_listing) {
        if (onScreen()) _listing->popMask();
        return;
    }
    if (_stencil.empty()) {
        // The dropped layer's marks stay in the buffer; the next layer at that depth clears its
        // bit before marking.
        glStencilMask(0xff);
        glDisable(GL_STENCIL_TEST);
    } else {
        applyStencilTest();
    }
}

} // namespace engine
