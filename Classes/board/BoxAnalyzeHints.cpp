// Looking for a move once the board has settled: the first swap that would
// clear something becomes the hint the idle board shows.
#include "board/Box.h"
#include "board/BoxAnalyzePart.h"
#include "board/Candy.h"
#include "board/GridCoord.h"
#include "board/MyTile.h"

namespace {

// A null cell answers false, so callers can pass on a lookup that found no cell without a test of
// their own.
bool holdsFreeCandy(const MyTile* tile) {
    return tile && tile->getItemType() == ItemCandy && tile->getCandy() && tile->getObstructType() == ObstructNone;
}

bool holdsMouse(const MyTile* tile) {
    // The candy is used without a null test, so hasPiece has to be asked first.
    return tile && tile->hasPiece() && tile->getCandy()->getCandyType() == CandyMouse;
}

// BombNone as the kind asks for a bomb of any sort; every other kind has to match exactly.
bool holdsBomb(const MyTile* tile, BombType kind) {
    if (!tile || tile->getItemType() != ItemCandy || !tile->getCandy())
        return false;
    const BombType bomb = tile->getCandy()->getBombType();
    return kind == BombNone ? bomb != BombNone : bomb == kind;
}

} // namespace

bool BoxAnalyzePart::isHaveAnyMatched() { return isHaveAnyMatchedInner(); }

bool BoxAnalyzePart::isHaveAnyMatchedInner() { return findMove(false); }

bool BoxAnalyzePart::simulateHaveAnyMatched() { return findMove(true); }

bool BoxAnalyzePart::isBombPair(const MyTile* a, const MyTile* b) const {
    // A colour bomb takes any colour with it, and two bombs always combine.
    if (holdsBomb(a, BombColor) && matchColorOf(b) != ColorNone)
        return true;
    if (holdsBomb(b, BombColor) && matchColorOf(a) != ColorNone)
        return true;
    // Two colour bombs are caught here: addGenBomb gives them ColorNone, so neither test above
    // finds a colour in the partner.
    return holdsBomb(a, BombNone) && holdsBomb(b, BombNone);
}

// Two passes share one pair order. The first looks for bomb pairs over the whole board and the
// second tries ordinary swaps, so a bomb pair anywhere wins over a plain line. The first hit ends
// the search.
bool BoxAnalyzePart::findMove(bool simulate) {
    TileSet& hint = _box->getReadyToRemoveTiles();
    // The hint and the cells to clear are the same set on the board, so a simulated search empties
    // and refills it as well.
    hint.clear();
    if (!simulate)
        _box->lock();
    const int width = _box->getWidth(), height = _box->getHeight();

    // Pairs in the search order: horizontal ones row by row from the
    // bottom, then vertical ones column by column from the left.
    auto forEachPair = [&](auto&& visit) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x + 1 < width; ++x)
                if (visit(tileAt(x, y), tileAt(x + 1, y)))
                    return true;
        for (int x = 0; x < width; ++x)
            for (int y = 0; y + 1 < height; ++y)
                if (visit(tileAt(x, y), tileAt(x, y + 1)))
                    return true;
        return false;
    };

    bool found = forEachPair([&](MyTile* a, MyTile* b) {
        if (!holdsFreeCandy(a) || !holdsFreeCandy(b))
            return false;
        if (simulate && (holdsMouse(a) || holdsMouse(b)))
            return false;
        if (!isBombPair(a, b))
            return false;
        hint = TileSet{a, b};
        return true;
    });
    if (!found) {
        found = forEachPair([&](MyTile* a, MyTile* b) {
            if (!a || !b || !a->hasPiece() || !b->hasPiece())
                return false;
            if (a->getObstructType() != ObstructNone || b->getObstructType() != ObstructNone)
                return false;
            if (holdsMouse(a) || holdsMouse(b))
                return false;
            // The match test reads the pieces from their cells, so they have to be exchanged while
            // it runs. The second trade comes before the result is used, so the pieces are back in
            // place whether or not the swap clears anything.
            a->trade(b);
            const bool clears = isExistMatchedByChangeTwoTilesInner(a, b);
            a->trade(b);
            if (clears)
                pointHintAtMovingPiece(a, b);
            return clears;
        });
    }

    if (simulate)
        return found;
    // With a move found the lock taken above is released here; without one it is still held when
    // startShuffle begins.
    if (found) {
        _box->addTipsTimer();
        _box->unlock();
        return true;
    }
    startShuffle();
    return false;
}

