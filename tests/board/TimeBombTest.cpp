// Time bombs: armed at the first move after they arrive, counted down once
// per player move, and the level lost when one runs out.
#include "SpecialFixture.h"

namespace {

class TimeBombTest : public SpecialFixture {
protected:
    // A red time bomb at (1, 0) among treats that make no line.
    Box* buildBomb(int movesLeft) {
        Picture p = pic({"YBG", "GTB"});
        p.extra["timeBombStep"] = "[" + std::to_string(movesLeft) + ",5]";
        return buildSpecial(p);
    }
};

TEST_F(TimeBombTest, ArmedBombCountsDownAndOnlyTheLastMoveEndsTheLevel) {
    struct Case {
        int before;
        int after;
        bool lost;
    };
    for (const Case& c : {Case{3, 2, false}, Case{2, 1, false}, Case{1, 0, true}, Case{0, 0, false}}) {
        SCOPED_TRACE(c.before);
        ASSERT_TRUE(buildBomb(c.before));
        Candy* bomb = piece(1, 0);
        ASSERT_TRUE(bomb->getShouldGenTime()) << "bombs on the board at the start are armed";

        EXPECT_EQ(playerTurn(), c.lost);
        EXPECT_EQ(bomb->getLeftTime(), c.after);
        EXPECT_EQ(box->getGameState() == GameStateSpecialFail, c.lost);
        if (c.lost) {
            EXPECT_EQ(box->getFailType(), FailTimeBomb);
            EXPECT_FALSE(bomb->isVisible()) << "the effect takes the bomb's place";
            EXPECT_EQ(effectPieces(CandyTimeBomb), 1);
            // The dialog may wait for the effect to play.
            host->advance(kEndingWait);
            EXPECT_EQ(scene->endings, (std::vector<std::string>{"failed 1"}));
        } else {
            EXPECT_TRUE(scene->endings.empty());
            // An armed bomb holds the player back half a second.
            EXPECT_TRUE(box->getIsLocked());
            host->advance(0.45);
            EXPECT_TRUE(box->getIsLocked());
            host->advance(0.1);
            EXPECT_FALSE(box->getIsLocked());
        }
        scene->endings.clear();
        box->removeFromParent();
    }
}

TEST_F(TimeBombTest, CountRunsOnlyOnTheSettleCheckThatEndsAPlayersMove) {
    ASSERT_TRUE(buildBomb(4));
    EXPECT_FALSE(special->checkSpecialAction()) << "a cascade's settle check";
    EXPECT_EQ(piece(1, 0)->getLeftTime(), 4);
    EXPECT_FALSE(box->getIsLocked()) << "nothing acted, nothing to wait for";
    playerTurn();
    EXPECT_EQ(piece(1, 0)->getLeftTime(), 3);
    EXPECT_FALSE(box->getPlayerMove()) << "the move is used up";
    ASSERT_TRUE(settle());
    special->checkSpecialAction();
    EXPECT_EQ(piece(1, 0)->getLeftTime(), 3);
}

TEST_F(TimeBombTest, NewcomerIsArmedByItsFirstMoveAndCountsFromTheNext) {
    ASSERT_TRUE(buildBomb(1));
    Candy* bomb = piece(1, 0);
    // As a bomb that has just dropped in.
    bomb->setShouldGenTime(false);
    EXPECT_FALSE(playerTurn());
    EXPECT_TRUE(bomb->getShouldGenTime());
    EXPECT_EQ(bomb->getLeftTime(), 1);
    EXPECT_EQ(box->getGameState(), GameStatePlaying);
    EXPECT_FALSE(box->getIsLocked()) << "no armed bomb stood on the board";
    EXPECT_TRUE(playerTurn());
    EXPECT_EQ(box->getGameState(), GameStateSpecialFail);
}

TEST_F(TimeBombTest, TwoBombsRunningOutTogetherExplodeOnceAndBothCountDown) {
    Picture p = pic({"TGU", "GBY"});
    p.extra["timeBombStep"] = "[1,5]";
    ASSERT_TRUE(buildSpecial(p));
    Candy* red = piece(0, 1);
    Candy* yellow = piece(2, 1);
    EXPECT_TRUE(playerTurn());
    EXPECT_EQ(red->getLeftTime(), 0);
    EXPECT_EQ(yellow->getLeftTime(), 0);
    EXPECT_EQ(effectPieces(CandyTimeBomb), 1);
    EXPECT_FALSE(red->isVisible()) << "the first one in scan order goes off";
    EXPECT_TRUE(yellow->isVisible());
    // The dialog may wait for the effect to play.
    host->advance(kEndingWait);
    EXPECT_EQ(scene->endings, (std::vector<std::string>{"failed 1"}));
}

TEST_F(TimeBombTest, BombMatchedInTheMoveThatWouldEndItIsClearedFirst) {
    // Swapping the blue at (2, 0) with the red above it lines the red time
    // bomb up with two reds; no entrance, so nothing new drops in.
    Picture p = withSpareMove(pic({"GYRB", "RTBY"}));
    p.extra["timeBombStep"] = "[1,5]";
    ASSERT_TRUE(buildSpecial(p));
    ASSERT_TRUE(playMove(at(2, 0), at(2, 1)));
    EXPECT_EQ(countKind(CandyTimeBomb), 0);
    EXPECT_EQ(box->getGameState(), GameStatePlaying);
    EXPECT_TRUE(scene->endings.empty());
    EXPECT_EQ(effectPieces(CandyTimeBomb), 0);
    EXPECT_EQ(boardFault(), "");
}

} // namespace
