// What each bomb clears, the hit rule its walk applies, colour bombs in the
// clearing pass and the one-by-one sequence.
#include <algorithm>

#include "board/MatchFixture.h"
#include "support/CaseNames.h"

namespace {

// A board with no line anywhere: each row steps through the six colours,
// each row two colours further on.
std::vector<std::string> noLines(int w, int h) {
    // Row r starts 2 * r colours along, so a 7-wide board begins RYBGPKR, BGPKRYB, PKRYBGP and
    // then repeats. Neighbours in a row are one colour apart and neighbours in a column two, so no
    // two touching cells match and no line can muddle the counts of what a bomb cleared.
    const std::string kinds = "RYBGPK";
    std::vector<std::string> rows;
    for (int r = 0; r < h; ++r) {
        std::string row;
        for (int x = 0; x < w; ++x)
            row += kinds[size_t(x + 2 * r) % kinds.size()];
        rows.push_back(row);
    }
    return rows;
}

struct PatternCase {
    const char* name;
    BombType bomb;
    int cleared;  // cells emptied by the bomb at the centre of a 7 x 7 board
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// messages instead of the struct's raw bytes.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

class BombPatternTest : public MatchFixture, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(BombPatternTest, ClearsItsShapeAndRecordsEveryCellOnce) {
    const PatternCase& c = GetParam();
    ASSERT_NE(buildPicture(noLines(7, 7)), nullptr);
    makeBomb(3, 3, c.bomb);
    bombs()->clearBombByType(at(3, 3));
    EXPECT_EQ(emptyCells(), c.cleared);
    // The first count looks at holes on the board, this one at records. Equal numbers show that a
    // cell where two arms of a shape meet, such as the centre of a cross, is not recorded twice.
    EXPECT_EQ(int(bombs()->getBombedTiles().size()), c.cleared);
    EXPECT_EQ(bombs()->getBombedTiles().front(), at(3, 3)) << "the bomb's own cell comes first";
    EXPECT_TRUE(box->getReadyToRemoveTiles().empty());
}

// The counts follow from the centre of a 7 x 7 board: a full line is 7, a row with a column is 7 +
// 7 - 1 = 13, and the diamond of the Rect is 1 + 3 + 5 + 3 + 1 = 13. BombXCross has a test of its
// own because it empties nothing.
INSTANTIATE_TEST_SUITE_P(Kinds, BombPatternTest,
                         ::testing::Values(PatternCase{"Horn", BombHorn, 7}, PatternCase{"Vert", BombVert, 7},
                                           PatternCase{"Rect", BombRect, 13},
                                           PatternCase{"BigRect", BombBigRect, 25},
                                           PatternCase{"Cross", BombCross, 13},
                                           PatternCase{"BigCross", BombBigCross, 33},
                                           PatternCase{"BigXCross", BombBigXCross, 13},
                                           PatternCase{"DoubleCross", BombDoubleCross, 25},
                                           PatternCase{"SuperXCross", BombSuperXCross, 33}),
                         case_names::ByName());

TEST_F(MatchFixture, RectInACornerClearsTheSixCellsOnTheBoard) {
    ASSERT_NE(buildPicture(noLines(5, 5)), nullptr);
    makeBomb(0, 0, BombRect);
    bombs()->clearRectBomb(at(0, 0));
    // The diamond holds the cells at most two steps away, counted across plus up. From (0, 0) only
    // x + y <= 2 with neither below zero is on the board, which is six of the thirteen.
    EXPECT_EQ(emptyCells(), 6);
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}})
        EXPECT_TRUE(isEmpty(x, y)) << x << "," << y;
}

// Set off directly, this kind leaves even its own cell filled. The sequence test at the end
// expects that cell to be empty after clearTileBySeq, so there the emptying has to come from the
// sequence.
TEST_F(MatchFixture, XCrossClearsNothingNotEvenItself) {
    ASSERT_NE(buildPicture(noLines(4, 4)), nullptr);
    makeBomb(1, 1, BombXCross);
    bombs()->clearBombByType(at(1, 1));
    EXPECT_EQ(emptyCells(), 0);
    EXPECT_EQ(bombAt(1, 1), BombXCross);
}

