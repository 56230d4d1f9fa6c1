// Choosing the bombs of the runs a board-wide scan found, and making them.
#include "MatchFixture.h"
#include "platform/RecordingAudioBackend.h"
#include "support/CaseNames.h"

namespace {

// One bomb the scan should queue. x counts from the left and y from the bottom, so the last string
// of a picture is row 0.
struct Formed {
    BombType bomb;
    int x, y;
};

// `rows` and `locks` are drawn top row first and share one layout, with `c` marking a caged cell;
// empty `locks` means no cages. `expected` follows the order of the queue, since the test compares
// entry by entry.
struct FormCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::string> locks;
    std::vector<Formed> expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
// messages instead of the raw bytes.
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class BombChoiceTest : public MatchFixture, public ::testing::WithParamInterface<FormCase> {};

TEST_P(BombChoiceTest, OneBombPerShapeInItsPlace) {
    const FormCase& c = GetParam();
    ASSERT_NE(buildPicture(c.rows, c.locks), nullptr);
    scan();
    analysis()->checkAndGenBomb();
    const auto& queue = analysis()->getGenBombQueue();
    // Has to stop the test on a mismatch, because the loop indexes both lists with the same `i`.
    ASSERT_EQ(queue.size(), c.expected.size());
    for (size_t i = 0; i < queue.size(); ++i) {
        EXPECT_EQ(queue[i].bombType, c.expected[i].bomb) << i;
        EXPECT_EQ(queue[i].tile.get(), at(c.expected[i].x, c.expected[i].y)) << i;
    }
}

// A straight run puts its bomb at length / 2 from its start: 5 gives x = 2, 6 gives 3, 4 gives 2.
// A cage there moves it one cell back, as from 2 to 1. A horizontal four makes BombVert and a
// vertical four BombHorn.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BombChoiceTest,
    ::testing::Values(
        FormCase{"FiveInTheMiddle", {"YBYBY", "RRRRR"}, {}, {{BombColor, 2, 0}}},
        FormCase{"SixPastTheMiddle", {"YBYBYB", "RRRRRR"}, {}, {{BombColor, 3, 0}}},
        // The middle cell is caged: the bomb steps back toward the start.
        FormCase{"FiveWithCagedMiddle", {"YBYBY", "RRRRR"}, {".....", "..c.."}, {{BombColor, 1, 0}}},
        FormCase{"HorizontalFour", {"YBYB", "RRRR"}, {}, {{BombVert, 2, 0}}},
        FormCase{"FourWithBlockedThirdCell", {"YBYB", "RRRR"}, {"....", "..c."}, {{BombVert, 1, 0}}},
        FormCase{"VerticalFour", {"RB", "RY", "RB", "RY"}, {}, {{BombHorn, 0, 2}}},
        FormCase{"LGivesRectAtTheCorner", {"RBY", "RYB", "RRR"}, {}, {{BombRect, 0, 0}}},
        FormCase{"PlusGivesBigXCrossAtTheCentre", {"YRB", "RRR", "BRY"}, {}, {{BombBigXCross, 1, 1}}},
        FormCase{"CagedCrossingMovesLeft", {"YRB", "RRR", "BRY"}, {"...", ".c.", "..."}, {{BombBigXCross, 0, 1}}},
        // A five with a three hanging from its middle makes one colour bomb.
        FormCase{"FiveWithAStemIsOneColourBomb", {"RRRRR", "BYRYB", "YBRBY"}, {}, {{BombColor, 2, 2}}},
        FormCase{"ThreeMakesNothing", {"YBY", "RRR"}, {}, {}}),
    case_names::ByName());

TEST_F(MatchFixture, ChosenBombZeroesItsRuns) {
    ASSERT_NE(buildPicture({"RBY", "RYB", "RRR"}), nullptr);
    scan();
    // The corner belongs to both the bottom row and the left column, so it carries a count of 3 in
    // each direction.
    ASSERT_EQ(at(0, 0)->getXMatch(), 3);
    ASSERT_EQ(at(0, 0)->getYMatch(), 3);
    analysis()->clearMatchedValueAtTile(at(0, 0));
    for (const auto& tile : box->getContent()) {
        EXPECT_EQ(tile->getXMatch(), 0) << tile->getX() << "," << tile->getY();
        EXPECT_EQ(tile->getYMatch(), 0) << tile->getX() << "," << tile->getY();
    }
}

TEST_F(MatchFixture, QueuedBombsAppearOnTheirCellsAndTheQueueEmpties) {
    // The two queued cells differ on purpose: (0, 1) holds a treat, while the `.` at (1, 0) holds
    // no piece.
    ASSERT_NE(buildPicture({"RBY", "Y.B"}), nullptr);
    Candy* old = treat(0, 1);
    analysis()->addReadyToGenBomb(at(0, 1), BombRect, ColorBlue);
    analysis()->addReadyToGenBomb(at(1, 0), BombColor, ColorGreen);
    EXPECT_FLOAT_EQ(analysis()->getAddGenBombDelay(), 0.35f);
    // Drops earlier sounds so that the count below covers only this batch.
    host->audio().clear();
    analysis()->addGenBomb();

    EXPECT_TRUE(analysis()->getGenBombQueue().empty());
    EXPECT_FLOAT_EQ(analysis()->getAddGenBombDelay(), 0.0f);
    // The treat still standing there was cleared first (and scored).
    EXPECT_NE(treat(0, 1), old);
    EXPECT_EQ(bombAt(0, 1), BombRect);
    EXPECT_EQ(treat(0, 1)->getColorType(), ColorBlue);
    EXPECT_EQ(treat(0, 1)->getUpdateBomb(), BombRect);
    EXPECT_EQ(bombAt(1, 0), BombColor);
    // The colour bomb does not keep the green it was queued with, whereas the BombRect above keeps
    // its blue.
    EXPECT_EQ(treat(1, 0)->getColorType(), ColorNone);
    EXPECT_GT(totalScore(), 0);
    EXPECT_EQ(effectCount("bomb_create.mp3"), 1) << "one sound per batch";
    // The pulse ends back at full size and the flash goes away.
    host->advance(0.5);
    EXPECT_FLOAT_EQ(treat(0, 1)->getScale(), 1.0f);
    // The fake scene is its own box layer, so effects the board adds to that layer are among its
    // children.
    for (engine::Node* child : scene->getChildren())
        EXPECT_NE(child->getName(), "gen_bomb_effect");
}

TEST_F(MatchFixture, BombFormedUnderACageLeavesNoOldPieceBehind) {
    ASSERT_NE(buildPicture({"RBY", "YGB"}, {"c..", "..."}), nullptr);
    // Holds a reference so the old treat can still be asked for its parent after the board has let
    // go of it.
    engine::RefPtr<Candy> old(treat(0, 1));
    analysis()->addReadyToGenBomb(at(0, 1), BombHorn, ColorRed);
    analysis()->addGenBomb();
    EXPECT_EQ(at(0, 1)->getObstructType(), ObstructNone) << "the cage took the hit";
    EXPECT_EQ(bombAt(0, 1), BombHorn);
    host->advance(0.3);
    EXPECT_EQ(old->getParent(), nullptr);
}

} // namespace
