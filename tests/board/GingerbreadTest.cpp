// Gingerbread men: the climb of one row per move, the escape over the top,
// and new men on the start cells.
#include "SpecialFixture.h"

namespace {

class GingerbreadTest : public SpecialFixture {
protected:
    static std::string startCells(const std::vector<std::pair<int, int>>& cells) {
        std::string text = "[";
        for (const auto& [x, y] : cells)
            text += (text.size() > 1 ? ",[" : "[") + std::to_string(x) + "," + std::to_string(y) + "]";
        return text + "]";
    }
    // The play scene counts every accepted swap down.
    void countMove() { box->setGingerStepCount(std::max(0, box->getGingerStepCount() - 1)); }
};

TEST_F(GingerbreadTest, ManClimbsOneRowAndThePieceAboveStepsDown) {
    // A red man at the bottom of a column of four.
    ASSERT_TRUE(buildSpecial(withSpareMove(pic({"YBG", "GYB", "BGY", "YrB"}))));
    Candy* man = piece(1, 0);
    Candy* above = piece(1, 1);
    EXPECT_TRUE(playerTurn()) << "a climb asks for a refill";
    EXPECT_EQ(piece(1, 1), man);
    EXPECT_EQ(piece(1, 0), above);
    EXPECT_EQ(scene->shadow, (std::vector<bool>{true}));
    // Half-way up the man is in the air above his old cell, squashed
    // from the feet.
    host->advance(0.2);
    const float feet = box->convertToPosition(1, 0).y - man->getContentSize().height / 2;
    EXPECT_GT(man->getPosition().y, feet + 10);
    EXPECT_EQ(man->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
    // The jump is over before the board tidies the pieces up.
    host->advance(0.45);
    EXPECT_EQ(man->getPosition(), box->convertToPosition(1, 1));
    EXPECT_EQ(man->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(man->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(man->getScaleY(), 1.0f);
    EXPECT_EQ(above->getPosition(), box->convertToPosition(1, 0));
    ASSERT_TRUE(settleTurn(true));
    // One row per move, however free the column above.
    EXPECT_EQ(piece(1, 1), man);
    EXPECT_EQ(piece(1, 0), above);
    EXPECT_EQ(boardFault(), "");
}

TEST_F(GingerbreadTest, ManStaysWhereTheCellAboveOrItsOwnCellIsBlocked) {
    struct Case {
        const char* what;
        Picture picture;
    };
    const Case cases[] = {
        {"ice above", pic({"YBG", "GYB", "BrY"}, {}, {"...", ".i.", "..."})},
        {"cage above", pic({"YBG", "GYB", "BrY"}, {}, {"...", ".c.", "..."})},
        {"ice on its own cell", pic({"YBG", "GYB", "BrY"}, {}, {"...", "...", ".i."})},
        {"hole above", pic({"YBG", "G.B", "BrY"}, {"...", ".#.", "..."})},
        {"empty cell above", pic({"YBG", "G.B", "BrY"})},
        {"another man above", pic({"Y.G", "GbB", "BrY"}, {"...", "...", "..."}, {".s.", "...", "..."})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(buildSpecial(c.picture));
        Candy* man = piece(1, 0);
        EXPECT_FALSE(special->checkGingerbreadClimb() > 0);
        EXPECT_EQ(piece(1, 0), man);
        EXPECT_EQ(man->getCandyType(), CandyGingerbread);
        box->removeFromParent();
    }
}

TEST_F(GingerbreadTest, ManNeverClimbsOutOfAPortalExit) {
    // The portal's exit at the bottom of the middle column.
    ASSERT_TRUE(buildSpecial(pic({"YBG", "GYB", "BrY"}, {".I.", "...", ".O."})));
    EXPECT_EQ(special->checkGingerbreadClimb(), 0.0f);
    EXPECT_EQ(kindAt(1, 0), CandyGingerbread);
}

TEST_F(GingerbreadTest, ManOnTheTopCellOfItsColumnEscapesAndTheLevelIsLost) {
    // The middle column's top cell is the second row: a hole stands above it.
    ASSERT_TRUE(buildSpecial(pic({"Y.G", "GbB", "BYr"}, {".#.", "...", "..."})));
    EXPECT_TRUE(special->isTopTile(at(1, 1)));
    EXPECT_FALSE(special->isTopTile(at(2, 1)));
    EXPECT_TRUE(special->isTopTile(at(2, 2)));
    Candy* man = piece(1, 1);
    EXPECT_TRUE(playerTurn());
    EXPECT_EQ(box->getGameState(), GameStateSpecialFail);
    EXPECT_EQ(box->getFailType(), FailGingerbread);
    // The dialog may wait for the effect to play.
    host->advance(kEndingWait);
    EXPECT_EQ(scene->endings, (std::vector<std::string>{"failed 2"}));
    EXPECT_FALSE(man->isVisible());
    EXPECT_EQ(effectPieces(CandyGingerbread), 1);
    EXPECT_EQ(kindAt(2, 0), CandyGingerbread) << "the level ended before anybody climbed";
}

TEST_F(GingerbreadTest, AirAboveDoesNotCountAsTheTop) {
    ASSERT_TRUE(buildSpecial(pic({"Y.G", "GbB", "BYr"}, {".~.", "...", "..."})));
    EXPECT_TRUE(special->isTopTile(at(1, 1)));
    EXPECT_FALSE(special->isTopTile(at(1, 2)));
    EXPECT_FALSE(special->isTopTile(nullptr));
}

TEST_F(GingerbreadTest, WithoutATargetANewManComesEveryFiveMovesWhileStartCellsAreFree) {
    // Two start cells under stone, so the men made there stay.
    Picture p = pic({"YBY", "GRG", "BYB"}, {}, {"...", "s.s", "..."});
    p.extra["gingerStart"] = startCells({{0, 0}, {2, 0}});
    ASSERT_TRUE(buildSpecial(p));
    ASSERT_TRUE(box->getHasGingerbread());
    std::vector<int> men;
    for (int move = 1; move <= 16; ++move) {
        countMove();
        EXPECT_FALSE(playerTurn());
        ASSERT_TRUE(settle());
        men.push_back(special->getGingerbreadInBox());
    }
    EXPECT_EQ(men, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(kindAt(0, 0), CandyGingerbread);
    EXPECT_EQ(kindAt(2, 0), CandyGingerbread);
    EXPECT_EQ(box->getGingerStepCount(), 4) << "a full board still restarts the count";
}

TEST_F(GingerbreadTest, AnUnmetTargetBringsEveryMissingManAtOnce) {
    Picture p = pic({"YBY", "GRG", "BAB"}, {}, {"...", "s.s", "..."});
    p.extra["gingerStart"] = startCells({{0, 0}, {1, 0}, {2, 0}});
    p.extra["levelTarget"] = R"([{"kind":1,"type":9,"num":3,"order":0}])";
    ASSERT_TRUE(buildSpecial(p));
    addTarget(KindTreat, CandyGingerbread, 3);
    ASSERT_TRUE(box->getHasGingerbreadTarget());
    EXPECT_GT(special->genGingerBread(), 0.0f);
    EXPECT_EQ(special->getGingerbreadInBox(), 3);
    // A piece cleared by matches next to it is owed back to the board.
    EXPECT_EQ(box->getRespawnQueue(), (std::vector<int>{CandyAdjacentClear}));
    // Each took a colour that makes no line with its neighbours.
    for (int x = 0; x < 3; ++x)
        EXPECT_TRUE(box->isColorGoodForTile(piece(x, 0)->getColorType(), at(x, 0)));
    // Nothing is missing: nothing to make, nothing to wait for.
    EXPECT_EQ(special->genGingerBread(), 0.0f);
}

TEST_F(GingerbreadTest, OnceTheTargetIsMetMenComeBackOnlyEveryFiveMoves) {
    Picture p = pic({"YBY", "GRG", "BYB"}, {}, {"...", "s.s", "..."});
    p.extra["gingerStart"] = startCells({{0, 0}, {2, 0}});
    p.extra["levelTarget"] = R"([{"kind":1,"type":9,"num":2,"order":0}])";
    ASSERT_TRUE(buildSpecial(p));
    addTarget(KindTreat, CandyGingerbread, 2);
    DataManager::getInstance()->getLevelGather().push_back(
        engine::ValueMap{{"order", 0}, {"kind", int(KindTreat)}, {"type", int(CandyGingerbread)}, {"num", 2}});
    box->setGingerStepCount(0);
    EXPECT_EQ(special->genGingerBread(), 0.0f);
    EXPECT_TRUE(special->getGingerCollected());
    EXPECT_EQ(box->getGingerStepCount(), 5) << "the count starts again when the target is met";
    EXPECT_EQ(special->getGingerbreadInBox(), 0);
    for (int move = 0; move < 5; ++move)
        countMove();
    EXPECT_GT(special->genGingerBread(), 0.0f);
    EXPECT_EQ(special->getGingerbreadInBox(), 1) << "one at a time once the target is met";
}

TEST_F(GingerbreadTest, ClimbFirstThenAStartCellGetsItsManAtTheNextSettleCheck) {
    Picture p = pic({"YBG", "GYB", "BGY", "YRB"});
    p.extra["gingerStart"] = startCells({{1, 0}, {2, 0}});
    ASSERT_TRUE(buildSpecial(p));
    box->setGingerStepCount(0);
    // A man stands on a start cell and climbs away this move.
    piece(1, 0)->changeToGingerBread(ColorRed);
    Candy* climber = piece(1, 0);
    EXPECT_TRUE(playerTurn());
    EXPECT_TRUE(special->getGingerGenPending());
    EXPECT_EQ(piece(1, 1), climber);
    EXPECT_EQ(special->getGingerbreadInBox(), 1) << "no new man before the refill has settled";
    ASSERT_TRUE(settleTurn(true));
    EXPECT_FALSE(special->getGingerGenPending());
    EXPECT_EQ(special->getGingerbreadInBox(), 2);
    EXPECT_TRUE(kindAt(1, 0) == CandyGingerbread || kindAt(2, 0) == CandyGingerbread);
    EXPECT_EQ(piece(1, 1), climber);
    EXPECT_EQ(box->getGingerStepCount(), 5);
    EXPECT_EQ(boardFault(), "");
}

TEST_F(GingerbreadTest, ClearingAManIsAnnouncedAndTheClearingPassWaitsForIt) {
    // The swap lines the red man up with two reds.
    ASSERT_TRUE(buildSpecial(withSpareMove(pic({"GYRB", "RrBY"}))));
    ASSERT_TRUE(playMove(at(2, 0), at(2, 1)));
    EXPECT_EQ(eventsNamed("GingerbreadCleared").size(), 1u);
    EXPECT_EQ(eventsNamed("GingerbreadCleared")[0].get("GingerBreadCleared"), "1");
    EXPECT_EQ(countKind(CandyGingerbread), 0);
    EXPECT_FALSE(box->getGingerbreadCleared()) << "the clearing pass used the notice up";
}

} // namespace
