// The level's targets on the goal board and in the customers' bubbles, the
// flights of collected things to them, the target message and the start of
// play.
#include <algorithm>
#include <cmath>

#include "board/BoardTypes.h"
#include "board/Box.h"
#include "board/BoxEvent.h"
#include "board/LevelFile.h"
#include "board/MyTile.h"
#include "elements/Obstruct.h"
#include "meta/DataManager.h"
#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/LabelAtlas.h"
#include "platform/Log.h"
#include "platform/VisibleScreen.h"
#include "play/GuideBoard.h"
#include "play/LevelTargets.h"
#include "play/PlayScene.h"
#include "play/TargetTipLayer.h"

using namespace engine;

namespace {
// These three depths belong to different parents: a target picture's depth counts within the goal
// board, a label's or tick's within its picture, and a flight's within the scene. Their values are
// therefore not compared with one another.
constexpr int kGoalTargetDepth = 10;
constexpr int kTargetLabelDepth = 15;
constexpr int kFlightDepth = 13;
constexpr float kGoalTargetScale = 0.95f;
constexpr float kFoodScale = 0.8f;
// A goal board's count is never wider than this share of its picture, so
// that a long count (a hundred treats and more) stays clear of the next
// target, which stands 1.2 pictures along.
constexpr float kCountWidthShare = 1.15f;
// Share of the bubble's height at which a food is placed: in a bubble 200 points high it stands at
// 132.
constexpr float kFoodHeightInBubble = 0.66f;

// Writes on a target picture how much of (kind, type) `order` still needs;
// true once all of it has been gathered.
bool writeRemaining(Sprite* picture, int order, int kind, int type) {
    DataManager* data = DataManager::getInstance();
    const int required = data->getLevelTargetNum(order, kind, type);
    // The remainder is worked out afresh from the record instead of taking one off the label for a
    // landing. With 12 required and 9 gathered it writes 3; with 14 gathered it writes 0, not -2,
    // and the function returns true.
    const int gathered = data->getLevelGatherNum(order, kind, type);
    if (auto* number = dynamic_cast<LabelAtlas*>(picture->getChildByTag(PlayScene::kTargetNumberTag)))
        number->setString(std::to_string(std::max(required - gathered, 0)));
    return gathered >= required;
}

} // namespace

Sprite* PlayScene::getTargetSprite(Node* parent, int kind, int type) {
    if (!parent)
        return nullptr;
    // Target tags are small numbers other children of the goal board may
    // carry too; a target picture is the one holding a tick.
    const int tag = LevelTargets::targetTag(kind, type);
    for (Node* child : parent->getChildren())
        if (child->getTag() == tag && child->getChildByTag(kTargetTickTag))
            if (auto* picture = dynamic_cast<Sprite*>(child))
                return picture;
    return nullptr;
}

