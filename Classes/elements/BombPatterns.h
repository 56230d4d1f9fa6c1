#pragma once
// The cells each bomb kind sweeps, and what two bombs swapped together
// become. Pure rules on grid coordinates, shared by the bomb part and
// anything that wants to show a blast before it happens.
#include <vector>

#include "board/BoardTypes.h"
#include "board/GridCoord.h"

// How a blast walks its cells: an area passes every bomb it meets to the
// board; a row or column defuses a line bomb of its own direction, so that
// bomb does not sweep the same line a second time.
enum BombWalk {
    BombWalkArea = 0,
    BombWalkRow = 1,
    BombWalkColumn = 2,
};

struct BombStep {
    GridCoord cell;
    BombWalk walk = BombWalkArea;
};

class BombPatterns {
public:
    // The cells a bomb of this kind at (x, y) walks, in order, on a board of
    // width x height; cells off the board are left out. The bomb's own cell
    // may appear (it is empty by then).
    static std::vector<BombStep> cellsOf(BombType bomb, int x, int y, int width, int height);
    // The blast two bombs swapped together make, BombNone when the pair
    // does not combine (colour bombs have their own combinations).
    static BombType combine(BombType first, BombType second);
};
