/*
 * Builds the pre-level dialog and turns taps into a started level, a booster purchase or an offer
 * of lives. initInner lays out the panel once; after that updateExtraNum redraws the booster slots
 * from the stock and _chosen whenever either may have changed. For a side dialog the panel only
 * slides off screen, and appear brings it back with the choices kept where stock remains. _busy
 * refuses taps during slides, and _askedLives keeps Start from offering lives twice before the
 * panel returns. The surroundings are found through the parent each time, since the dialog opens
 * over a map or a play scene.
 */
#include "play/LevelGoalLayer.h"

#include <algorithm>
#include <string>

#include "board/LevelFile.h"
#include "meta/BuyLife.h"
#include "meta/DataManager.h"
#include "meta/DialogMotion.h"
#include "meta/LevelLauncher.h"
#include "meta/MapScene.h"
#include "meta/PQLabelAtlas.h"
#include "meta/UIUtils.h"
#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Menu.h"
#include "platform/Sprite.h"
#include "play/BuyBoosterLayer.h"
#include "play/LevelHeading.h"
#include "play/LevelTargets.h"
#include "play/PlayScene.h"

using namespace engine;

namespace {
constexpr const char* kSlotPictures[3] = {"level_goal_addmove.png", "level_goal_rect.png", "level_goal_colorbomb.png"};
constexpr float kStarDelay[3] = {0.1f, 0.3f, 0.6f};
// The targets' row sits between the stars and the booster panel.
constexpr float kTargetRowY = 0.62f;
constexpr float kTargetScale = 0.8f;
// Limits the target pictures only; the bag for orders comes on top, so the row can hold six items.
constexpr int kMaxTargetsShown = 5;
constexpr float kStartY = 0.12f;
}  // namespace

// Indexing these arrays with a run-time value needs a definition outside the class before C++17.
constexpr int LevelGoalLayer::kToolTags[3];
constexpr unsigned LevelGoalLayer::kFirstLevels[3];

LevelGoalLayer* LevelGoalLayer::create() { return createAutoreleased<LevelGoalLayer>(); }

LevelGoalLayer::~LevelGoalLayer() = default;

bool LevelGoalLayer::init() {
    setInOutMode(InOutModeSlide);
    return initCommon();
}

void LevelGoalLayer::initInner() {
    const Size panel = _layerBG->getContentSize();
    // addTools measures _inner and hangs the slots on it, so it must exist before that call.
    _inner = addPanelPicture("level_complete_bg2.png", 0.5f, 0.375f, 1, kInnerTag);
    LevelHeading::add(_layerBG, DataManager::getInstance()->getCurLevel());

    _start = UIUtils::createButton("level_goal_start.png", [this](Ref* sender) { onStart(sender); });
    _start->setPosition(Vec2(panel.width * 0.5f, panel.height * kStartY));
    // The tap that opened the dialog must not also start the level.
    _start->setEnabled(false);
    runAfter(0, [this] { _start->setEnabled(true); });
    DialogMotion::shakeEvery(_start, 3, 1);
    Menu* menu = Menu::createWithItem(_start);
    menu->setPosition(Vec2::ZERO);
    _layerBG->addChild(menu, 5);
    addCloseButton(_layerBG);

    addStars();
    addTargets();
    addTools();
}

void LevelGoalLayer::addStars() {
    LevelHeading::addEmptyStars(_layerBG, kEmptyStarTag);
    // State 3 gives 2 stars, and 0 and 1 both give none. The cast comes before the subtraction so
    // that state 0 becomes -1 and is clamped instead of wrapping round as an unsigned value would.
    const int stars = std::clamp(int(DataManager::getInstance()->getCurLevelState()) - 1, 0, 3);
    for (int i = 0; i < stars; ++i) {
        Sprite* full = Sprite::createWithSpriteFrameName(LevelHeading::kFullStars[i]);
        full->setPosition(LevelHeading::starPlace(_layerBG, i));
        // The star stays hidden until its delay has passed, then shows and bursts in the same
        // sequence.
        full->setVisible(false);
        _layerBG->addChild(full, 3, kFullStarTag + i);
        full->runAction(Sequence::create(
            DelayTime::create(kStarDelay[i]), Show::create(),
            CallFunc::create([this, full] { LevelHeading::starBurst(_layerBG, full->getPosition(), false); }), nullptr));
    }
}

