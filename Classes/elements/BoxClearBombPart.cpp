// Blasts, the hit rule they share, colour bombs and the one-by-one sequence.
// The swap combinations live in BoxBombCombos.cpp.
#include "elements/BoxClearBombPart.h"

#include <algorithm>
#include <cstdlib>

#include "board/Box.h"
#include "board/Candy.h"
#include "elements/BombEffects.h"
#include "elements/Obstruct.h"
#include "meta/DataManager.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Log.h"
#include "platform/Random.h"

using namespace engine;

namespace {
// Upper bound on the rounds of one clearing pass, since blasts keep refilling the set that the
// pass empties.
constexpr int kClearPassLimit = 1000;
// Seconds a wave takes for each further cell of distance from its centre.
constexpr float kWaveStep = 0.1f;
} // namespace

BoxClearBombPart* BoxClearBombPart::create(Box* box) { return createAutoreleased<BoxClearBombPart>(box); }

bool BoxClearBombPart::init(Box* box) {
    if (!BoxPart::init(box))
        return false;
    _boxWidth = box->getWidth();
    _boxHeight = box->getHeight();
    // These point at the box's own containers and are not copies: inserting a tile here queues it
    // for the whole board. The box must therefore outlive this part.
    _content = &box->getContent();
    _readyToRemoveTiles = &box->getReadyToRemoveTiles();
    _bombedTiles.clear();
    _bombedColors.clear();
    return true;
}

MyTile* BoxClearBombPart::getTile(int x, int y) const { return _box->getTile(x, y); }

CandyType BoxClearBombPart::getRandomType() const { return _box->getRandomType(); }

ColorType BoxClearBombPart::getRandomColor() const {
    // Drawing from the board's random kinds keeps the odds of its own list. The number of draws is
    // bounded, because a list of special kinds alone would never yield a plain colour.
    for (int draw = 0; draw < kRandomColorDraws; ++draw) {
        const int kind = getRandomType();
        if (isMatchableColor(kind))
            return static_cast<ColorType>(kind);
    }
    // A list of special kinds only: its first plain colour, else yellow.
    for (int kind : _box->getColours())
        if (isMatchableColor(kind))
            return static_cast<ColorType>(kind);
    return ColorYellow;
}

Vec2 BoxClearBombPart::treatPosition(const MyTile* tile) const {
    // A treat on display may be away from its cell's place, so effects start where it is; an empty
    // cell falls back on the grid position.
    if (tile->getCandy() && tile->getCandy()->getParent())
        return tile->getCandy()->getPosition();
    return _box->convertToPosition(tile->getX(), tile->getY());
}

// --- the hit rule --------------------------------------------------------------------

void BoxClearBombPart::hitTile(MyTile* tile, BombWalk walk) {
    // Recorded before anything is cleared, because the treasure needs the treat's colour after the
    // treat has gone.
    addToBombedArrays(tile);
    if (!tile || tile->getItemType() == ItemDrop)
        return;
    Candy* treat = treatOf(tile);
    if (treat && treat->getBombType() != BombNone) {
        // An area blast does not fire the bombs it meets. It queues them for the next round,
        // except those marked for the sequence, which wait for their own turn.
        if (walk == BombWalkArea) {
            if (!treat->getIsClearBySeq())
                _readyToRemoveTiles->insert(tile);
            return;
        }
        // A line hits the obstacle over a bomb rather than the bomb.
        if (tile->getObstructType() == ObstructNone) {
            if (treat->getIsClearBySeq())
                return;
            // A row blast that meets a BombVert queues it, to sweep its column later. A BombHorn
            // is defused instead and falls through to be cleared like a plain treat.
            const BombType sameDirection = walk == BombWalkRow ? BombHorn : BombVert;
            if (treat->getBombType() != sameDirection) {
                _readyToRemoveTiles->insert(tile);
                return;
            }
            treat->setBombType(BombNone);
        }
    }
    if (tile->hasPiece())
        tile->getCandy()->stopAnimation();
    tile->clear();
}

void BoxClearBombPart::clearBombedArrays() {
    _bombedTiles.clear();
    _bombedColors.clear();
}

void BoxClearBombPart::addToBombedArrays(MyTile* tile) {
    // The first hit counts: where two lines cross, a second record could find the cell already
    // empty and lose its colour.
    if (!tile || std::find(_bombedTiles.begin(), _bombedTiles.end(), tile) != _bombedTiles.end())
        return;
    const Candy* treat = treatOf(tile);
    // The two arrays run in parallel, so both must grow together. A treat under an obstacle is
    // recorded as ColorNone, which the treasure search skips.
    _bombedTiles.push_back(tile);
    _bombedColors.push_back(treat && tile->getObstructType() == ObstructNone ? treat->getColorType() : ColorNone);
}

