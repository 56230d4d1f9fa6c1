// The move cycle: the lock, the swap, the chain of timed steps, the points
// of cascades and the settle check's state machine.
#include "CycleFixture.h"
#include "support/CaseNames.h"

namespace {

class CycleTest : public CycleFixture {};

TEST_F(CycleTest, CountedLocksFreeTheBoardOnlyWhenTheLastIsReleased) {
    ASSERT_TRUE(build({{"RYB", "YBR"}}));
    box->newLock("a");
    box->newLock("b");
    box->newUnlock("a");
    EXPECT_TRUE(box->getIsLocked());
    box->newUnlock("b");
    EXPECT_FALSE(box->getIsLocked());
    // One unlock too many is repaired, not carried into the next lock.
    box->newUnlock("b");
    EXPECT_EQ(box->getLockCount(), 0);
    box->newLock("c");
    box->newUnlock("c");
    EXPECT_FALSE(box->getIsLocked());
}

TEST_F(CycleTest, SwapThatClearsNothingIsSwappedBackAndCostsNoMove) {
    ASSERT_TRUE(build({{"RYB", "YBR", "RYB"}}));
    const std::vector<std::string> before = picture();
    EXPECT_FALSE(box->trySwap(at(0, 0), at(1, 0)));
    EXPECT_EQ(picture(), before);
    EXPECT_FALSE(box->getIsLocked());
    EXPECT_TRUE(scene->acceptedSwaps.empty());
    EXPECT_TRUE(pointsScored().empty());
    // The swapped-back pieces stand on their own cells.
    EXPECT_EQ(piece(0, 0)->getPosition(), box->convertToPosition(0, 0));
}

TEST_F(CycleTest, SwapIsRefusedWhileBusyOrBetweenCellsThatAreNoNeighbours) {
    ASSERT_TRUE(build({{"RRBR", "YBYB"}}));
    EXPECT_FALSE(box->trySwap(at(0, 1), at(2, 1))) << "not neighbours";
    box->lock();
    EXPECT_FALSE(box->trySwap(at(2, 1), at(3, 1))) << "busy";
    box->unlock();
    EXPECT_TRUE(box->trySwap(at(2, 1), at(3, 1)));
    EXPECT_TRUE(box->getIsLocked());
    ASSERT_EQ(scene->acceptedSwaps.size(), 1u);
    EXPECT_EQ(scene->acceptedSwaps[0], CandyRed);
    ASSERT_TRUE(settle());
}

// Column 0 holds red, red, green, purple from the bottom; the swap brings a
// third red in, and the purple falls onto the bottom row next to two more
// purples: a cascade. Behind a column of holes the right part keeps a move
// for after the cascade, so the board ends playable.
const CycleFixture::Picture kCascade{{"PBY.YGB", "GRB.GBY", "RYG.BYR", "RPP.RRG"},
                                     {"...#...", "...#...", "...#...", "...#..."}};

TEST_F(CycleTest, SwapTreatsScoreTenAndTheCascadeThirtyEach) {
    ASSERT_TRUE(build(kCascade));
    ASSERT_TRUE(box->trySwap(at(0, 2), at(1, 2)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(pointsScored(), (std::vector<int>{10, 10, 10, 30, 30, 30}));
    // Three settle checks: after the swap, after the cascade, the last.
    EXPECT_EQ(DataManager::getInstance()->getRoundNum(), 3);
    ASSERT_EQ(scene->praise.size(), 1u);
    EXPECT_EQ(scene->praise[0], 2) << "the swap and one cascade";
    EXPECT_EQ(box->getComboCount(), 1);
    EXPECT_EQ(boardFault(), "");
    // The shadow shows for every clearing pass and goes when all has landed.
    EXPECT_EQ(scene->shadow, (std::vector<bool>{true, false, true, false}));
}

TEST_F(CycleTest, MovesRunningOutMidCascadeLetTheCascadeFinishFirst) {
    ASSERT_TRUE(build(kCascade));
    ASSERT_TRUE(box->trySwap(at(0, 2), at(1, 2)));
    // The screen counts the last move while the swap's treats are cleared.
    box->setGameState(GameStateLastMove);
    host->advance(30);
    EXPECT_EQ(pointsScored(), (std::vector<int>{10, 10, 10, 30, 30, 30}));
    EXPECT_EQ(scene->endings, std::vector<std::string>{"outOfMoves"});
    EXPECT_EQ(box->getGameState(), GameStateOver);
}

TEST_F(CycleTest, BoardStaysLockedUntilEverythingHasLandedAndThePiecesAreReset) {
    ASSERT_TRUE(build(kCascade));
    ASSERT_TRUE(box->trySwap(at(0, 2), at(1, 2)));
    double freeAt = -1;
    const double start = host->elapsed();
    host->advanceUntil(
        [&] {
            if (!box->getIsLocked() && freeAt < 0)
                freeAt = host->elapsed() - start;
            return freeAt >= 0;
        },
        10);
    // Two falls of at least 0.15 s each and the 0.75 s before the pieces
    // are put back.
    EXPECT_GT(freeAt, 1.0);
    EXPECT_TRUE(box->checkIsAllFallEnd());
    for (const auto& tile : box->getContent())
        if (tile->hasPiece()) {
            EXPECT_EQ(tile->getCandy()->getPosition(), box->convertToPosition(tile->getX(), tile->getY()));
            EXPECT_FLOAT_EQ(tile->getCandy()->getScale(), 1.0f);
        }
    EXPECT_TRUE(box->isTipsTimerRunning()) << "the idle hint timer runs again";
}

// The swap lines up three reds along the bottom row; the first stands under
// an obstacle and is also next to the middle one. Such a cell takes one hit
// for the move, as a caged treat does: the obstacle loses one layer and the
// treat under it stays. Behind the holes, a move for afterwards.
TEST_F(CycleTest, TreatUnderAnObstacleInALineTakesOneHitForTheMove) {
    struct Case {
        const char* name;
        char lock;
        ObstructType left;
        std::vector<int> points;
    } cases[] = {
        {"cage", 'c', ObstructNone, {90, 10, 10}},
        {"ice", 'i', ObstructNone, {10, 10}},
        {"red coloured ice", 'r', ObstructChocolate0, {100, 10, 10}},
        {"stone of two hits", 'S', ObstructStone0, {10, 10}},
        {"chocolate of two layers", 'h', ObstructChocolate0, {60, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bottom = std::string(1, c.lock) + "......";
        ASSERT_TRUE(build({{"GPG.YGB", "YBY.GBY", "BRB.BYR", "RYR.RRG"},
                           {"...#...", "...#...", "...#...", "...#..."},
                           {".......", ".......", ".......", bottom}}));
        Candy* underneath = piece(0, 0);
        ASSERT_NE(underneath, nullptr);
        ASSERT_TRUE(box->trySwap(at(1, 1), at(1, 0)));
        ASSERT_TRUE(settle());
        EXPECT_EQ(at(0, 0)->getObstructType(), c.left);
        EXPECT_EQ(piece(0, 0), underneath) << "the treat under the obstacle stays";
        EXPECT_EQ(pointsScored(), c.points);
        EXPECT_EQ(picture()[3], "RYB.RRG") << "the other two reds are gone";
        EXPECT_EQ(boardFault(), "");
    }
}

TEST_F(CycleTest, MouseNextToAMatchIsRemovedAfterTheNeighboursWereHit) {
    // The swap clears the bottom row's three reds; the mouse sits above the
    // middle one.
    ASSERT_TRUE(build({{"YBY", "BMB", "RYR", "GRB"}}));
    Candy* red = piece(0, 1);
    ASSERT_TRUE(box->trySwap(at(1, 1), at(1, 0)));
    EXPECT_EQ(at(1, 2)->getItemType(), ItemNone) << "the mouse goes at once";
    // The matched cells wait for the neighbours' 0.15 s.
    host->advance(0.1);
    EXPECT_EQ(piece(0, 1), red);
    host->advance(0.1);
    EXPECT_NE(piece(0, 1), red) << "cleared, and the blue above has fallen in";
    ASSERT_TRUE(settle());
    int mice = 0;
    for (const auto& tile : box->getContent())
        mice += tile->hasPiece() && tile->getCandy()->getCandyType() == CandyMouse;
    EXPECT_EQ(mice, 0);
    EXPECT_EQ(boardFault(), "");
}

TEST_F(CycleTest, DirtyTreatSpreadsItsDirtAndTheLineScoresNothing) {
    ASSERT_TRUE(build({{"BYB.BYR", "GRG.YGR", "RYR.RRG"}, {"...#...", "...#...", "...#..."}}));
    piece(0, 0)->setIsDirty(true);
    addTarget(KindTreat, CandyRed);
    ASSERT_TRUE(box->trySwap(at(1, 0), at(1, 1)));
    host->advance(0.3);
    EXPECT_TRUE(piece(2, 0)->getIsDirty()) << "the clean red turned dirty";
    EXPECT_NE(piece(2, 0), nullptr) << "and waits for the dirt to spread";
    ASSERT_TRUE(settle());
    EXPECT_TRUE(pointsScored().empty());
    EXPECT_TRUE(eventsNamed("CollectionSumChanged").empty());
}

TEST_F(CycleTest, DropThatFallsOntoAnExitLeavesAtTheNextSettleForFiveHundred) {
    // A vertical bomb sweeps column 1: the drop in it is untouched, falls
    // onto the exit below and leaves from there.
    ASSERT_TRUE(build({{"YBGR", "GRBY", "BDPY", "GYBP"}, {"....", "....", "....", ".X.."}}));
    piece(1, 3)->changeToBomb(BombVert, true);
    box->getReadyToRemoveTiles().insert(at(1, 3));
    box->clearTile();
    // The refill is worked out at once: the untouched drop is on the exit.
    EXPECT_EQ(at(1, 0)->getItemType(), ItemDrop);
    ASSERT_TRUE(settle());
    EXPECT_EQ(box->getDropsInBox(), 0) << "the drop fell onto the exit and left";
    const std::vector<int> points = pointsScored();
    EXPECT_NE(std::find(points.begin(), points.end(), 500), points.end());
    EXPECT_EQ(boardFault(), "");
}

// --- the settle check's state machine ------------------------------------------------

struct EndCase {
    const char* name;
    GameState start;
    bool complete;
    int movesLeft;
    int mode;
    FailType reason;
    GameState end;
    const char* ending;
    int praiseStopped;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class SettleStateTest : public CycleFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SettleStateTest, EndsWhereTheStateMachineLeads) {
    const EndCase& c = GetParam();
    Picture p{{"RYB", "YBR", "RYB"}};
    p.extra["gameModeName"] = std::to_string(c.mode);
    ASSERT_TRUE(build(p));
    scene->movesLeft = c.movesLeft;
    box->setIsTargetComplete(c.complete);
    box->setGameState(c.start);
    box->setFailType(c.reason);
    box->haveMore();
    // The bonus, the celebration and the dialogs' own delays included.
    host->advance(30);
    EXPECT_EQ(box->getGameState(), c.end);
    if (c.ending)
        EXPECT_EQ(scene->endings, std::vector<std::string>{c.ending});
    else
        EXPECT_TRUE(scene->endings.empty());
    EXPECT_EQ(scene->praiseStopped, c.praiseStopped);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SettleStateTest,
    ::testing::Values(
        EndCase{"PlayingGoesOn", GameStatePlaying, false, 5, 1, FailGeneral, GameStatePlaying, nullptr, 0},
        EndCase{"CompleteWithMovesRunsTheBonus", GameStatePlaying, true, 5, 1, FailGeneral, GameStateOver, "complete",
                1},
        EndCase{"CompleteWithoutMovesSkipsTheBonus", GameStatePlaying, true, 0, 1, FailGeneral, GameStateOver,
                "complete", 0},
        EndCase{"LastMoveWithoutTargetsOffersMoves", GameStateLastMove, false, 0, 1, FailGeneral, GameStateOver,
                "outOfMoves", 0},
        EndCase{"TimedModeFailsAtOnce", GameStateLastMove, false, 0, 2, FailGeneral, GameStateOver, "failed 0", 0},
        EndCase{"LastMoveWithTargetsMet", GameStateLastMove, true, 0, 1, FailGeneral, GameStateOver, "complete", 0},
        EndCase{"SpecialFailKeepsItsReason", GameStateSpecialFail, false, 3, 1, FailTimeBomb, GameStateSpecialFail,
                "failed 1", 0}),
    case_names::ByName());

TEST_F(CycleTest, BombsLeftAtTheEndGoOffBeforeTheResult) {
    ASSERT_TRUE(build({{"RYB", "YBR", "RYB"}}));
    piece(1, 1)->changeToBomb(BombRect, true);
    box->setIsTargetComplete(true);
    box->haveMore();
    host->advance(0.4);
    EXPECT_EQ(box->getGameState(), GameStatePlaying) << "the bombs go 0.5 s after the settle";
    host->advance(30);
    for (const auto& tile : box->getContent())
        EXPECT_FALSE(tile->hasPiece() && tile->getCandy()->getBombType() != BombNone);
    EXPECT_EQ(box->getGameState(), GameStateOver);
    EXPECT_EQ(scene->endings, std::vector<std::string>{"complete"});
}

} // namespace
