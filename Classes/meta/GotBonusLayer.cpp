/*
 * Shows the picture of a claimed daily reward on a dark layer and removes it again. init() takes
 * over touches, starts the growing actions and sets two timers: one marks the layer as grown, the
 * other calls disappear(). A touch calls disappear() as well, but only after the first timer has
 * run.
 */
#include "meta/GotBonusLayer.h"

#include "meta/CommonLayer.h"
#include "meta/DailyBonusLayer.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/ParticleSystem.h"
#include "platform/Sprite.h"
#include "platform/VisibleScreen.h"

using namespace engine;

GotBonusLayer* GotBonusLayer::create(int day) { return createAutoreleased<GotBonusLayer>(day); }

bool GotBonusLayer::init(int day) {
    if (!initWithColor(Color4B(0, 0, 0, 205))) return false;
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(CommonLayer::kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // The whole celebration fades together.
    setCascadeOpacityEnabled(true);

    VisibleScreen screen = VisibleScreen::current();
    Vec2 centre(screen.origin.x + screen.size.width / 2, screen.origin.y + screen.size.height / 2);
    for (const char* stars : {"GotBonusStar1.plist", "GotBonusStar2.plist"}) {
        // A particle file that cannot be loaded only leaves out its stars.
        if (ParticleSystem* particles = ParticleSystem::create(stars)) {
            particles->setPosition(centre);
            addChild(particles, 1);
        }
    }
    Sprite* ring = Sprite::createWithSpriteFrameName("got_bonus_round.png");
    ring->setPosition(centre);
    ring->setScale(0);
    ring->runAction(ScaleTo::create(kGrowTime, 2));
    addChild(ring, 2);

    Node* reward = DailyBonusLayer::createRewardPicture(day);
    reward->setPosition(centre);
    addChild(reward, 3);
    showEffect(reward);

    Sprite* title = Sprite::createWithSpriteFrameName("got_bonus_title.png");
    title->setPosition(Vec2(centre.x, screen.origin.y + 0.8f * screen.size.height));
    // Only the width starts at zero, so the title opens sideways at its full height.
    title->setScaleX(0);
    title->runAction(ScaleTo::create(kGrowTime, 1, 1));
    addChild(title, 4);

    runAfter(kGrowTime, [this] { _grown = true; });
    runAfter(kShowTime, [this] { disappear(); });
    return true;
}

void GotBonusLayer::showEffect(Node* sprite) {
    // The scale is read before it is set to 0; a picture at 0.5 ends at 0.55.
    float own = sprite->getScale();
    sprite->setScale(0);
    sprite->runAction(ScaleTo::create(kGrowTime, 1.1f * own));
}

void GotBonusLayer::appear() { setOpacity(205); }

void GotBonusLayer::disappear() {
    // A touch and the show timer can both arrive here; the one-shot lets the first through, so the
    // fade and the removal run once.
    if (!_leaving.fire()) return;
    runAction(Sequence::create(FadeTo::create(kFadeTime, 0), RemoveSelf::create(), nullptr));
}

bool GotBonusLayer::ccTouchBegan(Touch*, Event*) {
    if (_grown) disappear();
    // The touch is claimed even while the layer is still growing, so it does not reach what lies
    // below.
    return true;
}
