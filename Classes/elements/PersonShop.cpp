// The shop's movements: walking up, chopping, complaining, handing food
// over, eating, and leaving with the bag.
#include <cmath>

#include "elements/Person.h"
#include "elements/StepActions.h"
#include "elements/ShopScene.h"
#include "meta/DataManager.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Random.h"

using namespace engine;
using namespace steps;

namespace {

// Characters set off after a short random pause, so that two of them told
// at once do not move in lockstep.
constexpr float kMaxSetOff = 0.3f;
// Drawn anew for each call; a fraction of 0.5 gives a pause of 0.15 seconds.
float setOffPause() { return float(Random::fraction()) * kMaxSetOff; }

bool oneInThree() { return Random::next32() % 3 == 0; }
bool odd() { return Random::next32() % 2 == 1; }


// The handed-over food shows on the cook, then flies onto the counter.
constexpr float kGiveShowAt = 0.6f;
constexpr float kGiveHold = 0.2f;
constexpr float kGiveFlight = 0.2f;
const Vec2 kGiveFoodAt(25, 100);
// Where the food flies without a bag on the counter to aim at.
const Vec2 kGiveWithoutBag(80, 50);

// Eaten food shows over the eater's head and hops into its mouth.
const Vec2 kEatFoodAt(-50, 200);
// Into the eat movement, when the food reaches the mouth.
constexpr float kEatFoodShowAt = 0.38f;
constexpr float kEatHop = 0.19f;
// The two hops cancel out in height and add up sideways: from (-50, 200) the food rises to (-25,
// 450) and comes down at (0, 200), in the eater's own space.
const Vec2 kEatHopUp(25, 250);
const Vec2 kEatHopDown(25, -250);
constexpr float kEatSoundAt = 0.7f;

// 800 points in 4 seconds is 200 a second, the same pace as kWalkSpeed, so a change to either
// distance or speed needs this value to follow.
constexpr float kLeaveSeconds = 4;
constexpr float kBagLeaveSeconds = 3;
constexpr float kTakeWalkUp = 1;
constexpr float kCatchSeconds = 0.5f;
// The busy times end half a second before the character is removed: the happy steps last 0.8 + 1 +
// 0.5 + 3 = 5.3 seconds against 4.8, the plain ones 4.5 against 4.
constexpr float kHappyTakeBusy = 4.8f;
constexpr float kPlainTakeBusy = 4;
constexpr float kHappyBeforeWalk = 0.8f;

// Equals the length of the clap movement in the movement table; the two are kept by hand and must
// change together.
constexpr float kClapSeconds = 1.5f;
constexpr float kClapRest = 1.5f;
constexpr float kClapRestJitter = 0.5f;

} // namespace

void Person::goAhead(float distance, float delay) {
    // The same start feeds both the busy time and the first hold, so the character turns free as
    // it arrives: 100 points with a start of 0.2 take 0.2 + 0.5 = 0.7 seconds.
    const float start = setOffPause() + delay;
    const float walk = distance / kWalkSpeed;
    wait(start + walk);
    // Walks are not cut short by a later movement: the character must
    // arrive where the queue expects it.
    runAction(Sequence::create(hold(start), then([this] { takeAction(ActionWalk); }), slideX(walk, -distance),
                              then([this] { takeAction(ActionIdle); })));
}

// The slide takes only the first half of the hop movement, about 0.67 of 1.33 seconds; the rest
// plays out on the spot before the character goes idle. Like a walk it runs untagged, so runSteps
// does not stop it.
void Person::come(float distance, float delay) {
    const float start = setOffPause() + delay;
    const float hop = getActionTime(ActionCome);
    wait(start + hop);
    runAction(Sequence::create(hold(start), then([this] { takeAction(ActionCome); }), slideX(hop / 2, -distance),
                              hold(hop / 2), then([this] { takeAction(ActionIdle); })));
}

// Loops with no busy time and no closing step, so the character still counts as free and chops
// until another movement is played.
void Person::cut() { takeAction(ActionCut); }

// One timed round of chopping: movements loop once played, so the idle step is what ends it, at
// the moment the busy time runs out.
void Person::cut2() {
    const float seconds = getActionTime(ActionCut2);
    takeAction(ActionCut2);
    wait(seconds);
    runSteps(Sequence::create(hold(seconds), then([this] { takeAction(ActionIdle); })));
}

