/*
 * Keeps the running figures of one bot play while the board plays it. startLevel resets them,
 * starts listening for collections and, on a timed level, starts a one-second clock; after that
 * the board's callbacks, the notifications and the clock change them. Running out of moves or time
 * only switches the board to its last-move state. The outcome comes from the three ending
 * callbacks, which leave an already settled one alone.
 */
#include "BotScene.h"

#include <algorithm>

#include "board/Box.h"
#include "board/BoxEvent.h"
#include "board/LevelFile.h"
#include "meta/DataManager.h"
#include "platform/NotificationCenter.h"
#include "platform/Singletons.h"
#include "play/LevelTargets.h"

using namespace engine;

namespace {
constexpr const char* kClockKey = "levelbot.clock";
} // namespace

BotScene::~BotScene() {
    // The observer captures `this`, so it has to go before the scene does.
    if (_observing && Singletons::isRegistered("NotificationCenter"))
        NotificationCenter::getInstance()->removeAllObservers(this);
}

void BotScene::startLevel(const ValueMap& level, float timeOverride) {
    LevelTargets::startLevelRecord(level);

    _timed = LevelFile::isTimedMode(LevelFile::gameMode(level));
    _movesLeft = LevelFile::limit(level);
    // A limit of 60 with no override gives 60 seconds; an untimed level gets 0.
    _timeLeft = !_timed ? 0 : timeOverride > 0 ? timeOverride : float(_movesLeft);
    _movesMade = 0;
    _cascades = 0;
    _awaitingPraise = false;
    _movesLeftAtTarget = -1;
    _collections = 0;
    _outcome = PlayUnfinished;
    _failType = FailGeneral;

    // The scene may be started again; a second observer would count each collection twice.
    if (!_observing) {
        NotificationCenter::getInstance()->addObserver(this, "CollectionSumChanged", [this](Ref* object) {
            if (auto* event = dynamic_cast<BoxEvent*>(object))
                onCollection(event->getInt("collectionKind"), event->getInt("collectionType"));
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
    if (LevelTargets::countCollection(kind, type) < 0)
        return;
    DataManager* data = DataManager::getInstance();
    if (_box && !_box->getIsTargetComplete() && data->checkAllCollectComplete()) {
        _box->setIsTargetComplete(true);
        // A swap's clears arrive before onSwapAccepted takes its move off, so a pending swap is
        // paid for here: 12 moves shown means 11 left.
        _movesLeftAtTarget = _timed ? int(_timeLeft) : _movesLeft - (_swapPending ? 1 : 0);
    }
}

void BotScene::onSwapAccepted(int) {
    _swapPending = false;
    ++_movesMade;
    _awaitingPraise = true;
    // On a timed level _movesLeft keeps the limit in seconds and only the clock runs down.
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
    // Stopped before haveMore, so an expired clock makes that call only once.
    unschedule(kClockKey);
    if (_box->getGameState() == GameStateLastMove) {
        _box->stopTipsTimer();
        _box->haveMore();
    }
}
