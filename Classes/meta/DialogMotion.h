#pragma once
// The moves, pops and sounds every dialog of the game shares, so a panel
// opens, wobbles and leaves the same way whichever dialog it belongs to.
// Each returns a fresh action (or runs one) for the caller's node.
#include "platform/Geometry.h"

namespace engine {
class ActionInterval;
class Node;
} // namespace engine

class DialogMotion {
public:
    static constexpr float kScaleTime = 0.5f;
    static constexpr float kSlideTime = 0.4f;
    static constexpr float kSlideDelay = 0.1f;
    static constexpr float kFadeTime = 0.4f;
    // The level's goal and failed dialogs fade out the slower half second.
    static constexpr float kLongFadeTime = 0.5f;

    // Scale 0 -> 1 with a back-out ease / 1 -> 0 with a back-in ease.
    static engine::ActionInterval* scaleIn();
    static engine::ActionInterval* scaleOut();
    // After 0.1 s a back-out move to `centre`, and from 0.35 s the settling
    // wobble.
    static engine::ActionInterval* slideIn(const engine::Vec2& centre);
    // A back-in move to `to` in 0.4 s.
    static engine::ActionInterval* slideOut(const engine::Vec2& to);
    // The panel's settling wobble (1.045 x 0.955 ... 1 x 1).
    static engine::ActionInterval* wobble();
    // A button's squash and stretch: after `delay`, four 0.05 s scalings
    // 1.1 x 0.9, 0.9 x 1.1, 1.1 x 0.9, 1 x 1 around `base`.
    static engine::ActionInterval* pop(float delay = 0.2f, float base = 1);
    // Starts `node` at scale 0.3 and pops it in to `base`.
    static void popIn(engine::Node* node, float delay = 0.2f, float base = 1);
    // A quick shake around scale `base` every `period` seconds from
    // `firstAfter` on, forever; tagged kShakeTag so it can be stopped.
    static void shakeEvery(engine::Node* node, float period, float firstAfter, float base = 1);
    static constexpr int kShakeTag = 0x5ac;
    static void stopShake(engine::Node* node);

    // "remind_down.mp3" / "remind_up.mp3" / "click.mp3", through the sound
    // switch and throttle.
    static void playOpenSound();
    static void playCloseSound();
    static void playClick();
};
