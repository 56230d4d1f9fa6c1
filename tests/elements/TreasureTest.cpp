// Treasure chests: goods from matches and blasts flying into the chest's
// display, its count and lid, and the chest leaving the board once it has
// everything it wanted.
#include "board/MatchFixture.h"
#include "elements/TreasureBox.h"
#include "elements/TreasureCollector.h"

namespace {

class TreasureTest : public MatchFixture {
protected:
    // Builds the board (which stands a display on every chest) and lets
    // blasts hand their goods to the displays.
    Box* buildWithChests(const std::vector<std::string>& rows, const std::vector<std::string>& locks) {
        if (!buildPicture(rows, locks))
            return nullptr;
        BombCycle cycle = recordingCycle();
        cycle.addTreasureGood = TreasureCollector::addTreasureGood;
        bombs()->setCycle(cycle);
        return box;
    }

    TreasureBox* displayAt(int x, int y) const { return at(x, y)->getObstruct()->getTreasureBox(); }

    void ready(std::initializer_list<std::pair<int, int>> cells) {
        for (auto [x, y] : cells)
            box->getReadyToRemoveTiles().insert(at(x, y));
    }

    static std::vector<CandyType> kindsInFlight(const TreasureBox* display) {
        std::vector<CandyType> kinds;
        for (const auto& good : display->getGoodsInFlight())
            kinds.push_back(good->getCandyType());
        return kinds;
    }
};

TEST_F(TreasureTest, DisplayShowsTheChestsCount) {
    ASSERT_NE(buildWithChests({"RYB", "G.K", "BYR"}, {"...", ".t.", "..."}), nullptr);
    TreasureBox* display = displayAt(1, 1);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getTreasureOwenerTile(), at(1, 1));
    EXPECT_EQ(display->getNumberLabel()->getString(), "25");
    EXPECT_FALSE(at(1, 1)->getObstruct()->isVisible()) << "the display stands in the obstacle's place";
    at(1, 1)->getObstruct()->setTreasureLeft(3);
    EXPECT_EQ(display->getShownNum(), 3);
    EXPECT_EQ(display->getPendingNum(), 3);
    EXPECT_EQ(display->getNumberLabel()->getString(), "3");
    EXPECT_FALSE(display->getRainbow()->isVisible());
    EXPECT_EQ(TreasureBox::createForChest(at(0, 0)), nullptr) << "no chest there";
    EXPECT_FLOAT_EQ(TreasureCollector::checkTreasureDelay(box), 0) << "nothing collected yet";
}

TEST_F(TreasureTest, ChestNeedingThreeTakesAMatchOfFiveAndGoesAfterTheLast) {
    ASSERT_NE(buildWithChests({"RRRRRY", "BGt.KB", "YKGBGY"}, {"......", "..t...", "......"}), nullptr);
    addTarget(KindObstacle, ObstructTreasure);
    TreasureBox* display = displayAt(2, 1);
    engine::RefPtr<TreasureBox> keep(display);
    at(2, 1)->getObstruct()->setTreasureLeft(3);
    // The match of five red along the top row; the chest touches its middle.
    ready({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}});
    int count = 0;
    EXPECT_FLOAT_EQ(TreasureCollector::findSameColorAroundTreasure(box, at(2, 1), count), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(kindsInFlight(display), std::vector<CandyType>(5, CandyRed));
    EXPECT_EQ(display->getPendingNum(), 0);
    EXPECT_TRUE(display->getIsCollected()) << "the third good already makes it";
    // The last good (number 4) lands after 0.8 + 4 x 0.24 s, the chest goes 0.2 s later.
    EXPECT_NEAR(display->getTimeToBeCollectd(), 1.96f, 1e-4);
    EXPECT_NEAR(TreasureCollector::checkTreasureDelay(box), 2.66f, 1e-4);

    host->advance(0.1);
    EXPECT_EQ(display->getLidState(), TreasureBox::LidOpening);
    host->advance(0.81);  // 0.91 s: the first good is in
    EXPECT_EQ(display->getShownNum(), 2);
    EXPECT_EQ(display->getNumberLabel()->getString(), "2");
    EXPECT_EQ(display->getLidState(), TreasureBox::LidOpen);
    EXPECT_TRUE(display->getRainbow()->isVisible());
    EXPECT_EQ(effectCount("treasure_open.mp3"), 1);
    host->advance(0.4);  // 1.31 s: three in, the count is spent
    EXPECT_EQ(display->getShownNum(), 0);
    EXPECT_FALSE(display->getNumberLabel()->isVisible());
    EXPECT_EQ(display->getGoodsInFlight().size(), 2u);
    host->advance(0.5);  // 1.81 s: all five in, the lid shuts
    EXPECT_EQ(display->getShownNum(), 0) << "extra goods do not go below zero";
    EXPECT_EQ(effectCount("treasure_enter.mp3"), 5);
    EXPECT_NE(display->getLidState(), TreasureBox::LidOpen);
    EXPECT_FALSE(display->getRainbow()->isVisible());
    EXPECT_NE(display->getParent(), nullptr);
    EXPECT_EQ(at(2, 1)->getObstructType(), ObstructTreasure);
    host->advance(0.2);  // 2.01 s
    EXPECT_EQ(display->getParent(), nullptr);
    EXPECT_EQ(at(2, 1)->getObstructType(), ObstructNone) << "the chest's cell is free";
    EXPECT_FALSE(eventsNamed("CollectionSumChanged").empty());
    EXPECT_GE(totalScore(), 1000);
    EXPECT_EQ(effectCount("treasure_close.mp3"), 1);
    EXPECT_FLOAT_EQ(TreasureCollector::checkTreasureDelay(box), 0);
}