// Order 0 stands for the goal board and a higher order for a customer's bubble. The loop relies on
// the targets arriving grouped by ascending order, because a new customer is added when the order
// rises above the highest seen so far. The record is started before the early return, so a level
// without targets gets one too.
void PlayScene::initLevelTargets() {
    DataManager* data = DataManager::getInstance();
    LevelTargets::startLevelRecord(*_level);
    const std::vector<LevelTarget> targets = LevelFile::targets(*_level);
    if (targets.empty())
        return;
    const int onBoard = int(std::count_if(targets.begin(), targets.end(), [](const LevelTarget& t) { return t.order == 0; }));

    // The one-based place of a target within its own group, which decides where its picture
    // stands. Targets of orders 0, 0, 1, 1, 2 get the places 1, 2, 1, 2, 1.
    int k = 0;
    int highest = -1;
    Sprite* bubble = nullptr;
    for (const LevelTarget& target : targets) {
        const std::string name = LevelTargets::getUpdateSpriteName(target.kind, target.type);
        if (name.empty()) {
            log("PlayScene: level %d asks for kind %d type %d, which is no target", _curLevel, target.kind, target.type);
            continue;
        }
        if (target.order == 0) {
            ++k;
        } else if (target.order > highest) {
            // Cleared first, so that the foods of a customer who could not be added are skipped
            // further down instead of landing in the previous customer's bubble.
            bubble = nullptr;
            if (Person* customer = addOrderCustomer(target.order))
                bubble = customer->getFoodBoard();
            k = 1;
            highest = target.order;
        } else {
            ++k;
        }
        Sprite* picture = Sprite::createWithSpriteFrameName(name);
        picture->setTag(LevelTargets::targetTag(target.kind, target.type));
        const int num = data->getLevelTargetNum(target.order, target.kind, target.type);
        if (target.order == 0) {
            picture->setScale(kGoalTargetScale);
            _goalBoard->addChild(picture, kGoalTargetDepth);
            placeGoalTarget(picture, k, onBoard);
        } else {
            if (!bubble)
                continue;
            const Size size = picture->getContentSize();
            picture->setScale(kFoodScale);
            // An earlier food lies above a later one, since the depth falls as the place rises.
            bubble->addChild(picture, 50 - k);
            // The food stands in the upper part of the bubble's body so that
            // its count fits underneath, above the bubble's tail.
            const float foodY = kFoodHeightInBubble * bubble->getContentSize().height;
            // A single food is centred. Several stand in a row, one scaled picture width apart:
            // with pictures 100 wide the first is at 0.55 * 0.8 * 100 = 44 and the second at 1.55
            // * 0.8 * 100 = 124.
            if (data->checkOnlyHasOneFood(target.order))
                picture->setPosition(bubble->getContentSize().width / 2, foodY);
            else
                picture->setPosition((k - 0.45f) * kFoodScale * size.width, foodY);
        }
        // Comes after the picture has been placed, because one kind of target is nudged from its
        // position in there.
        addTargetNumber(picture, target.kind, target.type, num, target.order != 0);
    }
}

void PlayScene::placeGoalTarget(Sprite* picture, int k, int count) {
    const VisibleScreen screen = goalScreen();
    const float height = _goalBoard->getContentSize().height * 0.52f;
    const float left = screen.origin.x + screen.size.width / 2 + 69;
    const float right = screen.origin.x + screen.size.width;
    const float c = (left + right) / 2;
    const float step = 1.2f * picture->getContentSize().width;
    float offset = 0;
    if (count % 2 == 1)
        offset = k == 1 ? 0 : k % 2 == 0 ? (k / 2) * step : -((k - 1) / 2) * step;
    else
        offset = k % 2 == 0 ? ((k - 1) / 2.0f) * step : -(k / 2.0f) * step;
    picture->setPosition(c + offset, height);
}

void PlayScene::addTargetNumber(Sprite* picture, int kind, int type, int num, bool customer) {
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The digit cell is given in pixels of the picture and divided by the content scale: at a
    // scale of 2 it becomes 16 by 19.
    LabelAtlas* number = LabelAtlas::create(std::to_string(num), "collect_number.png", unsigned(32 / scale),
                                            unsigned(38 / scale), '0');
    float labelScale = 1.1f * (customer ? 1.25f : 1);
    const float fullWidth = number->getContentSize().width * labelScale;
    const float roomWidth = kCountWidthShare * picture->getContentSize().width;
    // Shrinks a long count to exactly the room it has. For a picture 100 wide the room is 115; a
    // label 128 wide would take 140.8 at scale 1.1, so its scale drops to about 0.9. Counts in a
    // bubble are not shrunk.
    if (!customer && fullWidth > roomWidth && fullWidth > 0)
        labelScale *= roomWidth / fullWidth;
    number->setScale(labelScale);
    number->setAnchorPoint(Vec2(0.5f, 0));
    number->setTag(kTargetNumberTag);
    const Size size = picture->getContentSize();
    // Taken after any shrinking. The label is anchored at its middle, so adding this half width
    // pins its left edge, and a longer count grows to the right instead of over the picture.
    const float halfLabel = number->getContentSize().width * labelScale / 2;
    if (customer) {
        // In a bubble the count reads under its food, never over it.
        number->setAnchorPoint(Vec2(0.5f, 1));
        // Anchored by its top edge, the label hangs down from just above the picture's lower edge.
        number->setPosition(size.width * 0.5f, size.height * 0.08f);
    } else if (kind == KindTreat && type == CandyGingerbread) {
        number->setPosition(size.width * 0.55f + halfLabel, size.height * 0.16f);
        picture->setPosition(picture->getPosition() + Vec2(size.width * 0.1f, size.height * 0.05f));
    } else if (kind == KindObstacle && type == ObstructChocolate0) {
        number->setPosition(size.width * 0.35f + halfLabel, size.height * 0.16f);
    } else {
        number->setPosition(size.width * 0.5f, size.height * 0.2f);
    }
    picture->addChild(number, kTargetLabelDepth);

    Sprite* tick = Sprite::createWithSpriteFrameName("play_scene_ok.png");
    // Added hidden to an unfinished target as well: getTargetSprite recognises a target picture by
    // this child, so without it the count would never be updated.
    tick->setTag(kTargetTickTag);
    tick->setPosition(size.width * 0.9f, size.height * 0.3f);
    tick->setVisible(false);
    picture->addChild(tick, kTargetLabelDepth);
}

