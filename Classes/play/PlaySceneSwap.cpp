// Touches and the animated swap of the play scene.
#include <cmath>

#include "board/BoardGeometry.h"
#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "meta/DataManager.h"
#include "platform/ActionInterval.h"
#include "play/PlayScene.h"

using namespace engine;

namespace {
constexpr float kSwapMove = 0.1875f;
constexpr float kSquashStep = 0.0625f;
// The board looks at the swap once both pieces have arrived.
constexpr float kSwapSettle = 0.236f;

bool isSelectable(const MyTile* tile) {
    if (!tile || !tile->hasPiece() || tile->getObstructType() != ObstructNone)
        return false;
    // A mouse runs about on its own and never answers a finger.
    const Candy* piece = tile->getCandy();
    return !(tile->getItemType() == ItemCandy && piece && piece->getCandyType() == CandyMouse);
}
} // namespace

MyTile* PlayScene::tileAt(const Vec2& point) const {
    if (!_box)
        return nullptr;
    const Vec2 local = point - _box->getRect().origin;
    // Left of or below the board floor() would still give a cell index
    // near 0 for small negatives; nothing there is a cell.
    if (local.x < 0 || local.y < 0)
        return nullptr;
    return _box->getTile(int(std::floor(local.x / BoardGeometry::kCellSize)),
                         int(std::floor(local.y / BoardGeometry::kCellSize)));
}

bool PlayScene::ccTouchBegan(Touch* touch, Event*) {
    if (_itemMode)
        return _box && itemTouchBegan(touch);
    if (_isSwapping || (_firstTile && _secondTile) || !_box || _box->getIsLocked())
        return false;
    MyTile* tile = tileAt(convertTouchToNodeSpace(touch));
    if (!isSelectable(tile))
        return false;
    _firstTile = tile;
    if (Candy* piece = tile->getCandy()) {
        piece->stopAnimation();
        piece->closeEye();
    }
    return true;
}

void PlayScene::ccTouchMoved(Touch* touch, Event*) {
    if (_itemMode) {
        itemTouchMoved(touch);
        return;
    }
    if (!_firstTile || _secondTile || _isSwapping || _box->getIsLocked())
        return;
    MyTile* tile = tileAt(convertTouchToNodeSpace(touch));
    if (!isSelectable(tile) || tile == _firstTile || !_firstTile->isNearTile(tile))
        return;
    if (!_box->canSwap(_firstTile, tile))
        return;
    _secondTile = tile;
    changeTileWithAnimation();
}

// Only an aimed item acts when the finger leaves. A touch the system takes
// away uses nothing: the aim is dropped and nothing is charged.
void PlayScene::ccTouchEnded(Touch* touch, Event*) {
    if (_itemMode)
        itemTouchEnded(touch);
}

void PlayScene::ccTouchCancelled(Touch*, Event*) {
    if (_itemMode)
        stopShineEffect();
}

void PlayScene::animateSwap(MyTile* a, MyTile* b) {
    const bool vertical = a->getX() == b->getX();
    const float squashX = vertical ? 0.75f : 1.25f;
    const float squashY = vertical ? 1.25f : 0.75f;
    for (MyTile* tile : {a, b}) {
        Candy* piece = tile->getCandy();
        MyTile* other = tile == a ? b : a;
        piece->stopAllActions();
        piece->setAnchorPoint(Vec2(0.5f, 0.5f));
        piece->setScale(1);
        piece->runAction(MoveTo::create(kSwapMove, _box->convertToPosition(other->getX(), other->getY())));
        piece->runAction(Sequence::create(ScaleTo::create(kSquashStep, squashX, squashY), DelayTime::create(kSquashStep),
                                          ScaleTo::create(kSquashStep, 1, 1), nullptr));
    }
    DataManager::getInstance()->playEffect("fruit_change.mp3");
    a->trade(b);
}

void PlayScene::changeTileWithAnimation() {
    _isSwapping = true;
    _box->beginSwap();
    Candy* first = _firstTile->getCandy();
    first->setLocalZOrder(first->getLocalZOrder() + 1);
    animateSwap(_firstTile, _secondTile);
    runAfter(kSwapSettle, [this] { afterChangeTile(); });
}

void PlayScene::afterChangeTile() {
    // The board counts the move (onSwapAccepted) when it takes the swap.
    if (!_box->acceptTradedSwap(_firstTile, _secondTile)) {
        tileGoback();
        return;
    }
    // The first piece now stands on the second cell.
    if (Candy* first = _secondTile->getCandy())
        first->setLocalZOrder(first->getLocalZOrder() - 1);
    _firstTile = nullptr;
    _secondTile = nullptr;
    _isSwapping = false;
}

void PlayScene::tileGoback() {
    animateSwap(_firstTile, _secondTile);
    runAfter(kSwapSettle, [this] { renewBox(); });
}

void PlayScene::renewBox() {
    for (MyTile* tile : {_firstTile, _secondTile}) {
        Candy* piece = tile->getCandy();
        piece->setAnchorPoint(Vec2(0.5f, 0.5f));
        piece->setScale(1);
        piece->setPosition(_box->convertToPosition(tile->getX(), tile->getY()));
    }
    Candy* first = _firstTile->getCandy();
    first->setLocalZOrder(first->getLocalZOrder() - 1);
    _firstTile = nullptr;
    _secondTile = nullptr;
    _isSwapping = false;
    _box->finishRefusedSwap();
    // The clock may have run out while the pieces were on their way.
    if (_box->getGameState() == GameStateLastMove && !_box->getIsLocked()) {
        _box->stopTipsTimer();
        _box->haveMore();
    }
}
