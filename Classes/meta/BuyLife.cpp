/*
 * Sells lives from a modal panel and shows the wait for the next one. init() hands over to
 * initCommon(), which calls back initInner() to build the two buttons and the status line. A tap
 * goes to LifeShop, and only a completed sale reaches afterPurchase(), which has the delegate
 * redraw its counters and then starts the exit. Closing and buying both end in onCloseAnimEnd().
 */
#include "meta/BuyLife.h"

#include "meta/BuyLifeDelegate.h"
#include "meta/DialogMotion.h"
#include "meta/LifeCountdown.h"
#include "meta/LifeShop.h"
#include "meta/TextureHelper.h"
#include "meta/UIUtils.h"
#include "platform/Label.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/Sprite.h"

using namespace engine;

namespace {
const char* const kFont = "DRAgu.ttf";
}

BuyLife* BuyLife::create() { return createAutoreleased<BuyLife>(); }

BuyLife::~BuyLife() { TextureHelper::removeTextureByType(UIBuyLife); }

bool BuyLife::init() {
    // Loaded ahead of initCommon(), which already creates sprites by frame name; the destructor
    // gives the sheet back.
    TextureHelper::addTextureByType(UIBuyLife);
    setInOutMode(InOutModeScale);
    return initCommon();
}

void BuyLife::initInner() {
    Size panel = _layerBG->getContentSize();
    _limit = UIUtils::createMenuItemSpriteCenter("buy_life_2000.png", this, menu_selector(BuyLife::onAddLimitLife),
                                                 true);
    _limit->setPosition(Vec2(panel.width * 0.5f, panel.height * 0.55f));
    _refill = UIUtils::createMenuItemSpriteCenter("buy_life_300.png", this, menu_selector(BuyLife::onFillLife), true);
    _refill->setPosition(Vec2(panel.width * 0.5f, panel.height * 0.14f));
    Menu* menu = Menu::createWithArray({_limit, _refill});
    menu->setPosition(Vec2::ZERO);
    _layerBG->addChild(menu, 5);
    for (MenuItem* button : {_limit, _refill}) DialogMotion::popIn(button);
    DialogMotion::shakeEvery(_refill, 2, 1);
    DialogMotion::shakeEvery(_limit, 2, 2);
    addCloseButton(_layerBG);

    _status = Label::createWithTTF(statusText(), kFont, 34);
    _status->setColor(Color3B(100, 100, 100));
    // Midway between the two buttons: (0.55 + 0.14) / 2 = 0.345 of the panel's height.
    _status->setPosition(Vec2(panel.width * 0.5f, panel.height * 0.345f));
    _layerBG->addChild(_status, 5);
    schedule(schedule_selector(BuyLife::updateStatus), 1.0f);
}

std::string BuyLife::statusText() {
    LifeCountdown shown = LifeCountdown::read();
    std::string text = "Lives " + shown.livesText + "/" + std::to_string(shown.limit);
    return text + (shown.full ? " - full" : " - next in " + shown.timeText);
}

void BuyLife::updateStatus(float) { _status->setString(statusText()); }

void BuyLife::afterPurchase() {
    if (_delegate) {
        _delegate->updateCoin();
        _delegate->updateLife();
    }
    // Not onClose(): the handler has already played the click, and a sale slides the panel out
    // although it opened by scaling.
    leave(InOutModeSlide);
}

void BuyLife::onAddLimitLife(Ref*) {
    // The buttons are not disabled during the exit animation, so without this check a second tap
    // would buy again.
    if (isClosing()) return;
    DialogMotion::playClick();
    if (LifeShop::raiseLimit() == LifeShopDone) afterPurchase();
}

void BuyLife::onFillLife(Ref*) {
    if (isClosing()) return;
    DialogMotion::playClick();
    LifeShopResult result = LifeShop::refill();
    if (result == LifeShopLivesFull) MessageBox::show(kLivesFullMessage);
    else if (result == LifeShopDone) afterPurchase();
}

void BuyLife::onCloseAnimEnd() {
    // The delegate may open another dialog; it must not find this one there.
    BuyLifeDelegate* delegate = _delegate;
    // Removal may drop the last reference to the dialog, which would delete it while this method
    // is still running.
    RefPtr<BuyLife> keepAlive(this);
    removeFromParent();
    if (delegate) delegate->onBuyLifeClosed();
}
