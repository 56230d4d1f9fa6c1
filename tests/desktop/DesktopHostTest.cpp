// The desktop host's own loop, in a real SDL window on SDL's offscreen
// video driver with a real GL context: frames that change nothing are not
// drawn while timers keep their step, the window's size reaches the scene,
// touch marks only on request, the game's exit asks first, a screenshot
// that cannot be written fails the run, and a session played with the mouse
// in the window replays headless to the same end.
#include "desktop/DesktopHost.h"
#include "desktop/TouchMarks.h"
#include "headless/HeadlessReplay.h"
#include "meta/AppLifecycle.h"
#include "board/Box.h"
#include "meta/DataManager.h"
#include "play/PlayScene.h"
#include "TouchPlayer.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/KeypadDispatcher.h"
#include "platform/LayerColor.h"
#include "platform/Log.h"
#include "platform/NativeBridge.h"
#include "platform/Scene.h"
#include "support/TempDir.h"
#include "support/VisibleRectScene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr double kStep = 1.0 / 60;

// SDL gives its GL library back when it quits, and Mesa's software driver
// leaves with it; the leak checker then finds the driver's caches with no
// module to name. Kept loaded for the life of the test program, they stay
// reachable from the driver's globals, as in a game that quits once.
void keepGlDriversLoaded() {
    static const bool kept = [] {
        for (const char* library : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "swrast_dri.so",
                                    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        return true;
    }();
    (void)kept;
}

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        keepGlDriversLoaded();
        // Never a window on the developer's screen, never a sound.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Log::setQuiet(true);
    }
    // Opens a host on a still scene of one coloured square.
    bool start(desktop::DesktopOptions options = {}) {
        options.scale = 0.5f;
        host = std::make_unique<desktop::DesktopHost>(options);
        FileUtils::getInstance()->setWritablePath(data.path() + "/");
        std::string error;
        if (!host->open(error)) {
            reason = error;
            return false;
        }
        scene = VisibleRectScene::create();
        square = LayerColor::create(Color4B(200, 40, 40, 255), 100, 100);
        scene->addChild(square);
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) host->frame(kStep);
    }
    void push(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.windowID = SDL_GetWindowID(host->window());
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
            event.button.windowID = SDL_GetWindowID(host->window());
        }
        SDL_PushEvent(&event);
    }

    TempDir data{"match3-desktop"};
    std::unique_ptr<desktop::DesktopHost> host;
    VisibleRectScene* scene = nullptr;
    LayerColor* square = nullptr;
    std::string reason;
};

#define START_OR_SKIP(...)                                                                   \
    if (!start(__VA_ARGS__)) GTEST_SKIP() << "no offscreen GL window here: " << reason

TEST_F(DesktopHostTest, StillFramesAreNotDrawnWhileTimersKeepTheirStep) {
    START_OR_SKIP();
    int ticks = 0;
    scene->schedule([&ticks](float) { ++ticks; }, 0, "count");
    frames(5);
    unsigned drawn = host->drawnFrames();
    EXPECT_GE(drawn, 1u) << "the first frame is drawn";
    frames(60);
    EXPECT_EQ(host->drawnFrames(), drawn) << "nothing changed, nothing drawn";
    EXPECT_EQ(ticks, 65) << "the clock ran every frame";
    EXPECT_NEAR(Director::getInstance()->getTotalTime(), 65 * kStep, 1e-6);

    square->setPosition(Vec2(10, 0));
    frames(10);
    EXPECT_EQ(host->drawnFrames(), drawn + 1) << "one change, one frame";
}

TEST_F(DesktopHostTest, AResizedWindowFitsTheSceneAgain) {
    START_OR_SKIP();
    frames(2);
    int w = 0, h = 0;
    SDL_GetWindowSize(host->window(), &w, &h);
    SDL_SetWindowSize(host->window(), w * 2, h);
    unsigned drawn = host->drawnFrames();
    frames(2);
    Director* director = Director::getInstance();
    EXPECT_EQ(director->getFrameSize(), Size(float(w * 2), float(h)));
    ASSERT_FALSE(scene->told.empty()) << "the scene hears of the new visible rectangle";
    EXPECT_NEAR(scene->told.back().size.width, 768, 1);
    EXPECT_NEAR(scene->told.back().size.height, 1136.f * h / (w * 2.f / 768 * 1136), 2);
    EXPECT_GT(host->drawnFrames(), drawn) << "and the new size is drawn";
}

TEST_F(DesktopHostTest, TouchMarksFollowTheButtonOnlyWhenAskedFor) {
    START_OR_SKIP();
    EXPECT_EQ(host->touchMarks(), nullptr);

    host.reset();
    desktop::DesktopOptions options;
    options.showTouches = true;
    START_OR_SKIP(options);
    ASSERT_NE(host->touchMarks(), nullptr);
    push(SDL_MOUSEBUTTONDOWN, 40, 50);
    frames(1);
    ASSERT_EQ(host->touchMarks()->count(), 1u);
    push(SDL_MOUSEMOTION, 60, 70);
    frames(1);
    Node* mark = host->touchMarks()->root()->getChildren().front();
    Vec2 centre = mark->getPosition() + Vec2(18, 18);
    Vec2 expected = Director::getInstance()->convertToGL(Vec2(60, 70));
    EXPECT_NEAR(centre.x, expected.x, 0.5f);
    EXPECT_NEAR(centre.y, expected.y, 0.5f);
    push(SDL_MOUSEBUTTONUP, 60, 70);
    frames(1);
    EXPECT_EQ(host->touchMarks()->count(), 0u);
}

