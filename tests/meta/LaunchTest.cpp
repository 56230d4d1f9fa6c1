/*
 * Drives the game on a headless host through its lifecycle callbacks, taps and the back key, then
 * checks what can be seen from outside: the running scene, open dialogs, waiting HTTP requests and
 * calls to the bridge. Time passes only when a test advances the host, so scene changes and dialog
 * animations need an explicit wait before they are checked. The lifecycle handlers have to be set
 * before launch is called. The last test skips the launch and runs the intro scene directly.
 */
#include "MapFixture.h"

#include "headless/RecordingBridge.h"
#include "meta/AppLifecycle.h"
#include "meta/BuyLife.h"
#include "meta/ConfigManager.h"
#include "meta/DailyBonusLayer.h"
#include "meta/FreeCoinsLayer.h"
#include "meta/IntroLayer.h"
#include "meta/SettingLayer.h"
#include "platform/MenuItem.h"
#include "platform/ScriptedHttpBackend.h"
#include "platform/analytics/Analytics.h"

using namespace engine;

// The whole road from launch: the intro, the map, and every dialog of the
// map opened from its button and closed with the back key.
TEST_F(MapTest, LaunchReachesTheMapAndEveryDialogOpensAndCloses) {
    ConfigManager::getInstanse()->setServer("http://127.0.0.1:9");
    host().setLifecycleHandlers(appDidFinishLaunching, appDidEnterBackground, appWillEnterForeground);
    host().launch();
    Scene* first = host().runningScene();
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->getChildren().empty());
    EXPECT_NE(dynamic_cast<IntroLayer*>(first->getChildren().front()), nullptr) << "launch opens on the intro";

    ASSERT_TRUE(host().advanceUntil([&] { return map() != nullptr; }, 5));
    // The map is the running scene once the fade is over.
    EXPECT_NEAR(host().elapsed(), IntroLayer::kLoadEndAfter + IntroLayer::kFadeTime, 0.1);
    EXPECT_TRUE(analytics::Analytics::getInstance()->isStarted());
    EXPECT_EQ(data()->getCurCoins(), DataManager::kFirstStartCoins);
    EXPECT_EQ(data()->getLifeCount(), int(DataManager::kFirstStartLives));
    // This has to be an ASSERT: the next line takes the front of the pending list, which would be
    // undefined on an empty one.
    ASSERT_GE(host().http().pendingCount(), 1u);
    EXPECT_NE(host().http().pending().front().url.find(ConfigManager::kRequestPath), std::string::npos);
    host().advance(3);

    struct Opening {
        MapScene::TopButton button;
        int tag;
    };
    // Each pass must end with its dialog gone, because the next tap is aimed at a button of the
    // map below it.
    for (Opening opening : {Opening{MapScene::TopDailyBonus, DailyBonusLayer::kTag},
                            Opening{MapScene::TopSetting, SettingLayer::kTag},
                            Opening{MapScene::TopFreeCoins, FreeCoinsLayer::kTag},
                            Opening{MapScene::TopLife, BuyLife::kTag}}) {
        tapNode(map()->getTopButton(opening.button), 0.6);
        ASSERT_NE(dialog(opening.tag), nullptr) << opening.tag;
        EXPECT_TRUE(host().keyBack());
        host().advance(0.6);
        EXPECT_EQ(dialog(opening.tag), nullptr) << opening.tag;
    }
    // The count goes from 0 to 1 with a single further press, so the four earlier presses were
    // used up by the dialogs and only the map turns the key into an exit.
    EXPECT_EQ(host().bridge().callCount("exit"), 0u) << "the back key closed the dialogs, not the game";
    EXPECT_TRUE(host().keyBack());
    EXPECT_EQ(host().bridge().callCount("exit"), 1u);
}

TEST_F(MapTest, ComingBackToTheForegroundFetchesTheConfigurationAgain) {
    ConfigManager::getInstanse()->setServer("http://127.0.0.1:9");
    host().setLifecycleHandlers(appDidFinishLaunching, appDidEnterBackground, appWillEnterForeground);
    host().launch();
    host().advance(0.5);
    host().enterBackground();
    host().enterForeground();
    // One request dates from the launch and one from the return. Nothing answers either, so both
    // are still queued.
    EXPECT_EQ(host().http().pendingCount(), 2u);
    ASSERT_TRUE(host().advanceUntil([&] { return map() != nullptr; }, 5));
}

// The intro leaves before its refresh of the online parameters is answered:
// the late answer must find nobody (the sanitizer build catches a dangling
// delegate here).
TEST_F(MapTest, IntroGoneBeforeItsRefreshIsAnsweredIsNotCalled) {
    host().runScene(IntroLayer::createScene());
    host().advance(0.1);
    // The pointer is good only while the intro's scene runs, so it is not used again once the map
    // has taken over.
    IntroLayer* intro = dynamic_cast<IntroLayer*>(host().runningScene()->getChildren().front());
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->isWaitingForParams());
    ASSERT_TRUE(host().advanceUntil([&] { return map() != nullptr; }, 5));
    host().advance(0.2);
    // The hook goes in only after the intro has gone, so whatever the next advance delivers comes
    // too late for it.
    analytics::Analytics::getInstance()->installMainLoopHook();
    host().advance(0.2);
    EXPECT_NE(map(), nullptr);
}
