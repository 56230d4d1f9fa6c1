/*
 * Shows a splash picture while textures load and then moves on to the map. init() loads two small
 * sets and places the picture; onEnter() asks for the online parameters and starts two timers, the
 * first for loading the remaining pictures and the second for changing the scene. The scene change
 * waits for its timer alone, not for the parameters.
 */
#include "meta/IntroLayer.h"

#include "meta/MapScene.h"
#include "meta/TextureHelper.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/TransitionFade.h"
#include "platform/VisibleScreen.h"
#include "platform/analytics/Analytics.h"

using namespace engine;

Scene* IntroLayer::createScene() {
    Scene* scene = Scene::create();
    if (IntroLayer* intro = IntroLayer::create()) scene->addChild(intro);
    return scene;
}

bool IntroLayer::init() {
    if (!Layer::init()) return false;
    TextureHelper::addTextureByType(UIFruit);
    TextureHelper::addTextureByType(UIPersons);
    Sprite* splash = Sprite::create("Default-Portrait.png");
    if (!splash) {
        log("IntroLayer: no splash picture");
        // Returning true keeps the layer alive without a picture, so onEnter() still starts the
        // timers that lead to the map.
        return true;
    }
    VisibleScreen screen = VisibleScreen::current();
    Size picture = splash->getContentSize();
    // Cover the visible area, cutting off whichever side overflows.
    bool wider = picture.height > 0 && screen.size.height > 0 &&
                 screen.size.width / screen.size.height >= picture.width / picture.height;
    // The larger of the two ratios is used. A 640 by 960 picture on a 768 by 1024 screen compares
    // 0.75 with 0.67, takes 768 / 640 = 1.2 and becomes 1152 high, 128 more than the screen.
    float scale = wider ? screen.size.width / picture.width : screen.size.height / picture.height;
    splash->setScale(scale);
    splash->setPosition(screen.at(0.5f, 0.5f));
    addChild(splash);
    return true;
}

void IntroLayer::onEnter() {
    Layer::onEnter();
    // Set before the request, so an answer that comes during the call itself is still accepted.
    _waitingForParams = true;
    analytics::Analytics::getInstance()->updateOnlineConfig(this);
    scheduleOnce(schedule_selector(IntroLayer::onLoadTexture), kLoadTextureAfter);
    scheduleOnce(schedule_selector(IntroLayer::onLoadEnd), kLoadEndAfter);
}

void IntroLayer::onExit() {
    // Only a request that is still open is withdrawn.
    if (_waitingForParams) {
        _waitingForParams = false;
        analytics::Analytics::getInstance()->cancelUpdate(this);
    }
    Layer::onExit();
}

void IntroLayer::onUpdateFinished() {
    // Only the answer to this intro's own request counts, and only once.
    if (!_waitingForParams) return;
    _waitingForParams = false;
}

void IntroLayer::onLoadTexture(float) {
    TextureHelper::addAllImages();
    TextureHelper::addAllSpriteFrames();
    _texturesLoaded = true;
}

void IntroLayer::onLoadEnd(float) {
    Director::getInstance()->replaceScene(TransitionFade::create(kFadeTime, MapScene::createScene()));
}