TEST_F(DesktopHostTest, TheGamesExitAsksFirstAndClosingTheWindowDoesNot) {
    int asked = 0;
    bool answer = false;
    desktop::DesktopOptions options;
    options.confirmQuit = [&] {
        ++asked;
        return answer;
    };
    START_OR_SKIP(options);
    NativeBridge::current()->call({"", "exit", "()V", std::nullopt});
    frames(1);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(host->isQuitting()) << "the player chose to keep playing";

    answer = true;
    NativeBridge::current()->call({"", "exit", "()V", std::nullopt});
    frames(1);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(host->isQuitting());

    host.reset();
    asked = 0;
    START_OR_SKIP(options);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    frames(1);
    EXPECT_TRUE(host->isQuitting());
    EXPECT_EQ(asked, 0) << "closing the window quits at once";
}

TEST_F(DesktopHostTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    desktop::DesktopOptions options;
    options.screenshotAfter = 0;
    options.screenshotPath = data.file("no-such-folder/shot.png");
    START_OR_SKIP(options);
    frames(2);
    EXPECT_NE(host->exitCode(), 0);

    host.reset();
    options.screenshotPath = data.file("shot.png");
    START_OR_SKIP(options);
    frames(2);
    EXPECT_EQ(host->exitCode(), 0);
    EXPECT_GT(std::filesystem::file_size(options.screenshotPath), 100u);
}

TEST_F(DesktopHostTest, ASessionPlayedInTheWindowReplaysHeadlessToTheSameEnd) {
    TempDir recordings{"match3-desktop-session"};
    const std::string path = recordings.file("window.session");
    desktop::DesktopOptions options;
    options.scale = 0.5f;
    options.recordPath = path;
    options.launchLevel = 8;
    setLaunchLevel(options.launchLevel);
    host = std::make_unique<desktop::DesktopHost>(options);
    FileUtils::getInstance()->setWritablePath(data.path() + "/");
    std::string error;
    if (!host->open(error)) GTEST_SKIP() << "no offscreen GL window here: " << error;
    ASSERT_TRUE(host->startSession());
    setLaunchLevel(0);

    auto play = [] {
        Scene* running = Director::getInstance()->getRunningScene();
        return running && !running->getChildren().empty() ? dynamic_cast<PlayScene*>(running->getChildren().front())
                                                           : nullptr;
    };
    auto runUntil = [&](auto done) {
        for (int i = 0; i < 60 * 60 && !done(); ++i) frames(1);
        return done();
    };
    auto resting = [&] { return play() && play()->isPlayStarted() && !play()->isBoardBusy() && play()->getBox()->isIdle(); };
    // The recording draws a fresh seed every run, and now and then the board
    // it deals lets three good moves meet level 8's targets: the level ends,
    // the bonus spends the moves left and the result dialog stays open.
    auto ended = [&] { return play() && !play()->getEnding().empty() && play()->isDialogOpen(); };
    auto settled = [&] { return resting() || ended(); };
    // What the scene was doing when it did not settle, for the failure message.
    auto state = [&] {
        PlayScene* scene = play();
        if (!scene) return std::string("no play scene is running");
        Box* box = scene->getBox();
        return std::string("started ") + (scene->isPlayStarted() ? "yes" : "no") + ", swapping " +
               (scene->getIsSwapping() ? "yes" : "no") + ", board locked " +
               (box && box->getIsLocked() ? "yes" : "no") + ", board idle " + (box && box->isIdle() ? "yes" : "no") +
               ", dialog " + (scene->isDialogOpen() ? "open" : "none") + ", ending \"" + scene->getEnding() +
               "\", frame " + std::to_string(Director::getInstance()->getTotalFrames());
    };
    ASSERT_TRUE(runUntil(resting)) << state();
    const int movesAtStart = play()->getMovesLeft();
    // Three moves with the mouse, where the window shows the cells, or fewer
    // when the level is won before.
    int made = 0;
    for (; made < 3 && !ended(); ++made) {
        auto drag = TouchPlayer::bestDrag(*play());
        ASSERT_TRUE(drag) << state();
        Vec2 from = Director::getInstance()->convertToUI(drag->first);
        Vec2 to = Director::getInstance()->convertToUI(drag->second);
        push(SDL_MOUSEBUTTONDOWN, int(from.x), int(from.y));
        frames(1);
        push(SDL_MOUSEMOTION, int(to.x), int(to.y));
        push(SDL_MOUSEBUTTONUP, int(to.x), int(to.y));
        frames(1);
        ASSERT_TRUE(runUntil(settled)) << "after move " << made + 1 << ": " << state();
        if (!ended()) {
            ASSERT_EQ(play()->getMovesLeft(), movesAtStart - made - 1) << "the move was made";
        }
    }
    const float score = DataManager::getInstance()->getCurLevelScore();
    const int movesLeft = play()->getMovesLeft();
    const std::string ending = play()->getEnding();
    ASSERT_GT(score, 0);
    host.reset();  // closing the window ends the recording

    HeadlessReplay replay;
    ASSERT_TRUE(replay.open(path, false, error)) << error;
    ASSERT_TRUE(replay.run()) << replay.error();
    EXPECT_FALSE(replay.endedEarly());
    ASSERT_TRUE(play());
    EXPECT_EQ(play()->getMovesLeft(), movesLeft);
    EXPECT_EQ(DataManager::getInstance()->getCurLevelScore(), score);
    EXPECT_EQ(play()->getEnding(), ending);
}

} // namespace