TEST_F(TreasureTest, MatchSendsTheRunsTouchingTheChestOnly) {
    // Left of the chest a red L being cleared, a red treat beside it that is
    // not; right of it a blue pair being cleared and a red one beyond it.
    ASSERT_NE(buildWithChests({"RYGBY", "RRtBR", "YRGBY"}, {".....", "..t..", "....."}), nullptr);
    ready({{1, 1}, {0, 1}, {0, 2}, {3, 1}, {3, 2}, {4, 1}});
    int count = 0;
    TreasureCollector::findSameColorAroundTreasure(box, at(2, 1), count);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(kindsInFlight(displayAt(2, 1)),
              (std::vector<CandyType>{CandyRed, CandyRed, CandyRed, CandyBlue, CandyBlue}));
    EXPECT_EQ(displayAt(2, 1)->getPendingNum(), 20);
    EXPECT_EQ(displayAt(2, 1)->getShownNum(), 25) << "the count falls as goods land";
    EXPECT_FALSE(displayAt(2, 1)->getIsCollected());
    host->advance(2);
    EXPECT_EQ(displayAt(2, 1)->getShownNum(), 20);
    EXPECT_EQ(displayAt(2, 1)->getLidState(), TreasureBox::LidShut);
}

TEST_F(TreasureTest, BlastSendsAtMostFiveGoodsNearestFirst) {
    ASSERT_NE(buildWithChests({"YBYBYBYBY", "RGBY.GBYK", "BYBYBYBYB"}, {".........", "....t....", "........."}),
              nullptr);
    makeBomb(0, 1, BombHorn);
    bombs()->clearHornBomb(at(0, 1));
    TreasureBox* display = displayAt(4, 1);
    // Left before right at each distance; the empty cell sends nothing.
    EXPECT_EQ(kindsInFlight(display),
              (std::vector<CandyType>{CandyYellow, CandyGreen, CandyBlue, CandyBlue, CandyGreen}));
    EXPECT_EQ(display->getPendingNum(), 20);
    // The goods start where their treats were, on the play scene.
    const auto& goods = display->getGoodsInFlight();
    const engine::Vec2 start = display->convertToWorldSpace(goods[0]->getPosition());
    const engine::Vec2 treat = scene->convertToWorldSpace(box->convertToPlayScenePosition(3, 1));
    EXPECT_NEAR(start.x, treat.x, 1e-3);
    EXPECT_NEAR(start.y, treat.y, 1e-3);
    host->advance(2.0);
    EXPECT_EQ(display->getShownNum(), 20);
}

TEST_F(TreasureTest, GoodsForAChestWithoutDisplayAreLogged) {
    ASSERT_NE(buildPicture({"RRR", "G.K"}, {"...", ".t."}), nullptr);
    // The state a chest is in once its display has gone.
    at(1, 0)->getObstruct()->setTreasureBox(nullptr);
    engine::Log::clear();
    TreasureCollector::addTreasureGood(at(1, 0), box->convertToPlayScenePosition(0, 1), ColorRed, 0);
    EXPECT_TRUE(engine::Log::contains("has no display"));
}

} // namespace
