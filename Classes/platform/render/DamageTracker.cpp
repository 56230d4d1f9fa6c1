#include "platform/render/DamageTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

uint64_t mix(uint64_t hash, uint64_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    return hash * 0xff51afd7ed558ccdull;
}

uint64_t quadKey(unsigned texture, const BlendFunc& blend, const QuadVertex corners[4], uint64_t clip) {
    uint64_t hash = mix(mix(mix(0xcbf29ce484222325ull, texture), (uint64_t(blend.src) << 32) | blend.dst), clip);
    constexpr std::size_t kWords = sizeof(QuadVertex) * 4 / sizeof(uint32_t);
    static_assert(kWords * sizeof(uint32_t) == sizeof(QuadVertex) * 4);
    uint32_t words[kWords];
    std::memcpy(words, corners, sizeof words);
    for (uint32_t word : words) hash = mix(hash, word);
    return hash;
}

// How far the comparison looks ahead for a quad that moved in the list
// (something added or taken away before it).
constexpr std::size_t kLookAhead = 96;
// Past this share of the frame one whole redraw is cheaper than the passes.
constexpr double kWholeShare = 0.6;
// Each rectangle is a pass of its own (a walk of the scene, a clear and
// the draws under its scissor), which costs a software rasteriser about
// as much as filling this many more pixels: two rectangles are drawn as
// their bounding box when that adds fewer pixels than a pass costs.
constexpr long kPassPixels = 48 * 48;

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

long overlap(const PixelRect& a, const PixelRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return x1 > x0 && y1 > y0 ? long(x1 - x0) * (y1 - y0) : 0;
}

// The pixels drawing the bounding box adds to drawing both rectangles.
long growth(const PixelRect& a, const PixelRect& b) {
    return unite(a, b).area() - a.area() - b.area() + overlap(a, b);
}

void addRect(std::vector<PixelRect>& rects, PixelRect rect) { DamageTracker::addMerged(rects, rect, kPassPixels); }

} // namespace

void DamageTracker::addMerged(std::vector<PixelRect>& rects, PixelRect rect, long mergeBelow, std::size_t maxRects) {
    if (rect.empty()) return;
    for (std::size_t i = 0; i < rects.size();) {
        if (growth(rects[i], rect) < mergeBelow) {
            rect = unite(rect, rects[i]);
            rects.erase(rects.begin() + long(i));
            i = 0;  // the grown rectangle may now reach another
        } else {
            ++i;
        }
    }
    rects.push_back(rect);
    while (rects.size() > std::max<std::size_t>(maxRects, 1)) {
        std::size_t bestI = 0, bestJ = 1;
        long bestGrowth = -1;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                long g = growth(rects[i], rects[j]);
                if (bestGrowth < 0 || g < bestGrowth) bestGrowth = g, bestI = i, bestJ = j;
            }
        PixelRect merged = unite(rects[bestI], rects[bestJ]);
        rects.erase(rects.begin() + long(bestJ));
        rects.erase(rects.begin() + long(bestI));
        addMerged(rects, merged, mergeBelow, maxRects);
    }
}

void DamageTracker::beginFrame(int width, int height, const Rect& view, const Color4B& clear) {
    _width = width;
    _height = height;
    _view = view;
    _clear = clear;
    _current.clear();
    _placed.clear();
    _steady.clear();
    _layers.clear();
    _buildingMask = false;
}

uint64_t DamageTracker::clipHash() const { return _layers.empty() ? 0 : _layers.back().hash; }

void DamageTracker::addQuad(unsigned texture, const BlendFunc& blend, const QuadVertex q[4], const void* look,
                            bool solid) {
    if (_buildingMask) {
        // A stencil quad changes what the quads clipped by its layer show,
        // so it goes into their keys rather than into the list.
        _layers.back().hash = quadKey(texture, blend, q, _layers.back().hash);
        return;
    }
    Primitive p{quadKey(texture, blend, q, clipHash()), q[0].x, q[0].y, q[0].x, q[0].y, look, false};
    for (int i = 1; i < 4; ++i) {
        p.x0 = std::min(p.x0, q[i].x), p.x1 = std::max(p.x1, q[i].x);
        p.y0 = std::min(p.y0, q[i].y), p.y1 = std::max(p.y1, q[i].y);
    }
    // Its bounds are its corners only when it is upright.
    bool upright = q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[2].x && q[1].x == q[3].x;
    p.veil = solid && upright && _layers.empty() && p.x0 <= _view.getMinX() && p.y0 <= _view.getMinY() &&
             p.x1 >= _view.getMaxX() && p.y1 >= _view.getMaxY();
    _current.push_back(p);
}

