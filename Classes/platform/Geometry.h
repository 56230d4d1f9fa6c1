/*
 * Defines small types that are copied by value and hold no resources. Points and sizes make up
 * rectangles, and affine transforms map all three; the colour types stand apart. Short operations
 * are inline, many of them constexpr, and the longer ones are defined in Geometry.cpp.
 */
#pragma once
// Plain value types of the 2-D scene graph: points, sizes, rectangles,
// colours and affine transforms. Design space is y-up.
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // There is no check for zero: the components then become infinite or NaN.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison, so values that went through rounding may differ; fuzzyEquals takes a
    // tolerance.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const;
    // Avoids the square root when only comparing distances, provided the limit is squared too: (3,
    // 4) gives 25, to be compared with 5 * 5.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    Vec2 normalized() const;
    // Positive when the vectors point broadly the same way, zero when they are perpendicular,
    // negative when they oppose.
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Angle of the vector in radians, counter-clockwise from +x.
    float angle() const;
    bool fuzzyEquals(const Vec2& o, float epsilon) const;

    // Only declared here, because a type is still incomplete inside its own definition and cannot
    // have a constexpr member of itself.
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
};

// Kept apart from Vec2 with no conversion between them, because transforms treat the two
// differently: a point is moved by the translation, a size is not.
struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }

    static const Size ZERO;
};

// In y-up space the origin is the bottom-left corner for non-negative sizes. Sizes are not
// normalised: with a negative width getMaxX() lies below getMinX(), and containsPoint() then
// matches nothing.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }
    // Edges included.
    bool containsPoint(const Vec2& p) const;
    // Rectangles that merely share an edge or a corner intersect.
    bool intersectsRect(const Rect& o) const;
    // The smallest rectangle covering both, including any gap between them.
    Rect unionWithRect(const Rect& o) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }

    static const Rect ZERO;
};

// Opaque colour with 8-bit channels. Default construction gives white, not black.
struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B GRAY;   // (166, 166, 166): the pressed-button grey
};

// The default is opaque white. There is no conversion from Color3B, so alpha has to be given
// explicitly.
struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Channels are floats, and the default of 1 in each corresponds to 255 in the byte types. Nothing
// clamps values outside 0 to 1.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
};

// 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    // The struct is an aggregate, so the brace lists in Geometry.cpp fill these fields in exactly
    // this order; reordering them would silently change every transform. (a, b) is where the unit
    // x vector lands and (c, d) where the unit y vector lands.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // The empty braces take the field defaults above, so those defaults must remain the identity.
    static AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y);
    static AffineTransform scaling(float sx, float sy);
    // Rotation by `degrees` clockwise on screen (y-up space).
    static AffineTransform rotationClockwise(float degrees);
    // Skew by `skewXDeg`/`skewYDeg` degrees, the scene graph's convention.
    static AffineTransform skewing(float skewXDeg, float skewYDeg);

    // this applied after `inner`: (this * inner)(p) = this(inner(p)).
    AffineTransform operator*(const AffineTransform& inner) const;
    // Undoes this transform: scaling by 2 with tx = 10 inverts to scaling by 0.5 with tx = -5.
    // Returns the identity when the determinant is 0.
    AffineTransform inverted() const;
    Vec2 apply(const Vec2& p) const;
    // Uses only a, b, c and d.
    Size applyToSize(const Size& s) const;
    // Bounding box of the transformed rectangle.
    Rect applyToRect(const Rect& r) const;
};

} // namespace engine