// --- blasts ------------------------------------------------------------------------------

void BoxClearBombPart::beginBlast(MyTile* tile) {
    // The record covers a single blast. The bomb's own cell enters it while the colour can still
    // be read, and is cleared before the walk, which may pass over that cell again.
    clearBombedArrays();
    addToBombedArrays(tile);
    tile->clear();
}

void BoxClearBombPart::blast(MyTile* tile, BombType pattern) {
    if (!tile)
        return;
    // The board may reshape the set while the walk runs; the cell stays.
    RefPtr<MyTile> hold(tile);
    beginBlast(tile);
    for (const BombStep& step : BombPatterns::cellsOf(pattern, tile->getX(), tile->getY(), _boxWidth, _boxHeight))
        hitTile(getTile(step.cell.x, step.cell.y), step.walk);
    // This comes last because it reads the finished record, which the next blast wipes.
    checkSpecialBombAction();
}

void BoxClearBombPart::clearRectBomb(MyTile* tile) { blast(tile, BombRect); }
void BoxClearBombPart::clearHornBomb(MyTile* tile) { blast(tile, BombHorn); }
void BoxClearBombPart::clearVertBomb(MyTile* tile) { blast(tile, BombVert); }
void BoxClearBombPart::clearBigCrossBomb(MyTile* tile) { blast(tile, BombBigCross); }
void BoxClearBombPart::clearDoubleCrossBomb(MyTile* tile) { blast(tile, BombDoubleCross); }
// Leaves the tile untouched, as the kind sweeps no cells; clearTileBySeq clears such a cell
// itself.
void BoxClearBombPart::clearXCrossBomb(MyTile*) {}
void BoxClearBombPart::clearBigXCrossBomb(MyTile* tile) { blast(tile, BombBigXCross); }
void BoxClearBombPart::clearSuperXCrossBomb(MyTile* tile) { blast(tile, BombSuperXCross); }
void BoxClearBombPart::clearCrossBomb(MyTile* tile) { blast(tile, BombCross); }
void BoxClearBombPart::clearBigRectBomb(MyTile* tile) { blast(tile, BombBigRect); }

void BoxClearBombPart::clearBombByType(MyTile* tile) {
    const Candy* treat = treatOf(tile);
    if (!treat)
        return;
    // The kind is read from the treat, so this must run before the cell is cleared or the bomb
    // defused.
    switch (treat->getBombType()) {
    case BombHorn: clearHornBomb(tile); break;
    case BombVert: clearVertBomb(tile); break;
    case BombRect: clearRectBomb(tile); break;
    case BombColor: clearColorBomb(tile); break;
    case BombBigXCross: clearBigXCrossBomb(tile); break;
    case BombCross: clearCrossBomb(tile); break;
    case BombBigRect: clearBigRectBomb(tile); break;
    case BombBigCross: clearBigCrossBomb(tile); break;
    case BombXCross: clearXCrossBomb(tile); break;
    case BombDoubleCross: clearDoubleCrossBomb(tile); break;
    case BombSuperXCross: clearSuperXCrossBomb(tile); break;
    case BombNone: break;
    }
}