void LevelGoalLayer::addTargets() {
    const ValueMap* level = DataManager::getInstance()->getCurLevelConfig();
    if (!level)
        return;
    std::vector<LevelTarget> shown;
    int orders = 0;
    for (const LevelTarget& target : LevelFile::targets(*level)) {
        // The highest order number serves as the count of orders, because several targets may
        // share one order: orders 1, 1, 2 and 3 give a single bag marked x3. Targets without an
        // order get a picture each, provided a sprite name is known for them.
        if (target.order > 0)
            orders = std::max(orders, target.order);
        else if (!LevelTargets::getUpdateSpriteName(target.kind, target.type).empty() && int(shown.size()) < kMaxTargetsShown)
            shown.push_back(target);
    }
    const Size panel = _layerBG->getContentSize();
    const int count = int(shown.size()) + (orders > 0 ? 1 : 0);
    // Dividing by count + 1 leaves equal margins at both ends. With a panel 600 wide and 3 items
    // the step is 150, and the pictures stand at 132, 282 and 432 after the shift of 18 to the
    // left, which makes room for the numbers on their right.
    const float step = panel.width / float(count + 1);
    int i = 0;
    for (const LevelTarget& target : shown) {
        Sprite* picture = Sprite::createWithSpriteFrameName(LevelTargets::getUpdateSpriteName(target.kind, target.type));
        picture->setScale(kTargetScale);
        picture->setPosition(Vec2(step * float(++i) - 18, panel.height * kTargetRowY));
        _layerBG->addChild(picture, 2);
        Label* num = Label::createWithTTF("x" + std::to_string(target.num), "DRAgu.ttf", 30);
        num->setColor(Color3B(120, 70, 40));
        num->setAnchorPoint(Vec2(0, 0.5f));
        // The content size ignores the scale, so it is multiplied in here to find the picture's
        // right edge; the bag below uses its bounding box, which already includes it.
        num->setPosition(picture->getPosition() + Vec2(picture->getContentSize().width * kTargetScale / 2, -12));
        _layerBG->addChild(num, 3);
    }
    if (orders > 0) {
        // Customers' orders are told by the customers themselves; the dialog
        // only says how many will come.
        Sprite* bag = Sprite::createWithSpriteFrameName("table_bag.png");
        bag->setScale(kTargetScale * 0.6f);
        bag->setPosition(Vec2(step * float(++i) - 18, panel.height * kTargetRowY));
        _layerBG->addChild(bag, 2);
        Label* num = Label::createWithTTF("x" + std::to_string(orders), "DRAgu.ttf", 30);
        num->setColor(Color3B(120, 70, 40));
        num->setAnchorPoint(Vec2(0, 0.5f));
        num->setPosition(bag->getPosition() + Vec2(bag->getBoundingBox().size.width / 2, -12));
        _layerBG->addChild(num, 3);
    }
}

void LevelGoalLayer::addTools() {
    const unsigned level = DataManager::getInstance()->getCurLevel();
    const Size inner = _inner->getContentSize();
    const float csf = Director::getInstance()->getContentScaleFactor();
    std::vector<MenuItem*> items;
    // From the colour bomb down to the moves.
    for (int kind = ExtraColor; kind >= ExtraAddMove; --kind) {
        MenuItemSprite* slot = UIUtils::createButton(kSlotPictures[kind], [this](Ref* sender) { onSelectTools(sender); });
        slot->setTag(kToolTags[kind]);
        // Kinds 0, 1 and 2 stand at about 0.17, 0.5 and 0.83 of the inner width, so the loop fills
        // the row from right to left.
        slot->setPosition(Vec2(inner.width * (0.5f + float(kind - 1) / 3), inner.height / 2));
        const Size size = slot->getContentSize();
        // On level 7 the first two slots are open and the third is locked. A locked slot gets no
        // kAddTag child, and updateExtraNum relies on that to pass it by.
        if (level < kFirstLevels[kind]) {
            Sprite* lock = Sprite::createWithSpriteFrameName("level_goal_lock.png");
            lock->setPosition(Vec2(size.width / 2, size.height / 2));
            slot->addChild(lock, 10);
            slot->setEnabled(false);
        } else {
            // The plus, the bubble and the tick share one corner; updateExtraNum shows exactly one
            // of them at a time.
            Sprite* add = Sprite::createWithSpriteFrameName("level_goal_add.png");
            add->setPosition(Vec2(size.width * 0.95f, size.height * 0.05f));
            slot->addChild(add, 10, kAddTag);
            Sprite* bubble = Sprite::createWithSpriteFrameName("level_goal_number_bubble.png");
            bubble->setPosition(Vec2(size.width * 0.95f, size.height * 0.05f));
            slot->addChild(bubble, 10, kBubbleTag);
            // The digit cell is given in pixels and divided by the content scale factor: at a
            // factor of 2 it becomes 27 by 33.
            PQLabelAtlas* number = PQLabelAtlas::create("0", "extra_tool_number.png", unsigned(54 / csf), unsigned(66 / csf), '0');
            number->setAnchorPoint(Vec2(0.5f, 0.5f));
            number->setPosition(Vec2(bubble->getContentSize().width / 2, bubble->getContentSize().height / 2));
            bubble->addChild(number, 1, kNumberTag);
            Sprite* tick = Sprite::createWithSpriteFrameName("level_goal_ok.png");
            tick->setPosition(Vec2(size.width * 0.95f, size.height * 0.05f));
            tick->setVisible(false);
            slot->addChild(tick, 11, kTickTag);
        }
        _tools[size_t(kind)] = slot;
        items.push_back(slot);
    }
    Menu* menu = Menu::createWithArray(items);
    menu->setPosition(Vec2::ZERO);
    _inner->addChild(menu, 5);
    // The numbers were created as "0" and the marks overlap until this first refresh.
    updateExtraNum();
}

