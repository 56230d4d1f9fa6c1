// The item bar under the board: four items bought with coins, unlocked level
// by level, aimed at the board and used at once without costing a move.
#include <algorithm>
#include <cstdio>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "meta/DataManager.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Label.h"
#include "platform/LayerColor.h"
#include "platform/Log.h"
#include "platform/Menu.h"
#include "platform/MenuItemSprite.h"
#include "platform/ParticleSystem.h"
#include "platform/Random.h"
#include "platform/SpriteFrameCache.h"
#include "platform/VisibleScreen.h"
#include "meta/UIUtils.h"
#include "platform/analytics/Analytics.h"
#include "play/PlayScene.h"

using namespace engine;

namespace {
constexpr float kDefaultItemHeight = 110;
// The bar's items share this much of the width.
constexpr float kBarWidth = 448.5f;
// The pressed picture's offset is worked out from this factor too, so it stays centred when the
// factor changes.
constexpr float kPressedScale = 1.05f;
const Color3B kDisabledTint(110, 110, 110);
constexpr float kPriceFontSize = 20;
// Where an item's price sits on its picture.
const Vec2 kPriceAt(0.5f, 0.16f);
// Dark enough to read on the item's light plate.
const Color3B kPriceColor(120, 62, 28);
// The repeating sparkle is scheduled under this name.
constexpr const char* kSparkleKey = "play.sparkle";
constexpr float kSparkleStart = 5;
// A bound on the redraws, so that an unlucky run of equal picks cannot hold up the frame.
constexpr float kSparkleRedraws = 50;
constexpr float kSparkleAgain = 0.4f;
// Opacity out of 255, so the board is dimmed by about half.
constexpr uint8_t kDimmed = 125;
constexpr float kDimTime = 0.5f;
constexpr float kTipsSlide = 0.3f;
// The colour item's stars need this much longer than its effect says.
constexpr float kColorExtra = 0.25f;
constexpr int kTipsDepth = PlayScene::kDialogDepth;


void playEffect(const char* file) { DataManager::getInstance()->playEffect(file); }

// Sixteen characters hold the longest 32-bit number, which needs eleven and the closing zero.
Label* priceLabel(int price) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", price);
    Label* label = Label::createWithTTF(text, "DRAgu.ttf", kPriceFontSize);
    label->setColor(kPriceColor);
    return label;
}
} // namespace

float PlayScene::itemBarHeight() { return frameHeight("tools_remove_one.png", kDefaultItemHeight); }

// Level 5 opens the first item and each level after it one more, up to four: level 6 gives 2,
// level 8 gives 4, and level 20 still gives 4.
int PlayScene::unlockedToolsFor(int level) {
    if (level <= 4)
        return 0;
    return std::min(level - 4, 4);
}

// --- the bar --------------------------------------------------------------------------------

