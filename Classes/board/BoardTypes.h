#pragma once
// The board's vocabulary. The numeric values are the ones written in the
// level files, so none of them may ever change.
#include <cstdint>

enum ColorType : int32_t {
    ColorRed = 0,
    ColorYellow = 1,
    ColorBlue = 2,
    ColorGreen = 3,
    ColorPurple = 4,
    ColorPink = 5,
    // Colour bombs, special treats and drops; never part of a line.
    ColorNone = 6,
};

enum CandyType : int32_t {
    CandyRed = 0,
    CandyYellow = 1,
    CandyBlue = 2,
    CandyGreen = 3,
    CandyPurple = 4,
    CandyPink = 5,
    CandyColorless6 = 6,
    CandyColorless7 = 7,
    CandyColorless8 = 8,
    CandyGingerbread = 9,
    CandyAdjacentClear = 10,
    CandyMouse = 11,
    CandyTimeBomb = 12,
    CandyDrop = 13,
};

enum BombType : int32_t {
    BombNone = 0,
    BombHorn = 1,
    BombVert = 2,
    BombRect = 3,
    BombColor = 4,
    BombBigXCross = 5,
    // 6-11 only exist as the blast of two bombs swapped together.
    BombCross = 6,
    BombBigRect = 7,
    BombBigCross = 8,
    BombXCross = 9,
    BombDoubleCross = 10,
    BombSuperXCross = 11,
};

enum ItemType : int32_t {
    ItemNone = 0,
    ItemCandy = 1,
    ItemDrop = 2,
};

enum CoverType : int32_t {
    CoverNone = 0,
    CoverIce = 1,
    CoverIceTwice = 2,
    CoverIceThrice = 3,
    CoverGrass = 4,
};

enum ObstructType : int32_t {
    ObstructNone = 0,
    ObstructCage = 1,
    ObstructIce = 2,
    ObstructMachine3 = 3,
    ObstructStone0 = 4,
    ObstructStone1 = 5,
    ObstructMachine6 = 6,
    ObstructMachine7 = 7,
    ObstructMachine8 = 8,
    ObstructMachine9 = 9,
    ObstructMachine10 = 10,
    ObstructMachine11 = 11,
    ObstructColorIce = 12,
    ObstructChocolate0 = 13,
    ObstructChocolate1 = 14,
    ObstructChocolate2 = 15,
    ObstructChocolate3 = 16,
    ObstructChocolate4 = 17,
    ObstructTreasure = 18,
    ObstructColorPieFive = 19,
    ObstructColorPieSix = 20,
};

enum TileType : int32_t {
    TileNone = 0,
    TileNormal = 1,
    TileEntrance = 2,
    TileExit = 3,
    TileFirm = 4,
    TilePortalIn = 5,
    TilePortalOut = 6,
    TileAir = 11,
};

enum GameState : int32_t {
    GameStatePlaying = 0,
    GameStateLastMove = 1,
    GameStateClearingBombs = 2,
    GameStateBonus = 3,
    GameStateSettling = 4,
    GameStateOver = 5,
    GameStateSpecialFail = 6,
};

enum ComeType : int32_t {
    ComeSlide = 0,
    ComePulled = 1,
};

enum CollectionKind : int32_t {
    KindTreat = 1,
    KindCover = 2,
    KindObstacle = 3,
    KindBomb = 4,
};

enum FailType : int32_t {
    FailGeneral = 0,
    FailTimeBomb = 1,
    FailGingerbread = 2,
    FailScore = 3,
};

// In the level file, 120-129 stands for a coloured ice (in "tile_lock") or a
// time bomb (in "tile_type") of colour value - 120, and 90-99 for a
// gingerbread man of colour value - 90.
constexpr int kColoredValueBase = 120;
constexpr int kGingerbreadValueBase = 90;

// Only the six real colours ever match.
constexpr bool isMatchableColor(int color) { return color >= ColorRed && color <= ColorPink; }

// The colour a piece of this kind is created with; gingerbread men and time
// bombs get theirs from the level instead and report ColorNone here.
constexpr ColorType defaultColorForCandy(int kind) {
    return kind >= CandyRed && kind <= CandyPink ? static_cast<ColorType>(kind) : ColorNone;
}

// Bombs that can stand on the board (the others are swap blasts).
constexpr bool isStandingBomb(int bomb) { return bomb >= BombHorn && bomb <= BombBigXCross; }
// Bombs a piece records as its own when it receives them.
constexpr bool isBasicBomb(int bomb) { return bomb >= BombHorn && bomb <= BombColor; }

// Collection events and bomb targets do not tell the two line bombs apart:
// a vertical-line bomb counts as a horizontal one.
constexpr BombType collectedBombType(BombType bomb) { return bomb == BombVert ? BombHorn : bomb; }

// Pieces that refuse every request to become a bomb and are never shuffled.
constexpr bool isBombProofCandy(int kind) { return kind == CandyAdjacentClear || kind == CandyMouse; }

// Machines count hits and launch pieces; 3 only looks like one.
constexpr bool isMachineObstruct(int obstruct) {
    return obstruct >= ObstructMachine6 && obstruct <= ObstructMachine11;
}
// Hard obstacles are never hit by matches or blasts, only react next to them.
// The unplaceable machines 10 and 11 are machines like the others, so hard too.
constexpr bool isHardObstruct(int obstruct) {
    return obstruct == ObstructMachine3 || isMachineObstruct(obstruct) || obstruct == ObstructTreasure ||
           obstruct == ObstructColorPieFive || obstruct == ObstructColorPieSix;
}
constexpr bool isChocolateObstruct(int obstruct) {
    return obstruct >= ObstructChocolate0 && obstruct <= ObstructChocolate4;
}
