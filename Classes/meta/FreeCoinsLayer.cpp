/*
 * Offers coins for watching a video, through a Go and a Claim button that share one place in the
 * row. Go asks the host to show a video and, if none is ready, asks again on a timer until one
 * starts or the wait runs out. The host's notification then brings up Claim, which pays out and
 * brings Go back. The polling flag ties the timer to the host's waiting indicator, so both are
 * started and stopped together.
 */
#include "meta/FreeCoinsLayer.h"

#include "meta/DataManager.h"
#include "meta/DialogMotion.h"
#include "meta/MyScrollLayer.h"
#include "meta/PQJniUtils.h"
#include "meta/TextureHelper.h"
#include "meta/UIUtils.h"
#include "meta/VideoReward.h"
#include "platform/Label.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/NotificationCenter.h"
#include "platform/Sprite.h"

using namespace engine;

namespace {
const char* const kFont = "DRAgu.ttf";
const Color3B kTextGrey(100, 100, 100);
const char* const kVideoNotification = "VideoStateChanged";
} // namespace

FreeCoinsLayer* FreeCoinsLayer::create() { return createAutoreleased<FreeCoinsLayer>(); }

// The bonus sheet stays: the daily bonus shares it and keeps it loaded.
FreeCoinsLayer::~FreeCoinsLayer() { TextureHelper::removeTextureByType(UIPurchase); }

bool FreeCoinsLayer::init() {
    TextureHelper::addTextureByType(UIBonus);
    TextureHelper::addTextureByType(UIPurchase);
    // Asked for as soon as the dialog opens, to give the host time to have a video ready before Go
    // is tapped.
    PQJniUtils::callJavaWithInt("cacheRewardedVideo", 0);
    return initCommon();
}

void FreeCoinsLayer::onEnter() {
    CommonLayer::onEnter();
    // Heard only while on screen; a video watched meanwhile is stored by the
    // host's report and shows as Claim when the dialog is built.
    NotificationCenter::getInstance()->addObserver(this, kVideoNotification, [this](Ref*) { onVideoChanged(); });
}

MenuItemSprite* FreeCoinsLayer::makeButton(const char* text, int tag, SEL_MenuHandler handler) {
    MenuItemSprite* button = UIUtils::createMenuItemSpriteCenter("purchase_buy.png", this, handler, true);
    Label* label = Label::createWithTTF(text, kFont, 30);
    Size size = button->getContentSize();
    label->setPosition(Vec2(size.width / 2, size.height / 2));
    // The text is a child of the button, so it scales along when the button pops and shakes.
    button->addChild(label, 2);
    button->setTag(tag);
    return button;
}

void FreeCoinsLayer::initInner() {
    Size panel = _layerBG->getContentSize();
    addPanelPicture("free_coins_title.png", 0.5f, 0.93f, 2);
    addCloseButton(_layerBG);

    MyScrollLayer* scroll = MyScrollLayer::create(panel.width, panel.height * 0.76f);
    scroll->setPosition(Vec2(0, panel.height * 0.08f));
    // The strip holds a single row and scrolls in neither direction. It also leaves touches
    // unswallowed, so that it does not keep them from the buttons inside it.
    scroll->setHornMovable(false);
    scroll->setVertMovable(false);
    scroll->setSwallowsTouches(false);
    _layerBG->addChild(scroll, 1);

    Sprite* row = Sprite::createWithSpriteFrameName("purchase_coin_bg.png");
    Size rowSize = row->getContentSize();
    // The centre lies 0.6 row heights below the top of the scroll area, which leaves a gap of a
    // tenth of the row's height above it.
    row->setPosition(Vec2(panel.width / 2, panel.height * 0.76f - rowSize.height * 0.6f));
    scroll->addContentChild(row);
    Sprite* movie = Sprite::createWithSpriteFrameName("free_coins_movie.png");
    movie->setPosition(Vec2(rowSize.width * 0.1f, rowSize.height * 0.5f));
    row->addChild(movie);
    Label* watch = Label::createWithTTF("Watch a video", kFont, 26);
    watch->setColor(kTextGrey);
    watch->setPosition(Vec2(rowSize.width * 0.45f, rowSize.height * 0.6f));
    row->addChild(watch);
    Label* earn = Label::createWithTTF(VideoReward::earnText(DataManager::getInstance()->getVideoCoins()), kFont, 26);
    earn->setColor(kTextGrey);
    earn->setPosition(Vec2(rowSize.width * 0.45f, rowSize.height * 0.25f));
    row->addChild(earn);

    _go = makeButton("Go", kGoTag, menu_selector(FreeCoinsLayer::onGetFreeCoin));
    _claim = makeButton("Claim", kClaimTag, menu_selector(FreeCoinsLayer::onClaim));
    Menu* menu = Menu::createWithArray({_go, _claim});
    menu->setPosition(Vec2::ZERO);
    row->addChild(menu, 3);
    for (MenuItemSprite* button : {_go, _claim}) {
        button->setPosition(Vec2(rowSize.width - button->getContentSize().width * 0.6f, rowSize.height * 0.5f));
        // Both effects change the scale, so they must not overlap: the pop is over after 0.4 s and
        // the first shake begins at 1 s.
        DialogMotion::popIn(button);
        DialogMotion::shakeEvery(button, 2, 1);
    }
    // A video watched earlier but not yet claimed opens the dialog on Claim. This needs both
    // buttons, so it comes last.
    switchItem(VideoReward::isWaitingForClaim() ? kClaimTag : kGoTag);
}

