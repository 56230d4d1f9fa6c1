/*
 * Builds the pause panel from two switches and two buttons, and routes each press to a handler.
 * The switches change the settings through SoundSwitches and leave the dialog open, while resume
 * and quit both end in onClose. Once the closing motion is over, onAfterClose takes the layer off
 * its parent and reports to whoever set a callback. The handlers that act themselves first check
 * isClosing, so a press during that motion does nothing.
 */
#include "play/PauseLayer.h"

#include "meta/DataManager.h"
#include "meta/DialogMotion.h"
#include "meta/SoundSwitches.h"
#include "meta/TextureHelper.h"
#include "meta/UIUtils.h"
#include "platform/Menu.h"
#include "platform/MenuItemToggle.h"
#include "platform/Sprite.h"
#include "play/PlayScene.h"
#include "play/QuitLayer.h"

using namespace engine;

namespace {
// Two buttons side by side are wider than the small panel at full size.
constexpr float kSmallButton = 0.8f;
} // namespace

bool PauseLayer::init() {
    // PlayScene removes this texture type when it enters, so the dialog has to add it again before
    // it builds its pictures.
    TextureHelper::addTextureByType(UISettingPauseQuit);
    setInOutMode(InOutModeSlide);
    return initCommon();
}

void PauseLayer::initInner() {
    const Size panel = _layerBG->getContentSize();
    addPanelPicture("pause_title.png", 0.5f, 0.925f, 2);
    addPanelPicture("pause_words_frame.png", 0.5f, 0.53f, 1);

    DataManager* data = DataManager::getInstance();
    _sound = SoundSwitches::makeSwitch("pause_sound_on.png", "pause_sound_off.png", data->isSoundOn(),
                                       [this](Ref* sender) { onSound(sender); });
    _sound->setPosition(Vec2(panel.width * 0.32f, panel.height * 0.57f));
    _music = SoundSwitches::makeSwitch("pause_music_on.png", "pause_music_off.png", data->isMusicOn(),
                                       [this](Ref* sender) { onMusic(sender); });
    _music->setPosition(Vec2(panel.width * 0.68f, panel.height * 0.57f));
    _quit = UIUtils::createButton("quitlayer_quit.png", [this](Ref* sender) { onQuit(sender); });
    _quit->setPosition(Vec2(panel.width * 0.3f, panel.height * 0.2f));
    _resume = UIUtils::createButton("level_goal_start.png", [this](Ref* sender) { onResume(sender); });
    _resume->setPosition(Vec2(panel.width * 0.7f, panel.height * 0.2f));
    DialogMotion::popIn(_resume, 0.25f, kSmallButton);
    DialogMotion::popIn(_quit, 0.3f, kSmallButton);
    DialogMotion::shakeEvery(_resume, 1.8f, 1.8f, kSmallButton);
    DialogMotion::shakeEvery(_quit, 2.8f, 2.8f, kSmallButton);
    Menu* menu = Menu::create(_sound, _music, _quit, _resume);
    // With the menu at the panel's origin, the button positions worked out from the panel's size
    // hold unchanged.
    menu->setPosition(Vec2::ZERO);
    _layerBG->addChild(menu, 5);
    addCloseButton(_layerBG);
}

void PauseLayer::onSound(Ref*) {
    if (isClosing())
        return;
    DialogMotion::playClick();
    SoundSwitches::toggleSound();
}

void PauseLayer::onMusic(Ref*) {
    if (isClosing())
        return;
    DialogMotion::playClick();
    // The level's own tune starts again from its beginning.
    SoundSwitches::toggleMusic(DataManager::getInstance()->getLastPlayedBg().c_str());
}

void PauseLayer::onResume(Ref* sender) { onClose(sender); }

void PauseLayer::onQuit(Ref* sender) {
    if (isClosing())
        return;
    DialogMotion::playClick();
    if (Node* parent = getParent())
        if (!parent->getChildByTag(QuitLayer::kTag))
            if (QuitLayer* quit = QuitLayer::create())
                parent->addChild(quit, PlayScene::kDialogDepth, QuitLayer::kTag);
    onClose(sender);
}

void PauseLayer::onAfterClose() {
    // Removal may destroy this layer and _onClose with it, so the callback is copied first and no
    // member is touched afterwards.
    std::function<void()> callback = _onClose;
    removeFromParent();
    if (callback)
        callback();
}
