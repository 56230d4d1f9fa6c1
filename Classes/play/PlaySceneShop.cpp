// The shop beside the board: the cook behind the counter, one customer per
// order walking up with its bubble, and the queue that the board's moves
// feed (a treat to hand over after every swap once the orders are served, a
// bag for every order completed).
#include <algorithm>
#include <cmath>

#include "board/BoardGeometry.h"
#include "board/Box.h"
#include "board/LevelFile.h"
#include "meta/DataManager.h"
#include "platform/Log.h"
#include "platform/SpriteFrameCache.h"
#include "platform/VisibleScreen.h"
#include "play/PlayScene.h"

using namespace engine;

namespace {
constexpr const char* kShopKey = "play.shop";
// The cook puts the first bag on the counter this long after the start.
constexpr float kFirstBagDelay = 1;
// The shop, top down. A customer's speech bubble stands 300 points above
// the floor and reaches 360 up, so the floor lies this far below the
// screen's top to keep the bubbles whole.
constexpr float kBubbleReach = 360;
// The counter's top edge is at the characters' chest: the cook behind it
// shows his head and shoulders, the customers stand in front of it.
constexpr float kCounterAtChest = 95;
// The goal board hides the customers' feet at least; on a tall board, which
// needs the room below, it hides more of them.
constexpr float kFeetHidden = 20;
// The goal board's and the counter's pictures, should they be missing.
constexpr float kGoalBoardHeight = 190;
constexpr float kCounterHeight = 150;
// The bag stands where the cook hands things over: in front of the
// counter's second window, as far from the edge as the customers reach.
constexpr float kBagReach = 2.4f;
} // namespace

void PlayScene::initShop() {
    _actionsManager = MyActionsManager::create();
    _actionsManager->reSet();
    _counter.setScene(this);
    _actionsManager->setKitchen(this);
}

float PlayScene::getShopFloor() const {
    const VisibleScreen screen = PlayScene::screen();
    return screen.origin.y + screen.size.height - kBubbleReach;
}

float PlayScene::frameHeight(const char* frameName, float fallback) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    return frame ? frame->getOriginalSize().height : fallback;
}

float PlayScene::shopCounterTop() const {
    // On a tall board the goal board sits higher, and the counter with it,
    // so that the counter never reaches down over the board.
    const float goalHeight = frameHeight("bg_middle.png", kGoalBoardHeight);
    const float goalBottom = goalBoardTop(goalHeight) - goalHeight;
    return std::max(getShopFloor() + kCounterAtChest, goalBottom + frameHeight("table.png", kCounterHeight));
}

float PlayScene::goalBoardTop(float goalBoardHeight) const {
    const VisibleScreen screen = PlayScene::screen();
    // Read from the level: the counter is placed before the board's size is.
    const int rows = _level ? LevelFile::boxHeight(*_level) : _boxHeight;
    const float boardTop = screen.origin.y + DataManager::getInstance()->getBannerHeight() + itemBarHeight() +
                           float(rows) * BoardGeometry::kCellSize + 2 * BoardGeometry::kMargin;
    return std::max(getShopFloor() + kFeetHidden, boardTop + goalBoardHeight);
}

Person* PlayScene::addOrderCustomer(int order) {
    Person* customer = _actionsManager->addOrderCustomer(order);
    if (!customer) {
        log("PlayScene: the customer of order %d cannot be shown", order);
        return nullptr;
    }
    _customers.emplace_back(customer);
    return customer;
}

float PlayScene::shopCookDistance() const {
    // The counter's picture has six windows; the cook works behind the
    // first one (see MyActionsManager::cookDistanceFor).
    float counterWidth = screen().size.width;
    for (Node* child : getChildren())
        if (child->getName() == "table")
            counterWidth = child->getContentSize().width * std::fabs(child->getScaleX());
    return MyActionsManager::cookDistanceFor(counterWidth);
}

float PlayScene::shopBagStandX(float cook) const { return screen().origin.x + kBagReach * cook; }

void PlayScene::relayoutShop() {
    if (!_actionsManager || !_actionsManager->getChef())
        return;
    const float cook = shopCookDistance();
    _actionsManager->moveShop(cook, getShopFloor());
    // The bag may be on its way; it keeps its offset from where it stands.
    const float standX = shopBagStandX(cook);
    _bag->setPositionX(_bag->getPositionX() + standX - _bagStandX);
    _bagStandX = standX;
}

void PlayScene::openShop() {
    const float cook = shopCookDistance();
    _counter.setBag(_bag);
    _actionsManager->setStartPos(cook, getShopFloor());
    _bagStandX = shopBagStandX(cook);
    _bag->setPosition(_bagStandX, shopCounterTop() + _bag->getContentSize().height * 0.4f);
    _actionsManager->initCustomerPos(int(_customers.size()));
    schedule([this](float dt) { _actionsManager->ActionRunning(dt); }, MyActionsManager::kTick, kShopKey);
}

void PlayScene::startShop() {
    runAfter(kFirstBagDelay, [this] { _actionsManager->queueBag(); });
}

void PlayScene::closeShop() {
    unschedule(kShopKey);
    if (_actionsManager)
        _actionsManager->reSet();
}

void PlayScene::addFoodInTable(const std::string& frameName, const Vec2& worldPosition) {
    _counter.addFoodInTable(frameName, worldPosition);
}

void PlayScene::removeFoodInTable() { _counter.removeFoodInTable(); }

Person* PlayScene::getCustomer(int order) const {
    for (const RefPtr<Person>& customer : _customers)
        if (customer->getCollectNum() == order)
            return customer.get();
    return nullptr;
}
