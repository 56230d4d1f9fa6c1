#pragma once
// Which parts of the kept picture a frame must draw again. The renderer
// first walks a frame without drawing and hands every quad meant for the
// screen here, with the clipping it is drawn under; comparing that list
// with the last drawn frame's gives the rectangles whose pixels may differ.
// A quad both frames share, in the same order relative to the other shared
// quads, draws the same pixels, so a pixel that only such quads cover is
// already right in the kept picture and is left alone.
#include "platform/BlendFunc.h"
#include "platform/Geometry.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace engine {

// Pixels of a frame, lower-left origin (as GL's scissor counts them).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    long area() const { return empty() ? 0 : long(width) * height; }
};

class DamageTracker {
public:
    // Starts listing a frame of `width` x `height` pixels showing `view`.
    void beginFrame(int width, int height, const Rect& view, const Color4B& clear);
    // A quad drawn into the frame, in the view's space; `look` is the
    // looping look's node it belongs to, if any; `solid` when it is flat colour.
    void addQuad(unsigned texture, const BlendFunc& blend, const QuadVertex corners[4], const void* look = nullptr,
                 bool solid = false);
    // A looping look's node standing at `place` (its position in the
    // parent's world) with `tint` (its displayed colour and opacity). When
    // either changed since the last frame drawn, or the look appears or
    // goes, its quads count as an ordinary change.
    void enterAmbient(const void* node, const AffineTransform& place, const Color4B& tint);
    // Clipping: quads between beginMask and endMask build a stencil layer
    // (they draw no colour); quads after endMask are drawn under it until popMask.
    void beginMask(float alphaThreshold);
    void endMask(bool inverted);
    void popMask();
    // What must be drawn again, compared with the last frame; this frame
    // becomes the last. Empty when nothing visible changed; one rectangle
    // of the whole frame when most of it did or nothing is kept. With
    // `ambientMayWait`, what only looping looks changed is held back: a
    // frame in which nothing else changed is not drawn at all (empty, and
    // the last frame stays the one to compare with), and a frame in which
    // something else changed draws only that. The held rectangles are
    // drawn with the next frame that may not wait.
    // The list stays valid until the next finishFrame.
    const std::vector<PixelRect>& finishFrame(bool ambientMayWait = false);
    // true when the last finishFrame held a change back.
    bool isHoldingChange() const { return _holding; }
    // When the last finishFrame asked for the whole frame because a veil
    // changed (a flat quad over the whole view, as a dimming layer or a
    // fade is) while nothing under it did: the veil's number among the
    // frame's quads; npos otherwise. underKey() names what lies under it.
    static constexpr std::size_t npos = std::size_t(-1);
    std::size_t veilAt() const { return _veilAt; }
    uint64_t underKey() const { return _underKey; }
    // The picture under the veil must be drawn again even for the same key:
    // looks that waited under it may not wait any longer.
    bool needsFreshUnder() const { return _freshUnder; }
    // The kept picture is gone or stale: the next frame is drawn whole.
    void invalidate() { _valid = false; }

    // A picture's pixels changed while its GL name stayed (drawn into, or a
    // name given back that GL may hand out again): every kept frame is stale.
    static void notePicturesChanged() { ++s_pictureEpoch; }

    // At most this many rectangles are drawn separately; more are merged.
    static constexpr std::size_t kMaxRects = 48;
    // Adds `rect` to `rects`, drawing two as their bounding box where that
    // adds fewer than `mergeBelow` pixels, and merging the pairs that grow
    // least while there are more than `maxRects`.
    static void addMerged(std::vector<PixelRect>& rects, PixelRect rect, long mergeBelow,
                          std::size_t maxRects = kMaxRects);

private:
    struct Primitive {
        uint64_t key;
        float x0, y0, x1, y1;  // bounds in the view's space
        const void* look;       // the looping look it belongs to, or nullptr
        bool veil;              // flat, unclipped, over the whole view
    };
    struct Placement {
        const void* node;
        AffineTransform world;
        Color4B tint;
    };
    struct Layer {
        uint64_t hash;
    };
    void damage(const Primitive& primitive);
    void compareWithPrevious();
    void findVeil(bool looksMayWait);
    uint64_t clipHash() const;

    std::vector<Primitive> _previous, _current;
    std::vector<Layer> _layers;
    bool _buildingMask = false;
    std::vector<PixelRect> _rects;         // this frame's changes, those that cannot wait
    std::vector<PixelRect> _ambientRects;  // this frame's changes of looks standing still
    // Where the kept picture still shows looks as they were before a frame
    // that drew only other changes; drawn with the next frame that may not wait.
    std::vector<PixelRect> _pending;
    std::vector<Placement> _placed, _lastPlaced;  // looping looks' nodes, in drawing order
    std::vector<const void*> _steady;              // looks standing where they stood
    bool isSteady(const void* look) const;
    bool everyLookStayed() const;
    bool _holding = false;
    std::size_t _veilAt = npos;
    uint64_t _underKey = 0;
    bool _freshUnder = false;
    bool _looksUnderVeil = false;  // looks changed under a veil since the picture under it was drawn

    bool _valid = false;
    int _width = 0, _height = 0, _lastWidth = 0, _lastHeight = 0;
    Rect _view, _lastView;
    Color4B _clear, _lastClear;
    uint64_t _lastEpoch = 0;

    static inline uint64_t s_pictureEpoch = 0;
};

} // namespace engine
