// One move: the swap, the chain of timed steps that clears, refills and
// scans again, and the settle check whose state machine decides what comes
// after a move (the next move, the bombs left, the bonus, the level's end).
//
// Every step runs on this node, from actions that wait the step's delay, so
// the steps stop with the board. The board stays locked from an accepted
// swap until the settle check frees it; every way out of haveMore either
// frees the board, hands the level's end to the screen or schedules the
// next step.
#include <algorithm>

#include "board/Box.h"
#include "board/BoxAnalyzePart.h"
#include "board/BoxScene.h"
#include "board/BoxEndPart.h"
#include "board/BoxSpecialPart.h"
#include "board/Candy.h"
#include "board/GridCoord.h"
#include "board/LevelFile.h"
#include "elements/BoxClearBombPart.h"
#include "elements/BoxEffectPart.h"
#include "elements/ColorPieWave.h"
#include "elements/TreasureCollector.h"
#include "elements/Obstruct.h"
#include "meta/DataManager.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Log.h"

using namespace engine;

namespace {

constexpr float kDirtCleaning = 0.6f;
constexpr float kDirtSpreading = 0.6f;
constexpr float kSettlePause = 0.125f;
constexpr float kGingerbreadPass = 0.2f;
constexpr float kSeqColorBombPass = 0.8f;
constexpr float kPieWaveTail = 0.3f;
constexpr float kFallCheckInterval = 1.0f / 60;
constexpr float kFallCheckLag = 0.01f;
constexpr float kClearBombsWhilePlaying = 0.5f;
constexpr float kClearBombsAfterLastMove = 0.2f;
constexpr float kResetPieces = 0.75f;
constexpr float kCompleteLevelDelay = 0.5f;
constexpr const char* kFallCheckKey = "checkFallEnd";

} // namespace

// --- locks ---------------------------------------------------------------------

void Box::newLock(const std::string& name) {
    (void)name;
    ++_lockCount;
    lock();
}

void Box::newUnlock(const std::string& name) {
    --_lockCount;
    if (_lockCount < 0) {
        log("Box: \"%s\" unlocked a board nobody had locked", name.c_str());
        _lockCount = 0;
    }
    if (_lockCount == 0) {
        unlock();
        // The clock of a timed level can run out while the board waits here
        // after a settled move; nothing else would look at the last move.
        if (_gameState == GameStateLastMove && !_fallCheckRunning) {
            stopTipsTimer();
            haveMore();
        }
    }
}

bool Box::isIdle() const { return !_isLocked && _lockCount == 0 && !_fallCheckRunning; }

// --- the swap ---------------------------------------------------------------------

bool Box::canSwap(MyTile* a, MyTile* b) const {
    if (_isLocked || _gameState != GameStatePlaying || !a || !b || !a->isNearTile(b))
        return false;
    for (const MyTile* tile : {a, b})
        if (!tile->hasPiece() || tile->getObstructType() != ObstructNone)
            return false;
    return true;
}

void Box::beginSwap() {
    DataManager::getInstance()->setRoundNum(1);
    stopTipsTimer();
}

bool Box::trySwap(MyTile* a, MyTile* b) {
    if (!canSwap(a, b))
        return false;
    beginSwap();
    auto exchange = [this, a, b] {
        a->trade(b);
        a->getCandy()->setPosition(convertToPosition(a->getX(), a->getY()));
        b->getCandy()->setPosition(convertToPosition(b->getX(), b->getY()));
    };
    exchange();
    if (!acceptTradedSwap(a, b)) {
        exchange();
        finishRefusedSwap();
        return false;
    }
    return true;
}

bool Box::acceptTradedSwap(MyTile* a, MyTile* b) {
    if (!analyzeMatched(a, b))
        return false;
    afterSwapAccepted();
    return true;
}

void Box::finishRefusedSwap() {
    // Without a move the shuffle (or the lost level) keeps the board.
    if (isHaveAnyMatched())
        unlock();
}

void Box::afterSwapAccepted() {
    setPlayerMove(true);
    if (_gingerStepCount > 0)
        --_gingerStepCount;
    _scene->onSwapAccepted(_readyToEat);
}

