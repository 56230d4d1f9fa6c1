/*
 * Builds the scale, move and wobble actions that dialogs run on their panels and buttons, and
 * plays their sounds through DataManager. Most functions only return a new action for the caller
 * to run; popIn() and shakeEvery() start theirs on the node at once. A shake goes through two
 * actions, a first wait and then an endless loop, and both carry the same tag so that stopShake()
 * can end it in either stage.
 */
#include "meta/DialogMotion.h"

#include "meta/DataManager.h"
#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Node.h"

using namespace engine;

ActionInterval* DialogMotion::scaleIn() { return EaseBackOut::create(ScaleTo::create(kScaleTime, 1)); }

ActionInterval* DialogMotion::scaleOut() { return EaseBackIn::create(ScaleTo::create(kScaleTime, 0)); }

ActionInterval* DialogMotion::wobble() {
    return Sequence::create(ScaleTo::create(0.08f, 1.045f, 0.955f), ScaleTo::create(0.08f, 0.955f, 1.045f),
                            ScaleTo::create(0.08f, 1.03f, 0.97f), ScaleTo::create(0.07f, 1.02f, 0.98f),
                            ScaleTo::create(0.07f, 0.98f, 1.02f), ScaleTo::create(0.07f, 1, 1), nullptr);
}

ActionInterval* DialogMotion::slideIn(const Vec2& centre) {
    // The move runs from 0.1 s to 0.5 s and the wobble from 0.35 s to 0.8 s, so the panel begins
    // to wobble while it is still settling. They can overlap because one changes only the position
    // and the other only the scale.
    return Spawn::create(
        Sequence::create(DelayTime::create(kSlideDelay), EaseBackOut::create(MoveTo::create(kSlideTime, centre)),
                         nullptr),
        Sequence::create(DelayTime::create(0.35f), wobble(), nullptr), nullptr);
}

ActionInterval* DialogMotion::slideOut(const Vec2& to) { return EaseBackIn::create(MoveTo::create(kSlideTime, to)); }

ActionInterval* DialogMotion::pop(float delay, float base) {
    return Sequence::create(DelayTime::create(delay), ScaleTo::create(0.05f, 1.1f * base, 0.9f * base),
                            ScaleTo::create(0.05f, 0.9f * base, 1.1f * base),
                            ScaleTo::create(0.05f, 1.1f * base, 0.9f * base), ScaleTo::create(0.05f, base, base),
                            nullptr);
}

void DialogMotion::popIn(Node* node, float delay, float base) {
    // Set before the action runs, so the node stays small during the delay instead of showing at
    // full size first.
    node->setScale(0.3f * base);
    node->runAction(pop(delay, base));
}

void DialogMotion::shakeEvery(Node* node, float period, float firstAfter, float base) {
    auto start = [node, period, b = base] {
        auto* shake = Sequence::create(ScaleTo::create(0.05f, 1.1f * b, 0.9f * b),
                                       ScaleTo::create(0.05f, 0.9f * b, 1.1f * b),
                                       ScaleTo::create(0.05f, 1.05f * b, 0.95f * b), ScaleTo::create(0.05f, b, b),
                                       DelayTime::create(period - 0.2f), nullptr);
        // The pause in each round is the period less the four 0.05 s scalings, so a period of 2
        // pauses for 1.8 s. The period therefore has to be longer than 0.2 s.
        Action* forever = node->runAction(RepeatForever::create(shake));
        forever->setTag(kShakeTag);
    };
    // A repeating action inside a sequence would end after one round, so the
    // repetition starts from a call-back once the first wait is over.
    Action* wait = node->runAction(Sequence::create(DelayTime::create(firstAfter), CallFunc::create(start), nullptr));
    // Tagged as well, so that stopping during the first wait also keeps the loop from ever
    // starting.
    wait->setTag(kShakeTag);
}

// Repeats until no action with the tag is left, as a node given several shakes has several. The
// scale is not reset here, so a shake stopped halfway leaves the node slightly squashed.
void DialogMotion::stopShake(Node* node) {
    while (node->getActionByTag(kShakeTag)) node->stopActionByTag(kShakeTag);
}

void DialogMotion::playOpenSound() { DataManager::getInstance()->playEffect("remind_down.mp3"); }
void DialogMotion::playCloseSound() { DataManager::getInstance()->playEffect("remind_up.mp3"); }
void DialogMotion::playClick() { DataManager::getInstance()->playEffect(SoundClick); }
