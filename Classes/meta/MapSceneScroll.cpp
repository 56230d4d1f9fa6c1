// Scrolling the map: the finger drags it, a quick release lets it glide on,
// and past either end it gives a little, then springs back.
#include "meta/MapScene.h"

#include "platform/MenuItemSprite.h"
#include "platform/Touch.h"
#include "platform/WallClock.h"

#include <algorithm>
#include <cmath>

using namespace engine;

float MapScene::getMinY() const { return _winSize.height - _mapHeight; }

float MapScene::getMaxY() const { return _bannerHeight; }

bool MapScene::isOnTopBg(const Vec2& point) const {
    return point.y >= _visibleOrigin.y + _visibleSize.height - _topBarHeight;
}

bool MapScene::ccTouchBegan(Touch* touch, Event*) {
    if (_dragging) return false;
    Vec2 at = touch->getLocation();
    _touchOnPhoto = _photo && _photo->getBoundingBox().containsPoint(at) && isOnTopBg(at);
    if (_touchOnPhoto) {
        _photoFirstMove = true;
        openPhotoScene();
        return true;
    }
    _dragging = true;
    _inertia = false;
    _bouncing = false;
    _speed = 0;
    _lastPoint = at;
    _lastMoveMs = WallClock::millis32();
    return true;
}

void MapScene::ccTouchMoved(Touch* touch, Event*) {
    Vec2 at = touch->getLocation();
    if (_touchOnPhoto) {
        if (_photoFirstMove) {
            _photoFirstMove = false;
            _lastPoint = at;
            _lastMoveMs = WallClock::millis32();
        }
        return;
    }
    float dy = at.y - _lastPoint.y;
    float y = _mapLayer->getPositionY() + dy;
    float lowest = getMinY(), highest = getMaxY();
    // Past an end the map follows the finger ever more reluctantly, and never
    // more than the overscroll limit.
    if (y > highest) y = highest + std::min(kMaxOverscroll, std::sqrt((y - highest) * kMaxOverscroll * 0.5f));
    else if (y < lowest) y = lowest - std::min(kMaxOverscroll, std::sqrt((lowest - y) * kMaxOverscroll / 3));
    moveMapTo(y);
    _speed = kDragToSpeed * dy;
    _lastPoint = at;
    _lastMoveMs = WallClock::millis32();
    _dragging = true;
}

void MapScene::ccTouchEnded(Touch*, Event*) {
    _dragging = false;
    if (_touchOnPhoto) {
        _touchOnPhoto = false;
        return;
    }
    // Only a release right after the last move is a fling.
    _inertia = uint32_t(WallClock::millis32() - _lastMoveMs) <= kInertiaGateMs;
}

void MapScene::ccTouchCancelled(Touch* touch, Event* event) { ccTouchEnded(touch, event); }

void MapScene::update(float) {
    if (!_dragging) {
        float y = _mapLayer->getPositionY();
        float lowest = getMinY(), highest = getMaxY();
        if (y > highest || y < lowest) {
            _inertia = false;
            _bouncing = true;
        }
        if (_bouncing) {
            float target = y > highest ? highest : (y < lowest ? lowest : y);
            float remaining = target - y;
            if (std::fabs(remaining) <= kStopThreshold) {
                _bouncing = false;
            } else {
                moveMapTo(y + kBounceStep * remaining);
            }
        } else if (_inertia) {
            moveMapTo(y + _speed);
            _speed *= kInertiaDecay;
            if (std::fabs(_speed) < kStopThreshold) _inertia = false;
        }
    }
    // Only what is on screen is drawn: buttons and background pieces outside
    // the visible band are hidden every frame.
    float bottom = _visibleOrigin.y, top = _visibleOrigin.y + _visibleSize.height;
    float mapY = _mapLayer->getPositionY();
    for (MenuItemSprite* button : _levelButtons)
        if (button) button->setVisible(isVisibleInWorld(button));
    for (Node* piece : _pieces) {
        float y = mapY + piece->getPositionY();
        float height = piece->getContentSize().height * _mapScale;
        piece->setVisible(y + height >= bottom && y <= top);
    }
}

bool MapScene::isVisibleInWorld(Node* button) const {
    float y = button->convertToWorldSpaceAR(Vec2::ZERO).y;
    float half = button->getContentSize().height * _mapScale;
    return y + half >= _visibleOrigin.y && y - half <= _visibleOrigin.y + _visibleSize.height;
}