// Handles one collected thing: the goal board is asked first, and the customer being served only
// if the board does not want it. The thing is counted here, before its flight starts, while the
// number on the picture changes when the flight lands.
void PlayScene::updateCollectionSum(Ref* payload) {
    const auto* event = dynamic_cast<const BoxEvent*>(payload);
    if (!event)
        return;
    DataManager* data = DataManager::getInstance();
    // Read before the thing is counted and handed to the flight, so the landing updates the order
    // that was being served at this moment.
    const int curOrder = data->getCurOrder();
    const int kind = event->getInt("collectionKind");
    const int type = event->getInt("collectionType");
    const Vec2 from(event->getFloat("collectionPositionX"), event->getFloat("collectionPositionY"));

    int middle = 1;
    Sprite* picture = getTargetSprite(_goalBoard, kind, type);
    Vec2 to;
    if (picture) {
        to = worldPositionOf(picture);
    } else {
        // Food for the customer being served, if there is one left.
        Person* customer = getCustomer(curOrder);
        if (!customer)
            return;
        picture = getTargetSprite(customer->getFoodBoard(), kind, type);
        if (!picture)
            return;
        // Food for a customer flies to the bag on the counter, although its count stands in the
        // bubble.
        middle = 0;
        to = worldPositionOf(_bag);
    }
    // A negative result ends the matter: nothing flies and completion is not checked.
    if (LevelTargets::countCollection(kind, type) < 0)
        return;
    flyToTarget(picture, from, to, middle, kind, type, curOrder);
    // Completion follows the count and does not wait for the flight, so the box can learn of it
    // while the last thing is still in the air.
    if (!_box->getIsTargetComplete() && data->checkAllCollectComplete())
        _box->setIsTargetComplete(true);
}

// Sends a copy of the target's picture across the scene. Both points arrive in screen coordinates
// and are converted to the scene's own, since the flight is its child.
void PlayScene::flyToTarget(Sprite* picture, const Vec2& fromOnScreen, const Vec2& toOnScreen, int middle, int kind,
                            int type, int order) {
    const Vec2 from = convertToNodeSpace(fromOnScreen);
    const Vec2 to = convertToNodeSpace(toOnScreen);
    Sprite* flight = Sprite::createWithSpriteFrame(picture->getSpriteFrame());
    flight->setPosition(from);
    addChild(flight, kFlightDepth);
    const float distance = from.distance(to);
    const Vec2 mid = (from + to) * 0.5f;
    const BezierConfig curve{mid + Vec2(distance / 2, 0), to, to};
    // Travel takes a second per 500 points and at most one second: 250 points take 0.5.
    const float d = std::min(distance / 500, 1.0f);
    // Runs 0, 1, 2, 3 and round again, so that things collected together land up to 0.3 seconds
    // apart.
    const int j = _flightCounter;
    _flightCounter = (_flightCounter + 1) % 4;

    // The callback carries plain values, not the picture, which is looked up again on landing; if
    // it is gone by then, nothing is written. The callback stands after the two short pulses and
    // before the flight removes itself.
    Action* path = Sequence::create(
        Spawn::create(ScaleTo::create(d + 0.1f * j, 0.7f), BezierTo::create(d + 0.1f * j, curve), nullptr),
        ScaleTo::create(0.125f, 1), ScaleTo::create(0.125f, 0.7f),
        CallFunc::create([this, middle, kind, type, order] { onUpdateCollectionNum(middle, kind, type, order); }),
        RemoveSelf::create(), nullptr);
    path->setTag(kFlightTag);
    flight->runAction(path);
    // The spin waits out the stagger and ends with the travel: for d = 0.5 and j = 2 it waits 0.2
    // seconds and turns for 0.5, while the travel lasts 0.7.
    flight->runAction(Sequence::create(DelayTime::create(0.1f * j), RotateBy::create(d, -360), nullptr));
}

