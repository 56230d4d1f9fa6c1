// The end-of-level bonus: moves left become bombs one by one and go off in
// batches, with the board refilled between batches.
#include "EndFixture.h"
#include "elements/BoxEffectPart.h"

namespace {

class BonusTest : public EndFixture {};

TEST_F(BonusTest, EachMoveLeftSendsAStarAndTurnsOneTreatIntoABombAfterItLands) {
    ASSERT_TRUE(buildWithEnd(plainBoard(8, 8)));
    scene->movesLeft = 10;
    box->setGameState(GameStateBonus);

    end->crazyMode(0);
    EXPECT_EQ(scene->movesLeft, 9);
    ASSERT_EQ(end->getBonusBatch().size(), 1u);
    engine::RefPtr<MyTile> first = end->getBonusBatch()[0];
    Candy* converted = first->getCandy();
    EXPECT_EQ(converted->getBombType(), BombNone) << "the star is still on its way";

    // One piece per 0.2 s.
    const std::vector<int> movesAt = {9, 8, 7, 6};
    for (size_t step = 0; step < movesAt.size(); ++step) {
        EXPECT_EQ(scene->movesLeft, movesAt[step]) << "step " << step;
        host->advance(0.2);
    }
    // 0.8 s: the fifth piece fills the batch (5 + 5 moves left > 7).
    EXPECT_EQ(scene->movesLeft, 5);
    EXPECT_TRUE(end->getBonusBatch().empty()) << "the batch was handed to the sequence";
    host->advance(0.6);  // 1.4 s: every star has landed, nothing has gone off
    EXPECT_EQ(scene->movesLeft, 5) << "a full batch waits for its blasts";
    EXPECT_EQ(bonusConversions(), 5);
    EXPECT_EQ(bombsOnBoard(), 5);
    ASSERT_EQ(first->getCandy(), converted);
    const BombType bomb = converted->getBombType();
    EXPECT_TRUE(bomb == BombHorn || bomb == BombVert || bomb == BombRect) << int(bomb);
    EXPECT_TRUE(converted->getIsClearBySeq());
    EXPECT_FALSE(box->getClearBombPart()->isSequenceRunning());

    // 1 s after the batch was full (0.8 s) the bombs start going off, one
    // step at a time, so the board does not empty at once.
    host->advance(0.45);
    EXPECT_TRUE(box->getClearBombPart()->isSequenceRunning());
    EXPECT_GT(bombsOnBoard(), 0);
    EXPECT_LT(bombsOnBoard(), 5);
}

TEST_F(BonusTest, BatchesFollowTheMovesLeftAndTheBoardRefillsBetweenThem) {
    struct Case {
        int moves;
        std::vector<int> batches;
    };
    const Case cases[] = {
        {10, {5, 5}},
        {9, {5, 4}},
        {8, {4, 4}},  // four with exactly four left makes an even split
        {12, {5, 7}},
        {3, {3}},
        {0, {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(buildWithEnd(plainBoard(8, 8)));
        std::string fault;
        EXPECT_EQ(runBonus(c.moves, fault), c.batches) << c.moves << " moves";
        EXPECT_EQ(fault, "") << c.moves << " moves";
        EXPECT_EQ(scene->movesLeft, 0);
        EXPECT_EQ(box->getGameState(), GameStateSettling);
        EXPECT_EQ(bonusConversions(), c.moves);
        EXPECT_TRUE(box->getEffectPart()->getPersonsRan()) << "the characters run once the moves are used up";
        box->removeFromParent();
    }
}

TEST_F(BonusTest, OnlyPlainTreatsFreeOfHardObstaclesBecomeBonusBombs) {
    // Top row: a piece cleared by its neighbours, a mouse, a drop, a plain
    // treat. Bottom row: a gingerbread man, a bomb, a treat under a machine.
    Picture p;
    p.pieces = {"AMDG", "RYB."};
    p.locks = {"....", "..m."};
    ASSERT_TRUE(buildWithEnd(p));
    piece(0, 0)->changeToGingerBread(ColorRed);
    piece(1, 0)->changeToBomb(BombVert, true);
    ASSERT_TRUE(piece(2, 0)) << "the machine holds no piece";
    scene->movesLeft = 3;
    box->setGameState(GameStateBonus);

    end->crazyMode(0);
    ASSERT_EQ(end->getBonusBatch().size(), 1u);
    EXPECT_EQ(end->getBonusBatch()[0].get(), at(3, 1));
    // The next step finds nothing else: the moves left are dropped and the
    // single piece goes off on its own.
    host->advance(0.25);
    EXPECT_EQ(scene->movesLeft, 0);
    host->advance(0.3);
    EXPECT_EQ(bonusConversions(), 1);
    ASSERT_TRUE(piece(3, 1));
    EXPECT_NE(piece(3, 1)->getBombType(), BombNone);
    EXPECT_EQ(kindAt(0, 0), int(CandyGingerbread));
    EXPECT_EQ(piece(0, 0)->getBombType(), BombNone);
    EXPECT_EQ(piece(1, 0)->getBombType(), BombVert);
    EXPECT_EQ(piece(2, 0)->getBombType(), BombNone);
    EXPECT_EQ(kindAt(0, 1), int(CandyAdjacentClear));
    EXPECT_EQ(kindAt(1, 1), int(CandyMouse));
    EXPECT_EQ(piece(1, 1)->getBombType(), BombNone);
    // 0.4 s: no moves left, so the batch goes off 1 s later.
    host->advance(0.8);
    EXPECT_FALSE(box->getClearBombPart()->isSequenceRunning());
    host->advance(0.1);
    EXPECT_TRUE(box->getClearBombPart()->isSequenceRunning());
}

TEST_F(BonusTest, TimedLevelsConvertNothingAndSettle) {
    for (const char* mode : {"2", "4"}) {
        ASSERT_TRUE(buildWithEnd(plainBoard(5, 5, mode)));
        scene->movesLeft = 6;
        box->setGameState(GameStateBonus);
        end->crazyMode(0);
        host->advance(2);
        EXPECT_EQ(scene->movesLeft, 6) << "mode " << mode;
        EXPECT_EQ(bonusConversions(), 0) << "mode " << mode;
        EXPECT_EQ(bombsOnBoard(), 0) << "mode " << mode;
        EXPECT_EQ(box->getGameState(), GameStateSettling) << "mode " << mode;
        box->removeFromParent();
    }
}

// The whole end of a won level through the board's own settle check: the
// bombs left, the crush-time banner, the bonus and the dialog. Runs once the
// board hands its end-of-level steps to its BoxEndPart.
class BonusThroughBoardTest : public CycleFixture {};

TEST_F(BonusThroughBoardTest, WonLevelWithMovesLeftEndsWithTheCompleteDialog) {
    Picture p;
    p.pieces = {"RYBGPK", "BGPKRY", "PKRYBG", "RYBGPK", "BGPKRY", "PKRYBG"};
    p.cells = {"EEEEEE", "......", "......", "......", "......", "......"};
    ASSERT_TRUE(build(p));
    DataManager::getInstance()->setTargetScore(LevelStatePassed, 1);
    box->setIsTargetComplete(true);
    scene->movesLeft = 6;
    box->setGameState(GameStateLastMove);
    box->haveMore();

    ASSERT_TRUE(host->advanceUntil([&] { return !scene->endings.empty(); }, 120));
    EXPECT_EQ(scene->endings, std::vector<std::string>{"complete"});
    EXPECT_EQ(scene->movesLeft, 0);
    int conversions = 0;
    for (const BoardEvent& e : eventsNamed("ScoreChanged"))
        conversions += e.get("score") == "300";
    EXPECT_EQ(conversions, 6);
    EXPECT_EQ(scene->praiseStopped, 1);
    EXPECT_EQ(box->getGameState(), GameStateOver);
}
} // namespace