ClearPassResult BoxClearBombPart::clearReadyTiles(MyTile* waveCentre) {
    // Works in rounds: clear the plain cells, empty the set, then fire the bombs put aside, whose
    // blasts may fill the set again. A bomb that reaches a second, which reaches a third, takes
    // three rounds rather than nested calls.
    ClearPassResult result;
    struct SetAside {
        RefPtr<MyTile> tile;
        RefPtr<Candy> treat;
        BombType bomb;
    };
    for (int round = 0; round < kClearPassLimit && !_readyToRemoveTiles->empty(); ++round) {
        std::vector<SetAside> bombs;
        for (MyTile* tile : *_readyToRemoveTiles) {
            Candy* treat = treatOf(tile);
            if (treat && treat->getBombType() != BombNone && tile->getObstructType() == ObstructNone) {
                // Treat and kind are kept as they stand now, since an earlier blast of the batch
                // may change either before this bomb's turn.
                bombs.push_back({tile, treat, treat->getBombType()});
                continue;
            }
            if (tile->hasPiece())
                tile->getCandy()->stopAnimation();
            float wait = 0;
            if (waveCentre) {
                // A diagonal step counts as one, so the wave spreads in squares. Distances 0 and 1
                // wait 0 s; distance 3 waits 3 * 0.1 - 0.1 = 0.2 s.
                const int distance = std::max(std::abs(tile->getX() - waveCentre->getX()),
                                              std::abs(tile->getY() - waveCentre->getY()));
                wait = std::max(0.0f, float(distance) * kWaveStep - kWaveStep);
            }
            if (wait <= 0) {
                tile->clear();
            } else {
                // The reference keeps the cell alive until its delayed clearing.
                RefPtr<MyTile> later(tile);
                runAfter(wait, [later] { later->clear(); });
                result.waveDelay = std::max(result.waveDelay, wait);
            }
        }
        // Must come before the blasts below: they insert into this same set, and emptying it
        // afterwards would lose the next round.
        _readyToRemoveTiles->clear();
        for (const SetAside& entry : bombs) {
            if (entry.bomb == BombColor) {
                // Tested before the call that follows, which may empty the cell and make the
                // comparison fail.
                if (entry.treat->getIsClearBySeq() && treatOf(entry.tile) == entry.treat)
                    result.seqColorBombWentOff = true;
                // Called even when the bomb has already left its cell, a case clearColorBomb
                // handles itself; the other kinds are skipped then.
                clearColorBomb(entry.tile);
                continue;
            }
            // A bomb defused or cleared by an earlier blast of the batch
            // has nothing left to set off.
            if (treatOf(entry.tile) != entry.treat || entry.treat->getBombType() == BombNone)
                continue;
            clearBombByType(entry.tile);
        }
    }
    if (!_readyToRemoveTiles->empty())
        log("BoxClearBombPart: the clearing pass stopped after %d rounds with %zu cells left", kClearPassLimit,
            _readyToRemoveTiles->size());
    return result;
}

// --- colour bombs ---------------------------------------------------------------------------

void BoxClearBombPart::clearColorBomb(MyTile* tile) {
    if (!tile)
        return;
    // There are three outcomes: a colour bomb marked for the sequence goes off now, an unmarked
    // one starts to wait, and a cell that no longer holds one takes a random colour.
    Candy* treat = treatOf(tile);
    if (treat && treat->getBombType() == BombColor) {
        if (treat->getIsClearBySeq()) {
            clearColorBombInCrazy(tile);
            return;
        }
        // It waits, pulsing, until the board has settled.
        if (!treat->getIsBombing()) {
            // Set once, so a further hit does not restart the pulse. checkHasColorBomb finds the
            // waiting bombs by this flag, and clearColorBombAfterHaveMore sets them off.
            treat->setIsBombing(true);
            treat->shine();
        }
        return;
    }
    // Its cell was cleared in the same batch: it takes one colour at once.
    const ColorType color = getRandomColor();
    for (const RefPtr<MyTile>& other : *_content) {
        Candy* target = treatOf(other.get());
        if (!target || target->getColorType() != color || target->getIsClearBySeq())
            continue;
        genLightning(tile, other.get(), false);
        if (target->getBombType() == BombNone) {
            target->stopAnimation();
            other->clear();
        }
    }
    tile->clear();
    DataManager::getInstance()->playEffect("color_bomb_effect.mp3");
}

void BoxClearBombPart::clearColorBombInCrazy(MyTile* tile) {
    if (!tile)
        return;
    const ColorType color = getRandomColor();
    // The bomb's own cell is cleared first, so that the walk below looks at the board without it.
    tile->clear();
    for (const RefPtr<MyTile>& other : *_content) {
        Candy* target = treatOf(other.get());
        if (!target || target->getColorType() != color)
            continue;
        newGenLightning(tile, other.get());
        // Bombs of the colour go into the set, where the next round or the sequence picks them up;
        // plain treats are cleared after a delay.
        if (target->getBombType() != BombNone) {
            _readyToRemoveTiles->insert(other.get());
        } else {
            RefPtr<MyTile> later(other.get());
            runAfter(kCrazyClearDelay, [this, later] { onClearColorBombEnd(later.get()); });
        }
    }
    DataManager::getInstance()->playEffect("color_bomb_effect.mp3");
}

std::vector<MyTile*> BoxClearBombPart::checkHasColorBomb() const {
    std::vector<MyTile*> waiting;
    for (const RefPtr<MyTile>& tile : *_content) {
        const Candy* treat = treatOf(tile.get());
        if (treat && treat->getIsBombing())
            waiting.push_back(tile.get());
    }
    return waiting;
}