// Visibility and enabling change together because the buttons lie on top of each other; after this
// call exactly one of them can be seen and tapped.
void FreeCoinsLayer::switchItem(int tag) {
    bool claim = tag == kClaimTag;
    _claim->setVisible(claim);
    _claim->setEnabled(claim);
    _go->setVisible(!claim);
    _go->setEnabled(!claim);
}

void FreeCoinsLayer::onGetFreeCoin(Ref*) {
    // One wait at a time: a tap while polling would start a second one.
    if (_polling || isClosing()) return;
    DialogMotion::playClick();
    // True means the host has started the video, so there is nothing to wait for. Otherwise the
    // indicator goes up and onCheckVideo() repeats the same request.
    if (PQJniUtils::callJavaWithIntBackBool("showRewardedVideo", 0)) return;
    // Reset for each attempt, or a second try would start with the time used up by the first.
    _waited = 0;
    _polling = true;
    PQJniUtils::callJava("showDialog");
    schedule(schedule_selector(FreeCoinsLayer::onCheckVideo), kPollInterval);
}

void FreeCoinsLayer::onCheckVideo(float dt) {
    _waited += dt;
    // Asked before the time is checked, so the last tick still has a chance to start a video.
    if (PQJniUtils::callJavaWithIntBackBool("showRewardedVideo", 0)) {
        stopPolling();
        return;
    }
    if (_waited >= kGiveUpAfter) {
        // The wait ends first, which takes the host's indicator down before the message appears.
        stopPolling();
        MessageBox::show(kUnavailableMessage, kUnavailableTitle);
    }
}

void FreeCoinsLayer::stopPolling() {
    // onExit() calls this whether or not a wait is running; the flag keeps hideDialog from being
    // sent without a showDialog before it.
    if (!_polling) return;
    _polling = false;
    unschedule(schedule_selector(FreeCoinsLayer::onCheckVideo));
    PQJniUtils::callJava("hideDialog");
}

void FreeCoinsLayer::onVideoChanged() {
    // The host's report has already stored the watched video.
    switchItem(kClaimTag);
}

void FreeCoinsLayer::onClaim(Ref*) {
    // Nothing is paid without a stored video, so a further tap after the claim has no effect.
    if (!VideoReward::isWaitingForClaim()) return;
    DialogMotion::playClick();
    VideoReward::claim();
    switchItem(kGoTag);
    // Go comes up where Claim was: the second tap of a double tap on Claim
    // must not start the next video.
    _go->setEnabled(false);
    // Another video may be reported during the pause and bring Claim back. Go is then hidden and
    // has to stay disabled, so its visibility decides instead of a plain true.
    runAfter(kGoPauseAfterClaim, [this] { _go->setEnabled(_go->isVisible()); });
}

void FreeCoinsLayer::onExit() {
    // Leaving while waiting must not leave the host's indicator up.
    stopPolling();
    // Undoes the registration in onEnter(), whose call-back holds this layer and must not be
    // called once it has left the screen.
    NotificationCenter::getInstance()->removeObserver(this, kVideoNotification);
    CommonLayer::onExit();
}

// The layer stays in place until the closing animation has ended.
void FreeCoinsLayer::onCloseAnimEnd() { removeFromParent(); }
