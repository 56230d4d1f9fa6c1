// What a match does to the cells around it.
#include "board/Box.h"
#include "board/Candy.h"
#include "elements/Obstruct.h"

namespace {
constexpr float kAffectSeconds = 0.15f;
} // namespace

void Box::addNeighboursToAffectTiles(MyTile* cleared) {
    // A caged treat's match stays inside its cage.
    if (!cleared || cleared->getObstructType() != ObstructNone)
        return;
    const Candy* piece = cleared->getItemType() == ItemCandy ? cleared->getCandy() : nullptr;
    const int offsets[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    for (const auto& offset : offsets) {
        MyTile* neighbour = getTile(cleared->getX() + offset[0], cleared->getY() + offset[1]);
        if (!neighbour || neighbour->getTileType() == TileNone || neighbour->getTileType() == TileAir)
            continue;
        if (neighbour->getObstructType() == ObstructColorIce) {
            // Coloured ice only feels matches of its own colour.
            const Obstruct* ice = neighbour->getObstruct();
            if (!piece || !ice || piece->getColorType() != ice->getColorType())
                continue;
        }
        _affectTiles.insert(neighbour);
    }
}

float Box::affectTile(MyTile* tile) {
    if (!tile)
        return 0;
    Obstruct* obstacle = tile->getObstructType() != ObstructNone ? tile->getObstruct() : nullptr;
    if (obstacle && !obstacle->getIsHard()) {
        // A cage only breaks when its own treat is matched.
        if (tile->getObstructType() == ObstructCage)
            return 0;
        tile->clear();
        return kAffectSeconds;
    }
    Candy* candy = tile->getCandy();
    if (tile->getItemType() != ItemCandy || !candy)
        return 0;
    const CandyType kind = candy->getCandyType();
    if (kind != CandyAdjacentClear && kind != CandyMouse)
        return 0;
    if (_readyToRemoveTiles.count(tile))
        return kAffectSeconds;
    candy->stopAnimation();
    if (kind == CandyAdjacentClear)
        tile->clearBySurrounding();
    else
        tile->clear();
    return kAffectSeconds;
}