void PlayScene::initBoosters() {
    // This number is used in two ways: here as a count of bar positions, in useItem as the highest
    // item kind allowed. The records therefore have to stand in order of kind.
    _unlockedTools = unlockedToolsFor(_curLevel);
    const VisibleScreen screen = PlayScene::screen();
    const float banner = DataManager::getInstance()->getBannerHeight();
    const ValueVector& records = DataManager::getInstance()->getBoosters();
    // The lower bound of one avoids a division by zero when there are no records. Four records
    // give steps of 112.125.
    const float step = kBarWidth / float(std::max<size_t>(records.size(), 1));

    _boosterBar = Menu::create();
    _boosterBar->setPosition(Vec2::ZERO);
    addChild(_boosterBar, kBoosterBarDepth);
    // The prices stand over their items in a layer of their own, drawn after
    // the whole bar: the four pictures then draw together, and so do the
    // four prices, instead of one draw per picture and per price.
    Node* prices = Node::create();
    addChild(prices, kBoosterBarDepth);
    _barPrices = prices;
    for (size_t i = 0; i < records.size(); ++i) {
        const ValueMap& record = records[i].asValueMap();
        const std::string frame = record.at("boosterName").asString();
        const int kind = record.at("boosterKind").asInt();
        Sprite* normal = Sprite::createWithSpriteFrameName(frame);
        Sprite* pressed = Sprite::createWithSpriteFrameName(frame);
        pressed->setScale(kPressedScale);
        // The pressed picture grows around the normal one's centre.
        const Size size = normal->getContentSize();
        // A picture 100 wide grows to 105, so its corner moves back by 2.5 on that axis.
        pressed->setPosition(size.width * (1 - kPressedScale) / 2, size.height * (1 - kPressedScale) / 2);
        pressed->setColor(UIUtils::kPressedGrey);
        Sprite* disabled = Sprite::createWithSpriteFrameName(frame);
        disabled->setColor(kDisabledTint);
        MenuItemSprite* item = MenuItemSprite::create(normal, pressed, disabled, [this](Ref* sender) { useItem(sender); });
        item->setTag(kind);
        // The row starts two steps left of the middle and each item sits in the middle of its
        // step. This centres a bar of four: the offsets are about -168, -56, 56 and 168.
        item->setPosition(screen.origin.x + screen.size.width / 2 - 2 * step + 0.5f * step + float(i) * step,
                          screen.origin.y + size.height / 2 + banner);
        _boosterBar->addChild(item);
        _barItems.push_back(item);
        Label* price = priceLabel(toolInfo(kind).price);
        // kPriceAt counts from the picture's lower left corner while the item's position is its
        // centre, hence the 0.5 taken off. On an item 100 high the price sits 34 below the centre.
        price->setPosition(item->getPosition() + Vec2(size.width * (kPriceAt.x - 0.5f), size.height * (kPriceAt.y - 0.5f)));
        prices->addChild(price);
        if (int(i) < _unlockedTools) {
            _usableItems.push_back(item);
        } else {
            Sprite* lock = Sprite::createWithSpriteFrameName("guide_lock.png");
            lock->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
            item->addChild(lock, 1);
            // A locked item is also left out of _usableItems, so exitItemUsedMode does not switch
            // it on again.
            item->setEnabled(false);
        }
    }
    // This has to follow the loop, because the number of usable items decides whether and how
    // often the bar sparkles.
    startSparkle();
}

MenuItemSprite* PlayScene::getBarItem(ToolType tool) const {
    for (MenuItemSprite* item : _barItems)
        if (item->getTag() == tool)
            return item;
    return nullptr;
}

// With fewer than two usable items nothing is scheduled, which also means sparkle never divides by
// a count of zero. Two items sparkle every 3 seconds, three or four every 2.5.
void PlayScene::startSparkle() {
    if (_usableItems.size() < 2)
        return;
    const float every = _usableItems.size() >= 3 ? 2.5f : 3.0f;
    runAfter(kSparkleStart, [this, every] { schedule([this](float) { sparkle(); }, every, kSparkleKey); });
}

void PlayScene::sparkle() {
    const int count = int(_usableItems.size());
    int pick = int(Random::next32() % unsigned(count));
    // The same item twice running is avoided only from three items up; with two, a repeat is
    // allowed.
    for (int i = 0; count > 2 && pick == _lastSparkle && i < kSparkleRedraws; ++i)
        pick = int(Random::next32() % unsigned(count));
    _lastSparkle = pick;
    MenuItemSprite* item = _usableItems[size_t(pick)];
    // The pick has already been stored, so an item passed over here still counts as the last one.
    if (!item->isEnabled() || item->getTag() == _selectedTool)
        return;
    const Vec2 centre = item->getPosition();
    // The centre is captured by value because the burst runs a second time after this method has
    // returned.
    auto burst = [this, centre] {
        if (ParticleSystem* stars = ParticleSystem::create("randomStar2.plist")) {
            stars->setAutoRemoveOnFinish(true);
            stars->setPosition(centre);
            _boosterBar->addChild(stars, 1);
        }
    };
    burst();
    runAfter(kSparkleAgain, burst);
}

