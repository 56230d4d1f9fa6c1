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

// Rectangles closer than this are drawn as one: a second scissored pass
// costs more than the few pixels between them.
constexpr int kSlack = 4;
// How far the comparison looks ahead for a quad that moved in the list
// (something added or taken away before it).
constexpr std::size_t kLookAhead = 96;
// Past this share of the frame one whole redraw is cheaper than the passes.
constexpr double kWholeShare = 0.6;

bool near(const PixelRect& a, const PixelRect& b) {
    return a.x - kSlack < b.x + b.width && b.x - kSlack < a.x + a.width && a.y - kSlack < b.y + b.height &&
           b.y - kSlack < a.y + a.height;
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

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

void DamageTracker::addQuad(unsigned texture, const BlendFunc& blend, const QuadVertex q[4], const void* look) {
    if (_buildingMask) {
        // A stencil quad changes what the quads clipped by its layer show,
        // so it goes into their keys rather than into the list.
        _layers.back().hash = quadKey(texture, blend, q, _layers.back().hash);
        return;
    }
    Primitive p{quadKey(texture, blend, q, clipHash()), q[0].x, q[0].y, q[0].x, q[0].y, look};
    for (int i = 1; i < 4; ++i) {
        p.x0 = std::min(p.x0, q[i].x), p.x1 = std::max(p.x1, q[i].x);
        p.y0 = std::min(p.y0, q[i].y), p.y1 = std::max(p.y1, q[i].y);
    }
    _current.push_back(p);
}

void DamageTracker::enterAmbient(const void* node, const AffineTransform& place) {
    auto samePlace = [&](const Placement& last) {
        const AffineTransform& w = last.world;
        return w.a == place.a && w.b == place.b && w.c == place.c && w.d == place.d && w.tx == place.tx &&
               w.ty == place.ty;
    };
    std::size_t index = _placed.size();
    _placed.push_back({node, place});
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
    // A quad of a look that stayed in place, in either frame, changed with the look.
    if (!isSteady(p.look)) _urgent = true;
    float w = _view.size.width > 0 ? _view.size.width : 1, h = _view.size.height > 0 ? _view.size.height : 1;
    float sx = float(_width) / w, sy = float(_height) / h;
    // A pixel of margin: the rasteriser's rounding never reaches past it.
    int x0 = int(std::floor((p.x0 - _view.origin.x) * sx)) - 1;
    int x1 = int(std::ceil((p.x1 - _view.origin.x) * sx)) + 1;
    int y0 = int(std::floor((p.y0 - _view.origin.y) * sy)) - 1;
    int y1 = int(std::ceil((p.y1 - _view.origin.y) * sy)) + 1;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, _width), y1 = std::min(y1, _height);
    addRect({x0, y0, x1 - x0, y1 - y0});
}

void DamageTracker::addRect(PixelRect rect) {
    if (rect.empty()) return;
    for (std::size_t i = 0; i < _rects.size();) {
        if (near(_rects[i], rect)) {
            rect = unite(rect, _rects[i]);
            _rects.erase(_rects.begin() + long(i));
            i = 0;  // the grown rectangle may now reach another
        } else {
            ++i;
        }
    }
    _rects.push_back(rect);
    while (_rects.size() > kMaxRects) {
        // Merge the pair that grows the drawn area least.
        std::size_t bestI = 0, bestJ = 1;
        long bestGrowth = -1;
        for (std::size_t i = 0; i < _rects.size(); ++i)
            for (std::size_t j = i + 1; j < _rects.size(); ++j) {
                long growth = unite(_rects[i], _rects[j]).area() - _rects[i].area() - _rects[j].area();
                if (bestGrowth < 0 || growth < bestGrowth) bestGrowth = growth, bestI = i, bestJ = j;
            }
        PixelRect merged = unite(_rects[bestI], _rects[bestJ]);
        _rects.erase(_rects.begin() + long(bestJ));
        _rects.erase(_rects.begin() + long(bestI));
        addRect(merged);
    }
}

const std::vector<PixelRect>& DamageTracker::finishFrame(bool ambientMayWait) {
    _rects.clear();
    _urgent = false;
    _holding = false;
    bool whole = !_valid || _width != _lastWidth || _height != _lastHeight || !(_view == _lastView) ||
                 !(_clear == _lastClear) || s_pictureEpoch != _lastEpoch;
    if (!whole) {
        // Walk both lists in step; a quad that is not in the other list
        // where expected is looked for a little further on, so one quad
        // added or taken away costs only its own rectangle.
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
        long total = 0;
        for (const PixelRect& r : _rects) total += r.area();
        whole = double(total) > kWholeShare * double(_width) * double(_height);
    }
    if (!whole && ambientMayWait && !_urgent && !_rects.empty()) {
        // Only looping looks moved: the kept frame stays as it is, and
        // the next frame is compared with it again.
        _holding = true;
        _rects.clear();
        _current.clear();
        _placed.clear();
        return _rects;
    }
    if (whole) {
        _rects.clear();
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
