/*
 * Turns lines of equal colour into cells to clear, neighbours to hit and bombs to create. A swap
 * goes through analyzeMatched, which tests the two moved pieces and queues bombs on their cells. A
 * cascade needs a fixed order: reset the match counts, scan rows and columns, then choose the
 * bombs, because the choice reads only the counts the scans left in the cells. Both paths record
 * cells through addTileToRemove and bombs through addReadyToGenBomb. The pieces stay untouched
 * until addGenBomb works off the queue.
 */
#include "board/BoxAnalyzePart.h"

#include <algorithm>

#include "board/BoardGeometry.h"
#include "board/Box.h"
#include "board/BoxEvent.h"
#include "board/Candy.h"
#include "board/GridCoord.h"
#include "board/MyTile.h"
#include "elements/BombEffects.h"
#include "elements/BoxClearBombPart.h"
#include "elements/Obstruct.h"
#include "meta/DataManager.h"
#include "platform/ActionInterval.h"
#include "platform/Log.h"

using namespace engine;

namespace {
// Seconds for each half of the pulse. Growing and shrinking take 2 x 0.175 = 0.35, the same as
// kGenBombDelay, so the two values belong together.
constexpr float kGenBombPulse = 0.175f;
constexpr float kGenBombPulseScale = 1.2f;
} // namespace

BoxAnalyzePart* BoxAnalyzePart::create(Box* box) { return createAutoreleased<BoxAnalyzePart>(box); }

MyTile* BoxAnalyzePart::tileAt(int x, int y) const { return _box->getTile(x, y); }

// The colour test behind the line searches. Obstacles are not considered, so a covered candy still
// counts towards a run; code that needs a free cell has to check the obstacle itself.
ColorType BoxAnalyzePart::matchColorOf(const MyTile* tile) {
    if (!tile || tile->getItemType() != ItemCandy || !tile->getCandy())
        return ColorNone;
    ColorType color = tile->getCandy()->getColorType();
    return isMatchableColor(color) ? color : ColorNone;
}

int BoxAnalyzePart::countMatching(int x, int y, int dx, int dy, ColorType color) const {
    // A missing cell also reads as ColorNone, so without this test a colourless search would keep
    // counting past the board until the walk limit.
    if (color == ColorNone)
        return 0;
    int count = 0;
    // Starts one step away, so the cell at (x, y) is not counted and callers add 1 for it. With
    // red at x = 3 and 4 and blue at 5, a red search to the right from 2 returns 2.
    for (int step = 1; step <= kBoardWalkLimit; ++step) {
        if (matchColorOf(tileAt(x + dx * step, y + dy * step)) != color)
            break;
        ++count;
    }
    return count;
}

void BoxAnalyzePart::addNeighboursToAffect(MyTile* tile) {
    if (!tile || tile->getObstructType() != ObstructNone)
        return;
    const ColorType own = tile->hasPiece() ? tile->getCandy()->getColorType() : ColorNone;
    const GridCoord at(tile->getX(), tile->getY());
    for (const GridCoord& side : {at.left(), at.right(), at.down(), at.up()}) {
        MyTile* near = tileAt(side.x, side.y);
        if (!near || near->getTileType() == TileNone || near->getTileType() == TileAir)
            continue;
        // Coloured ice only cracks next to a match of its own colour.
        if (near->getObstructType() == ObstructColorIce &&
            (!near->getObstruct() || near->getObstruct()->getColorType() != own))
            continue;
        // The other cells of the same run land here too, as nothing filters out neighbours that
        // are themselves to be removed.
        _box->getAffectTiles().insert(near);
    }
}

void BoxAnalyzePart::addTileToRemove(MyTile* tile) {
    if (!tile)
        return;
    _box->getReadyToRemoveTiles().insert(tile);
    addNeighboursToAffect(tile);
}

// --- after a swap ---------------------------------------------------------------

