/*
 * Builds short-lived decorations out of sprites, particles and action sequences, adds them to the
 * node given and starts them at once. The builders return null without a parent; otherwise they
 * hand back a node whose own sequence ends in RemoveSelf, so the caller has nothing to take away.
 * Callbacks run as steps of those sequences, so a node removed before its turn comes does not
 * reach them.
 */
#include "elements/BombEffects.h"

#include <cmath>
#include <cstdio>

#include "board/BoxParticles.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Animation.h"
#include "platform/BlendFunc.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrameCache.h"

using namespace engine;

namespace {
constexpr float kPi = 3.14159265358979f;
}

// Names missing from the cache are dropped and shorten the flip: six names at 0.07 s with two
// missing play for 0.28 s. With all six missing the wait is the full 0.42 s.
FiniteTimeAction* BombEffects::flipBook(const std::vector<std::string>& names, float delay) {
    std::vector<SpriteFrame*> frames;
    auto* cache = SpriteFrameCache::getInstance();
    for (const std::string& name : names)
        if (SpriteFrame* frame = cache->getSpriteFrameByName(name))
            frames.push_back(frame);
    // Without the pictures the effect still takes its time, so whatever
    // waits for it keeps its rhythm.
    if (frames.empty())
        return DelayTime::create(delay * float(names.size()));
    return Animate::create(Animation::createWithSpriteFrames(frames, delay));
}

Sprite* BombEffects::addLightning(Node* board, const Vec2& from, const Vec2& to) {
    if (!board)
        return nullptr;
    Sprite* bolt = Sprite::createWithSpriteFrameName("lightning.png");
    bolt->setName("lightning.png");
    // Anchored at its lower left corner, so the bolt grows out of `from` and not from its own
    // middle.
    bolt->setAnchorPoint(Vec2(0, 0));
    bolt->setPosition(from);
    bolt->setBlendFunc(BlendFunc{blend::ONE, blend::ONE_MINUS_SRC_ALPHA});
    bolt->setScale(0);
    // A path straight up, such as (0, 100), has an angle of 90 degrees and gives a rotation of
    // -90.
    const Vec2 path = to - from;
    // Positive rotation turns clockwise, the angle of the path counter-clockwise.
    bolt->setRotation(-std::atan2(path.y, path.x) * 180.0f / kPi);
    const Size size = bolt->getContentSize();
    const float diagonal = std::sqrt(size.width * size.width + size.height * size.height);
    const float length = std::sqrt(path.x * path.x + path.y * path.y);
    board->addChild(bolt, kLinkDepth);
    // Scale x is the path's length over the picture's diagonal: a 30 by 40 picture has a diagonal
    // of 50, so a path of 200 ends at 4. Scale y stops at 0.6 whatever the length, and an empty
    // picture gives 0 instead of a division by zero.
    bolt->runAction(Sequence::create(ScaleTo::create(kLightningGrow, diagonal > 0 ? length / diagonal : 0, 0.6f),
                                     CallFunc::create([board, to] {
                                         // The spark hangs on the board and not on the bolt,
                                         // because the bolt removes itself in the next step.
                                         Node* spark = BoxParticles::create("disappear.plist", true);
                                         spark->setScale(2);
                                         spark->setPosition(to);
                                         board->addChild(spark, kLinkDepth);
                                     }),
                                     RemoveSelf::create()));
    return bolt;
}

// From (0, 0) to (100, 0) half is (50, 0), its left turn is (0, 50), and the control point lies at
// (0, 50).
Vec2 BombEffects::starControlPoint(const Vec2& from, const Vec2& to) {
    const Vec2 half = (to - from) * 0.5f;
    return from + Vec2(-half.y, half.x);
}

Node* BombEffects::addStarFlight(Node* board, const Vec2& from, const Vec2& to, std::function<void()> onArrive) {
    if (!board)
        return nullptr;
    // This plain node carries the flight while the star spins beneath it, so the spin does not
    // swing the two tails round.
    Node* flyer = Node::create();
    flyer->setName("starFlight");
    flyer->setPosition(from);
    board->addChild(flyer, kLinkDepth);

    Sprite* star = Sprite::createWithSpriteFrameName("complete_star.png");
    star->setName("complete_star.png");
    star->setScale(0.25f);
    flyer->addChild(star);
    star->runAction(RotateBy::create(kStarSpin, 360));
    Node* tail = BoxParticles::create("NewTail3.plist", false);
    flyer->addChild(tail);
    Node* tailOut = BoxParticles::create("NewTailOut.plist", false);
    tailOut->setScale(0.6f);
    flyer->addChild(tailOut);

    BezierConfig curve;
    curve.controlPoint_1 = starControlPoint(from, to);
    // With the second control point on the goal itself, the first one alone bends the curve, and
    // the flyer slows down as it lands.
    curve.controlPoint_2 = to;
    curve.endPosition = to;
    flyer->runAction(Sequence::create(BezierTo::create(kStarFlight, curve), CallFunc::create(std::move(onArrive)),
                                      DelayTime::create(kStarLinger), RemoveSelf::create()));
    return flyer;
}

Node* BombEffects::addColorBombBurst(Node* board, const Vec2& at, float delay, std::function<void()> onStart) {
    if (!board)
        return nullptr;
    Node* burst = Node::create();
    burst->setName("colorBombBurst");
    burst->setPosition(at);
    board->addChild(burst, kBurstDepth);
    for (int i = 1; i <= 2; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "rectbomb_effect%d.png", i);
        Sprite* ring = Sprite::createWithSpriteFrameName(name);
        ring->setName(name);
        ring->setScale(0);
        burst->addChild(ring);
        // Passed by copy, since both rings need it: `onStart` runs twice per burst.
        ring->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create(onStart),
                                         ScaleTo::create(kBurstGrow, 1.3f),
                                         Spawn::create(ScaleTo::create(kBurstFade, 2.5f), FadeOut::create(kBurstFade)),
                                         RemoveSelf::create()));
    }
    // The holder has its own timer, as long as a ring's sequence: 0.45 s when `delay` is 0.
    burst->runAction(Sequence::create(DelayTime::create(delay + kBurstGrow + kBurstFade), RemoveSelf::create()));
    return burst;
}

Node* BombEffects::addGenBombEffect(Node* layer, const Vec2& at) {
    if (!layer)
        return nullptr;
    Sprite* flash = Sprite::createWithSpriteFrameName("gen_bomb_effect_0.png");
    flash->setName("gen_bomb_effect");
    flash->setPosition(at);
    layer->addChild(flash, 19);
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "gen_bomb_effect_%d.png", i);
        names.push_back(name);
    }
    // With all six frames loaded the flip lasts 0.42 s and the growth 0.35 s. Spawn ends with the
    // longer one, so the flash stays at 1.2 for the last 0.07 s.
    flash->runAction(Sequence::create(Spawn::create(flipBook(names, kGenBombFrame), ScaleTo::create(0.35f, 1.2f)),
                                      RemoveSelf::create()));
    return flash;
}
