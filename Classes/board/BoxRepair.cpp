// Falling: after a clearing pass the refill is worked out logically, one
// step at a time. In a step every piece moves at most one cell (straight
// down, diagonally where nothing can come from above, through an air gap or
// a portal) and new pieces enter at the entrances; each piece queues its
// path as timed moves, and a piece that stands still in a step queues a
// wait of the same length. When a step moves nothing the refill is done
// and every piece plays its queue, so all of them move in lockstep.
#include "board/Box.h"
#include "board/Candy.h"
#include "board/GridCoord.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Log.h"

using namespace engine;

namespace {

constexpr float kCellStep = 0.1f;
constexpr float kCell = 69.0f;
// Tries of slides, falls and new pieces in one refill before it gives up
// (a ring of portals could otherwise turn forever).
constexpr long kRefillTryLimit = 1000000;

bool isEmptyFreeCell(const MyTile* tile) {
    return tile && tile->getTileType() != TileNone && tile->getItemType() == ItemNone &&
           tile->getObstructType() == ObstructNone;
}

} // namespace

// --- neighbours along the fall ------------------------------------------------------

MyTile* Box::findPortalOut(const MyTile* portalIn) const {
    for (size_t i = 0; i < _portalIns.size() && i < _portalOuts.size(); ++i)
        if (_portalIns[i] == portalIn)
            return _portalOuts[i];
    return nullptr;
}

MyTile* Box::findPortalIn(const MyTile* portalOut) const {
    for (size_t i = 0; i < _portalIns.size() && i < _portalOuts.size(); ++i)
        if (_portalOuts[i] == portalOut)
            return _portalIns[i];
    return nullptr;
}

MyTile* Box::getTileLower(const MyTile* tile) const {
    if (!tile)
        return nullptr;
    if (tile->getTileType() == TilePortalIn)
        if (MyTile* out = findPortalOut(tile))
            return out;
    MyTile* below = getTile(tile->getX(), tile->getY() - 1);
    if (tile->getTileType() != TileAir)
        return below;
    for (int walked = 0; below && below->getTileType() == TileAir && walked < kBoardWalkLimit; ++walked)
        below = getTile(below->getX(), below->getY() - 1);
    return below && below->getTileType() == TileAir ? nullptr : below;
}

MyTile* Box::getTileUpper(const MyTile* tile) const {
    if (!tile)
        return nullptr;
    if (tile->getTileType() == TilePortalOut)
        if (MyTile* in = findPortalIn(tile))
            return in;
    MyTile* above = getTile(tile->getX(), tile->getY() + 1);
    for (int walked = 0; above && above->getTileType() == TileAir && walked < kBoardWalkLimit; ++walked)
        above = getTile(above->getX(), above->getY() + 1);
    return above && above->getTileType() == TileAir ? nullptr : above;
}

bool Box::checkColNeedFall(const MyTile* tile) const {
    if (!tile || tile->getTileType() == TileEntrance)
        return false;
    const MyTile* above = getTileUpper(tile);
    for (int walked = 0; above && walked < kBoardWalkLimit; ++walked) {
        if (above->getTileType() == TileNone || above->getObstructType() != ObstructNone)
            return true;
        if (above->hasPiece())
            return false;
        if (above->getTileType() == TileEntrance)
            return false;
        above = getTileUpper(above);
    }
    return true;
}

bool Box::checkColFirm(const MyTile* tile) const {
    const MyTile* below = getTileLower(tile);
    for (int walked = 0; below && walked < kBoardWalkLimit; ++walked) {
        if (below->getTileType() == TileNone)
            return true;
        if (below->getTileType() != TileAir) {
            if (below->getObstructType() != ObstructNone)
                return true;
            if (below->getItemType() == ItemNone)
                return false;
            if (below->hasPiece() && (below->getTileType() == TileExit || below->getTileType() == TileFirm))
                return true;
        }
        below = getTileLower(below);
    }
    return true;
}

bool Box::checkNeedThroughAir(const MyTile* tile) const {
    int places = 0, occupied = 0;
    const MyTile* below = getTileLower(tile);
    for (int walked = 0; below && walked < kBoardWalkLimit; ++walked) {
        if (below->getTileType() == TileAir) {
            if (below->hasPiece())
                ++occupied;
        } else {
            if (below->getObstructType() != ObstructNone || below->getTileType() == TileNone)
                break;
            ++places;
            if (below->hasPiece())
                ++occupied;
            if (below->getTileType() == TileExit || below->getTileType() == TileFirm)
                break;
        }
        below = getTileLower(below);
    }
    return occupied < places;
}

// --- one piece's move -------------------------------------------------------------------

bool Box::isMoved(const MyTile* tile) const {
    const size_t index = indexOf(tile);
    return index < _movedFlags.size() && _movedFlags[index] != 0;
}

void Box::markMoved(MyTile* tile) {
    const size_t index = indexOf(tile);
    if (index < _movedFlags.size())
        _movedFlags[index] = 1;
    _movedTiles.push_back(tile);
}

void Box::startPath(Candy* piece) {
    // A piece that stood still for the first steps waits them out in one go.
    if (piece->getFallActions().empty() && piece->getWaitingTime() > 0)
        piece->getFallActions().emplace_back(DelayTime::create(kCellStep * float(piece->getWaitingTime())));
}

