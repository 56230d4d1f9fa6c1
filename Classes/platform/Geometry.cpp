/*
 * Does the vector, rectangle and affine transform arithmetic that is too long for inline code.
 * Transforms are built singly, combined by multiplication, and then applied to points, sizes or
 * rectangles.
 */
#include "platform/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The constexpr constructors let these constants be initialised before any code runs, so static
// objects elsewhere can use them.
const Vec2 Vec2::ZERO{0, 0};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};
const Size Size::ZERO{0, 0};
const Rect Rect::ZERO{0, 0, 0, 0};
const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::GRAY{166, 166, 166};

float Vec2::length() const { return std::sqrt(x * x + y * y); }

Vec2 Vec2::normalized() const {
    float len = length();
    // A zero vector has no direction; dividing by its length would give NaN.
    if (len == 0) return {0, 0};
    return {x / len, y / len};
}

float Vec2::angle() const { return std::atan2(y, x); }

// Each axis is compared separately, so with epsilon 1 a difference of (0.9, 0.9) passes although
// the distance is about 1.27.
bool Vec2::fuzzyEquals(const Vec2& o, float epsilon) const {
    return std::fabs(x - o.x) <= epsilon && std::fabs(y - o.y) <= epsilon;
}

bool Rect::containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

// Touching counts: rectangles spanning x 0 to 10 and 10 to 15 intersect if their y ranges meet.
bool Rect::intersectsRect(const Rect& o) const {
    return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
             o.getMaxY() < getMinY());
}

// An empty rectangle still contributes its origin: ZERO joined with {5, 5, 1, 1} gives {0, 0, 6,
// 6}.
Rect Rect::unionWithRect(const Rect& o) const {
    float minX = std::min(getMinX(), o.getMinX());
    float minY = std::min(getMinY(), o.getMinY());
    float maxX = std::max(getMaxX(), o.getMaxX());
    float maxY = std::max(getMaxY(), o.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

AffineTransform AffineTransform::scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

AffineTransform AffineTransform::rotationClockwise(float degrees) {
    // Clockwise on screen in a y-up space is a negative mathematical angle.
    float r = -degrees * static_cast<float>(M_PI) / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

AffineTransform AffineTransform::skewing(float skewXDeg, float skewYDeg) {
    float kx = std::tan(skewXDeg * static_cast<float>(M_PI) / 180.0f);
    float ky = std::tan(skewYDeg * static_cast<float>(M_PI) / 180.0f);
    return {1, ky, kx, 1, 0, 0};
}

AffineTransform AffineTransform::operator*(const AffineTransform& m) const {
    // The translation of m passes through this matrix too, so order matters: translation(10, 0) *
    // scaling(2, 2) takes x = 3 to 16, the reverse order to 26.
    return {a * m.a + c * m.b,       b * m.a + d * m.b,       a * m.c + c * m.d,
            b * m.c + d * m.d,       a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    // A transform that flattens the plane, such as a scale of 0, has no inverse; callers get the
    // identity.
    if (det == 0) return identity();
    float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Vec2 AffineTransform::apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

// Translation is left out, and results can be negative: 10 x 20 turned 90 degrees clockwise gives
// (20, -10).
Size AffineTransform::applyToSize(const Size& s) const {
    return {a * s.width + c * s.height, b * s.width + d * s.height};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    // Rotation or skew can make any corner the extreme one, so all four are transformed.
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace engine
