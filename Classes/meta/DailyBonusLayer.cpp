/*
 * Shows the streak as a row of reward cells and pays the current day when the claim button is
 * tapped. DailyStreak holds the state: it tells which day is current and whether today is paid,
 * and its claim() does the paying. The dialog reads that state once, while initCommon() runs
 * initInner(), and draws the cells from it. onSure() then claims, updates the cell and button in
 * place, puts a GotBonusLayer on the parent and closes this dialog.
 */
#include "meta/DailyBonusLayer.h"

#include "meta/DailyStreak.h"
#include "meta/DialogMotion.h"
#include "meta/GotBonusLayer.h"
#include "meta/TextureHelper.h"
#include "meta/UIUtils.h"
#include "platform/Menu.h"
#include "platform/MenuItemSprite.h"
#include "platform/Sprite.h"

#include <cstdio>

using namespace engine;

namespace {
// Where the five cells sit on the panel, as fractions of its size.
const Vec2 kCellPlaces[DailyBonusLayer::kDays] = {{0.3f, 0.7f}, {0.7f, 0.7f}, {0.3f, 0.45f}, {0.7f, 0.45f},
                                                  {0.5f, 0.2f}};
constexpr int kTickTag = 77;

Sprite* picture(const char* frame, float x, float y) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
    sprite->setPosition(Vec2(x, y));
    return sprite;
}
} // namespace

DailyBonusLayer* DailyBonusLayer::create() { return createAutoreleased<DailyBonusLayer>(); }

bool DailyBonusLayer::init() {
    // The panel, cells and rewards are created by frame name inside initCommon(), so the sheet is
    // loaded first.
    TextureHelper::addTextureByType(UIBonus);
    setInOutMode(InOutModeScale);
    return initCommon();
}

int DailyBonusLayer::getBonusNum() { return DailyStreak::getBonusNum(); }

void DailyBonusLayer::getReward(int day) { DailyStreak::getReward(day); }

Node* DailyBonusLayer::createRewardPicture(int day) {
    Node* node = Node::create();
    // Days 1 and 4 show a coin above its amount, days 2 and 3 a single bomb picture. Day 5, and
    // any number outside the range, falls to the default: coin and amount on the left, a plus sign
    // in the middle, a bomb on the right.
    switch (day) {
    case 1:
    case 4:
        node->addChild(picture("map_coin.png", 0, 8));
        node->addChild(picture(day == 1 ? "daily_coin_1.png" : "daily_coin_2.png", 0, -34));
        break;
    case 2: node->addChild(picture("daily_bomb.png", 0, 0)); break;
    case 3: node->addChild(picture("daily_bomb_color.png", 0, 0)); break;
    default:
        node->addChild(picture("map_coin.png", -70, 8));
        node->addChild(picture("daily_coin_3.png", -70, -34));
        node->addChild(picture("daily_num_add.png", 0, 0));
        node->addChild(picture("daily_bomb.png", 70, 0));
        break;
    }
    return node;
}

void DailyBonusLayer::initInner() {
    Size panel = _layerBG->getContentSize();
    _layerBG->addChild(picture("daily_title.png", panel.width * 0.5f, panel.height * 0.935f), 2);
    addCloseButton(_layerBG);
    initDailyMenu();
}