void DamageTracker::enterAmbient(const void* node, const AffineTransform& place, const Color4B& tint) {
    auto samePlace = [&](const Placement& last) {
        const AffineTransform& w = last.world;
        return w.a == place.a && w.b == place.b && w.c == place.c && w.d == place.d && w.tx == place.tx &&
               w.ty == place.ty && last.tint == tint;
    };
    std::size_t index = _placed.size();
    _placed.push_back({node, place, tint});
    bool steady = false;
    // Looks keep their order from frame to frame unless the scene changes.
    if (index < _lastPlaced.size() && _lastPlaced[index].node == node) {
        steady = samePlace(_lastPlaced[index]);
    } else {
        for (const Placement& last : _lastPlaced)
            if (last.node == node) steady = samePlace(last);
    }
    if (steady) _steady.push_back(node);
}

bool DamageTracker::isSteady(const void* look) const {
    return look && std::find(_steady.begin(), _steady.end(), look) != _steady.end();
}

bool DamageTracker::everyLookStayed() const {
    // Each look placed now was placed the same way last time (steady), and
    // none of last time's went.
    return _steady.size() == _placed.size() && _placed.size() == _lastPlaced.size();
}

void DamageTracker::beginMask(float alphaThreshold) {
    uint32_t bits = 0;
    std::memcpy(&bits, &alphaThreshold, sizeof bits);
    _layers.push_back({mix(mix(clipHash(), 0x5bd1e995u), bits)});
    _buildingMask = true;
}

void DamageTracker::endMask(bool inverted) {
    if (!_layers.empty()) _layers.back().hash = mix(_layers.back().hash, inverted ? 2 : 1);
    _buildingMask = false;
}

void DamageTracker::popMask() {
    if (!_layers.empty()) _layers.pop_back();
    _buildingMask = false;
}

void DamageTracker::damage(const Primitive& p) {
    float w = _view.size.width > 0 ? _view.size.width : 1, h = _view.size.height > 0 ? _view.size.height : 1;
    float sx = float(_width) / w, sy = float(_height) / h;
    // A pixel of margin: the rasteriser's rounding never reaches past it.
    int x0 = int(std::floor((p.x0 - _view.origin.x) * sx)) - 1;
    int x1 = int(std::ceil((p.x1 - _view.origin.x) * sx)) + 1;
    int y0 = int(std::floor((p.y0 - _view.origin.y) * sy)) - 1;
    int y1 = int(std::ceil((p.y1 - _view.origin.y) * sy)) + 1;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, _width), y1 = std::min(y1, _height);
    // A quad of a look that stayed in place, in either frame, changed with the look.
    addRect(isSteady(p.look) ? _ambientRects : _rects, {x0, y0, x1 - x0, y1 - y0});
}

void DamageTracker::compareWithPrevious() {
    // Walk both lists in step; a quad that is not in the other list where
    // expected is looked for a little further on, so one quad added or
    // taken away costs only its own rectangle.
    const std::vector<Primitive>& a = _previous;
    const std::vector<Primitive>& b = _current;
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].key == b[j].key) {
            ++i, ++j;
            continue;
        }
        std::size_t skipA = 0, skipB = 0;
        for (std::size_t k = 1; k <= kLookAhead && i + k < a.size(); ++k)
            if (a[i + k].key == b[j].key) {
                skipA = k;
                break;
            }
        for (std::size_t k = 1; k <= kLookAhead && j + k < b.size(); ++k)
            if (b[j + k].key == a[i].key) {
                skipB = k;
                break;
            }
        if (skipA && (!skipB || skipA <= skipB)) {
            for (std::size_t k = 0; k < skipA; ++k) damage(a[i + k]);
            i += skipA;
        } else if (skipB) {
            for (std::size_t k = 0; k < skipB; ++k) damage(b[j + k]);
            j += skipB;
        } else {
            damage(a[i++]);
            damage(b[j++]);
        }
    }
    for (; i < a.size(); ++i) damage(a[i]);
    for (; j < b.size(); ++j) damage(b[j]);
}

