/*
 * Plays a chest that counts treats in: addGood sends one flying and lowers the pending count,
 * onGoodArrived lowers the shown count when it lands. update drives the rest from _goods and the
 * lid state: goods in flight open a shut lid, an empty list closes an open one, and once
 * _isCollected is set and its countdown has run out, collectedToBoard clears the cell and removes
 * the display. The display retains its cell while the obstacle points back without owning, so both
 * collectedToBoard and the destructor undo that link. setNowNum has to set the counts before goods
 * are sent.
 */
#include "elements/TreasureBox.h"

#include <algorithm>
#include <string>

#include "board/BoxParticles.h"
#include "board/Candy.h"
#include "elements/Obstruct.h"
#include "meta/DataManager.h"
#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/Log.h"

using namespace engine;

namespace {

// Back to front: a good at depth 3 passes before the back wall and the rainbow but behind the lid
// and the front, so it seems to drop inside.
constexpr int kBackDepth = 1;
constexpr int kRainbowDepth = 2;
constexpr int kGoodDepth = 3;
constexpr int kLidDepth = 4;
constexpr int kFrontDepth = 5;
constexpr int kNumberDepth = 6;

// The digit strip's cells, in points at content scale 1.
constexpr float kDigitWidth = 28;
constexpr float kDigitHeight = 36;

// A good first dips, then jumps into the open lid while it spins.
constexpr float kGoodDip = 13.8f;
constexpr float kGoodJumpHeight = 200;
constexpr float kGoodTurn = 460;

// The lid goes up in two moves, the second one gathering speed; it comes
// down in one.
constexpr float kLidFirstRise = 8.28f;
constexpr float kLidFirstRiseTime = 0.36f;
constexpr float kLidSecondRise = 33.12f;
constexpr float kLidSecondRiseTime = 0.24f;
constexpr float kLidEase = 1.2f;
constexpr float kRock = 5;

Sprite* chestPart(const char* name) {
    Sprite* part = Sprite::createWithSpriteFrameName(name);
    part->setName(name);
    // Anchored at the bottom centre, the parts rock and squash about the chest's foot instead of
    // lifting off it.
    part->setAnchorPoint(Vec2(0.5f, 0.0f));
    return part;
}

// The turns +5, -10 and +5 add up to zero, so the part ends upright after 0.36 s.
FiniteTimeAction* rocking() {
    return Sequence::create(RotateBy::create(0.09f, kRock), RotateBy::create(0.18f, -2 * kRock),
                            RotateBy::create(0.09f, kRock));
}

} // namespace

TreasureBox* TreasureBox::create() { return createAutoreleased<TreasureBox>(); }

TreasureBox* TreasureBox::createForChest(MyTile* chest) {
    Obstruct* obstruct = chest ? chest->getObstruct() : nullptr;
    if (!obstruct || obstruct->getBlockType() != ObstructTreasure) {
        log("TreasureBox: the cell holds no treasure chest; no display made");
        return nullptr;
    }
    TreasureBox* display = create();
    display->setTreasureOwenerTile(chest);
    obstruct->setTreasureBox(display);
    display->setNowNum(obstruct->getTreasureLeft());
    return display;
}

