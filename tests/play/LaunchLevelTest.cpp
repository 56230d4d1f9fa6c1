// Testers open a level straight from the command line.
#include "play/PlayFixture.h"

#include "meta/AppLifecycle.h"

TEST_F(PlayTest, LaunchingWithALevelOpensItsPlaySceneOrFallsBack) {
    // Launching sets the game's own search paths, so these are shipped levels.
    for (auto [level, plays] : {std::pair{7u, true}, std::pair{151u, false}}) {
        setLaunchLevel(level);
        host->setLifecycleHandlers(appDidFinishLaunching, nullptr, nullptr);
        host->launch();
        host->frame(0);
        setLaunchLevel(0);
        engine::Scene* running = host->runningScene();
        ASSERT_NE(running, nullptr);
        ASSERT_FALSE(running->getChildren().empty());
        auto* scene = dynamic_cast<PlayScene*>(running->getChildren().front());
        EXPECT_EQ(scene != nullptr, plays) << "level " << level;
        if (scene)
            EXPECT_EQ(DataManager::getInstance()->getCurLevel(), level);
        else
            EXPECT_TRUE(engine::Log::contains("no level " + std::to_string(level)));
    }
}
