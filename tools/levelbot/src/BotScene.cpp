#include "BotScene.h"

#include <algorithm>
#include <cstdlib>

#include "board/Box.h"
#include "board/BoxEvent.h"
#include "board/LevelFile.h"
#include "meta/DataManager.h"
#include "platform/NotificationCenter.h"
#include "platform/Singletons.h"

using namespace engine;

namespace {
constexpr const char* kClockKey = "levelbot.clock";

bool isTimedMode(int mode) { return mode == 2 || mode == 4; }

// The targets that cannot ask for more than the level places.
bool isCappedTarget(int kind, int type, bool adjacentClearDropsIn) {
    return (kind == KindCover && type == 1) ||
           (kind == KindObstacle && (type == ObstructCage || type == ObstructColorIce || type == ObstructChocolate0)) ||
           (kind == KindTreat && type == CandyAdjacentClear && !adjacentClearDropsIn);
}
} // namespace

BotScene::~BotScene() {
    if (_observing && Singletons::isRegistered("NotificationCenter"))
        NotificationCenter::getInstance()->removeAllObservers(this);
}

void BotScene::startLevel(const ValueMap& level, float timeOverride) {
    DataManager* data = DataManager::getInstance();
    ValueVector targets;
    ValueVector gathered;
    if (const ValueVector* list = findVector(level, LevelFile::kLevelTarget)) {
        for (const Value& value : *list) {
            if (!value.isMap())
                continue;
            const ValueMap& target = value.asValueMap();
            targets.push_back(target);
            gathered.push_back(ValueMap{{"order", findInt(target, "order")},
                                        {"kind", findInt(target, "kind")},
                                        {"type", findInt(target, "type")},
                                        {"num", 0}});
        }
    }
    data->setLevelTarget(targets);
    data->setLevelGather(gathered);

    const std::vector<int> drops = LevelFile::intArray(level, LevelFile::kTypeOfDrop);
    const bool adjacentClearDropsIn = std::find(drops.begin(), drops.end(), int(CandyAdjacentClear)) != drops.end();
    for (const LevelTarget& target : LevelFile::targets(level)) {
        if (target.order != 0 || !isCappedTarget(target.kind, target.type, adjacentClearDropsIn))
            continue;
        const int placed = levelObjectCount(level, target.kind, target.type);
        if (placed >= 0 && placed < target.num)
            data->setLevelTargetNum(0, target.kind, target.type, placed);
    }

    const std::array<int, 3> stars = LevelFile::scoreThresholds(level);
    data->setTargetScore(LevelStatePassed, stars[0]);
    data->setTargetScore(LevelStateGood, stars[1]);
    data->setTargetScore(LevelStatePerfect, stars[2]);
    data->setCurLevelScore(0);
    data->setCurOrder(1);
    data->setCurJerryGoal(unsigned(coverGoal(level)));
    data->setCurJerryClear(0);
    data->setRoundNum(1);

    _timed = isTimedMode(LevelFile::gameMode(level));
    _movesLeft = LevelFile::limit(level);
    _timeLeft = !_timed ? 0 : timeOverride > 0 ? timeOverride : float(_movesLeft);
    _movesMade = 0;
    _cascades = 0;
    _awaitingPraise = false;
    _movesLeftAtTarget = -1;
    _collections = 0;
    _outcome = PlayUnfinished;
    _failType = FailGeneral;

    if (!_observing) {
        NotificationCenter::getInstance()->addObserver(this, "CollectionSumChanged", [this](Ref* object) {
            if (auto* event = dynamic_cast<BoxEvent*>(object))
                onCollection(std::atoi(event->getString("collectionKind").c_str()),
                             std::atoi(event->getString("collectionType").c_str()));
        });
        _observing = true;
    }
    unschedule(kClockKey);
    if (_timed)
        schedule([this](float) { onClockTick(); }, 1.0f, kClockKey);
}

void BotScene::attachBox(Box* box) { _box = box; }