bool TreasureBox::init() {
    if (!Node::init())
        return false;
    _back = chestPart("treasure_back.png");
    addChild(_back, kBackDepth);
    _front = chestPart("treasure_front.png");
    addChild(_front, kFrontDepth);
    _lid = chestPart("treasure_up.png");
    addChild(_lid, kLidDepth);

    const float scale = Director::getInstance()->getContentScaleFactor();
    const float digitHeight = kDigitHeight / scale;
    // Cell sizes shrink with the content scale: at scale 2 a 28 by 36 digit is asked for as 14 by
    // 18.
    _number = LabelAtlas::create("0", "treasure_num.png", unsigned(kDigitWidth / scale), unsigned(digitHeight), '0');
    if (_number) {
        _number->setAnchorPoint(Vec2(0.5f, 0.5f));
        _number->setPosition(0, -0.4f * digitHeight);
        addChild(_number, kNumberDepth);
    } else {
        log("TreasureBox: the digit strip \"treasure_num.png\" cannot be used; the chest shows no number");
    }

    // The rainbow rises out of the open chest; the sparkles sit at its foot.
    const float frontHeight = _front->getContentSize().height;
    _rainbow = Node::create();
    _rainbow->setPosition(0, 0.55f * frontHeight);
    _rainbow->setVisible(false);
    addChild(_rainbow, kRainbowDepth);
    Sprite* rainbow = Sprite::createWithSpriteFrameName("treasure_rainbow.png");
    rainbow->setName("treasure_rainbow.png");
    _rainbow->addChild(rainbow);
    Node* sparkles = BoxParticles::create("treasure_effect.plist", false);
    sparkles->setPosition(0, -0.5f * frontHeight);
    _rainbow->addChild(sparkles);

    scheduleUpdate();
    return true;
}

TreasureBox::~TreasureBox() {
    // The obstacle must not keep pointing at a display that is gone.
    if (_owner && _owner->getObstruct() && _owner->getObstruct()->getTreasureBox() == this)
        _owner->getObstruct()->setTreasureBox(nullptr);
}

void TreasureBox::setTreasureOwenerTile(MyTile* tile) { _owner = tile; }

void TreasureBox::setNowNum(int n) {
    _shownNum = n;
    // The two counts start equal and part while goods fly: with 5 wanted and 2 in the air, pending
    // is 3 and shown is still 5.
    _pendingNum = n;
    showNumber();
}

void TreasureBox::showNumber() {
    if (!_number)
        return;
    _number->setString(std::to_string(std::max(_shownNum, 0)));
    _number->setVisible(_shownNum >= 1);
}

void TreasureBox::addGood(const Vec2& scenePoint, CandyType kind, int index) {
    // A batch starts together and a later index simply flies longer: index 2 takes 0.8 + 2 x 0.24
    // = 1.28 s.
    const float b = kGoodFlight + kGoodStagger * float(std::max(index, 0));
    _pendingNum = std::max(_pendingNum - 1, 0);

    Candy* good = Candy::create(kind);
    if (!good) {
        log("TreasureBox: no treat of kind %d to fly into the chest", int(kind));
        return;
    }
    Node* parent = getParent();
    // The point is in the parent's space, while the good becomes a child of the chest, so it is
    // converted by way of world space. Without a parent only the chest's own offset is subtracted.
    good->setPosition(parent ? convertToNodeSpace(parent->convertToWorldSpace(scenePoint)) : scenePoint - getPosition());
    addChild(good, kGoodDepth);
    auto* path = Sequence::create(MoveBy::create(0.2f * b, Vec2(0, -kGoodDip)),
                                  JumpTo::create(0.8f * b, Vec2::ZERO, kGoodJumpHeight, 1));
    auto* pulse = Sequence::create(ScaleTo::create(0.5f * b, 1.5f), ScaleTo::create(0.5f * b, 0.7f));
    good->runAction(Spawn::create(path, RotateBy::create(b, kGoodTurn), pulse));
    _goods.emplace_back(good);

    // The captured reference keeps the treat alive for the callback, which still uses it after
    // erasing it from _goods.
    RefPtr<Candy> landed(good);
    runAfter(b, [this, landed] { onGoodArrived(landed.get()); });
    // For index 0 this fires at 0.56 s; the 0.2 s delay inside runAddAction puts the squash at
    // 0.76 s, just before the landing at 0.8 s.
    runAfter(std::max(b - kGoodStagger, 0.0f), [this] { runAddAction(); });

    // The last expected good marks the chest collected while still in the air, so the countdown
    // has to cover its flight: 1.28 s plus the 0.2 s tail gives 1.48 s for index 2.
    if (_pendingNum == 0) {
        _isCollected = true;
        _timeToBeCollected = b + kCollectTail;
    }
}

