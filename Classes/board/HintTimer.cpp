/*
 * Schedules a repeating tick on the board's node that makes the hint pieces hop. start() stops
 * first, so a restart begins a fresh interval, and ticks on a locked board do nothing.
 */
#include "board/HintTimer.h"

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"

void HintTimer::start() {
    stop();
    _running = true;
    _box->schedule([this](float) { onTick(); }, kInterval, kKey);
}

void HintTimer::stop() {
    if (!_running)
        return;
    _running = false;
    _box->unschedule(kKey);
}

int HintTimer::onTick() {
    if (_box->getIsLocked() || _box->getIsGuideMode())
        return 0;
    int hops = 0;
    for (MyTile* tile : _box->getReadyToRemoveTiles()) {
        if (!tile->hasPiece())
            continue;
        tile->getCandy()->jump(0);
        ++hops;
    }
    return hops;
}
