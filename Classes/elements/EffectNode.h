#pragma once
// The light beam a line bomb leaves: a thin "rainbow.png" strip that grows
// to its full length in a handful of fast steps, then (for the line bombs)
// thins and fades before it takes itself away. Callers turn it to the
// beam's direction and put it in the play scene.
#include "board/BoardTypes.h"
#include "platform/Node.h"
#include "platform/Sprite.h"

class EffectNode : public engine::Node {
public:
    static constexpr float kStartLength = 10;
    static constexpr float kMaxLength = 800;
    static constexpr float kGrowStep = 52.666668f;  // (800 - 10) / 15: full length in 15 steps
    static constexpr float kThinSteps = 5;
    static constexpr float kStepSeconds = 0.01f;
    // The strip's horizontal scale is its length over this.
    static constexpr float kLengthPerScale = 300;

    static EffectNode* create(BombType bombType);
    bool init(BombType bombType);

    // Starts the sparkle and the growing steps.
    void showEffect();

    engine::Sprite* getBeam() const { return _beam; }
    BombType getBombType() const { return _bombType; }
    float getBeamLength() const { return _beamLength; }
    float getMaxLength() const { return _maxLength; }
    float getGrowStep() const { return _growStep; }
    float getThinSteps() const { return _thinSteps; }

    EffectNode() = default;

private:
    void step();
    void finish();

    engine::Sprite* _beam = nullptr;  // child
    BombType _bombType = BombNone;
    float _beamLength = kStartLength;
    float _maxLength = kMaxLength;
    float _growStep = kGrowStep;
    float _thinSteps = kThinSteps;
};
