// New pieces: what enters the board at its entrances during a refill. The
// order of preference keeps the level's promises first — drops at the
// special entrances, pieces that must come back (the respawn queue), the
// mice and drops this move owes — before an ordinary random draw.
#include <algorithm>

#include "board/Box.h"
#include "board/BoxSpecialPart.h"
#include "board/Candy.h"
#include "meta/DataManager.h"
#include "platform/ActionInterval.h"
#include "platform/Random.h"

using namespace engine;

namespace {

constexpr float kCellStep = 0.1f;
// New pieces start a little above their entrance, out of the board.
constexpr float kEntryRise = 69.69f;
constexpr BombType kRandomBombs[] = {BombHorn, BombVert, BombRect, BombBigXCross, BombColor};

} // namespace

std::vector<MyTile*> Box::getAllCanAddEntrance() const {
    std::vector<MyTile*> free;
    for (int x = 0; x < _width; ++x) {
        for (int y = _height - 1; y >= 0; --y) {
            MyTile* tile = getTile(x, y);
            if (tile->getTileType() != TileEntrance || tile->getItemType() != ItemNone ||
                tile->getObstructType() != ObstructNone)
                continue;
            // Pieces still coming down through an air gap above have the
            // right of way.
            const MyTile* above = getTile(x, y + 1);
            if (above && above->getTileType() == TileAir && !checkColNeedFall(above))
                continue;
            free.push_back(tile);
        }
    }
    return free;
}

CandyType Box::getDropType() const {
    const size_t kinds = _colours.size() + _extraDropKinds.size();
    if (kinds == 0)
        return CandyRed;
    const size_t pick = Random::next32() % kinds;
    return static_cast<CandyType>(pick < _colours.size() ? _colours[pick] : _extraDropKinds[pick - _colours.size()]);
}

int Box::getDropsWaitToFall() const {
    const DataManager* data = DataManager::getInstance();
    const int wanted = data->getLevelTargetNum(0, KindTreat, CandyDrop);
    if (wanted <= 0)
        return 0;
    const int gathered = std::max(0, data->getLevelGatherNum(0, KindTreat, CandyDrop));
    return std::max(0, wanted - gathered);
}

bool Box::isShouldGenDrop() {
    if (_moveCounted)
        return false;
    _moveCounted = true;
    // The mice missing now come back with the next move.
    _miceMissing = std::max(0, _mouseCount - _specialPart->getMouseInBox());
    _dropsToCreate = 0;
    if (_dropsAtStart > 0)
        _dropsToCreate = std::max(0, std::min(_dropsAtStart, getDropsWaitToFall()) - getDropsInBox());
    return _dropsToCreate > 0;
}

bool Box::newAddNewCandy() {
    const std::vector<MyTile*> entrances = getAllCanAddEntrance();
    if (entrances.empty())
        return false;
    isShouldGenDrop();
    _entryDelay += kCellStep;
    for (MyTile* entrance : entrances)
        addNewCandyAt(entrance);
    return true;
}

CandyType Box::drawOrdinaryKind() {
    CandyType kind = getDropType();
    if (_notMatchNum > 0 && !_colours.empty()) {
        // The tutorial's next pieces cycle through the colours so that they
        // make no line by chance.
        kind = static_cast<CandyType>(_colours[size_t(_notMatchNum) % _colours.size()]);
        --_notMatchNum;
    } else if (kind == CandyAdjacentClear && Random::next32() % 2 == 0) {
        kind = getDropType();
    }
    return kind;
}

void Box::addNewCandyAt(MyTile* entrance) {
    const bool special = std::find(_specialEntrances.begin(), _specialEntrances.end(), entrance) !=
                         _specialEntrances.end();
    bool chosen = false;
    bool ordinary = false;
    CandyType kind = CandyRed;
    if (special) {
        if (std::min(_dropsAtStart, getDropsWaitToFall()) - getDropsInBox() > 0) {
            kind = CandyDrop;
            chosen = true;
        }
    } else if (!_respawnQueue.empty()) {
        kind = static_cast<CandyType>(_respawnQueue.front());
        _respawnQueue.erase(_respawnQueue.begin());
        chosen = true;
    }
    if (!chosen) {
        if (_miceToCreate > 0) {
            kind = CandyMouse;
            --_miceToCreate;
        } else if (_dropsToCreate > 0) {
            kind = CandyDrop;
            --_dropsToCreate;
        } else {
            kind = drawOrdinaryKind();
            ordinary = true;
        }
    }

    Candy* piece = placeCandy(entrance, kind);
    if (!piece)
        return;
    if (kind == CandyTimeBomb)
        piece->setLeftTime(_timeBombRefill);
    // Random bombs are a help during play only: once the last move is
    // made, every bomb left is set off and the board refills, so new bombs
    // dropping in then would keep the level from ever settling.
    if (ordinary && _randomBombsOn && _gameState == GameStatePlaying && !isBombProofCandy(kind)) {
        const uint32_t odds = 2 * uint32_t(_colours.size() + _extraDropKinds.size() + 1);
        if (Random::next32() % odds == 0)
            piece->changeToBomb(kRandomBombs[Random::next32() % std::size(kRandomBombs)], true);
    }

    piece->setPosition(piece->getPosition() + Vec2(0, kEntryRise));
    piece->setDelayBeforeFall(_entryDelay);
    const float wait = kCellStep * float(_stepIndex);
    piece->getFallActions().emplace_back(DelayTime::create(wait));
    piece->getFallActions().emplace_back(MoveBy::create(kCellStep, Vec2(0, -kEntryRise)));
    piece->setFallDelay(wait + kCellStep);
    piece->setWaitingTime(0);
    piece->setIsFalling(true);
    markMoved(entrance);
}