TEST_F(MatchFixture, RowDefusesALineBombOfItsOwnDirectionAndPassesOthersOn) {
    ASSERT_NE(buildPicture(noLines(7, 7)), nullptr);
    makeBomb(0, 3, BombHorn);
    // The blast takes this piece off the board, so the reference keeps it alive for the check of
    // its bomb type afterwards.
    engine::RefPtr<Candy> secondHorn(makeBomb(5, 3, BombHorn));
    makeBomb(3, 3, BombVert);
    bombs()->clearHornBomb(at(0, 3));
    // The second horn was cleared on the spot as a plain treat.
    EXPECT_TRUE(isEmpty(5, 3));
    EXPECT_EQ(secondHorn->getBombType(), BombNone);
    // A bomb that works across the row is only queued: it keeps its cell and its type until
    // clearReadyTiles sets it off.
    EXPECT_EQ(box->getReadyToRemoveTiles(), TileSet({at(3, 3)}));
    EXPECT_EQ(bombAt(3, 3), BombVert);

    bombs()->clearReadyTiles();
    // Row 3 and column 3 share the cell (3, 3), so 7 + 7 - 1 = 13 cells are empty.
    EXPECT_EQ(emptyCells(), 13) << "the row, then the column of the vertical bomb";
    for (int y = 0; y < 7; ++y)
        EXPECT_TRUE(isEmpty(3, y)) << y;
}

TEST_F(MatchFixture, BombUnderACageOnlyCostsTheCage) {
    std::vector<std::string> locks(7, ".......");
    locks[3] = "....c..";  // (4, 3)
    locks[5] = ".c.....";  // (1, 1)
    ASSERT_NE(buildPicture(noLines(7, 7), locks), nullptr);
    makeBomb(0, 3, BombHorn);
    makeBomb(4, 3, BombVert);
    bombs()->clearHornBomb(at(0, 3));
    EXPECT_EQ(at(4, 3)->getObstructType(), ObstructNone);
    EXPECT_EQ(bombAt(4, 3), BombVert) << "a line hits the cage, not the bomb";
    EXPECT_TRUE(box->getReadyToRemoveTiles().empty());

    // Inside a diamond the caged bomb goes to the board, which again hits
    // only the cage.
    makeBomb(1, 1, BombHorn);
    makeBomb(2, 1, BombRect);
    // The caged horn at (1, 1) is one step from this bomb, so the diamond reaches it. Unlike the
    // row above, which hit the cage at once and queued nothing, the diamond puts the cell in the
    // ready set.
    bombs()->clearRectBomb(at(2, 1));
    EXPECT_TRUE(isReady(1, 1));
    EXPECT_EQ(bombAt(1, 1), BombHorn);
    bombs()->clearReadyTiles();
    EXPECT_EQ(at(1, 1)->getObstructType(), ObstructNone);
    EXPECT_EQ(bombAt(1, 1), BombHorn);
    // (6, 1) is four steps from the Rect at (2, 1), beyond its reach of two, so only the horn
    // sweeping row 1 could have emptied it.
    EXPECT_FALSE(isEmpty(6, 1)) << "the caged horn never swept its row";
}

TEST_F(MatchFixture, DropIsUntouchedButRecordedWithoutColour) {
    ASSERT_NE(buildPicture({"RYBGP", "BDGYK", "GPRYB"}, {".....", "...c.", "....."}), nullptr);
    makeBomb(0, 1, BombHorn);
    bombs()->clearHornBomb(at(0, 1));
    EXPECT_EQ(at(1, 1)->getItemType(), ItemDrop);
    const auto& tiles = bombs()->getBombedTiles();
    const auto& colors = bombs()->getBombedColors();
    // The whole row is recorded, even the drop that stays where it is. The lookup below relies on
    // that, since it expects to find each tile it asks for.
    ASSERT_EQ(tiles.size(), 5u);
    auto colorOf = [&](int x) {
        // Tiles and colours are parallel lists, so a tile's position in the first is the index of
        // its colour in the second.
        return colors[size_t(std::find(tiles.begin(), tiles.end(), at(x, 1)) - tiles.begin())];
    };
    EXPECT_EQ(colorOf(0), ColorBlue) << "the bomb's own treat, as it was when touched";
    EXPECT_EQ(colorOf(1), ColorNone) << "the drop";
    EXPECT_EQ(colorOf(2), ColorGreen);
    EXPECT_EQ(colorOf(3), ColorNone) << "behind a cage";
}

