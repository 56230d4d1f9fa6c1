// The banners at the end of a level: "crush time" before the bonus, and
// "well done" with its glow and fireworks when the level is passed.
#include <cmath>

#include "board/Box.h"
#include "elements/BoxEffectPart.h"
#include "elements/VisibleArea.h"
#include "meta/DataManager.h"
#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/LayerColor.h"
#include "platform/Log.h"
#include "platform/ParticleSystem.h"
#include "platform/VisibleScreen.h"

using namespace engine;

namespace {

// Logs the missing file and returns null when an effect cannot be created, so each caller tests
// the result and carries on without that effect.
ParticleSystem* particles(const char* file) {
    ParticleSystem* system = ParticleSystem::create(file);
    if (!system)
        log("BoxEffectPart: the effect \"%s\" is missing", file);
    return system;
}

// The order matters: the index picks the place and the wait of each picture, and index 5 is
// treated as the whole word rather than a letter.
const char* const kCrushLetters[] = {"crush_c.png", "crush_r.png", "crush_u.png",
                                     "crush_s.png", "crush_h.png", "crush_time.png"};

// The ten fireworks of a passed level: where each bursts and where its
// trail sets off, as fractions of the visible screen, and when it bursts.
struct Firework {
    float burstX, burstY;
    // Values below 0 or above 1 lie outside the visible screen, so a trail comes in from beyond an
    // edge.
    float launchX, launchY;
    // Used twice: as the flight time of the trail and as the wait before the burst. One number
    // keeps the two together.
    float delay;
};
// On a 640 by 960 screen with its origin at 0, the first entry flies from (-64, -192) to about
// (107, 480) and bursts there after 0.8 seconds.
const Firework kFireworks[] = {
    {1.0f / 6, 0.5f, -0.1f, -0.2f, 0.8f},    {1.0f / 3, 0.65f, 1.0f / 3, -0.2f, 0.9f},
    {0.5f, 0.45f, 0.5f, -0.2f, 1.0f},        {2.0f / 3, 0.75f, 1.1f, 0.4f, 0.9f},
    {5.0f / 6, 0.55f, 1.1f, -0.2f, 0.8f},    {1.0f / 6, 0.65f, -0.1f, -0.2f, 1.3f},
    {1.0f / 3, 0.7f, 1.0f / 3, -0.2f, 1.3f}, {0.5f, 0.6f, 1.1f, -0.2f, 1.4f},
    {2.0f / 3, 0.8f, 1.1f, 0.4f, 1.5f},      {5.0f / 6, 0.5f, 5.0f / 6, -0.2f, 1.6f},
};

} // namespace