void TreasureBox::onGoodArrived(Candy* good) {
    DataManager::getInstance()->playEffect("treasure_enter.mp3");
    auto found = std::find_if(_goods.begin(), _goods.end(), [good](const RefPtr<Candy>& g) { return g.get() == good; });
    if (found != _goods.end())
        _goods.erase(found);
    good->removeFromParent();
    _shownNum = std::max(_shownNum - 1, 0);
    showNumber();
    if (_shownNum < 1)
        _isCollected = true;
}

void TreasureBox::runAddAction() {
    for (Sprite* part : {_front, _back})
        part->runAction(Sequence::create(DelayTime::create(0.2f), ScaleTo::create(0.1f, 1.2f, 0.8f),
                                         ScaleTo::create(0.096f, 1.0f, 1.0f)));
}

void TreasureBox::openTreasureBox() {
    _lidState = LidOpening;
    _stateTimer = kOpening;
    // The two moves last 0.36 + 0.24 = 0.6 s, the same as kOpening, so update sees the lid as open
    // just when it stops. Together they raise it 41.4 points, which closeTreasureBox takes back in
    // one move.
    _lid->runAction(Sequence::create(MoveBy::create(kLidFirstRiseTime, Vec2(0, kLidFirstRise)),
                                     EaseIn::create(MoveBy::create(kLidSecondRiseTime, Vec2(0, kLidSecondRise)), kLidEase)));
    runAfter(kLidFirstRiseTime, [this] {
        DataManager::getInstance()->playEffect("treasure_open.mp3");
        _rainbow->setVisible(true);
    });
    for (Sprite* part : {_back, _front, _lid})
        part->runAction(rocking());
}

void TreasureBox::closeTreasureBox() {
    _rainbow->setVisible(false);
    _lidState = LidClosing;
    _stateTimer = kClosing;
    _lid->runAction(EaseIn::create(MoveBy::create(kClosing, Vec2(0, -(kLidFirstRise + kLidSecondRise))), kLidEase));
    runAfter(kClosing, [] { DataManager::getInstance()->playEffect("treasure_close.mp3"); });
}

void TreasureBox::update(float dt) {
    if (_gone)
        return;
    // Counted down before the early return below, so the time also runs while the lid is moving.
    _timeToBeCollected = std::max(_timeToBeCollected - dt, 0.0f);
    if (_stateTimer > 0) {
        _stateTimer -= dt;
        // Until the lid's move is over nothing is decided, neither a new lid move nor the
        // collecting, so an opening and a closing never overlap.
        if (_stateTimer > 0)
            return;
        _stateTimer = 0;
        if (_lidState == LidClosing)
            _lidState = LidShut;
        else if (_lidState == LidOpening)
            _lidState = LidOpen;
    }
    if (!_goods.empty() && _lidState == LidShut)
        openTreasureBox();
    else if (_goods.empty() && _lidState == LidOpen)
        closeTreasureBox();
    if (_isCollected && _timeToBeCollected <= 0)
        collectedToBoard();
}

void TreasureBox::collectedToBoard() {
    if (_gone)
        return;
    _gone = true;
    // Leaving the parent may drop the last outside reference; this one keeps the object alive to
    // the end of the method.
    RefPtr<TreasureBox> keep(this);
    RefPtr<MyTile> owner = std::move(_owner);
    if (owner) {
        Obstruct* chest = owner->getObstruct();
        if (chest && chest->getBlockType() == ObstructTreasure) {
            // The chest is unlinked and made soft while it is still the cell's obstacle; after
            // clear() it is not touched again.
            chest->setTreasureBox(nullptr);
            chest->setIsHard(false);
            owner->clear();
        }
    }
    unscheduleUpdate();
    removeFromParent();
}
