/*
 * Translates the numeric kinds and colours of board pieces into picture file names, and colours
 * into tints. For a piece, the choice runs from standing bomb through the special kinds to an
 * ordinary clean or dirty treat. Nothing is stored or loaded here, and no name is checked against
 * an existing picture. Unlisted bombs, covers and obstacles yield an empty name, while an unlisted
 * piece kind is simply numbered as a treat.
 */
#include "board/PieceNames.h"

#include <cstdio>

std::string PieceNames::piece(int kind, int color, int bombKind, bool dirty) {
    // Tested first because a standing bomb's picture replaces that of its kind; kind and dirt then
    // no longer matter.
    if (isStandingBomb(bombKind)) return bomb(bombKind, color);
    switch (kind) {
    case CandyGingerbread: return gingerbread(color);
    case CandyAdjacentClear: return "fruit_10_0.png";
    case CandyMouse: return "fruit_11_0.png";
    case CandyTimeBomb: return timeBomb(color);
    // Drops share the eighth colourless treat's picture slot.
    case CandyDrop: return "fruit_8_0.png";
    // Only ordinary treats have a dirty look: kind 3 is "fruit_3_0.png" when clean and
    // "fruit_3_5.png" when dirty.
    default: return dirty ? dirtyTreat(kind) : treat(kind);
    }
}

std::string PieceNames::treat(int kind) { return numbered("fruit_%d_0.png", kind); }
std::string PieceNames::dirtyTreat(int kind) { return numbered("fruit_%d_5.png", kind); }
// Step 0 gives the same name as treat and step 5 the same as dirtyTreat, so the steps between them
// join the two looks.
std::string PieceNames::dirtTurnFrame(int kind, int step) { return numbered("fruit_%d_%d.png", kind, step); }
// Gingerbread frames are numbered from 1, time-bomb frames from 0.
std::string PieceNames::gingerbread(int color) { return numbered("fruit_9_%d.png", color + 1); }
std::string PieceNames::timeBomb(int color) { return numbered("fruit_12_%d.png", color); }

std::string PieceNames::bomb(int bombKind, int color) {
    switch (bombKind) {
    case BombHorn: return numbered("bomb_horn_%d.png", color);
    case BombVert: return numbered("bomb_vert_%d.png", color);
    case BombRect: return numbered("bomb_rect_%d.png", color);
    // One picture serves every colour, so the colour argument is ignored.
    case BombColor: return "bomb_color_0.png";
    case BombBigXCross: return numbered("bomb_cross_%d.png", color);
    default: return {};
    }
}

std::string PieceNames::cover(int coverKind) {
    switch (coverKind) {
    case CoverIce: return "cover_ice.png";
    case CoverIceTwice: return "cover_twice_ice.png";
    case CoverIceThrice: return "cover_thrice_ice.png";
    case CoverGrass: return "cover_grass.png";
    default: return {};
    }
}

std::string PieceNames::obstruct(int kind, int color) {
    switch (kind) {
    case ObstructCage: return "obstruct_cage_0.png";
    case ObstructIce: return "obstruct_ice_0.png";
    case ObstructStone0: return "obstruct_stone_0.png";
    case ObstructStone1: return "obstruct_stone_1.png";
    // These five kinds share one back picture; of them, only ObstructMachine6 also gets a front
    // from obstructFront.
    case ObstructMachine3:
    case ObstructMachine6:
    case ObstructMachine7:
    case ObstructMachine8:
    case ObstructMachine9: return "obstruct_machine_back.png";
    // Plain ice is picture 0, so coloured ice starts at 1.
    case ObstructColorIce: return numbered("obstruct_ice_%d.png", color + 1);
    case ObstructTreasure: return "treasure_back.png";
    case ObstructColorPieFive: return "color_pie_five.png";
    case ObstructColorPieSix: return "color_pie_six.png";
    default:
        // The picture number is the distance from ObstructChocolate0, so that kind is 0 and the
        // next is 1. The chocolate kinds must therefore stay consecutive.
        if (isChocolateObstruct(kind)) return numbered("obstruct_chocoolate_%d.png", kind - ObstructChocolate0);
        return {};
    }
}

// Gives the second picture of obstacles made of two parts; an empty name means that obstruct's
// picture is the only one.
std::string PieceNames::obstructFront(int kind) {
    switch (kind) {
    case ObstructMachine6: return "obstruct_machine_front.png";
    case ObstructTreasure: return "treasure_front.png";
    default: return {};
    }
}

engine::Color3B PieceNames::tint(int color) {
    switch (color) {
    case ColorRed: return {255, 0, 0};
    case ColorYellow: return {255, 255, 0};
    case ColorBlue: return {20, 156, 251};
    case ColorGreen: return {27, 210, 44};
    case ColorPurple: return {255, 71, 255};
    case ColorPink: return {255, 204, 204};
    // White is the neutral tint where colours are multiplied, so an unknown colour leaves the
    // picture as drawn.
    default: return {255, 255, 255};
    }
}

// The pattern must hold exactly one %d, since snprintf cannot check it against the argument. Names
// over 63 characters would be cut off; the longest pattern here stays well below that.
std::string PieceNames::numbered(const char* pattern, int a) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, a);
    return name;
}

// The pattern needs two %d, filled in order: 3 and 2 give "fruit_3_2.png".
std::string PieceNames::numbered(const char* pattern, int a, int b) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}
