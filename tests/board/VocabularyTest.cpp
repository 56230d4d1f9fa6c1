/*
 * Pins down the board's shared vocabulary: enumeration numbers, rules by piece kind, grid and
 * pixel arithmetic, picture names and tints. The tests call constants and free or static
 * functions, share no state and can run in any order. Most list their expectations in a table and
 * loop over it with EXPECT, so one run reports every row that is off. A new kind or picture
 * usually means a new row in one of these tables.
 */
#include <gtest/gtest.h>

#include "board/BoardGeometry.h"
#include "board/BoardTypes.h"
#include "board/GridCoord.h"
#include "board/PieceNames.h"

// The values are those written in level files; renumbering one breaks every level.
TEST(Vocabulary, EnumerationValuesAreTheFileValues) {
    // Plain ints let enumerators of different enumerations share one table. The name is carried
    // along because a failing number alone would not tell which enumerator moved.
    struct Case {
        int value;
        int expected;
        const char* name;
    };
    // The rows are samples, not the full lists. A later enumerator also guards those before it if
    // they count up implicitly: an insertion ahead of ColorNone would shift it from 6 to 7.
    const Case cases[] = {
        {ColorRed, 0, "ColorRed"},           {ColorPink, 5, "ColorPink"},
        {ColorNone, 6, "ColorNone"},         {CandyPurple, 4, "CandyPurple"},
        {CandyColorless8, 8, "CandyColorless8"}, {CandyGingerbread, 9, "CandyGingerbread"},
        {CandyMouse, 11, "CandyMouse"},      {CandyDrop, 13, "CandyDrop"},
        {BombVert, 2, "BombVert"},           {BombBigXCross, 5, "BombBigXCross"},
        {BombXCross, 9, "BombXCross"},       {BombSuperXCross, 11, "BombSuperXCross"},
        {ItemDrop, 2, "ItemDrop"},           {CoverIceThrice, 3, "CoverIceThrice"},
        {CoverGrass, 4, "CoverGrass"},       {ObstructMachine3, 3, "ObstructMachine3"},
        {ObstructStone1, 5, "ObstructStone1"}, {ObstructMachine11, 11, "ObstructMachine11"},
        {ObstructColorIce, 12, "ObstructColorIce"}, {ObstructChocolate0, 13, "ObstructChocolate0"},
        {ObstructChocolate4, 17, "ObstructChocolate4"}, {ObstructTreasure, 18, "ObstructTreasure"},
        {ObstructColorPieSix, 20, "ObstructColorPieSix"}, {TilePortalOut, 6, "TilePortalOut"},
        {TileAir, 11, "TileAir"},            {GameStateLastMove, 1, "GameStateLastMove"},
        {GameStateSpecialFail, 6, "GameStateSpecialFail"}, {ComePulled, 1, "ComePulled"},
        {KindTreat, 1, "KindTreat"},         {KindBomb, 4, "KindBomb"},
        {FailGingerbread, 2, "FailGingerbread"}, {FailScore, 3, "FailScore"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;
    // Checked while compiling, so a changed underlying size stops the build before any test runs.
    static_assert(sizeof(ObstructType) == 4 && sizeof(CandyType) == 4, "the vocabulary is 32-bit");
}

TEST(Vocabulary, PieceRulesByKind) {
    // BombVert is counted as BombHorn, so the two share one collecting goal; the other types
    // tested here stay themselves.
    EXPECT_EQ(collectedBombType(BombVert), BombHorn);
    EXPECT_EQ(collectedBombType(BombHorn), BombHorn);
    EXPECT_EQ(collectedBombType(BombRect), BombRect);
    EXPECT_EQ(collectedBombType(BombColor), BombColor);

    EXPECT_EQ(defaultColorForCandy(CandyBlue), ColorBlue);
    // Every kind from 6 to 13 is without a colour of its own, gingerbread men (9) included. Their
    // colour has to be given separately, as the picture table below does with ColorRed.
    for (int kind : {6, 7, 8, 9, 10, 11, 12, 13}) EXPECT_EQ(defaultColorForCandy(kind), ColorNone) << kind;
    EXPECT_FALSE(isMatchableColor(ColorNone));
    EXPECT_TRUE(isMatchableColor(ColorPink));

    // Hard and machine are separate questions. ObstructMachine3 is hard but not a machine in spite
    // of its name, so code must ask the predicate rather than go by the enumerator.
    EXPECT_TRUE(isHardObstruct(ObstructMachine3));
    EXPECT_FALSE(isMachineObstruct(ObstructMachine3));
    EXPECT_TRUE(isMachineObstruct(ObstructMachine6));
    EXPECT_TRUE(isHardObstruct(ObstructColorPieFive));
    EXPECT_FALSE(isHardObstruct(ObstructChocolate2));
    EXPECT_FALSE(isHardObstruct(ObstructColorIce));
    // BombBigXCross is standing yet not basic, so neither predicate can replace the other.
    EXPECT_TRUE(isStandingBomb(BombBigXCross));
    EXPECT_FALSE(isStandingBomb(BombCross));
    EXPECT_FALSE(isBasicBomb(BombBigXCross));
}

TEST(Vocabulary, GridLookupsOutsideTheBoardYieldNoCell) {
    const int width = 9, height = 7;
    struct Case {
        GridCoord c;
        bool inside;
    };
    // The sideways misses matter most, because their plain index looks valid: on a board 9 wide,
    // (9, 0) gives 9, the cell (0, 1), and (-1, 3) gives 26, the cell (8, 2). Checking x and y
    // separately is what keeps a lookup from wrapping into the next row.
    const Case cases[] = {
        {{0, 0}, true},  {{8, 6}, true},  {{9, 0}, false}, {{0, -1}, false},
        {{-1, 3}, false}, {{0, 7}, false}, {{9, 6}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.c.isInside(width, height), c.inside) << c.c.x << "," << c.c.y;
        EXPECT_EQ(c.c.indexIfInside(width, height), c.inside ? c.c.index(width) : -1);
    }
    // 2 * 9 + 3 = 21, and back again 21 % 9 = 3 for x and 21 / 9 = 2 for y. Only the width enters
    // into it.
    EXPECT_EQ(GridCoord(3, 2).index(width), 21);
    EXPECT_EQ(GridCoord::fromIndex(21, width), GridCoord(3, 2));
}

TEST(Vocabulary, BoardGeometry) {
    // Cells are 69 apart: 9 * 69 = 621, to which the surface adds 13 across and 12 upwards. The
    // board size below has no such margin: 7 * 69 = 483 and 8 * 69 = 552.
    EXPECT_EQ(BoardGeometry::surfaceSize(9, 9), engine::Size(634, 633));
    EXPECT_EQ(BoardGeometry::boardSize(7, 8), engine::Size(483, 552));
    // Half a cell plus a border of 6 makes 34.5 + 6 = 40.5; eight columns on, 40.5 + 8 * 69 =
    // 592.5. Halves are exact in floating point, so comparing for equality works.
    EXPECT_EQ(BoardGeometry::cellCenter(0, 0), engine::Vec2(40.5f, 40.5f));
    EXPECT_EQ(BoardGeometry::cellCenter(8, 1), engine::Vec2(592.5f, 109.5f));
    const engine::Vec2 origin(100, 200);
    // The border of 6 is taken off on the way to the scene: 100 + 40.5 - 6 = 134.5. The way back
    // must add it again, or pieces would drift by 6 with every round trip.
    EXPECT_EQ(BoardGeometry::boardToScene(BoardGeometry::cellCenter(0, 0), origin), engine::Vec2(134.5f, 234.5f));
    EXPECT_EQ(BoardGeometry::sceneToBoard(engine::Vec2(134.5f, 234.5f), origin), BoardGeometry::cellCenter(0, 0));
    EXPECT_EQ(BoardGeometry::cellAt(BoardGeometry::cellCenter(4, 3)), GridCoord(4, 3));
    // The point (5, 5) lies within the border of 6, before the first cell, and must not be rounded
    // into (0, 0).
    EXPECT_EQ(BoardGeometry::cellAt(engine::Vec2(5, 5)), GridCoord(-1, -1));
}

TEST(Vocabulary, PiecePictureNames) {
    struct Case {
        int kind, color, bomb;
        bool dirty;
        const char* name;
    };
    // The last number follows a different rule for each kind: 0 for a clean treat, 5 for a dirty
    // one, colour + 1 for a gingerbread man (red 0 gives 1) and the colour itself for a time bomb
    // (blue gives 2). CandyDrop has the value 13 but uses picture 8, so the kind can't simply be
    // pasted into the name.
    const Case cases[] = {
        {CandyGreen, ColorGreen, BombNone, false, "fruit_3_0.png"},
        {CandyColorless7, ColorNone, BombNone, false, "fruit_7_0.png"},
        {CandyPink, ColorPink, BombNone, true, "fruit_5_5.png"},
        {CandyGingerbread, ColorRed, BombNone, false, "fruit_9_1.png"},
        {CandyTimeBomb, ColorBlue, BombNone, false, "fruit_12_2.png"},
        {CandyAdjacentClear, ColorNone, BombNone, false, "fruit_10_0.png"},
        {CandyMouse, ColorNone, BombNone, false, "fruit_11_0.png"},
        {CandyDrop, ColorNone, BombNone, false, "fruit_8_0.png"},
        {CandyYellow, ColorYellow, BombHorn, false, "bomb_horn_1.png"},
        {CandyBlue, ColorBlue, BombVert, false, "bomb_vert_2.png"},
        {CandyPurple, ColorPurple, BombRect, false, "bomb_rect_4.png"},
        {CandyRed, ColorNone, BombColor, false, "bomb_color_0.png"},
        {CandyRed, ColorRed, BombBigXCross, false, "bomb_cross_0.png"},
        // A swap blast is not a standing bomb: the treat keeps its picture.
        {CandyRed, ColorRed, BombBigRect, false, "fruit_0_0.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(PieceNames::piece(c.kind, c.color, c.bomb, c.dirty), c.name);
    EXPECT_EQ(PieceNames::dirtTurnFrame(2, 3), "fruit_2_3.png");
}

TEST(Vocabulary, CoverAndObstaclePictureNames) {
    EXPECT_EQ(PieceNames::cover(CoverNone), "");
    EXPECT_EQ(PieceNames::cover(CoverIce), "cover_ice.png");
    EXPECT_EQ(PieceNames::cover(CoverIceTwice), "cover_twice_ice.png");
    EXPECT_EQ(PieceNames::cover(CoverIceThrice), "cover_thrice_ice.png");
    EXPECT_EQ(PieceNames::cover(CoverGrass), "cover_grass.png");

    struct Case {
        int obstruct, color;
        const char* back;
        const char* front;
    };
    // Coloured ice shares its name with plain ice, which holds number 0, so colours start at 1:
    // blue is 2 and gives 3. Of the machine parts listed, only ObstructMachine6 has a front, and
    // ObstructMachine10 has no picture at all.
    const Case cases[] = {
        {ObstructNone, ColorNone, "", ""},
        {ObstructCage, ColorNone, "obstruct_cage_0.png", ""},
        {ObstructIce, ColorNone, "obstruct_ice_0.png", ""},
        {ObstructMachine3, ColorNone, "obstruct_machine_back.png", ""},
        {ObstructStone1, ColorNone, "obstruct_stone_1.png", ""},
        {ObstructMachine6, ColorNone, "obstruct_machine_back.png", "obstruct_machine_front.png"},
        {ObstructMachine9, ColorNone, "obstruct_machine_back.png", ""},
        {ObstructMachine10, ColorNone, "", ""},
        {ObstructColorIce, ColorBlue, "obstruct_ice_3.png", ""},
        {ObstructChocolate0, ColorNone, "obstruct_chocoolate_0.png", ""},
        {ObstructChocolate4, ColorNone, "obstruct_chocoolate_4.png", ""},
        {ObstructTreasure, ColorNone, "treasure_back.png", "treasure_front.png"},
        {ObstructColorPieFive, ColorNone, "color_pie_five.png", ""},
        {ObstructColorPieSix, ColorNone, "color_pie_six.png", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PieceNames::obstruct(c.obstruct, c.color), c.back) << c.obstruct;
        EXPECT_EQ(PieceNames::obstructFront(c.obstruct), c.front) << c.obstruct;
    }
}

TEST(Vocabulary, ColourTints) {
    EXPECT_EQ(PieceNames::tint(ColorRed), engine::Color3B(255, 0, 0));
    EXPECT_EQ(PieceNames::tint(ColorBlue), engine::Color3B(20, 156, 251));
    EXPECT_EQ(PieceNames::tint(ColorGreen), engine::Color3B(27, 210, 44));
    EXPECT_EQ(PieceNames::tint(ColorPurple), engine::Color3B(255, 71, 255));
    EXPECT_EQ(PieceNames::tint(ColorPink), engine::Color3B(255, 204, 204));
    EXPECT_EQ(PieceNames::tint(ColorNone), engine::Color3B(255, 255, 255));
    // A number outside the enumeration gets the same white as ColorNone, so callers need no range
    // check before asking for a tint.
    EXPECT_EQ(PieceNames::tint(42), engine::Color3B(255, 255, 255));
}
