// Falling: straight falls, slides, air gaps, portals, exits and the lockstep
// playback of the queued paths.
#include "CycleFixture.h"
#include "support/CaseNames.h"

namespace {

// Checks where pieces come to rest and how their pictures get there. newRepair() moves the pieces
// between cells at once and queues their paths; the pictures follow only as the host's clock
// advances. Final places can therefore be read from the cells right after the refill, but screen
// positions need the playback to finish first.
class RepairTest : public CycleFixture {
protected:
    // The refill, then its playback until everything has landed.
    void repair() {
        box->newRepair();
        // A failed ASSERT in a helper leaves only the helper, so the calling test still runs its
        // own checks.
        ASSERT_TRUE(host->advanceUntil([this] { return box->checkIsAllFallEnd(); }, 10));
        host->advance(0.6);  // the landing bounce
    }
    void expectOnCentres() {
        for (const auto& tile : box->getContent())
            if (tile->hasPiece()) {
                // Compares the picture with the cell that owns it: a wrong path can leave the
                // cells right and the picture in the wrong place.
                EXPECT_EQ(tile->getCandy()->getPosition(), box->convertToPosition(tile->getX(), tile->getY()))
                    << "piece of (" << tile->getX() << "," << tile->getY() << ")";
            }
    }
};

TEST_F(RepairTest, WholeColumnFallsOneCellPerStepThenSlidesWhereNothingComesFromAbove) {
    ASSERT_TRUE(build({{"R.", "Y.", "..", "BG"}}));
    repair();
    // Red and yellow fell together; red then found its column firm and
    // slid down to the right, where nothing could come from above.
    EXPECT_EQ(picture(), (std::vector<std::string>{"..", "..", "YR", "BG"}));
    expectOnCentres();
    EXPECT_EQ(boardFault(), "");
}

struct AirCase {
    const char* name;
    CycleFixture::Picture board;
    std::vector<std::string> after;
};

// GoogleTest uses this to print the parameter by name; without it a failure would show the raw
// bytes of the struct.
void PrintTo(const AirCase& c, std::ostream* os) { *os << c.name; }

class AirGapTest : public RepairTest, public ::testing::WithParamInterface<AirCase> {};

TEST_P(AirGapTest, PieceCrossesAnAirGapOnlyWhenThereIsRoomBelow) {
    ASSERT_TRUE(build(GetParam().board));
    repair();
    EXPECT_EQ(picture(), GetParam().after);
    expectOnCentres();
}

// Air cells, marked ~, are passed through and never rested on. In RoomBelow red goes from y = 4
// through y = 3 to y = 2, and with two air cells it goes on to y = 1. In FullBelow green holds y =
// 2, so red stays put although the air cell under it is empty.
INSTANTIATE_TEST_SUITE_P(
    Gaps, AirGapTest,
    ::testing::Values(AirCase{"RoomBelow", {{"R", ".", ".", "Y", "B"}, {".", "~", ".", ".", "."}},
                              {".", ".", "R", "Y", "B"}},
                      AirCase{"FullBelow", {{"R", ".", "G", "Y", "B"}, {".", "~", ".", ".", "."}},
                              {"R", ".", "G", "Y", "B"}},
                      AirCase{"TwoAirCells", {{"R", ".", ".", ".", "B"}, {".", "~", "~", ".", "."}},
                              {".", ".", ".", "R", "B"}}),
    case_names::ByName());

TEST_F(RepairTest, PortalPassTakesOneStepAndLandsOnTheExit) {
    ASSERT_TRUE(build({{"R.", "Y.", "B."}, {"I#", ".#", ".O"}}));
    Candy* red = piece(0, 2);
    // Despite its name this call carries out the move: the cells have changed when it returns,
    // while the picture waits for fall().
    ASSERT_TRUE(box->checkCanFall(at(0, 2)));
    EXPECT_EQ(piece(1, 0), red);
    EXPECT_EQ(at(0, 2)->getItemType(), ItemNone);
    ASSERT_EQ(red->getFallActions().size(), 2u) << "a jump above the exit and one cell down";
    EXPECT_FLOAT_EQ(red->getFallDelay(), 0.1f);
    red->fall();
    host->advance(1.0);
    EXPECT_EQ(red->getPosition(), box->convertToPosition(1, 0));
}

TEST_F(RepairTest, BlockedEntranceColumnIsFilledBySlidesFromItsNeighbours) {
    // The ice covers the top of the middle column, its only entrance. The two cells below can fill
    // only from the sides, whose own entrances make up for what slides away.
    Picture p{{"R.B", "Y.G", "B.Y"}, {"EEE", "...", "..."}, {".i.", "...", "..."}};
    ASSERT_TRUE(build(p));
    repair();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            if (x == 1 && y == 2)
                EXPECT_EQ(at(x, y)->getItemType(), ItemNone) << "no piece enters under the ice";
            else
                EXPECT_TRUE(at(x, y)->hasPiece()) << x << "," << y;
    expectOnCentres();
    EXPECT_EQ(boardFault(), "");
}

TEST_F(RepairTest, NothingLeavesAnExitByFalling) {
    // Yellow stands on an exit with an empty cell below and must still not drop into it. No
    // entrance is marked, so nothing else could fill that cell.
    ASSERT_TRUE(build({{".", "D", "Y", "."}, {".", "X", "X", "."}}));
    repair();
    EXPECT_EQ(at(0, 2)->getItemType(), ItemDrop);
    EXPECT_EQ(kindAt(0, 1), CandyYellow);
    EXPECT_EQ(at(0, 0)->getItemType(), ItemNone);
}

TEST_F(RepairTest, NewPieceOfTheFourthStepWaitsThreeTenthsBeforeItMoves) {
    ASSERT_TRUE(build({{".", ".", ".", "."}, {"E", ".", ".", "."}}));
    const double start = host->elapsed();
    box->newRepair();
    // All four are in place at once; only the pictures still travel.
    for (int y = 0; y < 4; ++y)
        ASSERT_TRUE(at(0, y)->hasPiece());
    EXPECT_FALSE(box->checkIsAllFallEnd());
    Candy* first = piece(0, 0);
    Candy* last = piece(0, 3);
    // One cell above the top row. The bound used for the first piece, four cells above y = 0, is
    // the same height.
    const float lastStart = box->convertToPosition(0, 3).y + 69.69f;
    EXPECT_FLOAT_EQ(last->getPositionY(), lastStart);
    host->advance(0.1);
    EXPECT_LT(first->getPositionY(), box->convertToPosition(0, 0).y + 4 * 69.69f) << "the first moves after 0.05 s";
    host->advance(0.24);  // 0.34 s: 0.05 s squash + 0.3 s wait not over
    EXPECT_FLOAT_EQ(last->getPositionY(), lastStart);
    host->advance(0.06);  // 0.40 s: on its way
    // The one-pixel margin keeps rounding from passing as movement.
    EXPECT_LT(last->getPositionY(), lastStart - 1);
    EXPECT_GT(last->getPositionY(), box->convertToPosition(0, 3).y);
    ASSERT_TRUE(host->advanceUntil([this] { return box->checkIsAllFallEnd(); }, 2));
    EXPECT_NEAR(host->elapsed() - start, 0.05 + 0.4 + 0.15, 0.05) << "the last lands after its wait and one move";
}

TEST_F(RepairTest, RingOfPortalsStopsAtTheStepBound) {
    // The exit sits above its own entrance: a piece would turn forever.
    ASSERT_TRUE(build({{".", "R"}, {"O", "I"}}));
    box->newRepair();
    EXPECT_TRUE(engine::Log::contains("the refill stopped"));
    EXPECT_EQ(boardFault(), "");
}

} // namespace