void Box::handOver(MyTile* from, MyTile* to) {
    Candy* piece = from->getCandy();
    piece->setIsFalling(true);
    piece->setWaitingTime(0);
    piece->setFallDelay(piece->getFallDelay() + kCellStep);
    to->setCandy(piece);
    to->setItemType(from->getItemType() == ItemDrop ? ItemDrop : ItemCandy);
    from->setItemType(ItemNone);
    from->setCandy(nullptr);
    markMoved(to);
}

bool Box::checkCanFall(MyTile* tile) {
    if (!tile || isMoved(tile) || !tile->hasPiece())
        return false;
    Candy* piece = tile->getCandy();
    auto& path = piece->getFallActions();

    if (tile->getTileType() == TilePortalIn) {
        if (MyTile* out = findPortalOut(tile)) {
            if (!isEmptyFreeCell(out))
                return false;
            startPath(piece);
            path.emplace_back(Place::create(convertToPosition(out->getX(), out->getY()) + Vec2(0, kCell)));
            path.emplace_back(MoveBy::create(kCellStep, Vec2(0, -kCell)));
            handOver(tile, out);
            return true;
        }
    }
    // Pieces on exits stay where they are.
    if (tile->getTileType() == TileExit)
        return false;

    MyTile* target = nullptr;
    bool jump = false;
    if (tile->getTileType() == TileAir) {
        target = getTileLower(tile);
        jump = true;
    } else {
        target = getTile(tile->getX(), tile->getY() - 1);
        // Into an air gap only when the cells under it still have room.
        if (target && target->getTileType() == TileAir && !checkNeedThroughAir(tile))
            return false;
    }
    if (!isEmptyFreeCell(target))
        return false;
    startPath(piece);
    if (jump)
        path.emplace_back(Place::create(convertToPosition(target->getX(), target->getY()) + Vec2(0, kCell)));
    path.emplace_back(MoveBy::create(kCellStep, Vec2(0, -kCell)));
    handOver(tile, target);
    return true;
}

bool Box::checkCanFallAndMove(MyTile* tile) {
    if (!tile || isMoved(tile) || !tile->hasPiece() || tile->getTileType() == TileExit)
        return false;
    // Most pieces have no free cell below them on either side: look there
    // before walking the column.
    auto freeBelow = [this, tile](int side) {
        MyTile* target = getTile(tile->getX() + side, tile->getY() - 1);
        return target && target->getTileType() != TileAir && isEmptyFreeCell(target) ? target : nullptr;
    };
    if ((!freeBelow(-1) && !freeBelow(1)) || !checkColFirm(tile))
        return false;
    for (int side : {-1, 1}) {
        MyTile* target = freeBelow(side);
        if (!target || !checkColNeedFall(target))
            continue;
        startPath(tile->getCandy());
        tile->getCandy()->getFallActions().emplace_back(MoveBy::create(kCellStep, Vec2(side * kCell, -kCell)));
        handOver(tile, target);
        return true;
    }
    return false;
}

bool Box::candyFallAndMoveOnce() {
    bool any = false;
    for (MyTile* tile : _waitingTiles)
        any = checkCanFallAndMove(tile) || any;
    return any;
}

bool Box::candyFallOnce() {
    bool any = false;
    for (MyTile* tile : _waitingTiles)
        any = checkCanFall(tile) || any;
    return any;
}

// --- the whole refill ------------------------------------------------------------------------

void Box::newRepair() {
    lock();
    _movedFlags.assign(_content.size(), 0);
    long tries = 0;
    for (;;) {
        _waitingTiles.clear();
        _movedTiles.clear();
        std::fill(_movedFlags.begin(), _movedFlags.end(), 0);
        for (const RefPtr<MyTile>& tile : _content)
            if (tile->hasPiece() && tile->getObstructType() == ObstructNone)
                _waitingTiles.push_back(tile.get());

        bool movedInStep = false;
        bool exhausted = false;
        for (;;) {
            if (++tries > kRefillTryLimit) {
                exhausted = true;
                break;
            }
            if (candyFallAndMoveOnce() || candyFallOnce() || newAddNewCandy())
                movedInStep = true;
            else
                break;
        }
        if (movedInStep) {
            // Standing still for a step keeps a piece in time with the others.
            for (const RefPtr<MyTile>& tile : _content) {
                if (!tile->hasPiece() || isMoved(tile.get()))
                    continue;
                Candy* piece = tile->getCandy();
                // Waits before a piece's first move are queued when it
                // moves (startPath); most pieces never do.
                if (!piece->getFallActions().empty())
                    piece->getFallActions().emplace_back(DelayTime::create(kCellStep));
                piece->setFallDelay(piece->getFallDelay() + kCellStep);
                piece->setWaitingTime(piece->getWaitingTime() + 1);
            }
        }
        ++_stepIndex;
        if (exhausted) {
            log("Box: the refill stopped after %ld tries; the board keeps what has moved", kRefillTryLimit);
            break;
        }
        if (!movedInStep)
            break;
    }
    _waitingTiles.clear();
    _movedTiles.clear();
    _stepIndex = 0;
    for (const RefPtr<MyTile>& tile : _content) {
        if (!tile->hasPiece())
            continue;
        Candy* piece = tile->getCandy();
        piece->removeEmptyAction(kCellStep);
        if (piece->getFallActions().empty()) {
            // It never moved: nothing to play, nothing left to wait for.
            piece->setFallDelay(0);
            piece->setWaitingTime(0);
            continue;
        }
        piece->fall();
    }
}