// --- picking an item ----------------------------------------------------------------------------

void PlayScene::useItem(Ref* sender) {
    auto* item = dynamic_cast<MenuItem*>(sender);
    // While the board is locked a tap on the bar is dropped, so an item cannot be picked during
    // another item's effect.
    if (!item || _box->getIsLocked())
        return;
    const int tool = item->getTag();
    if (tool < ToolRemoveOne || tool > _unlockedTools)
        return;
    // _toolType outlives item mode, while exitItemUsedMode resets _selectedTool. It is also set
    // when the coins do not suffice, so _selectedTool is the one that tells whether an item is
    // being aimed.
    _toolType = ToolType(tool);
    playEffect("click.mp3");
    _box->setComboCount(1);
    if (DataManager::getInstance()->getCurCoins() < unsigned(toolInfo(tool).price))
        return;
    _selectedTool = _toolType;
    enterItemUsedMode();
}

void PlayScene::enterItemUsedMode() {
    _itemMode = true;
    // A fade still running from the last change would work against the new one, so it is stopped
    // first.
    _dimLayer->stopAllActions();
    _dimLayer->runAction(FadeTo::create(kDimTime, kDimmed));
    showBoosterTips(_selectedTool);
}

// Only the mode, the buttons and the dimming are undone here. The aim is dropped by
// stopShineEffect, which hideBoosterTips calls first.
void PlayScene::exitItemUsedMode() {
    _selectedTool = ToolNone;
    for (MenuItemSprite* item : _usableItems)
        item->setEnabled(true);
    _itemMode = false;
    _dimLayer->stopAllActions();
    _dimLayer->runAction(FadeTo::create(kDimTime, 0));
}

// The banner and its cancel menu are found again by tag, so they are built on the first pick and
// reused later. Each call changes the tip picture and slides both up by the banner's height.
void PlayScene::showBoosterTips(ToolType tool) {
    _boosterTipsShown = true;
    const VisibleScreen screen = PlayScene::screen();
    const float banner = DataManager::getInstance()->getBannerHeight();
    auto* bar = dynamic_cast<Sprite*>(getChildByTag(kTipsBarTag));
    auto* cancel = dynamic_cast<Menu*>(getChildByTag(kTipsMenuTag));
    if (!bar || !cancel) {
        // Built once, just below the screen, and slid up whenever an item is
        // picked.
        bar = Sprite::createWithSpriteFrameName("play_scene_tips_bar.png");
        bar->setTag(kTipsBarTag);
        bar->setAnchorPoint(Vec2(0.5f, 1));
        // With the anchor on its top edge, the banner lies wholly below this line until it is
        // lifted.
        bar->setPosition(screen.at(0.5f, 0).x, screen.origin.y + banner);
        addChild(bar, kTipsDepth);
        MenuItemSprite* no = UIUtils::createMenuItemSpriteCenter("play_scene_tips_no.png", nullptr, nullptr, true);
        no->setCallback([this](Ref*) {
            playEffect("click.mp3");
            hideBoosterTips();
        });
        // The button is placed against the banner at rest. From then on the whole menu is moved,
        // by the same distance, so the two stay together.
        no->setPosition(screen.origin.x + screen.size.width * 0.9f, bar->getPositionY() - bar->getContentSize().height / 2);
        cancel = Menu::create(no);
        cancel->setTag(kTipsMenuTag);
        cancel->setPosition(Vec2::ZERO);
        addChild(cancel, kTipsDepth);
    }
    // The banner is built without a tip the first time.
    if (Node* old = bar->getChildByTag(kTipPictureTag))
        old->removeFromParent();
    Sprite* tip = Sprite::createWithSpriteFrameName(toolInfo(tool).tipPicture);
    tip->setTag(kTipPictureTag);
    tip->setPosition(screen.size.width * 0.45f, bar->getContentSize().height * 0.45f);
    bar->addChild(tip);
    const float lift = bar->getContentSize().height;
    // Each slide starts from the banner's resting place, so a pick during
    // the slide down does not leave it half way.
    bar->stopAllActions();
    cancel->stopAllActions();
    bar->setPositionY(screen.origin.y + banner);
    cancel->setPositionY(0);
    bar->runAction(MoveBy::create(kTipsSlide, Vec2(0, lift)));
    cancel->runAction(MoveBy::create(kTipsSlide, Vec2(0, lift)));
    cancel->setEnabled(true);
    // No other item can be picked until this one is used or cancelled; exitItemUsedMode then
    // enables the unlocked ones again.
    for (MenuItemSprite* item : _barItems)
        item->setEnabled(false);
    showCoins();
}

