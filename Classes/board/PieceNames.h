#pragma once
// Sprite-frame names of everything drawn on the board, and the effect tint of
// each colour. The names are those of the picture sheets, so they are fixed
// (including the sheet's own spelling "chocoolate").
#include <string>

#include "board/BoardTypes.h"
#include "platform/Geometry.h"

class PieceNames {
public:
    // The picture of a piece: its bomb's picture when it carries a standing
    // bomb, otherwise the picture of its kind (dirty treats have their own).
    static std::string piece(int kind, int color, int bomb, bool dirty = false);

    static std::string treat(int kind);
    static std::string dirtyTreat(int kind);
    // Frames a treat passes through while it turns dirty, step 0-5 (5 is the
    // dirty picture itself).
    static std::string dirtTurnFrame(int kind, int step);
    static std::string gingerbread(int color);
    static std::string timeBomb(int color);
    // "" for kinds without a picture of their own (none, the swap blasts).
    static std::string bomb(int bomb, int color);

    // "" for CoverNone and unknown values.
    static std::string cover(int cover);
    // The obstacle's main (back) picture; "" for none and the unplaceable
    // machines 10 and 11. A coloured ice needs its colour.
    static std::string obstruct(int obstruct, int color = ColorNone);
    // The picture drawn in front of the piece: the first machine's front and
    // the treasure's lid; "" for every other obstacle.
    static std::string obstructFront(int obstruct);

    static constexpr const char* kTreasureUp = "treasure_up.png";
    static constexpr const char* kRectBombEffect = "rectBombEffect.plist";
    static constexpr const char* kExitIndicator = "exitIndict.png";
    static constexpr const char* kExitIndicatorDown = "exitIndict_down.png";

    // A frame name from a numbered pattern such as "fruit_%d_%d.png".
    static std::string numbered(const char* pattern, int a);
    static std::string numbered(const char* pattern, int a, int b);

    // Effect colour of a treat colour; white for ColorNone and anything else.
    static engine::Color3B tint(int color);
};
