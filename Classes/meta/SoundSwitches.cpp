#include "meta/SoundSwitches.h"

#include "meta/DataManager.h"
#include "platform/AudioEngine.h"

bool SoundSwitches::toggleMusic() {
    DataManager* data = DataManager::getInstance();
    if (data->isMusicOn()) {
        data->setMusicOn(false);
        engine::AudioEngine::getInstance()->stopBackgroundMusic();
        return false;
    }
    data->setMusicOn(true);
    data->playMusic(kMapMusic, true);
    return true;
}

bool SoundSwitches::toggleSound() {
    DataManager* data = DataManager::getInstance();
    bool on = !data->isSoundOn();
    data->setSoundOn(on);
    return on;
}
