#include "elements/EffectNode.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/ParticleSystem.h"

using namespace engine;

namespace {
const char* const kStepKey = "EffectNode.step";
} // namespace

EffectNode* EffectNode::create(BombType bombType) { return createAutoreleased<EffectNode>(bombType); }

bool EffectNode::init(BombType bombType) {
    if (!Node::init())
        return false;
    _bombType = bombType;
    _beamLength = kStartLength;
    _beam = Sprite::createWithSpriteFrameName("rainbow.png");
    _beam->setScaleX(_beamLength / kLengthPerScale);
    addChild(_beam);
    return true;
}

void EffectNode::showEffect() {
    if (ParticleSystem* sparkle = ParticleSystem::create("rainbowEffect.plist")) {
        sparkle->setPosition(Vec2::ZERO);
        sparkle->setAutoRemoveOnFinish(true);
        addChild(sparkle);
    } else {
        log("EffectNode: the beam shows without its sparkle");
    }
    schedule([this](float) { step(); }, kStepSeconds, kStepKey);
}

void EffectNode::step() {
    if (_beamLength < _maxLength) {
        // Multiplying by the relative growth keeps the scale proportional
        // to the length whatever scale the strip had to begin with.
        _beam->setScaleX(_beam->getScaleX() * (_growStep / _beamLength + 1));
        _beamLength += _growStep;
        return;
    }
    // Only a straight line bomb's beam lingers and thins; the others vanish
    // as soon as they reach across the board.
    if (_bombType != BombHorn && _bombType != BombVert) {
        finish();
        return;
    }
    if (_beam->getScaleY() <= 0) {
        finish();
        return;
    }
    // Five float subtractions of 0.2 from 1 leave a sliver above zero;
    // snap it so the beam is gone after exactly thinSteps steps.
    float scaleY = _beam->getScaleY() - 1 / _thinSteps;
    if (scaleY < 1e-4f)
        scaleY = 0;
    _beam->setScaleY(scaleY);
    const uint8_t opacity = _beam->getOpacity();
    if (opacity != 0)
        _beam->setOpacity(static_cast<uint8_t>(std::max(0.0f, std::floor(opacity - 0.4f))));
}

void EffectNode::finish() {
    unschedule(kStepKey);
    // The parent may hold the last reference; stay alive to the end of the step.
    RefPtr<EffectNode> keep(this);
    removeFromParent();
}
