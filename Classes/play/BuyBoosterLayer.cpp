/*
 * Asks whether to buy one kind of booster and carries out the sale. init fixes the kind and the
 * goal dialog to return to, and initInner builds the panel from the tables below. The buy button
 * leads to onSure, which takes the coins and adds the pack; buying and closing both end in
 * backToGoal.
 */
#include "play/BuyBoosterLayer.h"

#include <cstdio>

#include "meta/DataManager.h"
#include "meta/DialogMotion.h"
#include "meta/TextureHelper.h"
#include "meta/UIUtils.h"
#include "platform/ActionInterval.h"
#include "platform/Label.h"
#include "platform/Menu.h"
#include "platform/Sprite.h"
#include "platform/analytics/Analytics.h"
#include "play/LevelGoalLayer.h"
#include "play/LevelHeading.h"

using namespace engine;

namespace {
// The three tables are indexed directly by the booster kind, so ExtraAddMove to ExtraColor must be
// 0 to 2 in this order. The questions spell out the pack size, which has to agree with kPackSize.
constexpr const char* kPictures[3] = {"level_goal_addmove.png", "level_goal_rect.png", "level_goal_colorbomb.png"};
constexpr const char* kQuestions[3] = {"Are you sure you want to \nbuy Bonus Moves *3 for %d\t\t\t\t\t",
                                       "Are you sure you want \nto buy Big Bomb *3 for %d\t\t\t\t\t",
                                       "Are you sure you want to \nbuy Color Bomb *3 for %d\t\t\t\t\t"};
constexpr int kPrices[3] = {60, 90, 120};
} // namespace

BuyBoosterLayer* BuyBoosterLayer::create(ExtraBooster kind, LevelGoalLayer* goal) {
    return createAutoreleased<BuyBoosterLayer>(kind, goal);
}

int BuyBoosterLayer::getExtraBoosterPrice(ExtraBooster kind) {
    return kind >= ExtraAddMove && kind <= ExtraColor ? kPrices[kind] : 0;
}

bool BuyBoosterLayer::init(ExtraBooster kind, LevelGoalLayer* goal) {
    if (kind < ExtraAddMove || kind > ExtraColor)
        return false;
    // Stored before the panel is built, since initInner picks picture, question and price by
    // _kind.
    _kind = kind;
    _goal = goal;
    TextureHelper::addTextureByType(UISettingPauseQuit);
    setInOutMode(InOutModeScale);
    return initCommon();
}

void BuyBoosterLayer::initInner() {
    const Size panel = _layerBG->getContentSize();
    LevelHeading::add(_layerBG, DataManager::getInstance()->getCurLevel(), 0.9f);
    Sprite* picture = addPanelPicture(kPictures[_kind], 0.4f, 0.6f, 2);
    Sprite* times = Sprite::createWithSpriteFrameName("buy_booster_3times.png");
    // Stands right of the picture with a gap of a tenth of its own width: for widths of 100 and 50
    // the centres are 50 + 30 = 80 apart.
    times->setPosition(picture->getPosition() + Vec2(picture->getContentSize().width * 0.5f + times->getContentSize().width * 0.6f, 0));
    times->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1), nullptr)));
    _layerBG->addChild(times, 2);

    char question[160];
    std::snprintf(question, sizeof question, kQuestions[_kind], getExtraBoosterPrice(_kind));
    Label* text = Label::createWithTTF(question, "DRAgu.ttf", 30);
    text->setColor(Color3B(110, 70, 40));
    text->setPosition(Vec2(panel.width * 0.5f, panel.height * 0.38f));
    _layerBG->addChild(text, 2);
    // The coin stands where the tabs at the end of the question leave room.
    Sprite* coin = Sprite::createWithSpriteFrameName("map_coin.png");
    coin->setScale(0.8f);
    coin->setPosition(Vec2(text->getPositionX() + text->getContentSize().width / 2 - coin->getContentSize().width * 0.2f,
                           text->getPositionY() - text->getContentSize().height / 4));
    _layerBG->addChild(coin, 3);

    _buy = UIUtils::createButton("buy_booster_buy.png", [this](Ref* sender) { onSure(sender); });
    _buy->setPosition(Vec2(panel.width * 0.5f, panel.height * 0.2f));
    _buy->runAction(DialogMotion::pop(0.3f));
    DialogMotion::shakeEvery(_buy, 2.8f, 2.8f);
    Menu* menu = Menu::createWithItem(_buy);
    // With the menu at the origin, the button's position counts in panel coordinates.
    menu->setPosition(Vec2::ZERO);
    _layerBG->addChild(menu, 5);
    addCloseButton(_layerBG);
}

void BuyBoosterLayer::backToGoal() {
    if (_goal) {
        LevelGoalLayer* goal = _goal.get();
        // The delay runs on the goal dialog, not on this layer, which is already leaving.
        goal->runAfter(0.15f, [goal] {
            goal->appear(0);
            goal->updateCoin();
        });
    }
    leave(InOutModeScale);
}

void BuyBoosterLayer::onSure(Ref*) {
    // A second tap during the closing animation would otherwise pay twice.
    if (isClosing())
        return;
    DialogMotion::playClick();
    DataManager* data = DataManager::getInstance();
    const int price = getExtraBoosterPrice(_kind);
    // At a price of 90, 89 coins stop here with the dialog still open, and 90 go through and leave
    // 0. The check must precede the unsigned subtraction.
    if (int(data->getCurCoins()) < price)
        return;
    data->takeCurCoins(unsigned(price));
    data->giveExtraToolNum(_kind, kPackSize);
    // Reported as one pack at the full price, not as three pieces.
    analytics::Analytics::getInstance()->buy(extraBoosterName(_kind), 1, price);
    backToGoal();
}

void BuyBoosterLayer::onClose(Ref*) {
    if (isClosing())
        return;
    DialogMotion::playClick();
    backToGoal();
}
