// Finding lines: after a swap (only through the moved pieces) and across the
// whole board after a cascade.
#include "MatchFixture.h"
#include "support/CaseNames.h"

namespace {

struct SwapCase {
    const char* name;
    std::vector<std::string> rows;  // before the swap, top row first
    int ax, ay, bx, by;
    SwapVerdict verdict;
    BombType bomb;  // the one bomb queued, BombNone for none
    int bombX, bombY;
    size_t cleared;
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class SwapMatchTest : public MatchFixture, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwapMatchTest, FindsTheLinesThroughTheMovedPieces) {
    const SwapCase& c = GetParam();
    ASSERT_NE(buildPicture(c.rows), nullptr);
    EXPECT_EQ(swap(c.ax, c.ay, c.bx, c.by), c.verdict);
    EXPECT_EQ(box->getReadyToRemoveTiles().size(), c.cleared);
    const auto& queue = analysis()->getGenBombQueue();
    if (c.bomb == BombNone) {
        EXPECT_TRUE(queue.empty());
        return;
    }
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].bombType, c.bomb);
    EXPECT_EQ(queue[0].tile.get(), at(c.bombX, c.bombY));
    EXPECT_TRUE(isReady(c.bombX, c.bombY));
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, SwapMatchTest,
    ::testing::Values(
        // The red dropped into the middle of R R _ R R.
        SwapCase{"FiveGivesColourBombAtMovedPiece", {"GGRGG", "RRYRR", "BYBYB"}, 2, 2, 2, 1, SwapMatched,
                 BombColor, 2, 1, 5},
        // A vertical swap completes a horizontal four: the bomb sweeps across it.
        SwapCase{"HorizontalFourGivesVertBomb", {"YBRGY", "RRBRG", "GYGBY"}, 2, 2, 2, 1, SwapMatched, BombVert, 2,
                 1, 4},
        SwapCase{"VerticalFourGivesHornBomb", {"GRB", "RYG", "BRY", "YRB"}, 0, 2, 1, 2, SwapMatched, BombHorn, 1, 2,
                 4},
        // Three along the swap meeting three across it at its end: an L.
        SwapCase{"LGivesRectBomb", {"GRBRR", "YGRBG", "BYRGY"}, 1, 2, 2, 2, SwapMatched, BombRect, 2, 2, 5},
        // The moved piece in the middle of the line across: only one arm of two.
        SwapCase{"TWithOneLongArmGivesBigXCross", {"YGRBG", "GRBRR", "BYRGY"}, 1, 1, 2, 1, SwapMatched,
                 BombBigXCross, 2, 1, 5},
        SwapCase{"ThreeAlongTheSwapHasNoBomb", {"RGRR", "YBGY"}, 0, 1, 1, 1, SwapMatched, BombNone, 0, 0, 3},
        SwapCase{"NoLineIsNoMatch", {"RGBY", "YBGR"}, 0, 1, 1, 1, SwapNoMatch, BombNone, 0, 0, 0}),
    case_names::ByName());

TEST_F(MatchFixture, SwapTellsTheCustomersWhichKindWasTaken) {
    ASSERT_NE(buildPicture({"GGRGG", "RRYRR", "BYBYB"}), nullptr);
    box->setReadyToEat(4);
    ASSERT_EQ(swap(2, 2, 2, 1), SwapMatched);
    EXPECT_EQ(box->getReadyToEat(), CandyRed);
}

TEST_F(MatchFixture, TwoSwappedBombsWithoutALineStillClear) {
    ASSERT_NE(buildPicture({"RGBY", "YBGR"}), nullptr);
    makeBomb(0, 0, BombHorn);
    makeBomb(1, 0, BombVert);
    ASSERT_EQ(swap(0, 0, 1, 0), SwapMatched);
    // The pieces were exchanged: the Vert is now first, the Horn second.
    EXPECT_EQ(bombAt(0, 0), BombNone);
    EXPECT_EQ(bombAt(1, 0), BombCross);
    EXPECT_EQ(box->getReadyToRemoveTiles(), TileSet({at(1, 0)}));
}

TEST_F(MatchFixture, ScanFindsTwoRunsSideBySideInOneRow) {
    ASSERT_NE(buildPicture({"YBYBYB", "RRRGGG"}), nullptr);
    scan();
    EXPECT_EQ(box->getReadyToRemoveTiles().size(), 6u);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(at(x, 0)->getYMatch(), 3) << x;
        EXPECT_EQ(at(x, 0)->getXMatch(), 0) << x;
    }
}

TEST_F(MatchFixture, ScanWritesColumnRunsAsXMatch) {
    ASSERT_NE(buildPicture({"YB", "RB", "RY", "RB", "RY"}), nullptr);
    scan();
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(at(0, y)->getXMatch(), 4) << y;
    EXPECT_EQ(at(0, 4)->getXMatch(), 0);
    EXPECT_EQ(box->getReadyToRemoveTiles().size(), 4u);
}

TEST_F(MatchFixture, AMouseSplitsARun) {
    ASSERT_NE(buildPicture({"YBYBYBY", "RRMRRGG"}), nullptr);
    scan();
    EXPECT_TRUE(box->getReadyToRemoveTiles().empty());

    ASSERT_NE(buildPicture({"YBYBYBY", "RRRMRRR"}), nullptr);
    scan();
    EXPECT_EQ(box->getReadyToRemoveTiles().size(), 6u);
    EXPECT_FALSE(isReady(3, 0));
    // It never matches but stands next to the lines.
    EXPECT_TRUE(isAffected(3, 0));
}

TEST_F(MatchFixture, MatchHitsItsNeighboursExceptHolesIceOfAnotherColourAndAroundObstacles) {
    ASSERT_NE(buildPicture({"..#Y", "RRRB", "YBYG"}, {"rg..", "..c.", "...."}), nullptr);
    scan();
    EXPECT_EQ(box->getReadyToRemoveTiles().size(), 3u);
    EXPECT_TRUE(isAffected(0, 2)) << "red ice over a red match cracks";
    EXPECT_FALSE(isAffected(1, 2)) << "green ice over a red match holds";
    EXPECT_FALSE(isAffected(2, 2)) << "a hole is no neighbour";
    EXPECT_TRUE(isAffected(0, 0));
    EXPECT_TRUE(isAffected(1, 0));
    // The caged red is matched but hits nothing around it.
    EXPECT_FALSE(isAffected(2, 0));
    EXPECT_FALSE(isAffected(3, 1));
}

TEST_F(MatchFixture, ColourlessPiecesNeverLineUp) {
    ASSERT_NE(buildPicture({"AAA", "DDD", "MMM"}), nullptr);
    scan();
    EXPECT_TRUE(box->getReadyToRemoveTiles().empty());
    EXPECT_FALSE(analysis()->checkIsRectBomb(at(0, 0)));
}

} // namespace