// Returns the fixed length of the banner, also when there is no layer and only the shade is shown.
// The length is not worked out from the letters' actions, which add up to about 2.17 seconds, so a
// change to those steps does not change the returned value.
float BoxEffectPart::addCrushTimeEffect() {
    LayerColor* shade = LayerColor::create(Color4B(0, 0, 0, 50));
    addChild(shade);
    // Over the whole screen, however the scene is scaled to fit it.
    const VisibleScreen shaded = VisibleArea::in(this);
    shade->setPosition(shaded.origin);
    shade->setContentSize(shaded.size);
    shade->runAction(Sequence::create(DelayTime::create(kCrushTimeSeconds), RemoveSelf::create()));

    Node* target = layer();
    if (!target) {
        log("BoxEffectPart: no layer for the crush-time banner");
        return kCrushTimeSeconds;
    }
    // Measured in the layer's own space, because the letters become its children; the shade above
    // is measured in this node's space instead.
    const VisibleScreen screen = VisibleArea::in(target);
    for (int k = 0; k < 6; ++k) {
        const bool word = k == 5;
        // The five letters stand evenly about the middle: 0.14, 0.32, 0.5, 0.68 and 0.86 of the
        // width. The first and last sit a little lower, which gives a shallow arch.
        const float column = 0.14f + 0.18f * float(k);
        const Vec2 first = word ? screen.at(0.5f, 0.55f) : screen.at(column, (k == 0 || k == 4) ? 0.67f : 0.7f);
        // Only the word has a separate resting place: it overshoots to 0.55 of the height and
        // drops back to 0.5. A letter's bounce changes its scale alone.
        const Vec2 rest = word ? screen.at(0.5f, 0.5f) : first;
        // The hold later in the sequence is 1 minus this wait, so the two cancel out and all six
        // begin to leave at 1.625 seconds. The word, for example, waits 5/12 and holds 7/12 of a
        // second. A wait above 1 would make the hold negative.
        const float wait = float(k) / 12;

        Sprite* letter = Sprite::createWithSpriteFrameName(kCrushLetters[k]);
        letter->setName(kCrushLetters[k]);
        letter->setPosition(screen.at(0.5f, 0.15f));
        // Zero scale keeps the picture unseen at the shared starting point until its wait is over.
        letter->setScale(0);
        target->addChild(letter, kBannerDepth);
        // Letters fly up one after another, bounce into place, pulse once,
        // then all leave together, squashed, and drop off the bottom.
        letter->runAction(Sequence::create(
            DelayTime::create(wait),
            Spawn::create(EaseOut::create(MoveTo::create(5.0f / 24, first), 2),
                          EaseOut::create(ScaleTo::create(5.0f / 24, 2), 2)),
            Spawn::create(EaseBounceOut::create(MoveTo::create(1.0f / 6, rest)),
                          EaseBounceOut::create(ScaleTo::create(1.0f / 6, 1))),
            ScaleTo::create(0.125f, 1.2f), ScaleTo::create(0.125f, 1), DelayTime::create(1 - wait),
            MoveBy::create(1.0f / 6, Vec2(0, -50)),
            EaseBackOut::create(Spawn::create(ScaleTo::create(0.25f, 1.5f, 0.4f),
                                              MoveBy::create(0.25f, word ? Vec2(0, 250)
                                                                         : Vec2(80 - 40 * float(k), 200)))),
            Spawn::create(MoveTo::create(0.125f, Vec2(screen.at(0.5f, 0).x, word ? -400.0f : -200.0f)),
                          ScaleTo::create(1.0f / 12, 0.2f, 2.5f)),
            RemoveSelf::create()));
    }
    return kCrushTimeSeconds;
}

// The parts are started together and none waits for another; their timing comes from the delays
// inside their own actions.
void BoxEffectPart::newAddPassedEffect() {
    addPersonsRunEffect();
    addPassedBanner();
    addPassedGlow();
    addFireworks();
}

void BoxEffectPart::addPassedBanner() {
    Node* target = layer();
    if (!target)
        return;
    const VisibleScreen screen = VisibleArea::in(target);
    const float centreY = screen.at(0, 0.5f).y;
    const float half = screen.size.width / 2;
    struct Half {
        const char* frame;
        // The anchor is the word's inner edge, so each word begins wholly off the screen and the
        // inner edges meet at the centre. Scaling works about the anchor, so the wobble does not
        // pull them apart.
        Vec2 anchor;
        float x;
        // Signed distance, positive to the right. The exit uses its negative, which brings the
        // word back exactly to where it started.
        float towardsCentre;
    };
    // The two words wait just outside the screen's edges, meet in the middle,
    // wobble, and go back out.
    const Half halves[] = {{"play_scene_well.png", Vec2(1, 0.5f), screen.origin.x, half},
                           {"play_scene_done.png", Vec2(0, 0.5f), screen.origin.x + screen.size.width, -half}};
    for (const Half& h : halves) {
        Sprite* word = Sprite::createWithSpriteFrameName(h.frame);
        word->setName(h.frame);
        word->setAnchorPoint(h.anchor);
        word->setPosition(h.x, centreY);
        target->addChild(word, kBannerDepth);
        word->runAction(Sequence::create(
            Spawn::create(EaseIn::create(MoveBy::create(1.0f / 6, Vec2(h.towardsCentre, 0)), 1.2f),
                          ScaleTo::create(0.05f, 1.2f, 0.8f)),
            ScaleTo::create(0.125f, 0.7f, 1.3f), ScaleTo::create(1.0f / 6, 1.3f, 0.7f),
            ScaleTo::create(5.0f / 24, 1, 1), DelayTime::create(0.2f), ScaleTo::create(0.125f, 0.7f, 1.3f),
            ScaleTo::create(0.125f, 1.3f, 0.7f),
            EaseIn::create(MoveBy::create(1.0f / 6, Vec2(-h.towardsCentre, 0)), 1.2f), RemoveSelf::create()));
    }
}

