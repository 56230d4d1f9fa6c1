// What enters at the entrances: the tutorial's colour cycle, the respawn
// queue, drops owed to the level, mice coming back, random bombs.
#include <map>

#include "CycleFixture.h"
#include "board/BoxEndPart.h"
#include "meta/DataManager.h"

namespace {

// Watches which pieces a refill brings in. The tests set up a source of pieces, such as the
// respawn queue, a drop target or a missing mouse, run newRepair() or a real move, and read the
// kinds that arrived. The tests of random draws empty the board by hand and refill it many times
// to get enough samples. Others set the game state after build() and check what that state lets
// the refill or a line produce. Targets and gathered counts live in DataManager, outside the box.
class RefillTest : public CycleFixture {
protected:
    int countKind(CandyType kind) const {
        int n = 0;
        for (const auto& tile : box->getContent())
            n += tile->hasPiece() && tile->getCandy()->getCandyType() == kind;
        return n;
    }
};

TEST_F(RefillTest, NotMatchNumCyclesThroughTheColoursFromTheEndOfTheList) {
    Picture p{{"...."}, {"EEEE"}};
    p.colours = "[0,1,2]";
    ASSERT_TRUE(build(p));
    // The colours fit the counter modulo the list size, with the counter falling by one for each
    // piece: 3 % 3 = 0, 2 % 3 = 2, 1 % 3 = 1. At 0 the cycle is over and the fourth cell gets an
    // ordinary draw.
    box->setNotMatchNum(3);
    box->newRepair();
    EXPECT_EQ(kindAt(0, 0), 0);
    EXPECT_EQ(kindAt(1, 0), 2);
    EXPECT_EQ(kindAt(2, 0), 1);
    EXPECT_EQ(box->getNotMatchNum(), 0);
    EXPECT_GE(kindAt(3, 0), 0) << "then ordinary draws";
    EXPECT_LE(kindAt(3, 0), 2);
}

TEST_F(RefillTest, RespawnQueueComesFirstAtAnOrdinaryEntrance) {
    ASSERT_TRUE(build({{".."}, {"EE"}}));
    // One queued piece for two entrances: the left one takes it and empties the queue, so the
    // right one has to draw.
    box->getRespawnQueue().push_back(CandyAdjacentClear);
    box->newRepair();
    EXPECT_EQ(kindAt(0, 0), CandyAdjacentClear);
    EXPECT_NE(kindAt(1, 0), CandyAdjacentClear);
    EXPECT_TRUE(box->getRespawnQueue().empty());
}

TEST_F(RefillTest, SpecialEntranceBringsTheDropsTheTargetStillWants) {
    // One drop stands on the board and the level wants two.
    Picture p{{"D..", "YBR"}, {"EEE", "..."}};
    // Entries are x, y with y counted from the bottom, so this is the top left cell, where the
    // drop stands at first. It has to be emptied before the entrance can bring anything in.
    p.extra["specialEntrance"] = "[[0,1]]";
    ASSERT_TRUE(build(p));
    addTarget(KindTreat, CandyDrop, 2);
    // The drop on the board does not count as delivered, so both wanted drops are still owed.
    EXPECT_EQ(box->getDropsWaitToFall(), 2);
    box->newRepair();
    EXPECT_EQ(box->getDropsInBox(), 1) << "no more drops on the board than the level started with";

    at(0, 1)->clear();  // the drop leaves
    box->newRepair();
    EXPECT_EQ(kindAt(0, 1), CandyDrop) << "the special entrance brings it back";
    EXPECT_EQ(at(0, 1)->getItemType(), ItemDrop);

    // The test records the delivery itself: with 2 gathered of 2 wanted, nothing is owed, and the
    // same entrance goes back to other pieces.
    DataManager::getInstance()->getLevelGather().push_back(
        engine::ValueMap{{"order", 0}, {"kind", int(KindTreat)}, {"type", int(CandyDrop)}, {"num", 2}});
    EXPECT_EQ(box->getDropsWaitToFall(), 0);
    at(0, 1)->clear();
    box->newRepair();
    EXPECT_EQ(box->getDropsInBox(), 0) << "a met target wants no more drops";
}

TEST_F(RefillTest, EatenMouseComesBackWithTheNextMove) {
    // The mouse is removed before the first move; the move's refill notes
    // it missing, and the next move's refill brings it in.
    Picture p{{"MYBR", "YBRY", "BYRB", "RRYB"}, {"EEEE", "....", "....", "...."}};
    p.colours = "[0,1,2]";
    ASSERT_TRUE(build(p));
    ASSERT_EQ(box->getMouseCount(), 1);
    // The mouse is taken out without a refill, so the refill of the coming move is the first that
    // can find it missing.
    at(0, 3)->clear();
    ASSERT_EQ(countKind(CandyMouse), 0);
    // The swap brings the red of (2,1) down to (2,0) and completes R R R in the bottom row, which
    // makes it a legal move.
    ASSERT_TRUE(box->trySwap(at(2, 0), at(2, 1)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(countKind(CandyMouse), 0) << "not in the move that found it missing";
    ASSERT_TRUE(playAnyMove());
    ASSERT_TRUE(settle());
    // The debt must be back at zero once the mouse has entered, or later refills would bring in
    // more mice than the level has.
    EXPECT_EQ(box->getMiceToCreate(), 0);
    EXPECT_EQ(countKind(CandyMouse), 1);
}

TEST_F(RefillTest, RandomBombsAppearAtTheirRateAndOfEveryKind) {
    // One colour: one new piece in 2 x (1 + 0 + 1) = 4 becomes a bomb.
    Picture p{{"........"}, {"EEEEEEEE"}};
    p.colours = "[0]";
    // The 13 in typeOfDrop is what switches random bombs on, as the assertion on
    // getRandomBombsOn() confirms.
    p.extra["typeOfDrop"] = "[13]";
    ASSERT_TRUE(build(p));
    ASSERT_TRUE(box->getRandomBombsOn());
    std::map<BombType, int> bombs;
    int pieces = 0;
    // 100 rounds of 8 cells give 800 pieces, about 200 of them bombs. The allowed 0.05 either way
    // means 160 to 240, a little over three standard deviations.
    for (int round = 0; round < 100; ++round) {
        box->newRepair();
        for (const auto& tile : box->getContent()) {
            ++pieces;
            if (tile->getCandy()->getBombType() != BombNone)
                ++bombs[tile->getCandy()->getBombType()];
            // The cell is emptied by hand instead of with clear(), which would also score and
            // report the piece. The pointer goes last because the line before still needs it to
            // take the picture off the board.
            tile->setItemType(ItemNone);
            tile->getCandy()->removeFromParent();
            tile->setCandy(nullptr);
        }
    }
    int total = 0;
    for (const auto& [kind, n] : bombs)
        total += n;
    EXPECT_NEAR(double(total) / pieces, 0.25, 0.05);
    for (BombType kind : {BombHorn, BombVert, BombRect, BombBigXCross, BombColor})
        EXPECT_GT(bombs[kind], 0) << "bomb kind " << kind;
    // Looking up a kind in the map adds it, so after the loop above the size can only show that no
    // sixth kind turned up; a missing kind is caught by the loop.
    EXPECT_EQ(bombs.size(), 5u);
}

TEST_F(RefillTest, RandomBombsDropOnlyWhilePlaying) {
    // After the last move every bomb left is set off and the board refills;
    // bombs dropping in then would bring it back to the bombs left.
    Picture p{{"........"}, {"EEEEEEEE"}};
    p.colours = "[0]";
    p.extra["typeOfDrop"] = "[13]";
    for (GameState state : {GameStateLastMove, GameStateClearingBombs, GameStateBonus, GameStateSettling}) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(build(p));
        box->setGameState(state);
        int bombs = 0;
        // 400 pieces: while playing about 100 of them would be bombs.
        for (int round = 0; round < 50; ++round) {
            box->newRepair();
            for (const auto& tile : box->getContent()) {
                // At the playing rate of one in four, 400 pieces without a single bomb would be
                // next to impossible, so a zero here is no accident.
                bombs += tile->getCandy()->getBombType() != BombNone;
                tile->setItemType(ItemNone);
                tile->getCandy()->removeFromParent();
                tile->setCandy(nullptr);
            }
        }
        EXPECT_EQ(bombs, 0);
        box->removeFromParent();
    }
}

TEST_F(RefillTest, LinesMadeWhileTheBombsLeftGoOffFormNoBombs) {
    struct Case {
        GameState state;
        size_t bombsToForm;
    };
    // Forming bombs from lines stops later than random bombs do: the last move and the bonus still
    // form one from a line of four, though neither lets random bombs drop in.
    for (const Case& c : {Case{GameStatePlaying, 1}, Case{GameStateLastMove, 1}, Case{GameStateBonus, 1},
                          Case{GameStateClearingBombs, 0}, Case{GameStateSettling, 0}}) {
        SCOPED_TRACE(c.state);
        ASSERT_TRUE(build({{"YBGY", "RRRR"}}));
        box->setGameState(c.state);
        box->haveMore();
        EXPECT_EQ(box->getReadyToRemoveTiles().size(), 4u) << "the line clears all the same";
        EXPECT_EQ(box->getAnalyzePart()->getGenBombQueue().size(), c.bombsToForm);
        box->removeFromParent();
    }
}

TEST_F(RefillTest, WonLevelWithBombsLeftSettles) {
    // Bombs are left when the last move ends; setting them off refills the
    // board, and the level still comes to its end: with random bombs on,
    // and on a board of three colours, where the refill keeps lining up.
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        std::string colours;
        bool randomBombs;
    };
    // Neither picture holds three alike in a line, so the first haveMore() finds no match of the
    // starting board to clear.
    const Case cases[] = {
        {"random bombs", {"RYBGPK", "BGPKRY", "PKRYBG", "RYBGPK", "BGPKRY", "PKRYBG"}, "[0,1,2,3,4,5]", true},
        {"three colours", {"RYBRYB", "BRYBRY", "YBRYBR", "RYBRYB", "BRYBRY", "YBRYBR"}, "[0,1,2]", false},
    };
    for (const Case& c : cases)
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
        Picture p;
        p.pieces = c.pieces;
        p.colours = c.colours;
        p.cells = {"EEEEEE", "......", "......", "......", "......", "......"};
        if (c.randomBombs)
            p.extra["typeOfDrop"] = "[13]";
        p.extra["bomb"] = "[[0,0,1],[3,2,2],[5,5,3],[2,4,5]]";
        // The seed is set before build(), so that all draws from there on repeat when a failing
        // seed is run again.
        engine::Random::seed(seed);
        ASSERT_TRUE(build(p));
        ASSERT_EQ(box->getRandomBombsOn(), c.randomBombs);
        DataManager::getInstance()->setTargetScore(LevelStatePassed, 1);
        box->setIsTargetComplete(true);
        scene->movesLeft = 0;
        // The test enters at the end of the last move: target met, no moves left, then one call to
        // haveMore(). From there the box has to reach its end by itself as the clock runs.
        box->setGameState(GameStateLastMove);
        box->haveMore();
        // The limit turns a board that keeps refilling and clearing into a failure instead of an
        // endless run.
        ASSERT_TRUE(host->advanceUntil([&] { return !scene->endings.empty(); }, 120));
        EXPECT_EQ(scene->endings, std::vector<std::string>{"complete"});
        EXPECT_EQ(box->getGameState(), GameStateOver);
        for (const auto& tile : box->getContent())
            EXPECT_FALSE(BoxEndPart::isRemovableBomb(tile.get())) << "a bomb left at " << tile->getX() << "," << tile->getY();
        // The scene outlives the box, and an ending left in its list would satisfy the next wait
        // at once.
        scene->endings.clear();
        box->removeFromParent();
    }
}

TEST_F(RefillTest, OrdinaryDrawsTakeTheExtraKindsToo) {
    Picture p{{"......"}, {"EEEEEE"}};
    p.colours = "[0]";
    p.extra["typeOfDrop"] = "[6]";
    ASSERT_TRUE(build(p));
    std::map<int, int> kinds;
    for (int round = 0; round < 50; ++round) {
        box->newRepair();
        for (const auto& tile : box->getContent()) {
            ++kinds[tile->getCandy()->getCandyType()];
            tile->setItemType(ItemNone);
            tile->getCandy()->removeFromParent();
            tile->setCandy(nullptr);
        }
    }
    // The size is checked before the lookup below, which would itself add the second kind if it
    // had never been drawn. Half of the 300 draws are expected to be the extra kind.
    EXPECT_EQ(kinds.size(), 2u);
    EXPECT_NEAR(kinds[CandyColorless6] / 300.0, 0.5, 0.1);
}

} // namespace