bool Box::analyzeMatched(MyTile* a, MyTile* b) {
    _comboCount = 1;
    lock();
    float delay = 0;
    const SwapVerdict verdict = _analyzePart->analyzeMatched(a, b, delay);
    if (verdict == SwapNoMatch)
        return false;
    // A colour-bomb combination drives the rest of the move by itself, but
    // it is still a move: its refill brings this move's drops and mice.
    startMoveBookkeeping();
    if (verdict == SwapHandled)
        return true;
    float cleaning = 0;
    for (MyTile* moved : {a, b}) {
        Candy* piece = treatOf(moved);
        if (piece && piece->getIsDirty() && moved->getCoverType() == CoverGrass)
            cleaning = std::max(cleaning, piece->cleanFruit());
    }
    clearAllSurroundings(delay + cleaning);
    return true;
}

void Box::startMoveBookkeeping() {
    _moveCounted = false;
    _miceToCreate = _miceMissing;
    ++_moveCount;
}

// --- the chain ------------------------------------------------------------------------

void Box::clearAllSurroundings(float delay) {
    float longest = 0;
    // A copy: hitting a cell may reshape the sets.
    const std::vector<MyTile*> affected(_affectTiles.begin(), _affectTiles.end());
    for (MyTile* tile : affected)
        longest = std::max(longest, affectTile(tile));
    runNowOrAfter(longest + delay, [this] { genAllObstructWithDelay(); });
}

void Box::genAllObstructWithDelay() {
    float longest = 0;
    const std::vector<MyTile*> affected(_affectTiles.begin(), _affectTiles.end());
    for (MyTile* tile : affected) {
        const ObstructType type = tile->getObstructType();
        if (isMachineObstruct(type))
            machineChanged(tile);
        else if (type == ObstructTreasure)
            longest = std::max(longest, collectTreasureNextToMatch(tile));
        else if (type == ObstructColorPieFive || type == ObstructColorPieSix)
            longest = std::max(longest, collectPieNextToMatch(tile));
    }
    runNowOrAfter(longest, [this] { checkIsDirtyFruit(); });
}

TileSet Box::getMatchedTileByTile(MyTile* tile) const {
    TileSet found;
    Candy* piece = treatOf(tile);
    if (!piece || !isMatchableColor(piece->getColorType()))
        return found;
    const ColorType color = piece->getColorType();
    auto sameColor = [&](int x, int y) {
        const Candy* other = treatOf(getTile(x, y));
        return other && other->getColorType() == color;
    };
    for (const auto& axis : {std::array<int, 2>{1, 0}, std::array<int, 2>{0, 1}}) {
        std::vector<MyTile*> run{tile};
        for (int sign : {-1, 1}) {
            for (int step = 1; step <= kBoardWalkLimit; ++step) {
                const int x = tile->getX() + sign * step * axis[0], y = tile->getY() + sign * step * axis[1];
                if (!sameColor(x, y))
                    break;
                run.push_back(getTile(x, y));
            }
        }
        if (run.size() < 3)
            continue;
        for (MyTile* member : run)
            if (member != tile && _readyToRemoveTiles.count(member))
                found.insert(member);
    }
    return found;
}

void Box::checkIsDirtyFruit() {
    bool spread = false;
    const std::vector<MyTile*> ready(_readyToRemoveTiles.begin(), _readyToRemoveTiles.end());
    for (MyTile* tile : ready) {
        Candy* dirty = treatOf(tile);
        if (!dirty || !dirty->getIsDirty() || dirty->getBombType() != BombNone)
            continue;
        for (MyTile* member : getMatchedTileByTile(tile)) {
            Candy* clean = treatOf(member);
            if (clean && !clean->getIsDirty()) {
                // Dirty by the time the pass clears it, so it scores nothing.
                clean->dirtyFruit();
                spread = true;
            }
        }
    }
    runNowOrAfter(spread ? kDirtSpreading : 0, [this] { clearTile(); });
}

void Box::clearTile() {
    stopTipsTimer();
    lock();
    if (_firstPass) {
        int x = -1, y = -1;
        const float wait = checkHasColorPieReadyToRemove(x, y);
        if (wait > 0) {
            // The burst pie clears the whole board in a wave from its cell.
            _firstPass = false;
            _pieTile = getTile(x, y);
            for (const RefPtr<MyTile>& tile : _content)
                if (tile->getItemType() != ItemDrop)
                    _readyToRemoveTiles.insert(tile.get());
            runNowOrAfter(wait, [this] { clearTile(); });
            return;
        }
    }

    const ClearPassResult pass = _clearBombPart->clearReadyTiles(_firstPass ? nullptr : _pieTile);

    _movedTiles.clear();
    _stepIndex = 0;
    _entryDelay = 0;
    _scene->setShadowVisible(true);

    float wait = pass.waveDelay;
    if (_gingerbreadCleared) {
        wait = std::max(wait, kGingerbreadPass);
        _gingerbreadCleared = false;
    }
    if (pass.seqColorBombWentOff && wait <= kSeqColorBombPass)
        wait = kSeqColorBombPass;
    if (!_firstPass) {
        _firstPass = true;
        _pieTile = nullptr;
        wait += kPieWaveTail;
    }
    startToNewRepair(wait);
}

