#pragma once
// The dialogs around a level, driven by taps where their buttons are drawn
// over a real play scene (or the map).
#include "play/PlayFixture.h"

#include "meta/DataManager.h"
#include "meta/LevelLauncher.h"
#include "meta/MapScene.h"
#include "platform/Director.h"
#include "platform/MenuItemSprite.h"
#include "platform/MessageBox.h"
#include "platform/Node.h"
#include "platform/Sprite.h"
#include "play/LevelGoalLayer.h"

class AroundTest : public PlayTest {
protected:
    static constexpr const char* kRedTarget = R"([{"kind":1,"type":0,"num":200,"order":0}])";

    void SetUp() override {
        PlayTest::SetUp();
        // A running wall clock, so the lives' regeneration clock starts.
        host->setWallClockMs(1709632800000ull);
        // The first read fills the lives, as a new installation starts.
        data()->getLifeCount();
        engine::MessageBox::clearShown();
        LevelLauncher::setPlaySceneFactory(
            [](const LevelLauncher::Boosters& boosters) { return PlayScene::createScene(boosters); });
    }
    void TearDown() override {
        LevelLauncher::setPlaySceneFactory(nullptr);
        PlayTest::TearDown();
    }

    static DataManager* data() { return DataManager::getInstance(); }

    // A tap in the middle of the node as drawn, then a short wait.
    void tapNode(engine::Node* node, double wait = 0.05) {
        ASSERT_NE(node, nullptr);
        host->tap(node->convertToWorldSpaceAR(engine::Vec2::ZERO));
        host->advance(wait);
    }

    // The dialog of type T on the running scene or its play scene.
    template <class T>
    T* find() const {
        return host->findShown<T>();
    }

    MapScene* runningMap() const { return find<MapScene>(); }
    PlayScene* runningPlay() const { return find<PlayScene>(); }

    // Lets a closing dialog and the fade between scenes finish.
    void finishFade() { host->advance(2); }

    // The goal dialog for the current level opened on the play scene (as
    // the result dialogs open it) once the level's own messages are gone,
    // slid in.
    LevelGoalLayer* openGoal() {
        EXPECT_TRUE(startPlay());
        LevelGoalLayer* goal = LevelGoalLayer::create();
        play->addChild(goal, PlayScene::kDialogDepth, LevelGoalLayer::kTag);
        host->advance(0.6);
        return goal;
    }
};