SwapVerdict BoxAnalyzePart::analyzeMatched(MyTile* a, MyTile* b, float& delay) {
    delay = 0;
    TileSet& ready = _box->getReadyToRemoveTiles();
    // This set also carries the hint of the move search. Left in place, hinted cells would be
    // cleared along with the match.
    ready.clear();
    _box->getAffectTiles().clear();
    if (!a || !b)
        return SwapNoMatch;

    if (BoxClearBombPart* bombs = _box->getClearBombPart()) {
        bool handled = false;
        delay = bombs->checkColorBomb(a, b, handled);
        // A handled combination leaves before the line search, so neither readyToEat nor the bomb
        // queue is touched here. When it is not handled, the delay it returned still stands.
        if (handled)
            return SwapHandled;
    }

    if (a->getY() == b->getY()) {
        const bool aIsLeft = a->getX() < b->getX();
        int leftCount = 0, rightCount = 0;
        // The pair is put in order first because the left piece looks left and the right one looks
        // right. The counts are then mapped back to a and b. This call adds only the cells beyond
        // the pieces; the moved cells themselves are added by the across-axis calls that follow,
        // so those are needed even for a plain line.
        checkMatchedWithRightInner(aIsLeft ? a : b, aIsLeft ? b : a, leftCount, rightCount);
        analyzeColMatchInner(a, aIsLeft ? leftCount : rightCount);
        analyzeColMatchInner(b, aIsLeft ? rightCount : leftCount);
    } else if (a->getX() == b->getX()) {
        const bool aIsLower = a->getY() < b->getY();
        int lowerCount = 0, upperCount = 0;
        checkMatchedWithUpInner(aIsLower ? a : b, aIsLower ? b : a, lowerCount, upperCount);
        analyzeRowMatchInner(b, aIsLower ? upperCount : lowerCount);
        analyzeRowMatchInner(a, aIsLower ? lowerCount : upperCount);
    }
    if (ready.empty())
        return SwapNoMatch;

    // The customers hear which kind the player took: a gingerbread man or a
    // time bomb counts as the treat of its colour.
    int eaten = CandyYellow;
    for (MyTile* moved : {a, b}) {
        // Only a moved piece that is being cleared counts, and a is asked before b, so a decides
        // when both clear. If neither does, the yellow default stays.
        if (!ready.count(moved) || !moved->hasPiece())
            continue;
        const Candy* piece = moved->getCandy();
        const CandyType kind = piece->getCandyType();
        eaten = kind == CandyGingerbread || kind == CandyTimeBomb ? int(piece->getColorType()) : int(kind);
        break;
    }
    _box->setReadyToEat(eaten);
    return SwapMatched;
}

void BoxAnalyzePart::checkMatchedWithRightInner(MyTile* left, MyTile* right, int& leftCount, int& rightCount) {
    leftCount = rightCount = 0;
    if (!left || !right)
        return;
    const int y = right->getY();
    const ColorType rightColor = matchColorOf(right);
    // Two more cells must fit to the right: on a board 9 wide the last x that passes is 6, which
    // reaches 7 and 8. The near side needs no look, since it holds the other moved piece.
    if (right->getX() < _box->getWidth() - 2 && countMatching(right->getX(), y, 1, 0, rightColor) >= 2) {
        rightCount = 3;
        addTileToRemove(tileAt(right->getX() + 1, y));
        addTileToRemove(tileAt(right->getX() + 2, y));
    }
    const ColorType leftColor = matchColorOf(left);
    if (left->getX() >= 2 && countMatching(left->getX(), y, -1, 0, leftColor) >= 2) {
        leftCount = 3;
        addTileToRemove(tileAt(left->getX() - 1, y));
        addTileToRemove(tileAt(left->getX() - 2, y));
    }
}

// The vertical twin of checkMatchedWithRightInner: the upper piece looks up, the lower one down,
// and the moved cells are again left to the caller.
void BoxAnalyzePart::checkMatchedWithUpInner(MyTile* lower, MyTile* upper, int& lowerCount, int& upperCount) {
    lowerCount = upperCount = 0;
    if (!lower || !upper)
        return;
    const int x = upper->getX();
    const ColorType upperColor = matchColorOf(upper);
    if (upper->getY() < _box->getHeight() - 2 && countMatching(x, upper->getY(), 0, 1, upperColor) >= 2) {
        upperCount = 3;
        addTileToRemove(tileAt(x, upper->getY() + 1));
        addTileToRemove(tileAt(x, upper->getY() + 2));
    }
    const ColorType lowerColor = matchColorOf(lower);
    if (lower->getY() >= 2 && countMatching(x, lower->getY(), 0, -1, lowerColor) >= 2) {
        lowerCount = 3;
        addTileToRemove(tileAt(x, lower->getY() - 1));
        addTileToRemove(tileAt(x, lower->getY() - 2));
    }
}

// A horizontal run of four earns BombVert and a vertical one BombHorn. chooseLineBombs uses the
// same pairing after a cascade, so change both together.
void BoxAnalyzePart::analyzeRowMatchInner(MyTile* tile, int alongCount) {
    analyzeAcross(tile, alongCount, 1, 0, BombVert);
}

void BoxAnalyzePart::analyzeColMatchInner(MyTile* tile, int alongCount) {
    analyzeAcross(tile, alongCount, 0, 1, BombHorn);
}

