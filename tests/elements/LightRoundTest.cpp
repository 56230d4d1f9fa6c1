// Light rings: each pulses from the start scale to the end scale while it
// fades, over and over, the rings one ring interval apart.
#include "board/BoardFixture.h"
#include "elements/LightRound.h"
#include "platform/SpriteFrameCache.h"
#include "platform/Texture2D.h"

namespace {

class LightRoundTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // Steps of 10 ms keep the readings near the ideal curve. In one step a default pulse
        // changes scale by about 0.013 and opacity by 1.7, well within the tolerances of
        // expectPulse.
        host->setStep(0.01);
    }
    // The rings are put in the scene but not started, so a test can check or change them before it
    // calls startShine. An empty frame name selects the default picture.
    LightRound* rings(int count, const std::string& frame = "") {
        LightRound* round = LightRound::create(frame, count);
        scene->addChild(round);
        return round;
    }
    // The state a ring that started `elapsed` seconds ago into its pulse has.
    static void expectPulse(engine::Sprite* ring, float elapsed, float from, float to, float time,
                            const char* what) {
        // Scale and opacity both run linearly over the pulse. At 0.85 s of 1.5 s, t is about
        // 0.567, so a ring going from 0.1 to 2 has scale 1.18 and opacity 110. Nothing wraps here,
        // so callers must take off whole periods first.
        const float t = elapsed / time;
        EXPECT_TRUE(ring->isVisible()) << what;
        EXPECT_NEAR(ring->getScale(), from + (to - from) * t, 0.03f) << what;
        EXPECT_NEAR(ring->getOpacity(), 255 * (1 - t), 5) << what;
    }
};

TEST_F(LightRoundTest, MakesHiddenRingsFromTheNamedOrTheDefaultFrame) {
    // Both names are registered before a ring is made, so the lookup by name succeeds. The frames
    // carry no texture, as only their identity is compared.
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const char* name : {"lightRound.png", "map_item_round.png"})
        cache->addSpriteFrame(engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 40, 40), false,
                                                          engine::Vec2::ZERO, engine::Size(40, 40)),
                              name);
    struct Case {
        std::string frame;
        const char* shown;
        int count;
    };
    for (const Case& c : {Case{"", "lightRound.png", 2}, Case{"map_item_round.png", "map_item_round.png", 1}}) {
        LightRound* round = rings(c.count, c.frame);
        ASSERT_EQ(round->getRings().size(), size_t(c.count));
        EXPECT_EQ(round->getChildrenCount(), size_t(c.count));
        for (engine::Sprite* ring : round->getRings()) {
            EXPECT_FALSE(ring->isVisible());
            EXPECT_TRUE(ring->isFrameDisplayed(cache->getSpriteFrameByName(c.shown))) << c.shown;
        }
        EXPECT_FALSE(round->getIsShine());
    }
}

TEST_F(LightRoundTest, RingsStartOneIntervalApartAndPulseEveryShineTime) {
    LightRound* round = rings(3);
    round->startShine();
    EXPECT_TRUE(round->getIsShine());
    const auto& r = round->getRings();
    // With an interval of 0.75 s the rings start at 0, 0.75 and 1.5 s, so only the first is
    // showing yet.
    host->advance(0.1);
    expectPulse(r[0], 0.1f, 0.1f, 2, 1.5f, "first ring at 0.1 s");
    EXPECT_FALSE(r[1]->isVisible());
    EXPECT_FALSE(r[2]->isVisible());
    host->advance(0.75);  // 0.85 s
    expectPulse(r[0], 0.85f, 0.1f, 2, 1.5f, "first ring at 0.85 s");
    expectPulse(r[1], 0.1f, 0.1f, 2, 1.5f, "second ring at 0.85 s");
    EXPECT_FALSE(r[2]->isVisible());
    host->advance(0.75);  // 1.6 s: the first ring has started over
    // Each ring's age is the time since its own start, less whole pulses: 1.6 - 1.5 = 0.1 for the
    // first, 1.6 - 0.75 = 0.85 for the second and 1.6 - 1.5 = 0.1 for the third.
    expectPulse(r[0], 0.1f, 0.1f, 2, 1.5f, "first ring at 1.6 s");
    expectPulse(r[1], 0.85f, 0.1f, 2, 1.5f, "second ring at 1.6 s");
    expectPulse(r[2], 0.1f, 0.1f, 2, 1.5f, "third ring at 1.6 s");
    host->advance(3.0);  // 4.6 s: two more whole periods
    expectPulse(r[0], 0.1f, 0.1f, 2, 1.5f, "first ring at 4.6 s");
    expectPulse(r[2], 0.1f, 0.1f, 2, 1.5f, "third ring at 4.6 s");
}

TEST_F(LightRoundTest, StopHidesEveryRingForGoodAndResetPutsThemBackSmall) {
    LightRound* round = rings(2);
    round->startShine();
    // Late enough for both rings to be pulsing, the second since 0.75 s, so stopping has to end
    // two running pulses.
    host->advance(1.0);
    round->stopShine();
    EXPECT_FALSE(round->getIsShine());
    for (engine::Sprite* ring : round->getRings()) {
        EXPECT_FALSE(ring->isVisible());
        EXPECT_EQ(ring->getNumberOfRunningActions(), 0u);
    }
    // Longer than a full pulse plus the ring interval, so a repeat or a delayed start left behind
    // would make a ring visible again.
    host->advance(2.0);
    for (engine::Sprite* ring : round->getRings())
        EXPECT_FALSE(ring->isVisible());

    round->startShine();
    host->advance(0.5);
    // Called in mid pulse, without stopShine, when the first ring has already grown well past its
    // starting scale.
    round->resetAllRound();
    for (engine::Sprite* ring : round->getRings()) {
        EXPECT_FALSE(ring->isVisible());
        EXPECT_FLOAT_EQ(ring->getScale(), 0.1f);
    }
}

TEST_F(LightRoundTest, SettersShapeOnlyRingsStartedAfterThem) {
    LightRound* round = rings(1);
    round->startShine();
    host->advance(0.3);
    // The new values are far from the old ones. At 0.7 s the running pulse should have scale 0.99,
    // while the new settings would give about 0.21.
    round->setStartScale(2);
    round->setEndScale(0);
    round->setShineTime(0.78f);
    host->advance(0.4);  // 0.7 s into the first, still default, pulse
    expectPulse(round->getRings()[0], 0.7f, 0.1f, 2, 1.5f, "pulse started before the setters");

    // Restarted: a shrinking ring that pulses every 0.78 s.
    round->stopShine();
    round->startShine();
    host->advance(0.2);
    expectPulse(round->getRings()[0], 0.2f, 2, 0, 0.78f, "new pulse");
    // One whole new period later the reading must be the same, which shows that the repeat uses
    // 0.78 s as well.
    host->advance(0.78);
    expectPulse(round->getRings()[0], 0.2f, 2, 0, 0.78f, "next period");
    // The interval keeps its value when the shine time changes; it is not worked out again from
    // the new time.
    EXPECT_FLOAT_EQ(round->getRingInterval(), 0.75f);
}

} // namespace
