#pragma once
// Shows part of a sprite according to a percentage. The bar kind grows
// from the midpoint along the axes whose change rate is 1 (a score bar
// filling from the left: midpoint (0, 0.5), rate (1, 0)); an axis with rate
// 0 always shows in full. The radial kind sweeps round the midpoint,
// clockwise from twelve o'clock.
#include "platform/Node.h"
#include "platform/ScreenRevision.h"
#include "platform/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);
    ProgressTimer() = default;
    bool initWithSprite(Sprite* sprite);

    Sprite* getSprite() const { return _sprite.get(); }
    // The timer takes the sprite's size.
    void setSprite(Sprite* sprite);

    void setType(Type type) {
        if (type != _type) ScreenRevision::bump();
        _type = type;
    }
    Type getType() const { return _type; }
    // In [0, 1] x [0, 1] of the sprite; clamped.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    // Each part clamped to [0, 1].
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    // Shows the complement: the bar empties from the midpoint instead.
    void setReverseDirection(bool reverse) {
        if (reverse != _reverseDirection) ScreenRevision::bump();
        _reverseDirection = reverse;
    }
    bool isReverseDirection() const { return _reverseDirection; }

    // Clamped to [0, 100]; not-a-number counts as 0.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }

    // For the bar kind: the shown part of the sprite, as fractions of its
    // size from its lower-left corner.
    Rect getBarVisibleFraction() const;
    // For the radial kind: the swept angle in degrees (0..360).
    float getRadialSweepDegrees() const { return 360.f * shownFraction(); }

    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;

private:
    float shownFraction() const;

    RefPtr<Sprite> _sprite;
    Type _type = Type::Radial;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1, 1};
    bool _reverseDirection = false;
    float _percentage = 0;
};

} // namespace engine