void DamageTracker::findVeil(bool looksMayWait) {
    // The quads before the first one that differs are those of the last
    // frame: when that one is a veil, what lies under it stands still.
    // Looks standing in place may change under it while they may wait:
    // the picture kept under the veil shows them as they were.
    float view[4] = {_view.origin.x, _view.origin.y, _view.size.width, _view.size.height};
    uint64_t under = mix(mix(mix(0x8a5cd789635d2dffull, uint64_t(_width)), uint64_t(_height)), s_pictureEpoch);
    for (float f : view) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        under = mix(under, bits);
    }
    under = mix(under, (uint64_t(_clear.r) << 24) | (uint64_t(_clear.g) << 16) | (uint64_t(_clear.b) << 8) | _clear.a);
    const std::vector<Primitive>& a = _previous;
    const std::vector<Primitive>& b = _current;
    auto ofStillLook = [&](const Primitive& p) { return p.look && isSteady(p.look); };
    std::size_t i = 0, j = 0;
    bool looksChanged = false;
    for (;;) {
        std::size_t i0 = i, j0 = j;
        while (i < a.size() && ofStillLook(a[i])) ++i;
        while (j < b.size() && ofStillLook(b[j])) ++j;
        if (i - i0 != j - j0) looksChanged = true;
        for (std::size_t k = 0; !looksChanged && k < j - j0; ++k) looksChanged = a[i0 + k].key != b[j0 + k].key;
        if (i >= a.size() || j >= b.size() || a[i].key != b[j].key) break;
        under = mix(under, b[j].key);
        ++i, ++j;
    }
    if (j >= b.size() || !b[j].veil) return;
    _veilAt = j;
    _underKey = under;
    if (looksMayWait) {
        if (looksChanged) _looksUnderVeil = true;
    } else {
        // Their turn: the picture under the veil is drawn again as it is now.
        _freshUnder = looksChanged || _looksUnderVeil;
        _looksUnderVeil = false;
    }
}

const std::vector<PixelRect>& DamageTracker::finishFrame(bool ambientMayWait) {
    _rects.clear();
    _ambientRects.clear();
    _holding = false;
    _veilAt = npos;
    _freshUnder = false;
    bool whole = !_valid || _width != _lastWidth || _height != _lastHeight || !(_view == _lastView) ||
                 !(_clear == _lastClear) || s_pictureEpoch != _lastEpoch;
    // A look carried elsewhere, faded, shown or gone leaves no old picture
    // behind: what is held back is drawn along with it.
    const bool looksMayWait = ambientMayWait && everyLookStayed();
    if (_valid && _width == _lastWidth && _height == _lastHeight && _view == _lastView && _clear == _lastClear)
        findVeil(looksMayWait);
    if (_veilAt == npos) _looksUnderVeil = false;
    if (!whole) {
        compareWithPrevious();
        if (looksMayWait && (!_ambientRects.empty() || !_pending.empty())) {
            _holding = true;
            if (_rects.empty()) {
                // Only looping looks moved: the kept frame stays as it is,
                // and the next frame is compared with it again.
                _current.clear();
                _placed.clear();
                return _rects;
            }
            // Something else changed too: only that is drawn now. Inside
            // its rectangles every look shows as it is now; elsewhere the
            // looks' old pictures stay until their turn comes.
            for (const PixelRect& r : _ambientRects) addRect(_pending, r);
        } else {
            for (const PixelRect& r : _ambientRects) addRect(_rects, r);
            for (const PixelRect& r : _pending) addRect(_rects, r);
            _pending.clear();
        }
        long total = 0;
        for (const PixelRect& r : _rects) total += r.area();
        whole = double(total) > kWholeShare * double(_width) * double(_height);
    }
    if (!whole) _veilAt = npos;
    if (_veilAt == npos) _looksUnderVeil = false;
    if (whole) {
        _rects.clear();
        // Drawn over the picture kept under a veil, looks that waited
        // still show as they were there.
        if (_veilAt == npos || !_looksUnderVeil) {
            _pending.clear();
            _holding = false;
        }
        if (_width > 0 && _height > 0) _rects.push_back({0, 0, _width, _height});
    }
    std::swap(_previous, _current);
    _current.clear();
    std::swap(_lastPlaced, _placed);
    _placed.clear();
    _valid = true;
    _lastWidth = _width, _lastHeight = _height;
    _lastView = _view;
    _lastClear = _clear;
    _lastEpoch = s_pictureEpoch;
    return _rects;
}

} // namespace engine
