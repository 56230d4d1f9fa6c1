/*
 * Finds the treats a match sends into a neighbouring chest and tells the board how long to wait
 * for full chests. findSameColorAroundTreasure starts a flood fill at each of the chest's
 * neighbours being cleared, findTileBySeed extends it through one colour, and addTreasureGood
 * hands every tile found to the chest's display. The shared found list serves as visited set,
 * result and flight order at once.
 */
#include "elements/TreasureCollector.h"

#include <algorithm>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/GridCoord.h"
#include "board/MyTile.h"
#include "elements/Obstruct.h"
#include "elements/TreasureBox.h"
#include "platform/Log.h"

using namespace engine;

namespace {

// Left, below, above, right: the order every neighbour walk uses.
constexpr int kNeighbours[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};

// The colour a cell being cleared sends, ColorNone when it sends nothing.
ColorType sentColor(Box* box, MyTile* tile) {
    // Treats outside the ready-to-remove set are skipped, so those staying on the board neither
    // fly nor link two groups.
    if (!tile || tile->getItemType() != ItemCandy || !tile->getCandy() || !box->getReadyToRemoveTiles().count(tile))
        return ColorNone;
    return tile->getCandy()->getColorType();
}

bool contains(const std::vector<MyTile*>& tiles, const MyTile* tile) {
    return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
}

TreasureBox* displayOf(const MyTile* chest) {
    if (!chest || chest->getObstructType() != ObstructTreasure || !chest->getObstruct())
        return nullptr;
    return chest->getObstruct()->getTreasureBox();
}

} // namespace

// The seed itself is not added here. The caller pushes it first, otherwise the walk would come
// back to it and add it as its own neighbour's neighbour.
void TreasureCollector::findTileBySeed(Box* box, MyTile* seed, std::vector<MyTile*>& found) {
    const ColorType color = sentColor(box, seed);
    if (color == ColorNone)
        return;
    for (const auto& step : kNeighbours) {
        // Every walk over the board has its bound.
        if (found.size() >= size_t(kBoardWalkLimit))
            return;
        MyTile* next = box->getTile(seed->getX() + step[0], seed->getY() + step[1]);
        if (!next || contains(found, next) || sentColor(box, next) != color)
            continue;
        found.push_back(next);
        findTileBySeed(box, next, found);
    }
}

float TreasureCollector::findSameColorAroundTreasure(Box* box, MyTile* chest, int& count) {
    count = 0;
    if (!box || !chest || chest->getObstructType() != ObstructTreasure)
        return 0;
    std::vector<MyTile*> found;
    for (const auto& step : kNeighbours) {
        MyTile* next = box->getTile(chest->getX() + step[0], chest->getY() + step[1]);
        // Two neighbours in one run: the second was reached by the first.
        if (!next || contains(found, next) || sentColor(box, next) == ColorNone)
            continue;
        found.push_back(next);
        findTileBySeed(box, next, found);
    }
    count = int(found.size());
    // The index runs on across the groups, so flights keep lengthening: the fifth tile, index 4,
    // takes 0.8 + 4 x 0.24 = 1.76 s.
    for (size_t i = 0; i < found.size(); ++i) {
        MyTile* tile = found[i];
        addTreasureGood(chest, box->convertToPlayScenePosition(tile->getX(), tile->getY()),
                        tile->getCandy()->getColorType(), int(i));
    }
    return 0;
}

void TreasureCollector::addTreasureGood(MyTile* chest, const Vec2& scenePoint, ColorType color, int index) {
    TreasureBox* display = displayOf(chest);
    if (!display) {
        log("TreasureCollector: the chest at (%d, %d) has no display to take a good", chest ? chest->getX() : -1,
            chest ? chest->getY() : -1);
        return;
    }
    // The colour is cast straight to a candy kind below, so only matchable colours may pass.
    if (!isMatchableColor(color))
        return;
    display->addGood(scenePoint, static_cast<CandyType>(color), index);
}

float TreasureCollector::checkTreasureDelay(const Box* box) {
    float wait = 0;
    if (!box)
        return wait;
    // The longest wait counts, not the sum: chests with 0.5 s and 1.0 s left give 1.0 + 0.7 = 1.7
    // s.
    for (const RefPtr<MyTile>& tile : box->getContent())
        if (TreasureBox* display = displayOf(tile.get()))
            if (display->getIsCollected())
                wait = std::max(wait, display->getTimeToBeCollectd() + TreasureBox::kBoardWait);
    return wait;
}