float BoxClearBombPart::clearColorBombAfterHaveMore(const std::vector<MyTile*>& tiles) {
    for (MyTile* tile : tiles) {
        Candy* bomb = treatOf(tile);
        if (!bomb)
            continue;
        // Dropped before the cell is cleared, so this treat no longer counts as waiting.
        bomb->setIsBombing(false);
        // Each bomb draws for itself, so two may take the same colour; the set still holds a cell
        // only once.
        const ColorType color = getRandomColor();
        tile->clear();
        for (const RefPtr<MyTile>& other : *_content) {
            const Candy* target = treatOf(other.get());
            if (!target || target->getColorType() != color)
                continue;
            newGenLightning(tile, other.get());
            _readyToRemoveTiles->insert(other.get());
        }
    }
    // The cells are only queued above and go in the board's own pass. One timer serves the whole
    // list, and it starts even when the list is empty.
    runAfter(kColorBombAfterSettle, [this] {
        if (_cycle.clearTile)
            _cycle.clearTile(0);
        else
            log("BoxClearBombPart: no clearing pass to run after the waiting colour bombs");
    });
    return kColorBombAfterSettle;
}

// --- the one-by-one sequence ------------------------------------------------------------------

bool BoxClearBombPart::waitsForSequence(const MyTile* tile) const {
    const Candy* treat = treatOf(tile);
    return treat && treat->getIsClearBySeq();
}

void BoxClearBombPart::markForSequence(MyTile* tile) {
    Candy* treat = treatOf(tile);
    if (!treat || treat->getBombType() == BombNone)
        return;
    // A treat that has had its turn is not marked again. Otherwise the bonus state, which offers
    // every tile after each step, could choose the same bomb for ever.
    for (const RefPtr<Candy>& spent : _seqSpent)
        if (spent.get() == treat)
            return;
    treat->setIsClearBySeq(true);
}

void BoxClearBombPart::clearTileBySeq() {
    _sequenceRunning = true;
    // Emptied first, so that after this step the set holds just what this step reached. Each call
    // handles one tile and then schedules the next call.
    _readyToRemoveTiles->clear();

    MyTile* next = nullptr;
    for (const RefPtr<MyTile>& tile : *_content) {
        if (waitsForSequence(tile.get())) {
            next = tile.get();
            break;
        }
    }
    // With no marked piece left the sequence closes: the spent list is dropped so that the next
    // sequence starts afresh, then the shadow returns and the refill starts.
    if (!next) {
        _sequenceRunning = false;
        _seqSpent.clear();
        if (_cycle.setShadowVisible)
            _cycle.setShadowVisible(true);
        if (_cycle.startToNewRepair)
            _cycle.startToNewRepair(0.05f);
        else
            log("BoxClearBombPart: the bomb sequence ended but the board has no refill to start");
        return;
    }

    // Held here because the clearing below may take the treat out of its cell, and it is looked at
    // again afterwards.
    RefPtr<Candy> bomb(next->getCandy());
    // Every piece gets one turn per sequence, so one that cannot leave its
    // cell never holds the sequence up.
    _seqSpent.push_back(bomb);
    float delay = kSeqStep;
    if (next->getObstructType() != ObstructNone || bomb->getBombType() == BombNone ||
        bomb->getBombType() == BombXCross) {
        // Under an obstacle only the obstacle is hit, as in the clearing
        // pass; a piece with nothing to sweep just leaves.
        bomb->setIsClearBySeq(false);
        next->clear();
    } else if (bomb->getBombType() == BombColor) {
        clearColorBombInCrazy(next);
        delay = kSeqColorStep;
    } else {
        clearBombByType(next);
    }
    // A piece still in its cell must lose its mark, or the next call would find it again.
    if (treatOf(next) == bomb.get())
        bomb->setIsClearBySeq(false);

    // Bombs reached by the blast are not fired together but marked for a turn each;
    // markForSequence ignores plain treats and empty cells.
    for (MyTile* reached : *_readyToRemoveTiles)
        markForSequence(reached);
    // In the bonus state the bombs that no blast reached join in too, so the sequence runs until
    // each has had its turn.
    if (_box->getGameState() == GameStateBonus)
        for (const RefPtr<MyTile>& tile : *_content)
            markForSequence(tile.get());

    runAfter(delay, [this] { clearTileBySeq(); });
}

