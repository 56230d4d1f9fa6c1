#include "meta/AppLifecycle.h"

#include "meta/ConfigManager.h"
#include "meta/DataManager.h"
#include "meta/DemoScene.h"
#include "meta/DisplaySetup.h"
#include "meta/IntroLayer.h"
#include "platform/AudioEngine.h"
#include "platform/Director.h"
#include "platform/analytics/Analytics.h"

#include <cstdlib>
#include <cstring>

using namespace engine;

#ifndef MATCH3_ANALYTICS_APP_KEY
#define MATCH3_ANALYTICS_APP_KEY "5b3c1e8a9d2f4a6b7c8d9e0f"
#endif
#ifndef MATCH3_ANALYTICS_CHANNEL
#define MATCH3_ANALYTICS_CHANNEL "desktop"
#endif

namespace {
// MATCH3_DEMO_SCENE=1 starts the renderer check instead of the game.
bool wantsDemoScene() {
    const char* flag = std::getenv("MATCH3_DEMO_SCENE");
    return flag && std::strcmp(flag, "0") != 0 && *flag;
}
} // namespace

const char* analyticsAppKey() { return MATCH3_ANALYTICS_APP_KEY; }
const char* analyticsChannel() { return MATCH3_ANALYTICS_CHANNEL; }

void initThirdPartyModules() {
    analytics::Analytics* library = analytics::Analytics::getInstance();
    library->installMainLoopHook();
    library->start(analyticsAppKey(), analyticsChannel());
}

void appDidFinishLaunching() {
    DisplaySetup::setupDisplay();
    Director::getInstance()->runWithScene(wantsDemoScene() ? DemoScene::createScene() : IntroLayer::createScene());
    initThirdPartyModules();
    DataManager::getInstance()->initLifeWhenFirstLaunch();
    ConfigManager* config = ConfigManager::getInstanse();
    config->update();
    config->setupConfigFile();
}

void appDidEnterBackground() {
    Director::getInstance()->pause();
    AudioEngine::getInstance()->pauseBackgroundMusic();
    analytics::Analytics::getInstance()->applicationDidEnterBackground();
}

void appWillEnterForeground() {
    Director::getInstance()->resume();
    ConfigManager::getInstanse()->update();
    AudioEngine::getInstance()->resumeBackgroundMusic();
    analytics::Analytics::getInstance()->applicationWillEnterForeground();
}