void Box::clearWithDelay(MyTile* tile, float seconds) {
    if (!tile)
        return;
    RefPtr<MyTile> keep(tile);
    runNowOrAfter(seconds, [keep] {
        if (keep->hasPiece())
            keep->getCandy()->stopAnimation();
        keep->clear();
    });
}

void Box::addTileToReadyToRemove(MyTile* tile) {
    if (tile)
        _readyToRemoveTiles.insert(tile);
}

void Box::checkRowMatchCount() { _analyzePart->checkRowMatchCount(); }

void Box::checkColMatchCount() { _analyzePart->checkColMatchCount(); }

void Box::startToNewRepair(float delay) {
    const float bombWait = _analyzePart->getAddGenBombDelay();
    runNowOrAfter(delay / 2, [this] { _analyzePart->addGenBomb(); });
    const float refillAt = std::max(delay + bombWait, getTreasureFlightTime());
    // Locked before the refill starts, so no swap slips in while waiting.
    lock();
    runNowOrAfter(refillAt, [this] { newRepair(); });
    runNowOrAfter(refillAt + kFallCheckLag, [this] { startCheckFallEnd(); });
}

void Box::startCheckFallEnd() {
    if (_fallCheckRunning)
        return;
    _fallCheckRunning = true;
    schedule([this](float dt) { checkFallEnd(dt); }, kFallCheckInterval, kFallCheckKey);
}

void Box::checkFallEnd(float) {
    // A long frame may fire the check several times; only the first counts.
    if (!_fallCheckRunning || !checkIsAllFallEnd())
        return;
    _fallCheckRunning = false;
    unschedule(kFallCheckKey);
    _scene->setShadowVisible(false);
    haveMore();
}

bool Box::checkIsAllFallEnd() const {
    for (const RefPtr<MyTile>& tile : _content)
        if (tile->hasPiece() && !tile->getCandy()->getIsFallCompleted())
            return false;
    return true;
}

// --- the settle check -------------------------------------------------------------------

bool Box::isRemovableBomb(const MyTile* tile) const { return BoxEndPart::isRemovableBomb(tile); }