TEST_F(MatchFixture, ChestInABlastTakesTheFiveNearestTreatsOfItsRowAndColumn) {
    ASSERT_NE(buildPicture({"YBYBYBYBY", "RGBY.GBYK", "BYBYBYBYB"}, {".........", "....t....", "........."}),
              nullptr);
    makeBomb(0, 1, BombHorn);
    bombs()->clearHornBomb(at(0, 1));
    EXPECT_EQ(at(4, 1)->getObstructType(), ObstructTreasure) << "hard: the blast passes it by";
    // Nearest first, left before right at each distance; five at most.
    const int from[5] = {3, 5, 2, 6, 1};
    const ColorType colors[5] = {ColorYellow, ColorGreen, ColorBlue, ColorBlue, ColorGreen};
    // All five come from the chest's own row, at distances 1, 1, 2, 2 and 3. The pieces straight
    // above and below it, at (4, 2) and (4, 0), give nothing to this blast along the row.
    ASSERT_EQ(calls.goods.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(calls.goods[i].chest, at(4, 1));
        EXPECT_EQ(calls.goods[i].from, box->convertToPlayScenePosition(from[i], 1)) << i;
        EXPECT_EQ(calls.goods[i].color, colors[i]) << i;
        EXPECT_EQ(calls.goods[i].index, i);
    }
}

TEST_F(MatchFixture, CellInBothSetsIsClearedOnce) {
    ASSERT_NE(buildPicture({"YBY", "RRR"}, {}, "[0,1,2,3,4,5]", {"...", ".2."}), nullptr);
    scan();
    ASSERT_TRUE(isReady(1, 0));
    ASSERT_TRUE(isAffected(1, 0)) << "it stands next to the other two";
    // (1, 0) is ready as part of the red line and affected as a neighbour of the other two reds.
    // Handled once for each set it would lose both layers of ice.
    bombs()->clearReadyTiles();
    EXPECT_EQ(at(1, 0)->getCoverType(), CoverIce) << "one layer of two";
    EXPECT_EQ(totalScore(), 3 * 10 + 100);
}

TEST_F(MatchFixture, ColourBombHitByALineWaitsForTheSettle) {
    // The list [2] leaves blue as the level's only colour, which makes the bomb's otherwise random
    // choice predictable.
    ASSERT_NE(buildPicture({"BYBGB", "RGKPY", "GBRBP"}, {}, "[2]"), nullptr);
    makeBomb(0, 1, BombHorn);
    makeBomb(2, 1, BombColor);
    bombs()->clearHornBomb(at(0, 1));
    ASSERT_TRUE(isReady(2, 1));
    bombs()->clearReadyTiles();
    ASSERT_EQ(bombAt(2, 1), BombColor);
    EXPECT_TRUE(treat(2, 1)->getIsBombing());
    EXPECT_NE(treat(2, 1)->getActionByTag(Candy::kTagShine), nullptr) << "it pulses while it waits";
    // Time alone must not set the bomb off, however long the board takes to settle.
    host->advance(2.0);
    EXPECT_EQ(bombAt(2, 1), BombColor);

    // The board has settled.
    const std::vector<MyTile*> waiting = bombs()->checkHasColorBomb();
    ASSERT_EQ(waiting, std::vector<MyTile*>({at(2, 1)}));
    const double settled = host->elapsed();
    EXPECT_FLOAT_EQ(bombs()->clearColorBombAfterHaveMore(waiting), 0.6f);
    EXPECT_TRUE(isEmpty(2, 1));
    // The level's only colour is blue: every blue treat is taken.
    EXPECT_EQ(box->getReadyToRemoveTiles(), TileSet({at(1, 0), at(3, 0), at(0, 2), at(2, 2), at(4, 2)}));
    // The returned delay is 0.6 s, so the board is asked to clear the taken treats after 0.55 s
    // but before 0.65 s.
    host->advance(0.55);
    EXPECT_TRUE(calls.clearTile.empty());
    host->advance(0.1);
    ASSERT_EQ(calls.clearTile.size(), 1u);
    EXPECT_NEAR(calls.clearTile[0].first - settled, 0.6, 0.02);
}

TEST_F(MatchFixture, ColourBombWhoseCellWasClearedTakesItsColourAtOnce) {
    ASSERT_NE(buildPicture({"RYRGR", "BRKPY", "GBRBR"}, {}, "[0]"), nullptr);
    makeBomb(1, 1, BombColor);
    makeBomb(4, 0, BombHorn);
    // Emptying the cell first is what separates this case from the one above: there is no bomb
    // left to wait, so the reds go during the call.
    at(1, 1)->clear();
    bombs()->clearColorBomb(at(1, 1));
    for (auto [x, y] : {std::pair{0, 2}, {2, 2}, {4, 2}, {2, 0}})
        EXPECT_TRUE(isEmpty(x, y)) << x << "," << y;
    EXPECT_EQ(bombAt(4, 0), BombHorn) << "a red bomb is not set off";
    int bolts = 0;
    for (engine::Node* child : box->getBoxBg()->getChildren())
        bolts += child->getName() == "lightning.png";
    // Red stands on four treats and on the horn at (4, 0). Five bolts are expected, one more than
    // the number of treats emptied.
    EXPECT_EQ(bolts, 5);
    EXPECT_TRUE(box->getReadyToRemoveTiles().empty());
}

