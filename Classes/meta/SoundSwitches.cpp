/*
 * Flips the saved music and sound settings and builds the two-picture toggles that show them. A
 * handler only flips the setting, so a toggle must start on the picture matching it.
 */
#include "meta/SoundSwitches.h"

#include <vector>

#include "meta/DataManager.h"
#include "meta/UIUtils.h"
#include "platform/AudioEngine.h"
#include "platform/MenuItemToggle.h"

bool SoundSwitches::toggleMusic(const char* tune) {
    DataManager* data = DataManager::getInstance();
    if (data->isMusicOn()) {
        data->setMusicOn(false);
        engine::AudioEngine::getInstance()->stopBackgroundMusic();
        return false;
    }
    data->setMusicOn(true);
    data->playMusic(tune, true);
    return true;
}

bool SoundSwitches::toggleSound() {
    DataManager* data = DataManager::getInstance();
    bool on = !data->isSoundOn();
    // Only the setting changes here; unlike the music, nothing already playing is stopped.
    data->setSoundOn(on);
    return on;
}

engine::MenuItemToggle* SoundSwitches::makeSwitch(const char* onFrame, const char* offFrame, bool on,
                                                  std::function<void(engine::Ref*)> callback) {
    engine::MenuItemSprite* onItem = UIUtils::createMenuItemSpriteCenter(onFrame, nullptr, nullptr, true);
    engine::MenuItemSprite* offItem = UIUtils::createMenuItemSpriteCenter(offFrame, nullptr, nullptr, true);
    // The pressed picture is greyed by the factory; the off item needs its normal picture greyed
    // too.
    offItem->getNormalImage()->setColor(UIUtils::kPressedGrey);
    // The toggle shows its first item first.
    std::vector<engine::MenuItem*> items = on ? std::vector<engine::MenuItem*>{onItem, offItem}
                                              : std::vector<engine::MenuItem*>{offItem, onItem};
    return engine::MenuItemToggle::create(std::move(callback), items);
}