void Person::complain() {
    const ActionType how = odd() ? ActionSad : ActionComplain;
    const float seconds = getActionTime(how);
    takeAction(how);
    wait(seconds);
    runSteps(Sequence::create(hold(seconds), then([this] { takeAction(ActionIdle); })));
}

bool Person::give(CandyType kind) {
    // With every order served nobody is left to take a bag.
    if (kind == CandyBag && DataManager::getInstance()->checkRemoveBagInTable())
        return false;
    // Reached only after the refusal check, so a refused bag leaves the cook's movement and busy
    // time untouched.
    const float seconds = getActionTime(ActionGive);
    takeAction(ActionGive);
    wait(seconds);
    runSteps(Sequence::create(hold(seconds), then([this] { takeAction(ActionIdle); })));

    const std::string frame = giveFrameName(kind);
    Sprite* food = Sprite::createWithSpriteFrameName(frame);
    food->setName(frame);
    food->setPosition(kGiveFoodAt);
    food->setVisible(false);
    addChild(food, kFoodDepth);
    // The food is a child of the cook, so the bag's place goes through world space into the cook's
    // own. The target is worked out now, not when the flight starts 0.8 seconds later. Without a
    // bag the food moves from (25, 100) to (105, 150).
    ShopScene* counter = shop();
    Sprite* bag = counter ? counter->getBag() : nullptr;
    FiniteTimeAction* flight = bag && bag->getParent()
                                   ? static_cast<FiniteTimeAction*>(MoveTo::create(
                                         kGiveFlight, convertToNodeSpace(bag->getParent()->convertToWorldSpace(
                                                          bag->getPosition()))))
                                   : MoveBy::create(kGiveFlight, kGiveWithoutBag);
    // These steps run on the food itself, so a new movement of the cook that replaces his tagged
    // steps does not cut the flight short. The landing step needs the food's parent and position,
    // so it must come before the removal.
    food->runAction(Sequence::create(hold(kGiveShowAt), Show::create(), hold(kGiveHold), flight,
                                     then([food, frame] {
                                         if (ShopScene* landing = ShopScene::of(food))
                                             landing->addFoodInTable(frame, food->getParent()->convertToWorldSpace(
                                                                                food->getPosition()));
                                     }),
                                     RemoveSelf::create()));
    return true;
}

void Person::showEatenFood(const std::string& frameName, float showAt) {
    Sprite* food = Sprite::createWithSpriteFrameName(frameName);
    food->setName(frameName);
    food->setPosition(kEatFoodAt);
    food->setVisible(false);
    addChild(food, kFoodDepth);
    food->runAction(Sequence::create(hold(showAt), Show::create(), then([food] {
                                         // The treat leaves the counter as it reaches the mouth.
                                         if (ShopScene* counter = ShopScene::of(food))
                                             counter->removeFoodInTable();
                                     }),
                                     MoveBy::create(kEatHop, kEatHopUp), MoveBy::create(kEatHop, kEatHopDown),
                                     RemoveSelf::create()));
}

float Person::eatFrom(const std::string& frameName, float start) {
    showEatenFood(frameName, start + kEatFoodShowAt);
    runAfter(kEatSoundAt, [] {
        if (oneInThree())
            DataManager::getInstance()->playEffect("eat_effect.mp3");
    });
    return start + getActionTime(ActionEat);
}

// A happy eater first plays a movement of 0.71 seconds, so eating runs from 0.71 to 1.48 and the
// busy time covers both. Otherwise start is 0 and it is busy for 0.77.
void Person::eat(CandyType kind) {
    const bool happy = oneInThree();
    const float start = happy ? getActionTime(ActionHappy2) : 0;
    takeAction(happy ? ActionHappy2 : ActionEat);
    const float done = eatFrom(eatFrameName(kind), start);
    wait(done);
    std::vector<FiniteTimeAction*> steps;
    if (happy)
        steps = {hold(start), then([this] { takeAction(ActionEat); })};
    // The hold before has already used up `start`, so only the eating itself is left to wait for.
    steps.push_back(hold(done - start));
    steps.push_back(then([this] { takeAction(ActionIdle); }));
    runSteps(Sequence::create(steps));
}