void LevelGoalLayer::updateExtraNum() {
    DataManager* data = DataManager::getInstance();
    for (int kind = ExtraAddMove; kind <= ExtraColor; ++kind) {
        MenuItemSprite* slot = _tools[size_t(kind)];
        Node* add = slot ? slot->getChildByTag(kAddTag) : nullptr;
        if (!add)
            continue;
        const int stock = data->getExtraToolNum(ExtraBooster(kind));
        Node* bubble = slot->getChildByTag(kBubbleTag);
        Node* tick = slot->getChildByTag(kTickTag);
        add->setVisible(stock < 1);
        // An empty stock also drops the choice, so a booster that has run out is not handed to the
        // level.
        if (stock < 1)
            _chosen[size_t(kind)] = false;
        tick->setVisible(_chosen[size_t(kind)]);
        bubble->setVisible(stock >= 1 && !_chosen[size_t(kind)]);
        if (auto* number = dynamic_cast<PQLabelAtlas*>(bubble->getChildByTag(kNumberTag))) {
            number->setString(std::to_string(std::max(stock, 0)));
            // Stocks of two digits and more shrink to stay inside the bubble.
            const float width = number->getContentSize().width;
            const float room = bubble->getContentSize().width * 0.8f;
            // With a bubble 50 wide the room is 40, so a number 54 wide is scaled to about 0.74.
            // The width is the unscaled one, so repeated refreshes do not shrink the number
            // further.
            number->setScale(width > room && width > 0 ? room / width : 1);
        }
    }
}

void LevelGoalLayer::moveToCenter() {
    CommonLayer::moveToCenter();
    // Goes from slot 2 down to slot 0, with 0.2, 0.25 and 0.3 passed to the pop.
    for (int i = 0; i < 3; ++i)
        if (MenuItemSprite* slot = _tools[size_t(2 - i)])
            slot->runAction(DialogMotion::pop(0.2f + 0.05f * float(i)));
    runAction(FadeTo::create(0.4f, 125));
}

// Each call opens a new round, and a timer may clear _busy only if its round is still the current
// one. If disappear starts round 1, appear moves on to 2 and onClose then starts 3, the timer of
// round 1 finds 3 and leaves the flag alone.
void LevelGoalLayer::setBusyFor(float seconds) {
    _busy = true;
    const int round = ++_busyRound;
    runAfter(seconds, [this, round] {
        if (round == _busyRound)
            _busy = false;
    });
}

void LevelGoalLayer::appear(float delay) {
    // The stock may have changed while another dialog was up, so the slots are refreshed before
    // the panel is seen again.
    updateExtraNum();
    DialogMotion::playOpenSound();
    _layerBG->stopAllActions();
    _layerBG->setPosition(centre() - Vec2(_winSize.width, 0));
    // The panel was just placed one screen width left of the centre, so moving it by that width
    // ends exactly there.
    _layerBG->runAction(Sequence::create(DelayTime::create(delay),
                                         EaseBackOut::create(MoveBy::create(0.4f, Vec2(_winSize.width, 0))), nullptr));
    // Raising the round disarms a timer still pending from disappear; the flags are cleared so
    // that taps and a new offer of lives work again.
    ++_busyRound;
    _busy = false;
    _askedLives = false;
}