void BoxAnalyzePart::analyzeAcross(MyTile* tile, int alongCount, int dx, int dy, BombType lineBomb) {
    if (!tile)
        return;
    const ColorType color = matchColorOf(tile);
    const int x = tile->getX(), y = tile->getY();
    const int forward = countMatching(x, y, dx, dy, color);
    const int backward = countMatching(x, y, -dx, -dy, color);
    // Example: one match ahead and two behind give 1 + 1 + 2 = 4. That earns the line bomb, or a
    // crossing bomb if the piece also ends a run along the swap. Five or more earn a colour bomb
    // either way, and three without a crossing earn none.
    const int length = color == ColorNone ? 0 : 1 + forward + backward;
    const bool endsAlongRun = alongCount == 3;

    if (length >= 3) {
        for (int step = 1; step <= forward; ++step)
            addTileToRemove(tileAt(x + dx * step, y + dy * step));
        for (int step = 1; step <= backward; ++step)
            addTileToRemove(tileAt(x - dx * step, y - dy * step));
        addTileToRemove(tile);
        if (length >= 5)
            addReadyToGenBomb(tile, BombColor, color);
        else if (length == 4 && !endsAlongRun)
            // A four across the swap leaves a bomb that sweeps across it.
            addReadyToGenBomb(tile, lineBomb, color);
        else if (endsAlongRun)
            addReadyToGenBomb(tile, checkIsRectBomb(tile) ? BombRect : BombBigXCross, color);
    } else if (endsAlongRun) {
        // Only the run along the swap clears. Its two other cells were added by the checkMatched
        // step, so just the moved cell is left to add.
        addTileToRemove(tile);
    }
}

