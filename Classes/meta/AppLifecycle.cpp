#include "meta/AppLifecycle.h"

#include "meta/DemoScene.h"
#include "meta/DisplaySetup.h"
#include "platform/AudioEngine.h"
#include "platform/Director.h"

using namespace engine;

// Until the intro and the level map take over, launching shows the scene
// that exercises every kind of drawing the game uses.
void appDidFinishLaunching() {
    DisplaySetup::setupDisplay();
    Director::getInstance()->runWithScene(DemoScene::createScene());
}

void appDidEnterBackground() {
    Director::getInstance()->pause();
    AudioEngine::getInstance()->pauseBackgroundMusic();
}

void appWillEnterForeground() {
    Director::getInstance()->resume();
    AudioEngine::getInstance()->resumeBackgroundMusic();
}
