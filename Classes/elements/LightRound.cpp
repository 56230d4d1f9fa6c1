/*
 * Builds its rings hidden and drives each with its own endless action. startShine copies the
 * scales and the shine time into those actions, so setters have to be called before it. stopShine
 * ends the actions and hides the rings.
 */
#include "elements/LightRound.h"

#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"

using namespace engine;

LightRound* LightRound::create(const std::string& frameName, int ringCount) {
    return createAutoreleased<LightRound>(frameName, ringCount);
}

bool LightRound::init(const std::string& frameName, int ringCount) {
    if (!Node::init())
        return false;
    // A negative count becomes 0, which gives a node without rings.
    _ringCount = std::max(0, ringCount);
    const std::string& name = frameName.empty() ? std::string(kDefaultFrame) : frameName;
    for (int i = 0; i < _ringCount; ++i) {
        Sprite* ring = Sprite::createWithSpriteFrameName(name);
        ring->setVisible(false);
        addChild(ring);
        _rings.push_back(ring);
    }
    return true;
}

void LightRound::startShine() {
    _isShine = true;
    // The pulse is fixed now: later setter calls only shape later starts.
    const float startScale = _startScale;
    const float endScale = _endScale;
    const float shineTime = _shineTime;
    for (size_t i = 0; i < _rings.size(); ++i) {
        Sprite* ring = _rings[i];
        // Clears an earlier pulse or wait, so a second startShine restarts the rings instead of
        // stacking actions.
        ring->stopAllActions();
        // Captures by value, since for later rings it runs after startShine has returned.
        auto pulseForever = [ring, startScale, endScale, shineTime]() {
            // Each round ends at the end scale with opacity 0, so the next has to restore both.
            auto* restart = CallFunc::create([ring, startScale]() {
                ring->setScale(startScale);
                ring->setOpacity(255);
                ring->setVisible(true);
            });
            auto* grow = Spawn::create(ScaleTo::create(shineTime, endScale), FadeTo::create(shineTime, 0));
            ring->runAction(RepeatForever::create(Sequence::create(restart, grow)));
        };
        if (i == 0) {
            pulseForever();
        } else {
            // The wait runs once and only the pulse repeats: ring 2 joins after 2 x 0.75 = 1.5 s.
            ring->runAction(Sequence::create(DelayTime::create(float(i) * _ringInterval), CallFunc::create(pulseForever)));
        }
    }
}

void LightRound::stopShine() {
    _isShine = false;
    for (Sprite* ring : _rings) {
        ring->stopAllActions();
        ring->setVisible(false);
    }
}

void LightRound::resetAllRound() {
    for (Sprite* ring : _rings) {
        ring->setVisible(false);
        ring->setScale(_startScale);
    }
}
