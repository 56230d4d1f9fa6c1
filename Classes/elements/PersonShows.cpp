// The shows around a level: pulling the board in, running across the
// screen, back handsprings, dancing and waving on the result screens.
#include <cmath>

#include "elements/Person.h"
#include "elements/StepActions.h"
#include "meta/DataManager.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"

using namespace engine;
using namespace steps;

namespace {


// The pull movement leans in for its first part, then pulls for five rounds.
constexpr float kPullLean = 0.0961538f;
constexpr int kPullRounds = 5;
constexpr float kAfterPull = 1.8f;

// One back handspring: a crouch, the first half of the flip, a landing
// crouch and the second half, as shares of the "loop" movement.
constexpr float kSpringCrouch = 4.0f / 29;
constexpr float kSpringFirst = 10.0f / 29;
constexpr float kSpringSecond = 11.0f / 29;
constexpr float kSpringFirstShare = 10.0f / 21;
constexpr float kSpringSecondShare = 11.0f / 21;

// Where in the long dance movement the dancer turns round and back.
constexpr float kDanceTurnAt = 0.7356322f;
constexpr float kDanceTurnFor = 0.12643678f;
constexpr float kDanceSettle = 0.011494249f;

} // namespace

void Person::run(float seconds) {
    takeAction(ActionRun1);
    // A footstep on every half of the run movement that fits.
    const float step = getActionTime(ActionRun1) / 2;
    const int steps = int(std::floor(seconds / step));
    if (steps <= 0)
        return;
    runAction(Repeat::create(Sequence::create(hold(step), then([] {
                                                  DataManager::getInstance()->playEffect("run.mp3");
                                              })),
                             unsigned(steps)));
}

float Person::pull(float distance) {
    const float seconds = kPullLean + (getActionTime(ActionMove) - kPullLean) * kPullRounds;
    takeAction(ActionMove);
    runSteps(Sequence::create(slideX(seconds, distance), then([this] { takeAction(ActionMove1); }),
                              hold(kAfterPull), RemoveSelf::create()));
    return seconds;
}

void Person::backHandspring(float delay, int count, float distance) {
    if (distance < 0)
        turnAround();
    setSpeed(1);
    const float round = getActionTime(ActionLoop);
    wait(delay + round * float(std::max(0, count)));
    std::vector<FiniteTimeAction*> steps = {hold(delay), then([this] { takeAction(ActionLoop); })};
    const float each = count > 0 ? distance / float(count) : 0;
    for (int i = 0; i < count; ++i) {
        steps.push_back(hold(kSpringCrouch * round));
        steps.push_back(slideX(kSpringFirst * round, each * kSpringFirstShare));
        steps.push_back(hold(kSpringCrouch * round));
        steps.push_back(slideX(kSpringSecond * round, each * kSpringSecondShare));
    }
    steps.push_back(RemoveSelf::create());
    runSteps(Sequence::create(steps));
}

void Person::dance(float delay, float distance1, float distance2) {
    setVisible(false);
    // Dancers cross a fifth of the screen per second.
    const float speed = Director::getInstance()->getVisibleSize().width / 5;
    const float long_ = getActionTime(ActionDance1);
    runSteps(Sequence::create(
        hold(delay), Show::create(), then([this] { takeAction(ActionDance); }),
        slideX(std::fabs(distance1) / speed, distance1), then([this] { takeAction(ActionDance1); }),
        hold(kDanceTurnAt * long_), then([this] { turnAround(); }), hold(kDanceTurnFor * long_),
        then([this] { turnAround(); }), hold(kDanceTurnFor * long_ + kDanceSettle * long_),
        then([this] { takeAction(ActionDance); }), slideX(std::fabs(distance2) / speed, distance2),
        RemoveSelf::create()));
}

void Person::hi(float delay) {
    runSteps(Sequence::create(hold(delay), then([this] { takeAction(ActionHi); }),
                              hold(getActionTime(ActionHi)), RemoveSelf::create()));
}