void Box::haveMore() {
    lock();
    _scene->checkOrderComplete();
    DataManager* data = DataManager::getInstance();
    data->setRoundNum(data->getRoundNum() + 1);

    _analyzePart->resetMatchCounts();
    bool cleaned = false;
    for (const RefPtr<MyTile>& tile : _content) {
        Candy* piece = treatOf(tile.get());
        if (piece && piece->getIsDirty() && tile->getCoverType() == CoverGrass) {
            piece->cleanFruit();
            cleaned = true;
        }
    }
    const float pause = cleaned ? kDirtCleaning : kSettlePause;
    _readyToRemoveTiles.clear();
    _affectTiles.clear();

    checkRowMatchCount();
    checkColMatchCount();
    // While the bombs left are set off after the level's last move, lines
    // the refill makes still clear but form no bombs: every new bomb would
    // be one more bomb left, and on a board of few colours the clearing
    // could go on for ever.
    if (_gameState != GameStateClearingBombs && _gameState != GameStateSettling)
        _analyzePart->checkAndGenBomb();
    // Drops that reached an exit leave the board now.
    for (const RefPtr<MyTile>& tile : _content)
        if (tile->getItemType() == ItemDrop && tile->getTileType() == TileExit && tile->getCandy())
            _readyToRemoveTiles.insert(tile.get());

    const std::vector<MyTile*> waitingColorBombs = _clearBombPart->checkHasColorBomb();
    if (!waitingColorBombs.empty()) {
        // They schedule the clearing pass themselves.
        _clearBombPart->clearColorBombAfterHaveMore(waitingColorBombs);
        return;
    }
    if (!_readyToRemoveTiles.empty()) {
        ++_comboCount;
        clearAllSurroundings(pause);
        return;
    }

    const bool complete = checkCompleteLevel();
    if (!complete && checkSpecialAction())
        return;

    _scene->showPraise(_comboCount);
    _comboCount = 1;
    switch (_gameState) {
    case GameStatePlaying:
        if (complete) {
            runNowOrAfter(kClearBombsWhilePlaying, [this] { clearBombInBox(); });
        } else if (isHaveAnyMatched()) {
            newLock("resetAllCandysPos");
            runNowOrAfter(kResetPieces, [this] {
                resetAllCandysPos();
                newUnlock("resetAllCandysPos");
            });
        }
        return;
    case GameStateLastMove:
        if (complete) {
            runNowOrAfter(kClearBombsAfterLastMove, [this] { clearBombInBox(); });
        } else {
            setGameState(GameStateClearingBombs);
            haveMore();
        }
        return;
    case GameStateClearingBombs: {
        setGameState(GameStateSettling);
        const bool timed = LevelFile::isTimedMode(LevelFile::gameMode(*_config));
        const bool somethingLeft = timed ? _scene->getTimeLeft() > 0 : _scene->getMovesLeft() > 0;
        if (complete && somethingLeft) {
            setGameState(GameStateBonus);
            data->setRoundNum(1);
        }
        break;
    }
    default:
        break;
    }

    if (_gameState == GameStateBonus) {
        if (!_bonusStarted) {
            _bonusStarted = true;
            _scene->stopPraiseEffects();
            stopMachines();
            runNowOrAfter(_effectPart->addCrushTimeEffect(), [this] {
                crazyMode(0);
                // A bonus with nothing to convert settles at once.
                if (_gameState == GameStateSettling)
                    haveMore();
            });
            return;
        }
        crazyMode(0);
    }

    if (_gameState == GameStateSettling) {
        bool bombsLeft = false;
        for (const RefPtr<MyTile>& tile : _content)
            bombsLeft = bombsLeft || isRemovableBomb(tile.get());
        if (bombsLeft && complete) {
            clearBombInBox();
        } else {
            setGameState(GameStateOver);
            runNowOrAfter(kCompleteLevelDelay, [this] { completeLevel(); });
        }
    } else if (_gameState == GameStateSpecialFail) {
        runNowOrAfter(kCompleteLevelDelay, [this] { completeLevel(); });
    }
}

void Box::resetAllCandysPos() {
    for (const RefPtr<MyTile>& tile : _content) {
        if (!tile->hasPiece())
            continue;
        Candy* piece = tile->getCandy();
        piece->stopActionByTag(Candy::kTagLanding);
        piece->setAnchorPoint(Vec2(0.5f, 0.5f));
        piece->setScale(1.0f);
        piece->setPosition(convertToPosition(tile->getX(), tile->getY()));
    }
}

// --- hints --------------------------------------------------------------------------------

void Box::addTipsTimer() { _hintTimer.start(); }

void Box::stopTipsTimer() { _hintTimer.stop(); }

void Box::onTimerTick(float) { _hintTimer.onTick(); }

// True with the hint ready and the board free; false while a shuffle (or
// the lost level it gave up on) holds the board.
bool Box::isHaveAnyMatched() { return _analyzePart->isHaveAnyMatched(); }

// --- the board's own mechanics ----------------------------------------------------------------

// Time bombs, gingerbread men, mice and machines take their turn.
bool Box::checkSpecialAction() { return _specialPart->checkSpecialAction(); }

// --- the end of a level -------------------------------------------------------------------------

// The end of a level is carried out by the end part; the settle check's
// state machine above decides when.
bool Box::checkCompleteLevel() const { return _endPart->checkCompleteLevel(); }

void Box::clearBombInBox() { _endPart->clearBombInBox(); }

void Box::clearTileBySeq() { _clearBombPart->clearTileBySeq(); }

void Box::crazyMode(float dt) { _endPart->crazyMode(dt); }

void Box::completeLevel() { _endPart->completeLevel(); }

float Box::celebrate() { return _endPart->celebrate(); }

void Box::moveToOutside() { _endPart->moveToOutside(); }

float Box::collectPieNextToMatch(MyTile* pie) { return ColorPieWave::collectNextToMatch(this, pie); }

float Box::collectTreasureNextToMatch(MyTile* chest) {
    int sent = 0;
    return TreasureCollector::findSameColorAroundTreasure(this, chest, sent);
}

float Box::checkHasColorPieReadyToRemove(int& x, int& y) {
    return ColorPieWave::checkHasColorPieReadyToRemove(this, x, y);
}

float Box::getTreasureFlightTime() const { return TreasureCollector::checkTreasureDelay(this); }