// Serves both the cancel button and a used item. It clears _aimedTiles and _aimTile through
// stopShineEffect, so a caller that still needs the aim has to put it aside first, as
// itemTouchEnded does.
void PlayScene::hideBoosterTips() {
    stopShineEffect();
    exitItemUsedMode();
    auto* bar = getChildByTag(kTipsBarTag);
    auto* cancel = dynamic_cast<Menu*>(getChildByTag(kTipsMenuTag));
    if (bar && cancel) {
        const float lift = bar->getContentSize().height;
        bar->runAction(MoveBy::create(kTipsSlide, Vec2(0, -lift)));
        cancel->runAction(MoveBy::create(kTipsSlide, Vec2(0, -lift)));
        cancel->setEnabled(false);
    }
    hideCoins();
    runAfter(kTipsSlide, [this] {
        // A new item may be picked during the 0.3 seconds of the slide. _itemMode is then true
        // again, and the flag has to stay up for the new banner.
        if (!_itemMode)
            _boosterTipsShown = false;
    });
}

// --- aiming ----------------------------------------------------------------------------------------

bool PlayScene::canAim(const MyTile* tile) const {
    // A null tile is refused here, so callers can pass the result of tileAt straight in.
    if (!tile || tile->getItemType() != ItemCandy || !tile->getCandy())
        return false;
    const Candy* piece = tile->getCandy();
    if (piece->getCandyType() == CandyAdjacentClear)
        return false;
    // A colour bomb can be aimed at only with the single-cell item.
    return _selectedTool == ToolRemoveOne || piece->getBombType() != BombColor;
}

void PlayScene::stopShineEffect() {
    // A row or column can hold cells without a piece, hence the check before each animation is
    // stopped.
    for (MyTile* tile : _aimedTiles)
        if (tile->getItemType() == ItemCandy && tile->getCandy())
            tile->getCandy()->stopAnimation();
    _aimedTiles.clear();
    _aimTile = nullptr;
}

// The old aim is dropped before the new tile is checked, so a refused tile leaves no aim at all.
// Otherwise the whole board is scanned and the cells the item would hit are collected in board
// order.
void PlayScene::aimAt(MyTile* tile, bool byColor) {
    stopShineEffect();
    if (!tile || !canAim(tile))
        return;
    _aimTile = tile;
    const Candy* aimed = tile->getCandy();
    for (const RefPtr<MyTile>& cell : _box->getContent()) {
        MyTile* t = cell.get();
        bool hit = false;
        switch (_selectedTool) {
        case ToolRemoveOne: hit = t == tile; break;
        // Cells are taken whatever they hold, as long as they are part of the board. Code that
        // walks _aimedTiles must therefore expect cells with no piece.
        case ToolRemoveRow: hit = t->getY() == tile->getY() && t->getTileType() != TileNone; break;
        case ToolRemoveCol: hit = t->getX() == tile->getX() && t->getTileType() != TileNone; break;
        case ToolRemoveColor:
            hit = t->getItemType() == ItemCandy && t->getCandy() &&
                  (byColor ? t->getCandy()->getColorType() == aimed->getColorType()
                           : t->getCandy()->getCandyType() == aimed->getCandyType());
            break;
        default: break;
        }
        if (hit)
            _aimedTiles.push_back(t);
    }
    // A column is aimed from the bottom up, which the board's cell order
    // already gives; a row from left to right likewise.
    if (_selectedTool == ToolRemoveOne)
        return;
    for (MyTile* t : _aimedTiles)
        if (t->getItemType() == ItemCandy && t->getCandy())
            t->getCandy()->shine();
}

