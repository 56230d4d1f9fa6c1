/*
 * Checks whether a level can start, builds its scene through the registered factory and hands that
 * scene to the director. The steps in startLevel() run from checks without cost to the life being
 * taken, so each early return leaves the lives as they were.
 */
#include "meta/LevelLauncher.h"

#include "meta/DataManager.h"
#include "meta/MapScene.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/TransitionFade.h"
#include "platform/analytics/Analytics.h"

#include <string>

namespace {
LevelLauncher::Factory& factory() {
    // A static inside the function exists from its first use, so the factory can be registered
    // even while other static objects are being set up.
    static LevelLauncher::Factory f;
    return f;
}
} // namespace

void LevelLauncher::setPlaySceneFactory(Factory f) { factory() = std::move(f); }

bool LevelLauncher::hasPlaySceneFactory() { return static_cast<bool>(factory()); }

bool LevelLauncher::startLevel(unsigned level, const Boosters& boosters, bool fade) {
    DataManager* data = DataManager::getInstance();
    // Set before the factory runs, because the factory builds DataManager's current level. It
    // stays set when the start is refused below.
    data->setCurLevel(level);
    if (!factory()) {
        engine::log("LevelLauncher: level %u cannot start, no play scene is registered", level);
        return false;
    }
    if (data->getLifeCount() <= 0) {
        engine::log("LevelLauncher: level %u needs a life and none is left", level);
        return false;
    }
    engine::Scene* scene = factory()(boosters);
    if (!scene) {
        engine::log("LevelLauncher: level %u could not be built; no life taken", level);
        return false;
    }
    data->takeLife(1);
    analytics::Analytics::getInstance()->startLevel(std::to_string(level).c_str());
    engine::Director* director = engine::Director::getInstance();
    if (fade) director->replaceScene(engine::TransitionFade::create(kFadeTime, scene));
    else director->replaceScene(scene);
    return true;
}

void LevelLauncher::returnToMap() {
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeTime, MapScene::createScene()));
}
