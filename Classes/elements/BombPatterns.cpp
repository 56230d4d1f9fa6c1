/*
 * Turns a bomb kind into the ordered list of cells its blast walks, and a swapped pair into the
 * kind of their joint blast. A small walker appends the steps and drops those off the board; each
 * step carries the walk mode that the caller's hit rule goes by. A cell may be listed twice, for
 * instance where a row and a column cross, so callers must cope with repeated hits.
 */
#include "elements/BombPatterns.h"

#include <cstdlib>

namespace {

class Walker {
public:
    Walker(int width, int height, std::vector<BombStep>& out) : _width(width), _height(height), _out(out) {}
    void add(int x, int y, BombWalk walk) {
        if (GridCoord(x, y).isInside(_width, _height))
            _out.push_back({GridCoord(x, y), walk});
    }
    void row(int y) {
        for (int i = 0; i < _width; ++i)
            add(i, y, BombWalkRow);
    }
    void column(int x) {
        for (int i = 0; i < _height; ++i)
            add(x, i, BombWalkColumn);
    }
    // Both diagonals over every column, widened by halfThickness cells up
    // and down (0: one cell thick).
    void diagonals(int x, int y, int halfThickness, bool skipCentre) {
        // Around (3, 3), column 5 gives row 5 for sign 1 and row 1 for sign -1; a halfThickness of
        // 1 adds rows 4, 6, 0 and 2. Both signs meet in the centre column, whose cells come twice
        // unless skipped.
        for (int sign : {1, -1}) {
            for (int i = 0; i < _width; ++i) {
                for (int k = -halfThickness; k <= halfThickness; ++k) {
                    if (skipCentre && i == x)
                        continue;
                    add(i, y + sign * (i - x) + k, BombWalkArea);
                }
            }
        }
    }
    // The full square has 25 cells. The diamond keeps the 13 within two steps of the centre:
    // offset (1, 1) stays, (2, 1) goes.
    void square(int x, int y, bool diamond) {
        for (int i = -2; i <= 2; ++i)
            for (int j = -2; j <= 2; ++j)
                if (!diamond || std::abs(i) + std::abs(j) <= 2)
                    add(x + i, y + j, BombWalkArea);
    }

private:
    int _width, _height;
    std::vector<BombStep>& _out;
};

bool isLineBomb(BombType bomb) { return bomb == BombHorn || bomb == BombVert; }

} // namespace

std::vector<BombStep> BombPatterns::cellsOf(BombType bomb, int x, int y, int width, int height) {
    std::vector<BombStep> steps;
    Walker walk(width, height, steps);
    switch (bomb) {
    case BombHorn: walk.row(y); break;
    case BombVert: walk.column(x); break;
    case BombRect: walk.square(x, y, true); break;
    case BombBigRect: walk.square(x, y, false); break;
    case BombCross:
        walk.row(y);
        walk.column(x);
        break;
    case BombBigCross:
        // Three neighbouring rows, then three columns; for a bomb at y = 0 only rows 0 and 1 pass
        // the test.
        for (int row = y - 1; row <= y + 1; ++row)
            if (row >= 0 && row < height)
                walk.row(row);
        for (int column = x - 1; column <= x + 1; ++column)
            if (column >= 0 && column < width)
                walk.column(column);
        break;
    case BombBigXCross: walk.diagonals(x, y, 0, true); break;
    case BombDoubleCross:
        walk.diagonals(x, y, 0, true);
        walk.row(y);
        walk.column(x);
        break;
    case BombSuperXCross: walk.diagonals(x, y, 1, false); break;
    default: break;  // BombNone, BombColor (its own rules) and BombXCross sweep nothing
    }
    return steps;
}

// The order of the pair does not matter, as each mixed rule is tested both ways round. Only line
// bombs, BombRect and BombBigXCross combine, so an already merged kind does not merge again.
BombType BombPatterns::combine(BombType first, BombType second) {
    const bool firstLine = isLineBomb(first), secondLine = isLineBomb(second);
    if ((firstLine && second == BombRect) || (first == BombRect && secondLine))
        return BombBigCross;
    if (first == BombRect && second == BombRect)
        return BombBigRect;
    if (first == BombBigXCross && second == BombBigXCross)
        return BombSuperXCross;
    if (firstLine && secondLine)
        return BombCross;
    if ((firstLine && second == BombBigXCross) || (first == BombBigXCross && secondLine))
        return BombDoubleCross;
    if ((first == BombRect && second == BombBigXCross) || (first == BombBigXCross && second == BombRect))
        return BombSuperXCross;
    return BombNone;
}
