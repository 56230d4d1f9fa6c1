// What a match does to the cells around it.
#include "board/Box.h"
#include "board/BoxAnalyzePart.h"
#include "board/Candy.h"
#include "elements/Obstruct.h"

namespace {
constexpr float kAffectSeconds = 0.15f;
} // namespace

void Box::addNeighboursToAffectTiles(MyTile* cleared) { _analyzePart->addNeighboursToAffect(cleared); }

float Box::affectTile(MyTile* tile) {
    if (!tile)
        return 0;
    // A cell that is itself being cleared takes its one hit of the move from
    // the clearing pass; hit here as well, it would lose its ice and then its
    // treat, or two layers of stone or chocolate, for a single match. The
    // neighbours still wait for it.
    const bool clearedThisMove = _readyToRemoveTiles.count(tile) > 0;
    Obstruct* obstacle = tile->getObstructType() != ObstructNone ? tile->getObstruct() : nullptr;
    if (obstacle && !obstacle->getIsHard()) {
        // A cage only breaks when its own treat is matched.
        if (tile->getObstructType() == ObstructCage)
            return 0;
        if (!clearedThisMove)
            tile->clear();
        return kAffectSeconds;
    }
    Candy* candy = tile->getCandy();
    if (tile->getItemType() != ItemCandy || !candy)
        return 0;
    const CandyType kind = candy->getCandyType();
    if (kind != CandyAdjacentClear && kind != CandyMouse)
        return 0;
    if (clearedThisMove)
        return kAffectSeconds;
    candy->stopAnimation();
    if (kind == CandyAdjacentClear)
        tile->clearBySurrounding();
    else
        tile->clear();
    return kAffectSeconds;
}
