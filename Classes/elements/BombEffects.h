#pragma once
// The pictures of the bomb part: the straight lightning and the star flight
// that link a colour bomb to the treats it takes, the colour-bomb burst, and
// the flash of a newly formed bomb. Each effect removes itself when done.
#include <functional>
#include <string>
#include <vector>

#include "platform/Action.h"
#include "platform/Geometry.h"

namespace engine {
class Node;
class Sprite;
}

class BombEffects {
public:
    static constexpr int kLinkDepth = 10;
    static constexpr int kBurstDepth = 25;
    static constexpr float kLightningGrow = 0.2f;
    static constexpr float kStarFlight = 0.5f;
    static constexpr float kStarSpin = 0.3f;
    static constexpr float kStarLinger = 0.1f;
    static constexpr float kBurstGrow = 0.3f;
    static constexpr float kBurstFade = 0.15f;
    static constexpr float kGenBombFrame = 0.07f;

    // A "lightning.png" bolt on `board` from `from` that stretches to `to`
    // in 0.2 s, then a spark at `to`. Returns the bolt.
    static engine::Sprite* addLightning(engine::Node* board, const engine::Vec2& from, const engine::Vec2& to);
    // A spinning star that flies from `from` to `to` in 0.5 s along a curve
    // bulging to the left of its path; `onArrive` runs when it lands and the
    // star goes 0.1 s later. Returns the flying node.
    static engine::Node* addStarFlight(engine::Node* board, const engine::Vec2& from, const engine::Vec2& to,
                                       std::function<void()> onArrive);
    // The first control point of the star's curve: half-way, turned a
    // quarter to the left.
    static engine::Vec2 starControlPoint(const engine::Vec2& from, const engine::Vec2& to);
    // Two rings that wait `delay`, call `onStart` (each), grow to 1.3 and
    // fade out growing to 2.5. Returns the holding node.
    static engine::Node* addColorBombBurst(engine::Node* board, const engine::Vec2& at, float delay,
                                           std::function<void()> onStart);
    // The flash over a newly formed bomb, on the play scene's layer.
    static engine::Node* addGenBombEffect(engine::Node* layer, const engine::Vec2& at);

    // Plays the named frames on a sprite, or waits as long when none is loaded.
    static engine::FiniteTimeAction* flipBook(const std::vector<std::string>& names, float delay);
};