// The layer stays in the tree with its panel off screen, which is what lets appear bring it back.
void LevelGoalLayer::disappear() {
    _layerBG->runAction(EaseBackIn::create(MoveBy::create(0.4f, Vec2(_winSize.width, 0))));
    DialogMotion::playCloseSound();
    setBusyFor(0.4f);
}

void LevelGoalLayer::onSelectTools(Ref* sender) {
    auto* slot = dynamic_cast<Node*>(sender);
    if (_busy || _askedLives || isClosing() || !slot)
        return;
    // Tags 5, 6 and 7 become kinds 0, 1 and 2; the range check then protects the array index
    // below.
    const int kind = slot->getTag() - kToolTags[0];
    if (kind < ExtraAddMove || kind > ExtraColor)
        return;
    DialogMotion::playClick();
    // With nothing in stock the tap opens the purchase instead of toggling the choice.
    if (DataManager::getInstance()->getExtraToolNum(ExtraBooster(kind)) <= 0) {
        showBuyBoosterLayer(ExtraBooster(kind));
        return;
    }
    _chosen[size_t(kind)] = !_chosen[size_t(kind)];
    updateExtraNum();
}

void LevelGoalLayer::showBuyBoosterLayer(ExtraBooster kind) {
    Node* parent = getParent();
    // Checked before anything is created: a coin update is passed on to the map or play scene, so
    // one of them has to be there.
    if (!parent || (!mapBehind() && !playBehind()))
        return;
    BuyBoosterLayer* buy = BuyBoosterLayer::create(kind, this);
    if (!buy)
        return;
    parent->addChild(buy, PlayScene::kDialogDepth, BuyBoosterLayer::kTag);
    disappear();
}

void LevelGoalLayer::onStart(Ref*) {
    if (_busy || isClosing())
        return;
    DialogMotion::playClick();
    DataManager* data = DataManager::getInstance();
    if (data->getLifeCount() > 0) {
        // Should the start be refused, appear stops this slide, lifts the busy state and lets the
        // panel in from the left 0.4 seconds later.
        disappear();
        // A level that cannot be built keeps the player here, life and
        // boosters untouched.
        if (!LevelLauncher::startLevel(data->getCurLevel(), _chosen, mapBehind() != nullptr))
            appear(0.4f);
        return;
    }
    // _busy ends with the slide, so this second guard is needed for as long as the lives dialog is
    // up.
    if (_askedLives)
        return;
    _askedLives = true;
    disappear();
    // Half the slide's 0.4 seconds, so the lives dialog opens while the panel is still leaving.
    runAfter(0.2f, [this] { onShowBuyLife(); });
}

void LevelGoalLayer::onShowBuyLife() {
    Node* parent = getParent();
    BuyLife* lives = parent ? BuyLife::create() : nullptr;
    if (!lives)
        return;
    // As the delegate, this dialog gets onBuyLifeClosed, which calls appear and so allows Start to
    // ask again.
    lives->setBuyLifeDelegate(this);
    parent->addChild(lives, PlayScene::kDialogDepth, BuyLife::kTag);
}

void LevelGoalLayer::onClose(Ref*) {
    if (_busy || isClosing())
        return;
    DialogMotion::playClick();
    if (MapScene* map = mapBehind())
        map->allAppear(0.3f);
    setBusyFor(0.5f);
    leave(InOutModeSlide, DialogMotion::kLongFadeTime);
}

void LevelGoalLayer::onCloseAnimEnd() {
    if (_onClose) {
        // The callback leaves the scene; the dialog goes with it.
        std::function<void()> callback = _onClose;
        // The call goes through a local copy, since it may destroy the dialog and _onClose with it
        // while the function is still running.
        callback();
        return;
    }
    removeFromParent();
}

void LevelGoalLayer::updateCoin() {
    if (MapScene* map = mapBehind())
        map->updateCoin();
    else if (PlayScene* play = playBehind())
        play->updateCoinUI();
}

// Over a play scene there is no map to tell, and the update does nothing.
void LevelGoalLayer::updateLife() {
    if (MapScene* map = mapBehind())
        map->updateLife();
}

// The map is a sibling of the dialog, so it is searched for among the parent's children; the
// result is null when the dialog has no parent or lies over a play scene.
MapScene* LevelGoalLayer::mapBehind() const {
    if (!getParent())
        return nullptr;
    for (Node* child : getParent()->getChildren())
        if (auto* map = dynamic_cast<MapScene*>(child))
            return map;
    return nullptr;
}

// The play scene, unlike the map, is the parent itself.
PlayScene* LevelGoalLayer::playBehind() const { return dynamic_cast<PlayScene*>(getParent()); }