TEST_F(MatchFixture, RandomColourFallsBackWhenTheListHoldsNoPlainColour) {
    struct Case {
        const char* colours;
        ColorType expected;
    };
    for (const Case& c : {Case{"[6,8]", ColorYellow}, Case{"[8,3]", ColorGreen}, Case{"[4]", ColorPurple}}) {
        ASSERT_NE(buildPicture({"RY"}, {}, c.colours), nullptr);
        // The choice is random, so it is drawn repeatedly. In [8,3] only 3, green, is a plain
        // colour and must win each time; [6,8] has none and falls back to yellow.
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(bombs()->getRandomColor(), c.expected) << c.colours;
    }
}

// The vertical bomb goes off inside the call, the Rect at 0.2 s and the horn at 0.4 s, and the
// step at 0.6 s ends the sequence. The Rect is five steps from (4, 4), so the horn goes by its own
// turn and not because it was reached.
TEST_F(MatchFixture, SequenceSetsBombsOffOneByOneAndReachedBombsWaitTheirTurn) {
    ASSERT_NE(buildPicture(noLines(5, 5)), nullptr);
    makeBomb(0, 0, BombVert)->setIsClearBySeq(true);
    makeBomb(0, 3, BombRect);  // in the column: reached, so it waits for a later step
    makeBomb(4, 4, BombHorn)->setIsClearBySeq(true);
    bombs()->clearTileBySeq();
    EXPECT_TRUE(isEmpty(0, 0));
    EXPECT_EQ(bombAt(0, 3), BombRect) << "reached by the column, it waits for a step of its own";
    EXPECT_TRUE(treat(0, 3)->getIsClearBySeq());
    // Steps are 0.2 s apart; each check sits half-way between two steps.
    host->advance(0.3);
    EXPECT_EQ(treat(0, 3), nullptr) << "second step: the rect, first in board order";
    EXPECT_EQ(bombAt(4, 4), BombHorn);
    host->advance(0.2);
    EXPECT_TRUE(isEmpty(4, 4));
    EXPECT_TRUE(calls.repair.empty());
    host->advance(0.2);
    ASSERT_EQ(calls.repair.size(), 1u);
    EXPECT_FLOAT_EQ(calls.repair[0].second, 0.05f);
    EXPECT_EQ(calls.shadow, std::vector<bool>({true}));
    EXPECT_FALSE(bombs()->isSequenceRunning());
}

// An XCross empties nothing and a caged bomb survives its hit, so a sequence that waited for their
// cells to empty would never end. The caged Rect is not marked here, unlike the other two, yet its
// cage is expected to go.
TEST_F(MatchFixture, SequenceNeverStallsOnAnXCrossOrACagedBomb) {
    std::vector<std::string> locks(5, ".....");
    locks[0] = "..c..";  // (2, 4)
    ASSERT_NE(buildPicture(noLines(5, 5), locks), nullptr);
    box->setGameState(GameStateBonus);
    makeBomb(1, 1, BombXCross)->setIsClearBySeq(true);
    makeBomb(2, 4, BombRect);
    makeBomb(4, 0, BombBigXCross)->setIsClearBySeq(true);
    bombs()->clearTileBySeq();
    // The limit of five seconds turns a stalled sequence into a failure instead of an endless
    // wait.
    ASSERT_TRUE(host->advanceUntil([&] { return !calls.repair.empty(); }, 5.0)) << "the sequence ended";
    EXPECT_TRUE(isEmpty(1, 1)) << "the XCross left its cell";
    EXPECT_EQ(at(2, 4)->getObstructType(), ObstructNone) << "the caged bomb's cage took its turn";
    EXPECT_EQ(bombAt(2, 4), BombRect);
    // The mark has to come off although the bomb is still there, or the sequence would pick it
    // again.
    EXPECT_FALSE(treat(2, 4)->getIsClearBySeq());
}

} // namespace
