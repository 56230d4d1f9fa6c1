// The whole game played through its real screens by touches, as the soak
// tool plays it: nothing may stick, the save must follow the dialogs and the
// engine's figures must stay level from one return to the map to the next.
#include <gtest/gtest.h>

#if MATCH3_HAVE_SOAK
#include "SoakRun.h"

#include "headless/HeadlessHost.h"
#include "meta/DataManager.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Scheduler.h"
#include "platform/Touch.h"
#include "platform/TouchDispatcher.h"

#include <climits>
#include <memory>
#include <vector>

namespace {

// Gives each test its own headless host and an empty log, and prints the log lines only when the
// test has failed.
class SoakTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::clear();
        engine::Log::setQuiet(true);
        host = std::make_unique<HeadlessHost>();
    }
    void TearDown() override {
        if (HasFailure())
            for (const std::string& line : engine::Log::lines())
                std::fprintf(stderr, "log: %s\n", line.c_str());
        // Nodes kept by a test are released while the host still exists.
        kept.clear();
        host.reset();
    }

    // Table of the samples, one per line under a header, added to failure messages to show which
    // figure moved.
    static std::string figures(const SoakRun& soak) {
        std::string text = SoakSample::header() + "\n";
        for (const SoakSample& sample : soak.samples())
            text += sample.line() + "\n";
        return text;
    }

    std::unique_ptr<HeadlessHost> host;
    // Owns nodes that a test leaves behind on purpose, so that they outlive the callback that made
    // them.
    std::vector<engine::RefPtr<engine::Node>> kept;
};

// Swallows every touch, as a stray invisible layer over the screen would.
class TouchWall : public engine::TargetedTouchDelegate {
public:
    // Returning true claims the touch, which lets a swallowing registration keep it from the
    // delegates behind.
    bool ccTouchBegan(engine::Touch*, engine::Event*) override { return true; }
};

TEST_F(SoakTest, AFreshSaveIsPlayedLevelAfterLevelWithNothingStuckOrGrowing) {
    SoakOptions options;
    options.plays = 10;
    SoakRun soak(*host, options);
    ASSERT_TRUE(soak.run()) << soak.fault();
    EXPECT_EQ(soak.plays().size(), 10u);
    // Ten plays need only carry the save past level 5, which leaves room for some losses.
    EXPECT_GT(DataManager::getInstance()->getFarthest(), 5u) << "the bot wins the first levels";
    EXPECT_GE(soak.samples().size(), 5u) << "a sample at every return to the map";
    // The streamed text is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(soak.growth().empty()) << soak.growth().front() << "\n" << figures(soak);
}

// Each case starts with no lives; the coins decide how they come back.
struct LivesCase {
    // Becomes the test's name suffix, so it may hold only letters, digits and underscores.
    const char* name;
    // The most coins left after the first report, followed by the refills expected to be bought
    // and to be waited for.
    unsigned coins;
    unsigned bought;
    unsigned waited;
};

class SoakLivesTest : public SoakTest, public ::testing::WithParamInterface<LivesCase> {
protected:
    // Starts at zero for each case, as gtest builds a new fixture object per test.
    int reports = 0;
};

TEST_P(SoakLivesTest, LivesRunOutAndComeBackThroughTheLivesDialog) {
    SoakOptions options;
    options.plays = 3;
    // After the first level the lives are gone, as after a run of losses.
    options.report = [this](const std::string&) {
        DataManager* data = DataManager::getInstance();
        // Only the first report empties the purse and the lives; later ones must not undo the
        // refill under test.
        if (++reports != 1)
            return;
        data->takeLife(unsigned(data->getLifeCount()));
        const unsigned coins = data->getCurCoins();
        // The amounts are unsigned, so subtracting without this check would wrap round when fewer
        // coins are left.
        if (coins > GetParam().coins)
            data->takeCurCoins(coins - GetParam().coins);
    };
    SoakRun soak(*host, options);
    ASSERT_TRUE(soak.run()) << soak.fault();
    EXPECT_EQ(soak.refillsBought(), GetParam().bought);
    EXPECT_EQ(soak.refillsWaited(), GetParam().waited);
    // The run has to go on to its full count after the refill.
    EXPECT_EQ(soak.plays().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Coins, SoakLivesTest,
                         ::testing::Values(LivesCase{"HundredCoinsBuyTheRefill", 100, 1, 0},
                                           LivesCase{"NoCoinsWaitForTheClock", 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoakTest, ATimerLeftBehindEveryLevelIsReportedAsGrowing) {
    SoakOptions options;
    options.plays = 12;
    options.warmUp = 1;
    options.report = [this](const std::string&) {
        // A new node each time gives each timer its own target, so timers add up instead of
        // replacing one another. Keeping the node also keeps the raw target pointer valid.
        kept.emplace_back(engine::Node::create());
        engine::Director::getInstance()->getScheduler()->schedule(
            [](float) {}, kept.back().get(), 1, engine::Scheduler::REPEAT_FOREVER, 0, false, "left behind");
    };
    SoakRun soak(*host, options);
    ASSERT_TRUE(soak.run()) << soak.fault();
    const std::vector<std::string> rising = soak.growth();
    // Must stop on an empty list, because front() is read next.
    ASSERT_FALSE(rising.empty()) << figures(soak);
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(rising.front().rfind("timers", 0), 0u) << rising.front();
}

TEST_F(SoakTest, AScreenThatNoLongerAnswersIsReportedStuck) {
    TouchWall wall;
    SoakOptions options;
    options.plays = 5;
    options.report = [&wall](const std::string&) {
        // The lowest possible priority number together with swallowing puts the wall ahead of the
        // game's own delegates.
        engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(&wall, INT_MIN, true);
    };
    SoakRun soak(*host, options);
    // Checks from here on are EXPECT, not ASSERT: an early return would skip the removal below and
    // leave the dispatcher pointing at a dead local.
    EXPECT_FALSE(soak.run());
    EXPECT_EQ(soak.plays().size(), 1u);
    EXPECT_EQ(soak.fault().rfind("stuck: ", 0), 0u) << soak.fault();
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(&wall);
}

} // namespace
#endif