// Each of the two happy movements and plain eating has one chance in three. The busy time includes
// the walk out: with ActionHappy1 it is 0.56 + 0.77 + 4 = 5.33 seconds, up to the removal.
void Person::eatAndMove(CandyType kind) {
    const uint32_t mood = Random::next32() % 3;
    const ActionType before = mood == 0 ? ActionHappy2 : mood == 1 ? ActionHappy1 : ActionEat;
    const float start = before == ActionEat ? 0 : getActionTime(before);
    takeAction(before);
    const float done = eatFrom(eatAndMoveFrameName(kind), start);
    wait(done + kLeaveSeconds);
    std::vector<FiniteTimeAction*> steps;
    if (start > 0)
        steps = {hold(start), then([this] { takeAction(ActionEat); })};
    steps.push_back(hold(done - start));
    // Turning, coming to the front and walking share one step, so the character never slides right
    // while still facing the old way.
    steps.push_back(then([this] {
        turnAround();
        comeToFront();
        takeAction(ActionWalk);
    }));
    steps.push_back(slideX(kLeaveSeconds, kLeaveDistance));
    steps.push_back(RemoveSelf::create());
    runSteps(Sequence::create(steps));
}

// Needs a skin chosen by changeSkin: the hand's frame name is built from its number, and -1 means
// none yet. The hand gets a new picture with the bag as its child, so the bag follows the bone
// through the walk.
void Person::holdBag() {
    Bone* hand = bone("handR");
    if (!hand || _personNumber < 0)
        return;
    char name[32];
    std::snprintf(name, sizeof name, "handR_%d.png", _personNumber);
    Sprite* picture = Sprite::createWithSpriteFrameName(name);
    picture->setAnchorPoint(Vec2(0, 1));
    // The bag hangs from the hand by its handle.
    Sprite* bag = Sprite::createWithSpriteFrameName("table_bag.png");
    bag->setName("table_bag.png");
    bag->setAnchorPoint(Vec2(0.5f, 1));
    bag->setPosition(picture->getContentSize().width / 2, picture->getContentSize().height / 2);
    picture->addChild(bag, -1);
    hand->setDisplayNode(picture);
}

// Both moods share the steps from the walk-up on; the happy one only puts 0.8 seconds of joy
// before them. The bag leaves the counter and appears in the hand within one step, so it is not
// seen in both places.
void Person::takeAndMove(float distance) {
    const bool happy = odd();
    std::vector<FiniteTimeAction*> steps;
    if (happy) {
        wait(kHappyTakeBusy);
        takeAction(ActionHappy1);
        steps = {hold(kHappyBeforeWalk), then([this] { takeAction(ActionWalk); })};
    } else {
        wait(kPlainTakeBusy);
        takeAction(ActionWalk);
    }
    steps.push_back(slideX(kTakeWalkUp, -distance));
    steps.push_back(then([this] { takeAction(ActionCatch); }));
    steps.push_back(hold(kCatchSeconds));
    steps.push_back(then([this] {
        if (ShopScene* counter = shop())
            counter->removeFoodInTable();
        turnAround();
        comeToFront();
        holdBag();
        takeAction(ActionWalk);
    }));
    steps.push_back(slideX(kBagLeaveSeconds, kLeaveDistance));
    steps.push_back(RemoveSelf::create());
    runSteps(Sequence::create(steps));
}

// Each round is a clap, then an idle rest of random length. The drawn rest goes into both the
// steps and the total, so the busy time matches: a fraction of 0.4 gives a rest of 1.7 and a round
// of 3.2 seconds.
void Person::celebrate(int times) {
    if (_personNumber != kCookSkin)
        return;
    std::vector<FiniteTimeAction*> steps;
    float total = 0;
    for (int i = 0; i < times; ++i) {
        const float rest = kClapRest + float(Random::fraction()) * kClapRestJitter;
        steps.push_back(then([this] { takeAction(ActionClap); }));
        steps.push_back(hold(kClapSeconds));
        steps.push_back(then([this] { takeAction(ActionIdle); }));
        steps.push_back(hold(rest));
        total += kClapSeconds + rest;
    }
    // With `times` at zero or below, the cook keeps his current movement and pending steps.
    if (steps.empty())
        return;
    wait(total);
    runSteps(Sequence::create(steps));
}
