// The end of a level: is it won, the bombs left on the board, the result and
// how the board leaves the screen. The bonus made of the moves left is in
// BoxEndBonus.cpp.
#include "board/BoxEndPart.h"

#include <algorithm>

#include "board/Box.h"
#include "board/BoxScene.h"
#include "board/Candy.h"
#include "board/LevelFile.h"
#include "board/MyTile.h"
#include "elements/BoxEffectPart.h"
#include "elements/Obstruct.h"
#include "meta/DataManager.h"
#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Sprite.h"

using namespace engine;

BoxEndPart* BoxEndPart::create(Box* box) { return createAutoreleased<BoxEndPart>(box); }

bool BoxEndPart::isTimedMode() const {
    return LevelFile::isTimedMode(DataManager::getInstance()->getGameMode());
}

// --- is the level won ---------------------------------------------------------------

bool BoxEndPart::checkCompleteLevel() const {
    // The board's own target flag is necessary in every mode; the cover modes then compare a
    // second count, so 9 covers cleared of 10 is still not a win.
    if (!_box->getIsTargetComplete())
        return false;
    DataManager* data = DataManager::getInstance();
    if (LevelFile::isCoverMode(data->getGameMode()))
        return data->getCurJerryClear() >= data->getCurJerryGoal();
    return true;
}

// --- the bombs left ----------------------------------------------------------------------

bool BoxEndPart::isRemovableBomb(const MyTile* tile) {
    if (!tile || tile->getItemType() != ItemCandy || !tile->getCandy())
        return false;
    const BombType bomb = tile->getCandy()->getBombType();
    if (bomb == BombNone || bomb == BombXCross)
        return false;
    const Obstruct* obstruct = tile->getObstruct();
    // The type alone does not block a bomb: the tile must also hold an obstruct object that
    // reports itself hard, so a bomb under a soft obstacle still counts.
    return !(tile->getObstructType() != ObstructNone && obstruct && obstruct->getIsHard());
}

// Applies the same test as clearBombInBox, so a true answer means that pass will have at least one
// tile to clear.
bool BoxEndPart::hasRemovableBombs() const {
    for (const RefPtr<MyTile>& tile : _box->getContent())
        if (isRemovableBomb(tile.get()))
            return true;
    return false;
}

void BoxEndPart::clearBombInBox() {
    TileSet& ready = _box->getReadyToRemoveTiles();
    // This is the board's own set, held by reference, so tiles left from an earlier pass must go
    // first or they would be cleared along with the bombs.
    ready.clear();
    _box->setGameState(GameStateClearingBombs);
    // A bomb that can never leave its cell would bring the settle check
    // back here for ever, so only those the clearing pass can take go in.
    for (const RefPtr<MyTile>& tile : _box->getContent())
        if (isRemovableBomb(tile.get()))
            ready.insert(tile.get());
    _box->clearTile();
}

// --- the result --------------------------------------------------------------------------------

void BoxEndPart::completeLevel() {
    // Set on a win or a final failure but not on the out-of-moves offer, so this method can run
    // again after the player plays on.
    if (_resultDecided) {
        log("BoxEndPart: the level's result was already decided");
        return;
    }
    BoxScene* scene = _box->getLayer();
    if (checkCompleteLevel()) {
        _resultDecided = true;
        // celebrate() runs right here, starting the hops, and the seconds it returns become the
        // delay before showResult.
        runNowOrAfter(celebrate(), [this] { showResult(); });
        return;
    }
    if (!isTimedMode() && _box->getGameState() != GameStateSpecialFail) {
        // Not final: the player may buy more moves and play on.
        scene->showOutOfMoves();
        return;
    }
    _resultDecided = true;
    failLevel(_box->getFailType());
}

void BoxEndPart::showResult() {
    // The slide starts at 2.0 seconds and takes 0.4, so the board is gone at 2.4, just before the
    // complete dialog opens at 2.5.
    runNowOrAfter(kSlideOutDelay, [this] { moveToOutside(); });
    DataManager* data = DataManager::getInstance();
    const float oneStar = float(data->getTargetScore(LevelStatePassed));
    // Meeting the targets is not enough: a score below the first star ends in FailScore, while a
    // score equal to it passes.
    if (data->getCurLevelScore() >= oneStar) {
        data->playMusic("win.mp3", false);
        if (BoxEffectPart* effects = _box->getEffectPart())
            effects->newAddPassedEffect();
        runNowOrAfter(kCompleteDialogDelay, [this] { _box->getLayer()->showLevelComplete(); });
        return;
    }
    _box->setFailType(FailScore);
    _box->getLayer()->showLevelFailed(FailScore);
}

void BoxEndPart::failLevel(FailType reason) {
    // The escaping gingerbread man and the time bomb's flash play first.
    float wait = 0;
    if (reason == FailGingerbread)
        wait = kGingerbreadFailWait;
    else if (reason == FailTimeBomb)
        wait = kTimeBombFailWait;
    // The reason is captured by value because the callback may run after this call has returned.
    runNowOrAfter(wait, [this, reason] {
        moveToOutside();
        _box->getLayer()->showLevelFailed(reason);
    });
}

float BoxEndPart::celebrate() {
    int lastColumn = -1;
    for (const RefPtr<MyTile>& tile : _box->getContent()) {
        if (tile->getItemType() != ItemCandy || !tile->getCandy())
            continue;
        tile->getCandy()->celebrate(float(tile->getX()) * kCelebratePerColumn);
        lastColumn = std::max(lastColumn, tile->getX());
    }
    if (lastColumn < 0)
        return kMinCelebrate;
    // With treats up to column 8 the sum is 0.4 + 0.55 = 0.95, so the minimum of 1.0 applies; up
    // to column 10 it is 1.05. A board without treats returns the minimum above.
    return std::max(kMinCelebrate, float(lastColumn) * kCelebratePerColumn + kCelebrateHop);
}

void BoxEndPart::moveToOutside() {
    const float screenWidth = Director::getInstance()->getWinSize().width;
    const float centreY = _box->getRect().getMidY();
    auto slideOut = [&](Node* node) {
        if (!node)
            return;
        const Vec2 from = node->getPosition();
        // The offset is the end point minus the node's position, so each node ends at 1.5 screen
        // widths and the board's middle height. On a screen 640 wide, a node at x 320 moves 960 -
        // 320 = 640.
        const Vec2 by(1.5f * screenWidth - from.x, centreY - from.y);
        node->runAction(Sequence::create(EaseBackIn::create(MoveBy::create(kSlideOutSeconds, by)), Hide::create()));
    };
    slideOut(_box->getBoxBg());
    for (const RefPtr<Node>& decoration : _box->getMovingDecorations())
        slideOut(decoration.get());
}
