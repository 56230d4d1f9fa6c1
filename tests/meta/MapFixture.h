#pragma once
// Screens of the map driven through the headless host: enter the map, find
// its dialogs by tag, tap a node where it is drawn.
#include "MetaFixture.h"

#include "meta/DataManager.h"
#include "meta/LevelLauncher.h"
#include "meta/MapScene.h"
#include "meta/TextureHelper.h"
#include "platform/Director.h"
#include "platform/MenuItemSprite.h"
#include "platform/Sprite.h"
#include "platform/MessageBox.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "play/LevelGoalLayer.h"

class MapTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        engine::MessageBox::clearShown();
        // The sheets the intro loads at launch.
        TextureHelper::addAllImages();
        TextureHelper::addAllSpriteFrames();
        // A stand-in play scene: an empty scene is all the map needs to see
        // that a level started.
        LevelLauncher::setPlaySceneFactory([this](const LevelLauncher::Boosters& boosters) {
            ++playScenesBuilt;
            lastBoosters = boosters;
            return engine::Scene::create();
        });
    }
    void TearDown() override {
        LevelLauncher::setPlaySceneFactory(nullptr);
        MetaTest::TearDown();
    }

    static DataManager* data() { return DataManager::getInstance(); }

    // A new map made and shown, as returning from a level does.
    MapScene* enterMap() {
        host().runScene(MapScene::createScene());
        host().advance(0.1);
        return map();
    }
    MapScene* map() {
        engine::Scene* scene = host().runningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* found = dynamic_cast<MapScene*>(child)) return found;
        return nullptr;
    }
    engine::Node* dialog(int tag) {
        engine::Scene* scene = host().runningScene();
        return scene ? scene->getChildByTag(tag) : nullptr;
    }
    // A tap in the middle of the node as drawn, then a short wait.
    void tapNode(engine::Node* node, double wait = 0.05) {
        ASSERT_NE(node, nullptr);
        host().tap(node->convertToWorldSpaceAR(engine::Vec2::ZERO));
        host().advance(wait);
    }

    // A level button tapped, its goal dialog given time to slide in, and its
    // Start tapped.
    void startFromMap(MapScene* map, unsigned level) {
        tapNode(map->getLevelButton(level), 0.6);
        auto* goal = dynamic_cast<LevelGoalLayer*>(dialog(LevelGoalLayer::kTag));
        ASSERT_NE(goal, nullptr) << "the level's button opened no goal dialog";
        tapNode(goal->getStartButton(), 0.1);
    }

    int playScenesBuilt = 0;
    LevelLauncher::Boosters lastBoosters{};
};
