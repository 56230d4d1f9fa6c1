/*
 * Fills the dialog's panel with a title, two switches, the contact button and the close button,
 * and passes their presses on. The switches go through SoundSwitches to the saved settings, the
 * contact button to the Java side. The picture sheet is loaded in init and released in the
 * destructor, so it is held for as long as the dialog exists.
 */
#include "meta/SettingLayer.h"

#include "meta/DataManager.h"
#include "meta/DialogMotion.h"
#include "meta/PQJniUtils.h"
#include "meta/SoundSwitches.h"
#include "meta/TextureHelper.h"
#include "meta/UIUtils.h"
#include "platform/Menu.h"
#include "platform/MenuItemToggle.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"

using namespace engine;

SettingLayer* SettingLayer::create() { return createAutoreleased<SettingLayer>(); }

SettingLayer::~SettingLayer() { TextureHelper::removeTextureByType(UISettingPauseQuit); }

bool SettingLayer::init() {
    // The sheet and the scale mode come before initCommon, so that the common set-up starts with
    // both in place.
    TextureHelper::addTextureByType(UISettingPauseQuit);
    setInOutMode(InOutModeScale);
    return initCommon();
}

void SettingLayer::initInner() {
    Size panel = _layerBG->getContentSize();
    addPanelPicture("setting_title.png", 0.5f, 0.915f);
    Sprite* frame = addPanelPicture("pause_words_frame.png", 0.5f, 0.55f);

    DataManager* data = DataManager::getInstance();
    // On a panel 500 high the switches stand 20 units above the frame's position.
    float switchY = frame->getPositionY() + panel.height * 0.04f;
    _sound = SoundSwitches::makeSwitch("pause_sound_on.png", "pause_sound_off.png", data->isSoundOn(),
                                       [this](Ref* sender) { onSound(sender); });
    _sound->setPosition(Vec2(panel.width * 0.32f, switchY));
    _music = SoundSwitches::makeSwitch("pause_music_on.png", "pause_music_off.png", data->isMusicOn(),
                                       [this](Ref* sender) { onMusic(sender); });
    _music->setPosition(Vec2(panel.width * 0.68f, switchY));
    _contact = UIUtils::createMenuItemSpriteCenter("setting_contact_us.png", this,
                                                   menu_selector(SettingLayer::onContact), true);
    _contact->setPosition(Vec2(panel.width * 0.5f, panel.height * 0.225f));

    MenuItemSprite* close = UIUtils::createMenuItemSpriteCenter("level_complete_close.png", this,
                                                                menu_selector(CommonLayer::onClose), true);
    Size own = close->getContentSize();
    close->setPosition(Vec2(panel.width - 0.85f * own.width, panel.height - 0.8f * own.height));

    Menu* menu = Menu::createWithArray({_sound, _music, _contact, close});
    // The items were placed in panel coordinates, which holds only while the menu sits at the
    // panel's corner.
    menu->setPosition(Vec2::ZERO);
    _layerBG->addChild(menu, 5);
}

void SettingLayer::onCloseAnimEnd() { removeFromParent(); }

void SettingLayer::onSound(Ref*) {
    // The click is requested before the flip, while the old setting still holds.
    DialogMotion::playClick();
    SoundSwitches::toggleSound();
}

void SettingLayer::onMusic(Ref*) {
    DialogMotion::playClick();
    SoundSwitches::toggleMusic();
}

void SettingLayer::onContact(Ref*) {
    DialogMotion::playClick();
    PQJniUtils::callJava("contact");
}
