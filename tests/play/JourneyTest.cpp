// The loop a player lives in, by real touches from launch: the map, the goal
// dialog, the level, its result, and back.
#include "play/AroundFixture.h"

#include "headless/RecordingBridge.h"
#include "meta/AppLifecycle.h"
#include "play/LevelCompleteLayer.h"
#include "play/LevelFailedLayer.h"
#include "play/LevelProgressLayer.h"
#include "board/LevelFile.h"

#if MATCH3_HAVE_LEVELBOT
#include "BoardView.h"
#include "MoveFinder.h"
#include "TargetNeeds.h"
#endif

using namespace engine;

// Adds two steps to the fixture, used in order: launchToMap() gives the map that startLevel() taps
// on. startLevel() leaves the new scene in the fixture's play pointer, through which startPlay(),
// findSwap() and drag() then work.
class JourneyTest : public AroundTest {
protected:
    // Launches the game as the phone does and waits for the map.
    MapScene* launchToMap() {
        host->setLifecycleHandlers(appDidFinishLaunching, nullptr, nullptr);
        host->launch();
        // The wait's own result is dropped: if no map comes within 10 seconds the return value is
        // null, which the tests assert on.
        host->advanceUntil([this] { return runningMap() != nullptr; }, 10);
        host->advance(1.5);
        return runningMap();
    }

    // Taps the level's button and the goal dialog's Start.
    PlayScene* startLevel(MapScene* map, unsigned level) {
        tapNode(map->getLevelButton(level), 0.7);
        // The dialog is looked up on the running scene. The retry dialog after a loss hangs on the
        // play scene instead, so this helper does not serve there.
        auto* goal = dynamic_cast<LevelGoalLayer*>(host->runningScene()->getChildByTag(LevelGoalLayer::kTag));
        EXPECT_NE(goal, nullptr) << "the level button opens its goal dialog";
        if (!goal)
            return nullptr;
        tapNode(goal->getStartButton());
        finishFade();
        // Replaces any earlier scene in play, and leaves it null when no play scene is running
        // after the fade.
        play = runningPlay();
        return play;
    }
};

#if MATCH3_HAVE_LEVELBOT
TEST_F(JourneyTest, LevelOneIsWonFromTheMapAndTheMapOpensLevelTwo) {
    MapScene* map = launchToMap();
    ASSERT_NE(map, nullptr);
    // Read before the level starts, so that the reward can be checked as a difference.
    const unsigned coins = data()->getCurCoins();
    ASSERT_NE(startLevel(map, 1), nullptr);
    EXPECT_EQ(data()->getLifeCount(), 4);
    ASSERT_TRUE(startPlay());
    const int moveLimit = play->getMoveLimit();

    // The bot's choice of swap, played as a finger drags it.
    for (int move = 0; move < 40 && !play->getChildByTag(LevelCompleteLayer::kTag); ++move) {
        // The result dialog ends the wait too, since it may come up while the board still counts
        // as busy.
        ASSERT_TRUE(host->advanceUntil([this] { return !play->isBoardBusy() || play->getChildByTag(LevelCompleteLayer::kTag); }, 60));
        // The level may have ended during the wait, so both signs are read again before another
        // drag.
        if (play->getChildByTag(LevelCompleteLayer::kTag) || !play->getEnding().empty())
            break;
        Box* box = play->getBox();
        // Board and remaining needs are read afresh for each move, because the move before changed
        // them.
        const std::vector<CandidateMove> moves =
            MoveFinder::rank(BoardView::fromBox(*box), TargetNeeds::fromLevelRecord(*data(), data()->getGameMode()));
        ASSERT_FALSE(moves.empty());
        drag(box->getTile(moves[0].a.x, moves[0].a.y), box->getTile(moves[0].b.x, moves[0].b.y));
        host->advance(0.5);
    }
    // An ending can break the loop before its dialog is up, so the dialog gets a wait of its own.
    ASSERT_TRUE(host->advanceUntil([this] { return play->getChildByTag(LevelCompleteLayer::kTag) != nullptr; }, 60))
        << "ending: " << play->getEnding();
    auto* complete = static_cast<LevelCompleteLayer*>(play->getChildByTag(LevelCompleteLayer::kTag));
    const LevelState won = complete->getNewState();
    EXPECT_LT(play->getMoveLimit(), moveLimit) << "the level was played";
    EXPECT_GE(won, LevelStatePassed);
    EXPECT_EQ(data()->getLevelState(1), won);
    EXPECT_EQ(data()->getLifeCount(), 5) << "a won level gives its life back";
    EXPECT_EQ(data()->getCurCoins(), coins + unsigned(complete->getReward()));

    host->advance(2);
    tapNode(complete->getCloseButton());
    finishFade();
    map = runningMap();
    ASSERT_NE(map, nullptr);
    host->advance(2);
    EXPECT_EQ(data()->getFarthest(), 2u);
    EXPECT_TRUE(map->getLevelButton(2)->isEnabled());
    int stars = 0;
    for (int tag : MapScene::kStarTags)
        stars += map->getLevelButton(1)->getChildByTag(tag) != nullptr;
    // Stars are one fewer than the state's value: a state of 3 must show two star children on the
    // button.
    EXPECT_EQ(stars, int(won) - 1);
}
#endif

