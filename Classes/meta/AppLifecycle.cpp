#include "meta/AppLifecycle.h"

#include "meta/DataManager.h"
#include "meta/DemoScene.h"
#include "meta/DisplaySetup.h"
#include "platform/AudioEngine.h"
#include "meta/TextureHelper.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "play/PlayScene.h"

using namespace engine;

// Until the intro and the level map take over, launching shows the scene
// that exercises every kind of drawing the game uses.
namespace {
unsigned launchLevel = 0;

// The play scene of the chosen level, nullptr (with the scene's own log
// line) when it cannot be played.
Scene* openLaunchLevel() {
    if (launchLevel == 0)
        return nullptr;
    if (launchLevel > DataManager::kLastLevel) {
        log("launch: there is no level %u (1 to %u)", launchLevel, DataManager::kLastLevel);
        return nullptr;
    }
    TextureHelper::addAllImages();
    TextureHelper::addAllSpriteFrames();
    DataManager::getInstance()->setCurLevel(launchLevel);
    return PlayScene::createScene();
}
} // namespace

void setLaunchLevel(unsigned level) { launchLevel = level; }

void appDidFinishLaunching() {
    DisplaySetup::setupDisplay();
    Scene* level = openLaunchLevel();
    Director::getInstance()->runWithScene(level ? level : DemoScene::createScene());
}

void appDidEnterBackground() {
    Director::getInstance()->pause();
    AudioEngine::getInstance()->pauseBackgroundMusic();
}

void appWillEnterForeground() {
    Director::getInstance()->resume();
    AudioEngine::getInstance()->resumeBackgroundMusic();
}