void PlayScene::onUpdateCollectionNum(int middle, int kind, int type, int order) {
    if (middle)
        updateCollectionNumberMiddle(kind, type);
    else
        updateCollectionNumber(kind, type, order);
}

// A visible tick means the target was finished earlier, so further landings neither restart the
// animation nor bring the number back.
void PlayScene::showTick(Sprite* picture) {
    Node* tick = picture->getChildByTag(kTargetTickTag);
    if (!tick || tick->isVisible())
        return;
    if (Node* number = picture->getChildByTag(kTargetNumberTag))
        number->setVisible(false);
    tick->setVisible(true);
    tick->setScale(2);
    tick->runAction(EaseIn::create(ScaleTo::create(0.5f, 1), 2));
}

void PlayScene::updateCollectionNumberMiddle(int kind, int type) {
    Sprite* picture = getTargetSprite(_goalBoard, kind, type);
    if (picture && writeRemaining(picture, 0, kind, type))
        showTick(picture);
}

void PlayScene::updateCollectionNumber(int kind, int type, int order) {
    Person* customer = getCustomer(order);
    if (!customer)
        return;
    Sprite* bubble = customer->getFoodBoard();
    Sprite* picture = getTargetSprite(bubble, kind, type);
    if (!picture)
        return;
    if (writeRemaining(picture, order, kind, type))
        showTick(picture);
    DataManager* data = DataManager::getInstance();
    // The whole order must be complete, not just this food: with two foods asked for, the bubble
    // stays while one is short. The visibility check keeps later landings from ringing again.
    if (data->checkCollectCompleteWithOrder(order) && bubble->isVisible()) {
        bubble->setVisible(false);
        data->playEffect("ring.mp3");
    }
}

// --- the target message and the start of play ------------------------------------------------

void PlayScene::initTargetTips() {
    // Play goes on through setGuideAction either way: as the layer's callback, or at once when
    // there is no layer to show.
    TargetTipLayer* tips = TargetTipLayer::create(DataManager::getInstance()->getLevelTarget(), [this] { setGuideAction(); });
    if (!tips) {
        setGuideAction();
        return;
    }
    addChild(tips, kDialogDepth);
}

// Both ways lead to checkIsAnyMatched: through the guide's callback, or after a tenth of a second
// if the level has no guide or it cannot be created.
void PlayScene::setGuideAction() {
    if (GuideBoard::hasGuide(_curLevel)) {
        if (GuideBoard* guide = GuideBoard::create(_curLevel, [this] { checkIsAnyMatched(0); }, newPieceArea())) {
            addChild(guide, kDialogDepth);
            return;
        }
    }
    runAfter(0.1f, [this] { checkIsAnyMatched(0); });
}

// Returns the smallest screen rectangle around the pieces this level introduces, or a default one
// if there are none. Pieces spanning x 100 to 160 and 300 to 360 give an area from 100 to 360.
Rect PlayScene::newPieceArea() const {
    Rect area;
    bool any = false;
    for (const RefPtr<MyTile>& tile : _box->getContent()) {
        Obstruct* piece = tile->getObstruct();
        if (!piece || !piece->getParent() || !GuideBoard::introduces(_curLevel, tile->getObstructType()))
            continue;
        // The piece's picture may reach over its neighbours (the pie, the chest).
        const Rect box = piece->getBoundingBox();
        const Vec2 low = piece->getParent()->convertToWorldSpace(box.origin);
        const Vec2 high = piece->getParent()->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()));
        const Rect onScreen(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x), std::abs(high.y - low.y));
        // The first piece replaces the default rectangle; a union with it would draw that
        // rectangle into the area.
        area = any ? area.unionWithRect(onScreen) : onScreen;
        any = true;
    }
    return area;
}

void PlayScene::checkIsAnyMatched(float) {
    if (_playStarted)
        return;
    // Set before the calls below, so that a second call, even one made from within them, cannot
    // set up the board or start the clock twice.
    _playStarted = true;
    // The value boards, then the board's first settle check, which unlocks
    // it (or shuffles a board without a move first).
    _box->initCandyValue();
    startClock();
}
