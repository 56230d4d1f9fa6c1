#include "elements/BoxEffectPart.h"

#include "board/BoxParticles.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Sprite.h"

using namespace engine;

BoxEffectPart* BoxEffectPart::create(Box* box) { return createAutoreleased<BoxEffectPart>(box); }

bool BoxEffectPart::init(Box* box) {
    if (!Node::init())
        return false;
    _box = box;
    return true;
}

void BoxEffectPart::addLineEffects(Node* layer, const Vec2& point, const std::vector<Beam>& beams) {
    if (!layer)
        return;
    for (const Beam& beam : beams) {
        Sprite* strip = Sprite::createWithSpriteFrameName("rainbow.png");
        strip->setName("rainbow.png");
        strip->setPosition(point + beam.offset);
        strip->setRotation(beam.rotation);
        // The beam starts as a sliver and grows across the board.
        strip->setScaleX(1.0f / 30);
        layer->addChild(strip, kBeamDepth);
        Node* sparkle = BoxParticles::create("rainbowEffect.plist", true);
        sparkle->setPosition(strip->getContentSize().width / 2, strip->getContentSize().height / 2);
        strip->addChild(sparkle);
        strip->runAction(Sequence::create(ScaleTo::create(kBeamSeconds, 1.0f, 1.0f),
                                          Spawn::create(ScaleTo::create(0.1f, 1.0f, 0.1f), FadeOut::create(0.1f)),
                                          RemoveSelf::create()));
    }
}
