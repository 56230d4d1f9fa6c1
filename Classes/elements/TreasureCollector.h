#pragma once
// The board's side of the treasure chests: the treats of a match next to a
// chest fly into it, a blast's goods are handed to the chest's display, and
// the board learns how long to wait for a chest that has all it wants.
#include <vector>

#include "board/BoardTypes.h"
#include "platform/Geometry.h"

class Box;
class MyTile;

class TreasureCollector {
public:
    // A match next to the chest: every cell being cleared that joins one of
    // the chest's neighbours through treats of one colour sends its treat to
    // the chest. `count` gets how many were sent; returns the seconds the
    // board waits (none).
    static float findSameColorAroundTreasure(Box* box, MyTile* chest, int& count);
    // Grows `found` from the seed over neighbours of the seed's colour that
    // are being cleared, in neighbour order.
    static void findTileBySeed(Box* box, MyTile* seed, std::vector<MyTile*>& found);
    // One good flies into the chest's display; logged when the chest has none.
    static void addTreasureGood(MyTile* chest, const engine::Vec2& scenePoint, ColorType color, int index);
    // Seconds the board waits before refilling so that every chest that has
    // all its goods has gone first (0 when none has).
    static float checkTreasureDelay(const Box* box);
};
