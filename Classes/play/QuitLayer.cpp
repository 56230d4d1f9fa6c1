#include "play/QuitLayer.h"

#include "meta/AdUtils.h"
#include "meta/DataManager.h"
#include "meta/DialogMotion.h"
#include "meta/LevelLauncher.h"
#include "meta/TextureHelper.h"
#include "meta/UIUtils.h"
#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Menu.h"
#include "platform/Sprite.h"
#include "play/LevelHeading.h"

using namespace engine;

namespace {
// Two buttons side by side are wider than the small panel at full size.
constexpr float kSmallButton = 0.8f;
} // namespace

bool QuitLayer::init() {
    TextureHelper::addTextureByType(UISettingPauseQuit);
    setInOutMode(InOutModeSlide);
    return initCommon();
}

void QuitLayer::initInner() {
    const Size panel = _layerBG->getContentSize();
    LevelHeading::add(_layerBG, DataManager::getInstance()->getCurLevel(), 0.9f);
    Sprite* words = addPanelPicture("quitlayer_words.png", 0.55f, 0.55f, 2);
    Sprite* heart = Sprite::createWithSpriteFrameName("map_heart.png");
    heart->setPosition(words->getPosition() - Vec2(words->getContentSize().width / 2 + heart->getContentSize().width * 0.6f, 0));
    _layerBG->addChild(heart, 2);

    _quit = UIUtils::createButton("quitlayer_quit.png", [this](Ref* sender) { onSure(sender); });
    _quit->setPosition(Vec2(panel.width * 0.3f, panel.height * 0.2f));
    _continue = UIUtils::createButton("level_goal_start.png", [this](Ref* sender) { onClose(sender); });
    _continue->setPosition(Vec2(panel.width * 0.68f, panel.height * 0.2f));
    DialogMotion::popIn(_quit, 0.3f, kSmallButton);
    DialogMotion::popIn(_continue, 0.25f, kSmallButton);
    DialogMotion::shakeEvery(_quit, 2.8f, 2.8f, kSmallButton);
    DialogMotion::shakeEvery(_continue, 1.8f, 1.8f, kSmallButton);
    Menu* menu = Menu::create(_quit, _continue);
    menu->setPosition(Vec2::ZERO);
    _layerBG->addChild(menu, 5);
    addCloseButton(_layerBG);
}

void QuitLayer::moveToCenter() {
    DialogMotion::playOpenSound();
    _layerBG->runAction(Spawn::create(
        Sequence::create(DelayTime::create(0.2f), EaseBackOut::create(MoveTo::create(0.4f, centre())), nullptr),
        Sequence::create(DelayTime::create(0.45f), DialogMotion::wobble(), nullptr), nullptr));
    runAction(FadeTo::create(0.4f, 125));
}

void QuitLayer::disappear() {
    // Leaving the level hands over to the map a moment after the panel is
    // gone; staying waits for the whole half second before the level goes on.
    leave(InOutModeSlide, DialogMotion::kFadeTime, _sure ? 0.41f : 0.5f);
}

void QuitLayer::onSure(Ref*) {
    if (isClosing())
        return;
    DialogMotion::playClick();
    _sure = true;
    disappear();
    AdUtils::showAdmob();
}

void QuitLayer::onClose(Ref*) {
    if (isClosing())
        return;
    DialogMotion::playClick();
    disappear();
}

void QuitLayer::onCloseAnimEnd() {
    if (_sure) {
        // The map replaces the level; the dialog goes with the play scene.
        LevelLauncher::returnToMap();
        return;
    }
    removeFromParent();
}