void BotScene::onCollection(int kind, int type) {
    ++_collections;
    DataManager* data = DataManager::getInstance();
    // A goal-board target counts first; otherwise it must be food of the
    // customer being served now.
    int order = -1;
    if (data->getLevelTargetNum(0, kind, type) >= 0)
        order = 0;
    else if (data->getLevelTargetNum(data->getCurOrder(), kind, type) >= 0)
        order = data->getCurOrder();
    if (order < 0)
        return;
    data->setLevelGather(order, kind, type, std::max(0, data->getLevelGatherNum(order, kind, type)) + 1);
    if (_box && !_box->getIsTargetComplete() && data->checkAllCollectComplete()) {
        _box->setIsTargetComplete(true);
        _movesLeftAtTarget = _timed ? int(_timeLeft) : _movesLeft - (_swapPending ? 1 : 0);
    }
}

void BotScene::onSwapAccepted(int) {
    _swapPending = false;
    ++_movesMade;
    _awaitingPraise = true;
    if (_timed)
        return;
    --_movesLeft;
    if (_movesLeft <= 0 && _box && _box->getGameState() == GameStatePlaying)
        _box->setGameState(GameStateLastMove);
}

void BotScene::checkOrderComplete() { DataManager::getInstance()->checkCurCollectComplete(); }

void BotScene::showPraise(int combo) {
    // The praise that closes a player's move carries the scans that found
    // lines after the swap's own; the end-of-level blasts are not the player's.
    if (!_awaitingPraise)
        return;
    _awaitingPraise = false;
    _cascades += std::max(0, combo - 1);
}

void BotScene::showLevelComplete() {
    if (!isFinished())
        _outcome = PlayWon;
}

void BotScene::showOutOfMoves() {
    if (!isFinished())
        _outcome = PlayOutOfMoves;
}

void BotScene::showLevelFailed(FailType reason) {
    if (isFinished())
        return;
    _outcome = PlayFailed;
    _failType = reason;
}

void BotScene::onClockTick() {
    if (_timeLeft > 0)
        _timeLeft -= 1;
    if (_timeLeft > 0)
        return;
    if (!_box) {
        unschedule(kClockKey);
        return;
    }
    if (_box->getGameState() == GameStatePlaying)
        _box->setGameState(GameStateLastMove);
    // Time that runs out during a move ends the level once the move has
    // settled: the clock keeps ticking until the board is free.
    if (_box->getIsLocked() || !_box->isIdle())
        return;
    unschedule(kClockKey);
    if (_box->getGameState() == GameStateLastMove) {
        _box->stopTipsTimer();
        _box->haveMore();
    }
}

int BotScene::coverGoal(const ValueMap& level) {
    int cells = 0;
    const int width = LevelFile::boxWidth(level), height = LevelFile::boxHeight(level);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int cover = LevelFile::gridValue(level, LevelFile::kTileJelly, x, y);
            cells += cover >= CoverIce && cover <= CoverIceThrice ? 1 : 0;
        }
    return cells;
}

int BotScene::levelObjectCount(const ValueMap& level, int kind, int type) {
    const bool covers = kind == KindCover && type == 1;
    const bool cages = kind == KindObstacle && type == ObstructCage;
    const bool colorIce = kind == KindObstacle && type == ObstructColorIce;
    const bool chocolate = kind == KindObstacle && type == ObstructChocolate0;
    const bool adjacentClear = kind == KindTreat && type == CandyAdjacentClear;
    if (!covers && !cages && !colorIce && !chocolate && !adjacentClear)
        return -1;
    int count = 0;
    const int width = LevelFile::boxWidth(level), height = LevelFile::boxHeight(level);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int cover = LevelFile::gridValue(level, LevelFile::kTileJelly, x, y);
            const int lock = LevelFile::gridValue(level, LevelFile::kTileLock, x, y);
            const bool anyColorIce = lock == ObstructColorIce || (lock >= kColoredValueBase && lock < kColoredValueBase + 10);
            if (covers && cover >= CoverIce && cover <= CoverIceThrice)
                count += cover;
            if (cages && lock == ObstructCage)
                ++count;
            if (colorIce && anyColorIce)
                ++count;
            if (chocolate)
                count += anyColorIce ? 1 : isChocolateObstruct(lock) ? lock - ObstructChocolate0 + 1 : 0;
            if (adjacentClear && LevelFile::gridValue(level, LevelFile::kTileType, x, y) == CandyAdjacentClear)
                ++count;
        }
    }
    return count;
}
