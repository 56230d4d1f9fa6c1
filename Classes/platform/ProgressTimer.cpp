/*
 * Keeps the percentage, midpoint and change rates of a partly shown sprite and works out which
 * part is visible. Setters clamp their input first, so the geometry can rely on values in range,
 * and they bump ScreenRevision. Both kinds of timer start from shownFraction, which applies the
 * reverse direction.
 */
#include "platform/ProgressTimer.h"
#include "platform/ScreenRevision.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The test for not-a-number is needed because std::clamp would let it through.
float clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

// The visible span [low, high] on one axis: `extent` long, centred on the
// midpoint, then slid back inside [0, 1] so a bar anchored at an edge grows
// away from it.
void spanOnAxis(float midpoint, float extent, float& low, float& high) {
    // Midpoint 0 with extent 0.4 starts as -0.2 to 0.2 and slides to 0 to 0.4.
    low = midpoint - extent / 2;
    high = midpoint + extent / 2;
    if (low < 0) {
        high -= low;
        low = 0;
    }
    if (high > 1) {
        low -= high - 1;
        high = 1;
    }
    // Catches a low end pushed just under 0 by rounding in the slide above.
    low = std::max(0.f, low);
}
} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    timer->initWithSprite(sprite);
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _type = Type::Radial;
    _midpoint = Vec2(0.5f, 0.5f);
    _barChangeRate = Vec2(1, 1);
    _percentage = 0;
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    ScreenRevision::bump();
    _sprite = sprite;
    // The size is taken once, here; a later change of the sprite's size is not followed.
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    _midpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y));
    ScreenRevision::bump();
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y));
    ScreenRevision::bump();
}

void ProgressTimer::setPercentage(float percentage) {
    float clamped = std::isnan(percentage) ? 0.f : std::clamp(percentage, 0.f, 100.f);
    // Setting the same value again leaves the screen revision alone.
    if (clamped != _percentage) ScreenRevision::bump();
    _percentage = clamped;
}

float ProgressTimer::shownFraction() const {
    float fraction = _percentage / 100.f;
    return _reverseDirection ? 1.f - fraction : fraction;
}

Rect ProgressTimer::getBarVisibleFraction() const {
    float alpha = shownFraction();
    // An axis that does not change shows in full; one that does shows alpha of it.
    float extentX = (1 - _barChangeRate.x) + _barChangeRate.x * alpha;
    // Midpoint (0, 0.5), rate (1, 0) and 25 percent give extents 0.25 and 1, hence the rectangle
    // (0, 0, 0.25, 1).
    float extentY = (1 - _barChangeRate.y) + _barChangeRate.y * alpha;
    float x0, x1, y0, y1;
    spanOnAxis(_midpoint.x, extentX, x0, x1);
    spanOnAxis(_midpoint.y, extentY, y0, y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Passed on to the sprite held now; setSprite does not hand an earlier colour to a new one.
void ProgressTimer::setColor(const Color3B& color) {
    Node::setColor(color);
    if (_sprite) _sprite->setColor(color);
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    if (_sprite) _sprite->setOpacity(opacity);
}

} // namespace engine
