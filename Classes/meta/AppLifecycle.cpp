/*
 * Starts the game and passes the host's background and foreground events on to the director, the
 * audio and the analytics. appDidFinishLaunching sets up the display and registers the scene
 * factories before it runs the first scene, then starts analytics and loads the configuration. The
 * first scene is the renderer check, a requested level or the intro, in that order.
 */
#include "meta/AppLifecycle.h"

#include "meta/ConfigManager.h"
#include "meta/DataManager.h"
#include "meta/DemoScene.h"
#include "meta/DisplaySetup.h"
#include "meta/IntroLayer.h"
#include "meta/LevelLauncher.h"
#include "meta/PQJniUtils.h"
#include "photo/ChangePhotoScene.h"
#include "platform/AudioEngine.h"
#include "meta/TextureHelper.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/analytics/Analytics.h"
#include "play/PlayScene.h"

#include <cstdlib>
#include <cstring>

using namespace engine;

#ifndef MATCH3_ANALYTICS_APP_KEY
#define MATCH3_ANALYTICS_APP_KEY "5b6312520a1bbefb387041d9"
#endif
#ifndef MATCH3_ANALYTICS_CHANNEL
#define MATCH3_ANALYTICS_CHANNEL "desktop"
#endif

namespace {
unsigned launchLevel = 0;

// MATCH3_DEMO_SCENE=1 starts the renderer check instead of the game.
bool wantsDemoScene() {
    const char* flag = std::getenv("MATCH3_DEMO_SCENE");
    // Unset, empty and exactly "0" mean off; any other text, even "no", turns the check on.
    return flag && std::strcmp(flag, "0") != 0 && *flag;
}

// The play scene of the level a tester asked for, nullptr (with a log line
// naming the level) when there is none or it cannot be played.
Scene* openLaunchLevel() {
    if (launchLevel == 0)
        return nullptr;
    if (launchLevel > DataManager::kLastLevel) {
        log("launch: there is no level %u (1 to %u)", launchLevel, DataManager::kLastLevel);
        return nullptr;
    }
    // This path skips the intro, so images and frames are added here, and the current level is set
    // before the play scene is created.
    TextureHelper::addAllImages();
    TextureHelper::addAllSpriteFrames();
    DataManager::getInstance()->setCurLevel(launchLevel);
    return PlayScene::createScene();
}

Scene* firstScene() {
    if (wantsDemoScene())
        return DemoScene::createScene();
    // A level that is out of range yields nullptr, so the start falls through to the intro.
    if (Scene* level = openLaunchLevel())
        return level;
    return IntroLayer::createScene();
}
} // namespace

// Takes effect only when called before appDidFinishLaunching, which reads the value once while
// choosing the first scene; 0 asks for no level.
void setLaunchLevel(unsigned level) { launchLevel = level; }

const char* analyticsAppKey() { return MATCH3_ANALYTICS_APP_KEY; }
const char* analyticsChannel() { return MATCH3_ANALYTICS_CHANNEL; }

void initThirdPartyModules() {
    analytics::Analytics* library = analytics::Analytics::getInstance();
    // The hook goes in before the library is started.
    library->installMainLoopHook();
    library->start(analyticsAppKey(), analyticsChannel());
}

void appDidFinishLaunching() {
    DisplaySetup::setupDisplay();
    // The map starts its levels through the launcher.
    LevelLauncher::setPlaySceneFactory([](const LevelLauncher::Boosters& boosters) { return PlayScene::createScene(boosters); });
    // The map's photo button and the host's onChangeScene open the photo scene.
    PQJniUtils::setPhotoSceneFactory([] { return ChangePhotoScene::createScene(false, PhotoSourceCamera); });
    Director::getInstance()->runWithScene(firstScene());
    initThirdPartyModules();
    DataManager::getInstance()->initLifeWhenFirstLaunch();
    ConfigManager* config = ConfigManager::getInstanse();
    config->update();
    config->setupConfigFile();
}

// Pauses what appWillEnterForeground resumes, so a call added to one usually needs its counterpart
// in the other.
void appDidEnterBackground() {
    Director::getInstance()->pause();
    AudioEngine::getInstance()->pauseBackgroundMusic();
    analytics::Analytics::getInstance()->applicationDidEnterBackground();
}

void appWillEnterForeground() {
    Director::getInstance()->resume();
    // The configuration is updated on each return to the foreground, not just at launch.
    ConfigManager::getInstanse()->update();
    AudioEngine::getInstance()->resumeBackgroundMusic();
    analytics::Analytics::getInstance()->applicationWillEnterForeground();
}