void BoxEffectPart::addPassedGlow() {
    Node* target = layer();
    if (!target)
        return;
    const VisibleScreen screen = VisibleArea::in(target);
    Sprite* glow = Sprite::createWithSpriteFrameName("got_bonus_round.png");
    glow->setName("got_bonus_round.png");
    // Stays invisible through the first half second, then swells past its final size and settles
    // at 2.
    glow->setScale(0);
    glow->setPosition(screen.at(0.5f, 0.5f));
    target->addChild(glow, kGlowDepth);
    // Serves as both x and y below, so the stars sit in the middle of a square picture.
    const float halfWidth = glow->getContentSize().width / 2;
    for (const char* file : {"GotBonusStar1.plist", "GotBonusStar2.plist"}) {
        if (ParticleSystem* stars = particles(file)) {
            stars->setPosition(halfWidth, halfWidth);
            // The negative order draws the stars behind the glow. As its children they scale with
            // it and go when it removes itself.
            glow->addChild(stars, -1);
        }
    }
    glow->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.3f, 2.2f),
                                     ScaleTo::create(0.3f, 1.8f), ScaleTo::create(0.3f, 2),
                                     DelayTime::create(0.3f), RemoveSelf::create()));
}

void BoxEffectPart::addFireworks() {
    const VisibleScreen screen = VisibleScreen::current();
    for (const Firework& firework : kFireworks) {
        // Kept in screen coordinates, since the trail and the burst hang on different parents and
        // each converts the point into its own parent's space.
        const Vec2 burst = screen.at(firework.burstX, firework.burstY);
        if (ParticleSystem* trail = particles("FireworkFly.plist")) {
            // The trail rises from its launch point to where it bursts and
            // stops sparking there; it stays with the effect part.
            trail->setPosition(convertToNodeSpace(screen.at(firework.launchX, firework.launchY)));
            addChild(trail, kFireworkDepth);
            // The bare pointer is enough here because the action runs on the trail itself and ends
            // with it.
            trail->runAction(Sequence::create(EaseOut::create(MoveTo::create(firework.delay, convertToNodeSpace(burst)), 1.5f),
                                              CallFunc::create([trail]() { trail->stopSystem(); })));
        }
        // Outside the test above, so a missing trail file still leaves the sound and the burst.
        onPassedEffect("passedEffect1.plist", firework.delay, burst);
    }
}

void BoxEffectPart::onPassedEffect(const std::string& fileName, float delay, const Vec2& point) {
    // The file name and point are captured by copy, because the caller's temporaries are gone when
    // the delay ends. The action belongs to this node, which the callback also uses.
    runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this, fileName, point]() {
        DataManager::getInstance()->playEffect("fireworks.mp3");
        // Looked up when the burst is due, not when it is scheduled; with no layer by then, only
        // the sound plays.
        Node* target = layer();
        if (!target)
            return;
        if (ParticleSystem* burst = particles(fileName.c_str())) {
            burst->setPosition(target->convertToNodeSpace(point));
            burst->setAutoRemoveOnFinish(true);
            target->addChild(burst, kFireworkDepth);
        }
    })));
}