bool BoxAnalyzePart::checkIsRectBomb(const MyTile* tile) const {
    if (!tile)
        return false;
    const ColorType color = matchColorOf(tile);
    if (color == ColorNone)
        return false;
    // An arm needs two cells besides the centre. The corner of an L, with two to the left and two
    // above, has two arms and passes. A T with one cell on either side and two above has one arm,
    // so its callers pick BombBigXCross.
    int arms = 0;
    const int directions[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    for (const auto& d : directions)
        if (countMatching(tile->getX(), tile->getY(), d[0], d[1], color) >= 2)
            ++arms;
    return arms >= 2;
}

// --- after a cascade --------------------------------------------------------------

void BoxAnalyzePart::resetMatchCounts() {
    // The scans write only to cells in runs, and the bomb passes leave the counts of plain threes
    // standing. An old xMatch of 3 meeting a new yMatch of 3 would pass for a crossing.
    for (const RefPtr<MyTile>& tile : _box->getContent()) {
        tile->setXMatch(0);
        tile->setYMatch(0);
    }
}

void BoxAnalyzePart::removeRun(int x, int y, int dx, int dy, int length) {
    for (int i = 0; i < length; ++i) {
        MyTile* tile = tileAt(x + dx * i, y + dy * i);
        if (!tile)
            continue;
        // The two directions go to separate fields, so a cell shared by a row and a column keeps
        // both lengths. chooseCrossingBombs recognises a crossing by exactly that.
        if (dx != 0)
            tile->setYMatch(length);
        else
            tile->setXMatch(length);
        addTileToRemove(tile);
    }
}

void BoxAnalyzePart::checkRowMatchCount() { removeRunsAlong(1, 0); }

void BoxAnalyzePart::checkColMatchCount() { removeRunsAlong(0, 1); }

void BoxAnalyzePart::removeRunsAlong(int dx, int dy) {
    const int width = _box->getWidth(), height = _box->getHeight();
    const int lines = dx != 0 ? height : width;
    const int length = dx != 0 ? width : height;
    for (int line = 0; line < lines; ++line) {
        // The line's first cell; its cells follow in steps of (dx, dy).
        const int x0 = dx != 0 ? 0 : line, y0 = dx != 0 ? line : 0;
        ColorType runColor = ColorNone;
        int runStart = 0, runLength = 0;
        // One step past the line's end closes the last run.
        for (int i = 0; i <= length; ++i) {
            const ColorType color = i < length ? matchColorOf(tileAt(x0 + dx * i, y0 + dy * i)) : ColorNone;
            // Colourless cells cannot extend a run, so a row of them is not taken for a match. For
            // red, red, red, blue, index 3 differs, the run from 0 with length 3 is removed, and a
            // new run starts at 3.
            if (color != ColorNone && color == runColor) {
                ++runLength;
                continue;
            }
            if (runLength >= 3)
                removeRun(x0 + dx * runStart, y0 + dy * runStart, dx, dy, runLength);
            runColor = color;
            runStart = i;
            runLength = color == ColorNone ? 0 : 1;
        }
    }
}

void BoxAnalyzePart::checkAndGenBomb() { newCheckAndGenBomb(); }

void BoxAnalyzePart::newCheckAndGenBomb() {
    // The order ranks the bombs: five in a row, then crossings, then fours. Each pass zeroes the
    // counts it has used, so a later pass does not spend them again. With fours first, a crossing
    // that has a four in it could end as a line bomb.
    chooseColorBombs();
    chooseCrossingBombs();
    chooseLineBombs();
}

void BoxAnalyzePart::chooseColorBombs() {
    for (const RefPtr<MyTile>& ref : _box->getContent()) {
        MyTile* tile = ref.get();
        if (tile->getItemType() != ItemCandy)
            continue;
        int length = 0, dx = 0, dy = 0;
        if (tile->getYMatch() > 4) {
            length = tile->getYMatch();
            dx = 1;
        } else if (tile->getXMatch() > 4) {
            length = tile->getXMatch();
            dy = 1;
        } else {
            continue;
        }
        // The middle of the run, or the nearest cell before it that can
        // carry a bomb; the run's first cell ends the search.
        int offset = length / 2;
        // The offset is counted from the cell being visited, so it gives the middle only if the
        // run's leftmost or lowest cell comes first in the content. Length 5 gives offset 2, the
        // third cell; length 6 gives offset 3, the fourth.
        MyTile* target = tileAt(tile->getX() + dx * offset, tile->getY() + dy * offset);
        while (offset > 0 &&
               (!target || target->getItemType() != ItemCandy || target->getObstructType() != ObstructNone)) {
            --offset;
            target = tileAt(tile->getX() + dx * offset, tile->getY() + dy * offset);
        }
        // The search falls back to offset 0, the visited cell's own position, so there is a cell
        // to read here. That last cell is taken even if it has an obstacle.
        addReadyToGenBomb(target, BombColor, target->hasPiece() ? target->getCandy()->getColorType() : ColorNone);
        clearMatchedValueAtTile(tile);
    }
}

void BoxAnalyzePart::chooseCrossingBombs() {
    for (const RefPtr<MyTile>& ref : _box->getContent()) {
        MyTile* tile = ref.get();
        if (tile->getItemType() != ItemCandy || tile->getXMatch() <= 2 || tile->getYMatch() <= 2)
            continue;
        const ColorType color = matchColorOf(tile);
        MyTile* target = tile;
        if (tile->getObstructType() != ObstructNone) {
            // A bomb cannot form under an obstacle: take the nearest free
            // cell of the crossing runs, looking left, down, up, right.
            const int reach = std::max(tile->getXMatch(), tile->getYMatch()) - 1;
            const int directions[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
            bool found = false;
            for (const auto& d : directions) {
                // The longer run sets the reach: counts of 3 and 4 allow 3 steps. The colour test
                // ends an arm at the first foreign or missing cell, so the obstacle test below it
                // has a cell to ask. If no free cell turns up, the crossing itself stays the
                // target.
                for (int step = 1; step <= reach && !found; ++step) {
                    MyTile* near = tileAt(tile->getX() + d[0] * step, tile->getY() + d[1] * step);
                    if (matchColorOf(near) != color)
                        break;
                    if (near->getObstructType() == ObstructNone) {
                        target = near;
                        found = true;
                    }
                }
                if (found)
                    break;
            }
        }
        // The shape is judged at the crossing, even when the bomb moves to another cell, because
        // only there do the arms meet.
        addReadyToGenBomb(target, checkIsRectBomb(tile) ? BombRect : BombBigXCross, color);
        clearMatchedValueAtTile(tile);
    }
}

void BoxAnalyzePart::chooseLineBombs() {
    for (const RefPtr<MyTile>& ref : _box->getContent()) {
        MyTile* tile = ref.get();
        if (tile->getItemType() != ItemCandy)
            continue;
        int dx = 0, dy = 0;
        BombType bomb;
        // Exactly four: longer runs were used up by the colour pass, and threes earn nothing. The
        // horizontal count is asked first, so it decides if both are 4.
        if (tile->getYMatch() == 4) {
            dx = 1;
            bomb = BombVert;
        } else if (tile->getXMatch() == 4) {
            dy = 1;
            bomb = BombHorn;
        } else {
            continue;
        }
        const ColorType color = matchColorOf(tile);
        int offset = 2;
        MyTile* target = tileAt(tile->getX() + dx * offset, tile->getY() + dy * offset);
        // Starts at the third cell and falls back towards the visited one. Unlike the colour bomb
        // pass, it also asks for the run's colour, so the bomb stays on a cell of that run.
        while (offset > 0 && (!target || target->getItemType() != ItemCandy ||
                              target->getObstructType() != ObstructNone || matchColorOf(target) != color)) {
            --offset;
            target = tileAt(tile->getX() + dx * offset, tile->getY() + dy * offset);
        }
        addReadyToGenBomb(target, bomb, color);
        clearMatchedValueAtTile(tile);
    }
}

void BoxAnalyzePart::clearMatchedValueAtTile(MyTile* tile) {
    if (!tile)
        return;
    const Candy* own = treatOf(tile);
    const ColorType color = own ? own->getColorType() : ColorNone;
    // Down is walked over colourless pieces too, the other three stop there.
    const struct {
        int dx, dy;
        bool stopAtNone;
    } walks[4] = {{-1, 0, true}, {1, 0, true}, {0, 1, true}, {0, -1, false}};
    for (const auto& walk : walks) {
        for (int step = 1; step <= kBoardWalkLimit; ++step) {
            MyTile* near = tileAt(tile->getX() + walk.dx * step, tile->getY() + walk.dy * step);
            if (!near || near->getItemType() != ItemCandy || !near->getCandy())
                break;
            const ColorType nearColor = near->getCandy()->getColorType();
            if (nearColor != color || (walk.stopAtNone && nearColor == ColorNone))
                break;
            // Both counts go, not just the one along the walk. In a run of five crossed at its
            // third cell, the colour pass also wipes the crossing there, so the crossing pass
            // finds nothing. Cells further up or down the crossing run keep their counts.
            near->setXMatch(0);
            near->setYMatch(0);
        }
    }
    tile->setXMatch(0);
    tile->setYMatch(0);
}

// --- the bomb queue -----------------------------------------------------------------

void BoxAnalyzePart::addReadyToGenBomb(MyTile* tile, BombType bomb, ColorType color) {
    if (!tile)
        return;
    // The entry holds a counted reference, so the cell stays valid until the queue is worked off.
    _genBombQueue.push_back({tile, bomb, color});
}

void BoxAnalyzePart::addGenBomb() {
    if (_genBombQueue.empty())
        return;
    // Entries queued while this batch is made wait for the next one.
    std::vector<GenBombEntry> batch;
    // The queue is empty from here on, so getAddGenBombDelay answers 0 unless something new is
    // queued.
    batch.swap(_genBombQueue);
    Node* layer = _box->getSceneLayer();
    for (const GenBombEntry& entry : batch) {
        MyTile* tile = entry.tile.get();
        if (tile->getItemType() == ItemDrop) {
            log("BoxAnalyzePart: a drop stands where a bomb was to form at (%d, %d); no bomb", tile->getX(),
                tile->getY());
            continue;
        }
        if (tile->getItemType() == ItemCandy)
            tile->clear();
        if (tile->hasPiece()) {
            // An obstacle took that hit and kept the old piece: it makes
            // way quietly rather than stay on the board under the new one.
            tile->getCandy()->disappear(false);
            // The cell has to read as empty before the new piece is placed, or it would still be
            // typed by the piece that just left.
            tile->setItemType(ItemNone);
        }
        // The cast relies on matchable colours and their plain candy kinds sharing the same
        // numbers, as does the eaten kind in analyzeMatched. Any other colour falls back to
        // CandyColorless6.
        const CandyType kind = isMatchableColor(entry.colorType) ? static_cast<CandyType>(entry.colorType)
                                                                 : CandyColorless6;
        Candy* candy = _box->placeCandy(tile, kind, entry.bombType);
        if (!candy)
            continue;
        // The kind still comes from the run's colour, but the colour is dropped so that the bomb
        // does not line up with ordinary candies. isBombPair recognises it by its bomb type
        // instead.
        if (entry.bombType == BombColor)
            candy->setColorType(ColorNone);
        candy->runAction(Sequence::create(ScaleTo::create(kGenBombPulse, kGenBombPulseScale),
                                          ScaleTo::create(kGenBombPulse, 1.0f)));
        // Without a scene layer the bomb is still made and pulses; only the extra effect is left
        // out.
        if (layer)
            BombEffects::addGenBombEffect(layer, layer->convertToNodeSpace(worldPositionOf(candy)));
    }
    // Played once for the whole batch, however many bombs it held.
    DataManager::getInstance()->playEffect("bomb_create.mp3");
}