void DailyBonusLayer::initDailyMenu() {
    // Kept in _day because every cell below is compared with it. On day 3, once claimed, cells 1
    // and 2 are ticked, cell 3 is framed and ticked, and cells 4 and 5 are grey.
    _day = getBonusNum();
    bool claimed = DailyStreak::isClaimedToday();
    Size panel = _layerBG->getContentSize();
    std::vector<MenuItem*> items;
    for (int day = 1; day <= kDays; ++day) {
        bool big = day == kDays;
        bool today = day == _day;
        const char* frame = big ? (today ? "daily_frame_big2.png" : "daily_frame_big.png")
                                : (today ? "daily_frame2.png" : "daily_frame.png");
        Sprite* normal = Sprite::createWithSpriteFrameName(frame);
        // The pressed picture is a second sprite of the same frame, because the grey tint must not
        // touch the normal one.
        Sprite* pressed = Sprite::createWithSpriteFrameName(frame);
        pressed->setColor(UIUtils::kPressedGrey);
        MenuItemSprite* cell = MenuItemSprite::create(normal, pressed);
        cell->setTag(day);
        const Vec2& at = kCellPlaces[day - 1];
        // Days count from 1 and the table from 0: day 2 reads entry 1, (0.7, 0.7), which on a
        // panel of 500 by 600 is (350, 420).
        cell->setPosition(Vec2(panel.width * at.x, panel.height * at.y));
        Size size = cell->getContentSize();

        Sprite* label = picture("daily_day.png", size.width * 0.45f, size.height * 0.85f);
        char digit[32];
        std::snprintf(digit, sizeof digit, "daily_num_%d.png", day);
        Size labelSize = label->getContentSize();
        // The number is a child of the "day" label, placed past its right edge: for a label 100
        // wide its centre is at 120.
        label->addChild(picture(digit, labelSize.width * 1.2f, labelSize.height * 0.5f));
        cell->addChild(label, 2);
        Node* reward = createRewardPicture(day);
        reward->setPosition(Vec2(size.width * 0.5f, size.height * 0.42f));
        cell->addChild(reward, 1);

        if (day > _day) {
            normal->setColor(UIUtils::kPressedGrey);
            // The reward is a plain node holding several sprites, so the tint is given to each
            // sprite directly.
            for (Node* part : reward->getChildren()) part->setColor(UIUtils::kPressedGrey);
        }
        // Only the claim button claims.
        cell->setEnabled(false);
        // Today's cell gets its tick here only if the dialog is opened after the claim; otherwise
        // onSure() adds it.
        if (day < _day || (today && claimed)) tick(cell);
        _cells[day - 1] = cell;
        items.push_back(cell);
    }

    _claim = UIUtils::createMenuItemSpriteCenter("daily_claim.png", this, menu_selector(DailyBonusLayer::onSure), true);
    // Height 0 puts the button on the panel's lower edge.
    _claim->setPosition(Vec2(panel.width * 0.5f, 0));
    items.push_back(_claim);
    Menu* menu = Menu::createWithArray(items);
    menu->setPosition(Vec2::ZERO);
    _layerBG->addChild(menu, 5);
    DialogMotion::popIn(_claim);
    // Reopened on a day already paid, the dialog starts with the button off and never starts its
    // shake.
    if (claimed) disableClaim();
    else DialogMotion::shakeEvery(_claim, 2, 0.2f);
}

MenuItemSprite* DailyBonusLayer::getDayCell(int day) const {
    // Any day outside 1 to 5 gives null, so callers must check the result before using it.
    return day >= 1 && day <= kDays ? _cells[day - 1] : nullptr;
}

void DailyBonusLayer::tick(Node* cell) {
    // The tag marks a cell that already has its tick, so calling this twice does not stack a
    // second picture.
    if (cell->getChildByTag(kTickTag)) return;
    Size size = cell->getContentSize();
    cell->addChild(picture("daily_ok.png", size.width * 0.7f, size.height * 0.3f), 3, kTickTag);
}

void DailyBonusLayer::disableClaim() {
    // The shake repeats by itself and would keep drawing attention to a button that no longer
    // works.
    DialogMotion::stopShake(_claim);
    _claim->setEnabled(false);
    _claim->setColor(UIUtils::kPressedGrey);
    if (Node* normal = _claim->getNormalImage()) normal->setColor(UIUtils::kPressedGrey);
}

void DailyBonusLayer::onSure(Ref*) {
    // A second tap while the first claim's dialog is closing, or a claim on a
    // day already paid, pays nothing.
    if (isClosing() || DailyStreak::isClaimedToday()) return;
    DialogMotion::playClick();
    // Payment comes before any change on screen, and the returned day, not _day, picks the cell to
    // tick and the reward to celebrate.
    int day = DailyStreak::claim();
    if (MenuItemSprite* cell = getDayCell(day)) tick(cell);
    disableClaim();
    if (Node* parent = getParent()) {
        GotBonusLayer* celebration = GotBonusLayer::create(day);
        celebration->setPosition(Vec2::ZERO);
        // Added to the parent, not to this dialog, so that it stays when this one is removed.
        // Without a parent the reward is still paid, just not celebrated.
        parent->addChild(celebration, 25);
    }
    // Last, because it marks the dialog as closing; from then on the check at the top turns
    // further taps away.
    onClose(nullptr);
}

void DailyBonusLayer::onCloseAnimEnd() { removeFromParent(); }
