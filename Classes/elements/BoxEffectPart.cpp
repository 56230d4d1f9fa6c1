// The effects companion's set-up, the line beams and the two ways a level
// is lost on the board.
#include "elements/BoxEffectPart.h"

#include "board/Box.h"
#include "board/BoxEvent.h"
#include "board/Candy.h"
#include "elements/EffectNode.h"
#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Log.h"

using namespace engine;

namespace {
// The piece that plays a lost level's end on the scene's layer: a fresh
// piece of `kind` in the colour of `candy`, where `candy` stood; `candy`
// itself is hidden.
Candy* finishPieceFor(Candy* candy, CandyType kind, Node* target) {
    candy->setVisible(false);
    Candy* piece = Candy::create(kind);
    if (!piece)
        return nullptr;
    piece->setColorType(candy->getColorType());
    piece->setPosition(target->convertToNodeSpace(worldPositionOf(candy)));
    target->addChild(piece, BoxEffectPart::kFinishPieceDepth);
    return piece;
}
} // namespace

BoxEffectPart* BoxEffectPart::create(Box* box) { return createAutoreleased<BoxEffectPart>(box); }

bool BoxEffectPart::init(Box* box) {
    if (!Node::init())
        return false;
    _box = box;
    return true;
}

Node* BoxEffectPart::layer() const { return _box ? _box->getSceneLayer() : nullptr; }

void BoxEffectPart::addLineEffects(Node* layer, const Vec2& point, const std::vector<Beam>& beams) {
    if (!layer)
        return;
    for (const Beam& beam : beams) {
        // Every beam of a blast is a straight line beam, so each one thins
        // out after it has grown.
        EffectNode* strip = EffectNode::create(BombHorn);
        strip->setName("rainbow.png");
        strip->setPosition(point + beam.offset);
        strip->setRotation(beam.rotation);
        layer->addChild(strip, kBeamDepth);
        strip->showEffect();
    }
}

void BoxEffectPart::addTimeBombEffect(Candy* candy) {
    Node* target = layer();
    if (!candy || !target) {
        log("BoxEffectPart: no time bomb or no layer for the time bomb's end");
        return;
    }
    Candy* bomb = finishPieceFor(candy, CandyTimeBomb, target);
    if (!bomb)
        return;
    bomb->setLeftTime(0);
    const Vec2 start = bomb->getPosition();
    const float rise = 0.3f * bomb->getContentSize().height;
    bomb->runAction(Sequence::create(
        EaseOut::create(Spawn::create(ScaleTo::create(1, 3), MoveBy::create(1, Vec2(0, rise))), 2),
        ScaleTo::create(0, 0), RemoveSelf::create()));

    Sprite* flash = Sprite::createWithSpriteFrameName("rectbomb_effect1.png");
    flash->setName("rectbomb_effect1.png");
    flash->setScale(0);
    flash->setPosition(start + Vec2(0, rise));
    target->addChild(flash, kFinishPieceDepth);
    flash->runAction(Sequence::create(DelayTime::create(1), EaseIn::create(ScaleTo::create(1, 10), 1.2f),
                                      RemoveSelf::create()));
}

void BoxEffectPart::addGingerbreadEffect(Candy* candy) {
    Node* target = layer();
    if (!candy || !target) {
        log("BoxEffectPart: no gingerbread man or no layer for its escape");
        return;
    }
    // It stays on the screen until the level's result takes over.
    if (Candy* runaway = finishPieceFor(candy, CandyGingerbread, target))
        runaway->smile();
}