// Tells whether a moving finger is still on the same target, so that the shine is not restarted on
// each move. Another cell of the aimed row, for example, counts as the same aim for the row item.
bool PlayScene::sameAim(const MyTile* tile) const {
    if (!_aimTile || !tile)
        return false;
    switch (_selectedTool) {
    case ToolRemoveRow: return tile->getY() == _aimTile->getY();
    case ToolRemoveCol: return tile->getX() == _aimTile->getX();
    case ToolRemoveColor:
        return tile->getCandy() && _aimTile->getCandy() &&
               tile->getCandy()->getCandyType() == _aimTile->getCandy()->getCandyType();
    default: return tile == _aimTile;
    }
}

bool PlayScene::itemTouchBegan(Touch* touch) {
    if (_box->getIsLocked())
        return false;
    aimAt(tileAt(convertTouchToNodeSpace(touch)), true);
    // The touch is kept so that the finger can move the aim.
    return true;
}

void PlayScene::itemTouchMoved(Touch* touch) {
    if (_box->getIsLocked())
        return;
    MyTile* tile = tileAt(convertTouchToNodeSpace(touch));
    // Sliding off onto a cell that cannot be aimed at drops the aim but stays in item mode, so the
    // finger can move back and aim again.
    if (!canAim(tile)) {
        stopShineEffect();
        return;
    }
    if (!sameAim(tile))
        aimAt(tile, false);
}

// Lifting the finger uses the item. The checks come before the lock and the charge, so a release
// on a cell that cannot be aimed at, or with too few coins, costs nothing and leaves item mode on.
void PlayScene::itemTouchEnded(Touch* touch) {
    if (_box->getIsLocked() || !_aimTile) {
        stopShineEffect();
        return;
    }
    if (!canAim(tileAt(convertTouchToNodeSpace(touch)))) {
        stopShineEffect();
        return;
    }
    DataManager* data = DataManager::getInstance();
    const ToolInfo& info = toolInfo(_toolType);
    if (data->getCurCoins() < unsigned(info.price) || _aimedTiles.empty()) {
        stopShineEffect();
        return;
    }
    // From the charge on the board is locked, so nothing can be aimed, and
    // nothing charged, again before this item's clearing pass.
    _box->lock();
    data->takeCurCoins(unsigned(info.price));
    updateCoinUI();
    // The effects put bombs on this list for the clearing pass. Emptying it first keeps older
    // entries out of that pass.
    _box->getReadyToRemoveTiles().clear();
    // The shine has to be stopped here, since the list is empty by the time hideBoosterTips gets
    // to stopShineEffect.
    for (MyTile* tile : _aimedTiles)
        if (tile->getItemType() == ItemCandy && tile->getCandy())
            tile->getCandy()->stopAnimation();
    analytics::Analytics::getInstance()->use(info.name, 1, double(info.price));
    const ToolType tool = _toolType;
    // Leaving item mode forgets the aim; the effect still needs it.
    std::vector<MyTile*> aimed = std::move(_aimedTiles);
    MyTile* at = _aimTile;
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly.
    _aimedTiles.clear();
    hideBoosterTips();
    _aimedTiles = std::move(aimed);
    _aimTile = at;
    // The effect returns how long the board must wait. The spoon gives 0.55 seconds; a colour
    // burst that clears ordinary pieces gives 0.7, which becomes 0.95 here.
    const float t = itemEffectBy(tool) + (tool == ToolRemoveColor ? kColorExtra : 0);
    // These are plain pointers that keep no tile alive, so they are dropped as soon as the effect
    // has read them.
    _aimedTiles.clear();
    _aimTile = nullptr;
    // clearBox2 unlocks the board and then starts the clearing pass, which ends the lock taken at
    // the charge.
    runAfter(t, [this] { clearBox2(0); });
}
