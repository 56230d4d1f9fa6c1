/*
 * Builds five hidden stars, each inside its own holder node, and startFly sends them out along
 * curves with particle trails. The holder carries the path and the star inside it the spin, so a
 * trail, being a child of the holder, follows the curve without turning with the star. init has to
 * fill the holders before startFly reads them; a timer then removes them and the node itself.
 */
#include "play/CompleteStar.h"

#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/ParticleSystem.h"
#include "platform/Sprite.h"

using namespace engine;

bool CompleteStar::init() {
    if (!Node::init())
        return false;
    for (int i = 0; i < kHolders; ++i) {
        Node* holder = Node::create();
        Sprite* star = Sprite::createWithSpriteFrameName("complete_star.png");
        star->setScale(0.3f);
        star->setTag(kStarTag);
        star->setVisible(false);
        holder->addChild(star);
        addChild(holder);
        _holders.push_back(holder);
    }
    return true;
}

void CompleteStar::startFly() {
    // The middle star falls deepest; with an even count every one ends at
    // the same depth.
    static constexpr float kDepths[kHolders] = {-200, -220, -240, -220, -200};
    const bool even = kHolders % 2 == 0;
    for (int i = 0; i < kHolders; ++i) {
        Node* holder = _holders[size_t(i)];
        Node* star = holder->getChildByTag(kStarTag);
        star->setVisible(true);
        if (ParticleSystem* trail = ParticleSystem::create("NewTail.plist")) {
            trail->setScale(1.5f);
            holder->addChild(trail, -1);
        }
        // Ends are spread 50 apart, x = -100, -50, 0, 50, 100, while the first control points lie
        // wider and higher, x = -140 to 140 at y = 30, so each outer star swings out before it
        // drops.
        const Vec2 end(10.0f * (5 * i - 10), even ? -200 : kDepths[i]);
        BezierConfig curve{Vec2(10.0f * (7 * i - 14), 30), end, end};
        holder->runAction(EaseInOut::create(BezierBy::create(1.5f, curve), 2));
        holder->runAction(Sequence::create(DelayTime::create(0.75f), FadeOut::create(1.5f), nullptr));
        star->runAction(RotateBy::create(1.65f, 4.0f * (5 * i + 90)));
        star->runAction(Sequence::create(DelayTime::create(0.75f), FadeOut::create(0.9f), nullptr));
    }
    // kLifetime matches the longest sequence above, 0.75 + 1.5 = 2.25 seconds; a longer fade needs
    // a longer lifetime or it is cut off.
    runAfter(kLifetime, [this] { onFinished(); });
}

void CompleteStar::onFinished() {
    for (Node* holder : _holders)
        holder->removeFromParent();
    _holders.clear();
    removeFromParent();
}