TEST_F(JourneyTest, ALostLevelDeclinesTheOfferAndIsReplayed) {
    MapScene* map = launchToMap();
    ASSERT_NE(map, nullptr);
    // The back key closes the goal dialog and stays on the map.
    tapNode(map->getLevelButton(1), 0.7);
    ASSERT_NE(host->runningScene()->getChildByTag(LevelGoalLayer::kTag), nullptr);
    host->keyBack();
    host->advance(1);
    EXPECT_EQ(host->runningScene()->getChildByTag(LevelGoalLayer::kTag), nullptr);
    // The back key must be used up by the dialog. If it reached the map as well, the game could
    // ask the platform to exit.
    EXPECT_EQ(host->bridge().callCount("exit"), 0u);
    EXPECT_EQ(runningMap(), map);
    EXPECT_EQ(data()->getLifeCount(), 5);
    host->advance(0.5);
    ASSERT_NE(startLevel(map, 1), nullptr);
    ASSERT_TRUE(startPlay());
    // Nothing left to play with: the board runs out of moves.
    play->setMoveLimit(1);
    // The swap has to make a line, because one that clears nothing goes back and leaves the limit
    // at 1.
    auto [a, b] = findSwap(true);
    ASSERT_NE(a, nullptr);
    drag(a, b);
    ASSERT_TRUE(host->advanceUntil([this] { return play->getChildByTag(LevelProgressLayer::kTag) != nullptr; }, 30));
    host->advance(0.8);
    auto* offer = static_cast<LevelProgressLayer*>(play->getChildByTag(LevelProgressLayer::kTag));
    tapNode(offer->getGiveUpButton(), 1.5);
    auto* failed = dynamic_cast<LevelFailedLayer*>(play->getChildByTag(LevelFailedLayer::kTag));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(data()->getLevelState(1), LevelStateOpen);
    tapNode(failed->getRetryButton(), 0.8);
    auto* goal = dynamic_cast<LevelGoalLayer*>(play->getChildByTag(LevelGoalLayer::kTag));
    ASSERT_NE(goal, nullptr);
    // Kept to tell the replay's scene from the lost one. play is not refreshed by these taps, so
    // the checks below ask runningPlay().
    PlayScene* lost = play;
    tapNode(goal->getStartButton());
    finishFade();
    ASSERT_NE(runningPlay(), nullptr);
    EXPECT_NE(runningPlay(), lost);
    // 5 lives less one for the lost start and one for the replay. Closing the goal dialog earlier
    // cost nothing, and the loss gave nothing back.
    EXPECT_EQ(data()->getLifeCount(), 3) << "each start spends a life";
    // The replay takes its limit from the level's configuration, not the 1 forced on the lost
    // scene.
    EXPECT_EQ(runningPlay()->getMoveLimit(), LevelFile::limit(*data()->getCurLevelConfig()));
}
