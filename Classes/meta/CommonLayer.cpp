/*
 * Runs a modal dialog from set-up to removal around one panel. initCommon() prepares the touch
 * layer, creates the panel, lets the subclass fill it through initInner() and starts the opening
 * animation. Leaving goes through leave(), where a one-shot guard lets a single exit run, and the
 * subclass hears of its end in onCloseAnimEnd(). The in/out mode is read during initCommon(), so a
 * subclass sets it before that call.
 */
#include "meta/CommonLayer.h"

#include "meta/DialogMotion.h"
#include "meta/UIUtils.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/Menu.h"
#include "platform/Sprite.h"
#include "play/DialogFit.h"

#include <algorithm>

using namespace engine;

bool CommonLayer::initCommon() {
    if (!initWithColor(Color4B(0, 0, 0, 0))) return false;
    _winSize = Director::getInstance()->getWinSize();
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    initLayerBG();
    // initLayerBG() can be overridden, and everything after this point uses the panel without
    // checking it.
    if (!_layerBG) return false;
    placePanel();
    initInner();
    // The scale-in started by moveToCenter() grows the panel from nothing, so it must not show at
    // full size first.
    if (_inOutMode == InOutModeScale) _layerBG->setScale(0);
    moveToCenter();
    return true;
}

void CommonLayer::onEnter() {
    LayerColor::onEnter();
    // Fitting needs the parent, which is not known during init(), so it happens on entering and
    // again when the visible area changes.
    DialogFit::fit(this, getParent());
}

void CommonLayer::onVisibleRectChanged(const Rect& visible) {
    LayerColor::onVisibleRectChanged(visible);
    DialogFit::fit(this, getParent());
}

Vec2 CommonLayer::centre() const { return Vec2(_winSize.width / 2, _winSize.height / 2); }

void CommonLayer::initLayerBG() {
    _layerBG = Sprite::createWithSpriteFrameName(getLayerBGSpriteFrameName());
    addChild(_layerBG);
}

void CommonLayer::placePanel() {
    // In slide mode the panel waits off the left edge: on a screen 640 wide its centre is at -320,
    // so a panel 500 wide spans -570 to -70.
    if (_inOutMode == InOutModeScale) _layerBG->setPosition(centre());
    else if (_inOutMode == InOutModeSlide) _layerBG->setPosition(Vec2(-_winSize.width / 2, _winSize.height / 2));
}

void CommonLayer::moveToCenter() {
    DialogMotion::playOpenSound();
    if (_inOutMode == InOutModeScale) _layerBG->runAction(DialogMotion::scaleIn());
    else if (_inOutMode == InOutModeSlide) _layerBG->runAction(DialogMotion::slideIn(centre()));
}

void CommonLayer::onClose(Ref*) {
    // Checked before the click sound, so a repeated tap or back key during the exit stays silent.
    if (isClosing()) return;
    DialogMotion::playClick();
    leave(_inOutMode);
}

bool CommonLayer::leave(InOutMode how, float fadeSeconds, float endAfter) {
    if (!_closing.fire()) return false;
    DialogMotion::playCloseSound();
    if (how == InOutModeScale) {
        _layerBG->runAction(DialogMotion::scaleOut());
    } else if (how == InOutModeSlide) {
        // Half the panel's drawn width, scale included, puts its left edge just past the screen:
        // with a width of 640 and a panel of 500 at scale 1, the centre ends at 890.
        float half = _layerBG->getContentSize().width * _layerBG->getScaleX() / 2;
        _layerBG->runAction(DialogMotion::slideOut(Vec2(_winSize.width + half, _winSize.height / 2)));
    }
    const float panel = how == InOutModeScale ? DialogMotion::kScaleTime : DialogMotion::kFadeTime;
    // The longest of the three times decides the end, so the delay below cannot be negative. With
    // a fade of 0.3 s, a panel time of 0.5 s and endAfter of 2 s, the delay is 1.7 s.
    const float end = std::max({panel, fadeSeconds, endAfter});
    runAction(Sequence::create(FadeTo::create(fadeSeconds, 0), DelayTime::create(end - fadeSeconds),
                               CallFunc::create([this] { onCloseAnimEnd(); }), nullptr));
    return true;
}

MenuItemSprite* CommonLayer::addCloseButton(Node* menuParent, int zOrder) {
    MenuItemSprite* close =
        UIUtils::createMenuItemSpriteCenter("level_complete_close.png", this, menu_selector(CommonLayer::onClose), true);
    Size panel = _layerBG->getContentSize();
    Size own = close->getContentSize();
    // Measured on the panel even when menuParent is another node, so that node must share the
    // panel's origin. A button of 80 by 80 on a panel of 500 by 600 lands at (440, 516).
    close->setPosition(Vec2(panel.width - 0.75f * own.width, panel.height - 1.05f * own.height));
    Menu* menu = Menu::createWithItem(close);
    menu->setPosition(Vec2::ZERO);
    menuParent->addChild(menu, zOrder);
    return close;
}

Sprite* CommonLayer::addPanelPicture(const std::string& frameName, float xShare, float yShare, int zOrder, int tag) {
    Sprite* picture = Sprite::createWithSpriteFrameName(frameName);
    const Size panel = _layerBG->getContentSize();
    picture->setPosition(Vec2(panel.width * xShare, panel.height * yShare));
    _layerBG->addChild(picture, zOrder, tag);
    return picture;
}

Menu* CommonLayer::addFootButtons(MenuItemSprite* left, MenuItemSprite* right, float heightShare, bool popIn,
                                  int menuTag) {
    Size panel = _layerBG->getContentSize();
    left->setPosition(Vec2(panel.width * 0.3f, panel.height * heightShare));
    right->setPosition(Vec2(panel.width * 0.7f, panel.height * heightShare));
    if (popIn) {
        DialogMotion::popIn(right, 0.55f);
        DialogMotion::popIn(left, 0.6f);
    }
    DialogMotion::shakeEvery(right, 3, 3);
    DialogMotion::shakeEvery(left, 4, 4);
    Menu* menu = Menu::create(left, right);
    // With the menu at the panel's origin, the button positions above are plain panel coordinates.
    menu->setPosition(Vec2::ZERO);
    _layerBG->addChild(menu, 5, menuTag);
    return menu;
}
