/*
 * Checks the easing actions against curves written out here a second time, so that a slip in the
 * engine's formulas cannot hide. Each ease wraps a plain move, and the node's position after each
 * step shows the eased progress. The back and bounce functions are also sampled directly for their
 * extreme points. A last test runs a sequence under an ease to see that its call-back still fires
 * once.
 */
#include "ActionTestSupport.h"

#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace engine;
using actiontest::ActionFixture;
using actiontest::tick;

namespace {

// The curves as the engine contract writes them.
float powIn(float t, float r) { return std::pow(t, r); }
// The inverse of powIn for the same rate: with r = 2, t = 0.25 gives 0.5.
float powOut(float t, float r) { return std::pow(t, 1 / r); }
float powInOut(float t, float r)
{
    // Two mirrored halves that meet at 0.5. With r = 2, t = 0.3 gives 0.5 * 0.36 = 0.18 and t =
    // 0.7 gives 1 - 0.18 = 0.82.
    return t < 0.5f ? 0.5f * std::pow(2 * t, r) : 1 - 0.5f * std::pow(2 - 2 * t, r);
}
// Negative while t is below s / (s + 1), about 0.63, so the node first moves backwards.
float backInCurve(float t, float s = 1.70158f) { return t * t * ((s + 1) * t - s); }
float backOutCurve(float t, float s = 1.70158f)
{
    // With u = t - 1 this is backInCurve turned round: 1 - backInCurve(1 - t).
    const float u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}
float backInOutCurve(float t)
{
    // Each half covers only half the distance, so s is enlarged to keep the overshoot noticeable.
    const float s = 1.70158f * 1.525f;
    return t < 0.5f ? backInCurve(2 * t, s) / 2 : backOutCurve(2 * t - 1, s) / 2 + 0.5f;
}

// Pairs an ease with the curve it must follow. The wrapped action is made anew on each call, as an
// action belongs to the node it runs on.
struct EaseCase {
    const char* name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    std::function<float(float)> curve;
};

const EaseCase kEases[] = {
    {"In(2)", [](ActionInterval* a) { return EaseIn::create(a, 2); }, [](float t) { return powIn(t, 2); }},
    {"In(3.5)", [](ActionInterval* a) { return EaseIn::create(a, 3.5f); }, [](float t) { return powIn(t, 3.5f); }},
    {"Out(2)", [](ActionInterval* a) { return EaseOut::create(a, 2); }, [](float t) { return powOut(t, 2); }},
    {"InOut(2)", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, [](float t) { return powInOut(t, 2); }},
    {"InOut(3)", [](ActionInterval* a) { return EaseInOut::create(a, 3); }, [](float t) { return powInOut(t, 3); }},
    {"BackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, [](float t) { return backInCurve(t); }},
    {"BackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, [](float t) { return backOutCurve(t); }},
    {"BackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }, backInOutCurve},
};

} // namespace

TEST_F(ActionFixture, EasesReshapeProgressAlongTheirCurves)
{
    const float samples[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
    for (const EaseCase& ease : kEases) {
        SCOPED_TRACE(ease.name);
        node->setPosition(0, 0);
        // Over 1000 units the tolerance of 0.05 allows an error of only 0.00005 in the progress.
        node->runAction(ease.wrap(MoveBy::create(1, Vec2(1000, 0))));
        float elapsed = 0;
        for (float t : samples) {
            // The samples are absolute times while tick takes a step, so the time already spent is
            // subtracted: 0.1, then 0.2, and so on.
            tick(t - elapsed);
            elapsed = t;
            EXPECT_NEAR(node->getPositionX(), 1000 * ease.curve(t), 0.05f) << "at t = " << t;
        }
        // Runs well past the end; progress has to stop at 1 even for curves that overshoot on the
        // way.
        tick(1);
        EXPECT_FLOAT_EQ(node->getPositionX(), 1000) << "every ease ends on the end";
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST(EaseCurveTest, BackCurvesOvershootByTheClassicTenPercent)
{
    // With s = 1.70158 the back curves dip to -0.1 (and rise to 1.1).
    float lowest = 1, highest = 0;
    // Steps of 0.001 are fine enough to hit the dip: backIn is lowest near t = 0.42, where it is
    // about -0.1.
    for (int i = 0; i <= 1000; ++i) {
        const float t = i / 1000.0f;
        lowest = std::min(lowest, easing::backIn(t));
        highest = std::max(highest, easing::backOut(t));
    }
    EXPECT_NEAR(lowest, -0.1f, 1e-3f);
    EXPECT_NEAR(highest, 1.1f, 1e-3f);
}

TEST(EaseCurveTest, BounceOutTouchesGroundAndPeaksWhereItShould)
{
    struct Point {
        float t, value;
    };
    // Each parabola lands on 1; between landings the bounces peak at
    // 0.75, 0.9375 and 0.984375.
    const Point points[] = {
        {0, 0},           {0.5f / 2.75f, 0.25f},
        {1 / 2.75f, 1},   {1.5f / 2.75f, 0.75f},
        {2 / 2.75f, 1},   {2.25f / 2.75f, 0.9375f},
        {2.5f / 2.75f, 1}, {2.625f / 2.75f, 0.984375f},
        {1, 1},
    };
    for (const Point& p : points) EXPECT_NEAR(easing::bounceOut(p.t), p.value, 1e-4f) << "t = " << p.t;
    // Never above the ground in between.
    for (int i = 0; i <= 1000; ++i) EXPECT_LE(easing::bounceOut(i / 1000.0f), 1 + 1e-5f);
}

TEST_F(ActionFixture, EasedSequenceStillRunsItsCallBacksOnce)
{
    int calls = 0;
    // The call-back sits at half of the eased progress. At 0.4 s the curve gives 0.5 * 0.8 * 0.8 =
    // 0.32, before it; at 0.6 s it gives 0.68, beyond it.
    node->runAction(EaseInOut::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }),
                         MoveBy::create(0.5f, Vec2(10, 0))),
        2));
    tick(0.4f);
    EXPECT_EQ(calls, 0);
    tick(0.2f);
    EXPECT_EQ(calls, 1);
    tick(1);
    EXPECT_EQ(calls, 1);
    // Both moves count in full: the ease changes when the distance is covered, not how much.
    EXPECT_FLOAT_EQ(node->getPositionX(), 20);
}