// --- timed call-backs ---------------------------------------------------------------------------

void BoxClearBombPart::onClearColorBombEnd(MyTile* tile) { onClear(tile); }

void BoxClearBombPart::onClearTileAfterDelay(MyTile* tile) { onClear(tile); }

void BoxClearBombPart::onClear(MyTile* tile) {
    if (!tile)
        return;
    // Delayed clearings end here, so the piece is looked up now: the one present when the timer
    // was set may have gone.
    if (tile->hasPiece())
        tile->getCandy()->stopAnimation();
    tile->clear();
}

void BoxClearBombPart::onColorEffect() { DataManager::getInstance()->playEffect("color_bomb_effect.mp3"); }

void BoxClearBombPart::onRemoveFromParent(Node* node) {
    if (node)
        node->removeFromParent();
}

// --- links and bursts -----------------------------------------------------------------------------

void BoxClearBombPart::genLightning(MyTile* from, MyTile* to, bool style) {
    if (!from || !to)
        return;
    // True draws the curved star flight, false the straight bolt.
    if (style) {
        newGenLightning(from, to);
        return;
    }
    BombEffects::addLightning(_box->getBoxBg(), treatPosition(from), _box->convertToPosition(to->getX(), to->getY()));
}

void BoxClearBombPart::newGenLightning(MyTile* from, MyTile* to) {
    if (!from || !to)
        return;
    // The cell is held during the flight and its treat looked up on landing, as it may have been
    // cleared or replaced by then.
    RefPtr<MyTile> target(to);
    BombEffects::addStarFlight(_box->getBoxBg(), _box->convertToPosition(from->getX(), from->getY()),
                               _box->convertToPosition(to->getX(), to->getY()), [target] {
                                   if (Candy* treat = treatOf(target.get()))
                                       treat->light();
                               });
}

void BoxClearBombPart::addColorBombEffect(float delay, MyTile* tile) {
    if (!tile)
        return;
    // The callback holds a reference to this part, so the part lasts until the burst has made its
    // calls.
    RefPtr<BoxClearBombPart> self(this);
    BombEffects::addColorBombBurst(_box->getBoxBg(), treatPosition(tile), delay, [self] { self->onColorEffect(); });
}

// --- treasure ----------------------------------------------------------------------------------------

void BoxClearBombPart::checkSpecialBombAction() { checkTreasureCollect(); }

void BoxClearBombPart::checkTreasureCollect() {
    // Copied: handing goods over must not disturb the walk.
    const std::vector<MyTile*> recorded = _bombedTiles;
    // Only a chest that the blast itself hit, and that is still there after it, collects goods.
    for (MyTile* tile : recorded)
        if (tile->getObstructType() == ObstructTreasure)
            findBombedTileForTreasure(tile);
}

int BoxClearBombPart::findBombedTileForTreasure(MyTile* chest) {
    constexpr int kMostGoods = 5;
    if (!chest)
        return 0;
    // Searches outward along the chest's row and column, nearest cells first, and sends the
    // colours the blast took there, five at most. Returns how many were sent.
    const int x = chest->getX(), y = chest->getY();
    // The distance to the farthest edge: on a 9 by 9 board a chest at (2, 4) gives max(2, 4, 6, 4)
    // = 6. Shorter arms run off the board, where nothing is recorded.
    const int reach = std::max({x, y, _boxWidth - 1 - x, _boxHeight - 1 - y});
    int sent = 0;
    for (int d = 1; d <= reach && sent < kMostGoods; ++d) {
        const GridCoord around[4] = {{x - d, y}, {x, y - d}, {x, y + d}, {x + d, y}};
        for (const GridCoord& cell : around) {
            MyTile* tile = getTile(cell.x, cell.y);
            auto found = std::find(_bombedTiles.begin(), _bombedTiles.end(), tile);
            if (!tile || found == _bombedTiles.end())
                continue;
            // The position in one array is the index into the other.
            const ColorType color = _bombedColors[size_t(found - _bombedTiles.begin())];
            if (color == ColorNone)
                continue;
            // `sent` numbers the goods of this chest from 0 to 4, and it is raised only after the
            // call.
            if (_cycle.addTreasureGood)
                _cycle.addTreasureGood(chest, _box->convertToPlayScenePosition(cell.x, cell.y), color, sent);
            else
                log("BoxClearBombPart: the chest at (%d, %d) has no display to take a good", x, y);
            if (++sent == kMostGoods)
                break;
        }
    }
    return sent;
}