void BoxAnalyzePart::pointHintAtMovingPiece(MyTile* a, MyTile* b) {
    // The run was found with the pieces exchanged; back in place, the piece
    // that completes it still stands on the other cell of the pair.
    TileSet& hint = _box->getReadyToRemoveTiles();
    const bool hasA = hint.count(a) > 0, hasB = hint.count(b) > 0;
    // Example: reds stand at (0, 0) and (1, 0), a is (2, 0) and b is (2, 1) with the third red.
    // The trial swap put (0, 0) to (2, 0) in the hint; a now gives way to b, where that red really
    // stands. With both or neither in the set, the hint stays as it is.
    if (hasA && !hasB) {
        hint.erase(a);
        hint.insert(b);
    } else if (hasB && !hasA) {
        hint.erase(b);
        hint.insert(a);
    }
}

bool BoxAnalyzePart::isExistMatchedByChangeTwoTilesInner(MyTile* a, MyTile* b) {
    if (!a || !b)
        return false;
    if (isBombPair(a, b)) {
        TileSet& hint = _box->getReadyToRemoveTiles();
        hint.insert(a);
        hint.insert(b);
        return true;
    }
    // The lines of b are searched only when those of a gave nothing, so a call adds one run at
    // most.
    return isMatchedAtTile(a) || isMatchedAtTile(b);
}

bool BoxAnalyzePart::isMatchedAtTile(MyTile* tile) {
    const ColorType color = matchColorOf(tile);
    if (color == ColorNone)
        return false;
    auto findRun = [&](int count, auto cellAt) {
        int run = 0;
        // One step past the end closes the last run.
        for (int i = 0; i <= count && i <= kBoardWalkLimit; ++i) {
            // The index is tested first, so the step past the end looks up no cell. For a red cell
            // in the row red, blue, red, red, red, the count restarts at index 2 and reaches 3 at
            // index 4; index 5 closes the run and adds cells 2 to 4.
            if (i < count && matchColorOf(cellAt(i)) == color) {
                ++run;
                continue;
            }
            if (run > 2) {
                for (int k = i - run; k < i; ++k)
                    _box->getReadyToRemoveTiles().insert(cellAt(k));
                return true;
            }
            run = 0;
        }
        return false;
    };
    const int x = tile->getX(), y = tile->getY();
    return findRun(_box->getWidth(), [&](int i) { return tileAt(i, y); }) ||
           findRun(_box->getHeight(), [&](int i) { return tileAt(x, i); });
}

// No pieces are exchanged here, so the pair test judges the board as it stands. Looking right and
// up from each cell is enough to cover both axes. What it finds is added to the ready-to-remove
// set, which is not emptied first.
bool BoxAnalyzePart::isMatchedAtCurBox() {
    const int width = _box->getWidth(), height = _box->getHeight();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            MyTile* tile = tileAt(x, y);
            if (!holdsFreeCandy(tile))
                continue;
            for (MyTile* next : {tileAt(x + 1, y), tileAt(x, y + 1)})
                if (holdsFreeCandy(next) && isExistMatchedByChangeTwoTilesInner(tile, next))
                    return true;
        }
    }
    return false;
}

// Compares kinds, not colours, and does not read (x, y) itself. Pieces above or to the right are
// ignored, so a caller that fills cells by rising x and y meets each line at its last cell: for
// (2, 0) it reads (1, 0) and (0, 0).
bool BoxAnalyzePart::isMatchedForeCandy(CandyType kind, int x, int y) const {
    auto holdsKind = [&](int cx, int cy) {
        const MyTile* tile = tileAt(cx, cy);
        return tile && tile->getItemType() == ItemCandy && tile->getCandy() &&
               tile->getCandy()->getCandyType() == kind;
    };
    if (y >= 2 && holdsKind(x, y - 1) && holdsKind(x, y - 2))
        return true;
    return x >= 2 && holdsKind(x - 1, y) && holdsKind(x - 2, y);
}
