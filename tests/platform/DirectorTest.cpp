// The director: screen mapping, the order of work in a frame, scene
// replacement with and without a fade, pausing and teardown.
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/AutoreleasePool.h"
#include "platform/Director.h"
#include "platform/Layer.h"
#include "platform/MainThreadQueue.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "platform/Singletons.h"
#include "platform/TouchDispatcher.h"
#include "platform/TransitionFade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class DirectorTest : public ::testing::Test {
protected:
    void TearDown() override {
        Singletons::destroyAll();
        // Queued callbacks may hold references to a finished test's locals, so none may be left
        // for the next test's first tick.
        MainThreadQueue::instance().discardAll();
    }
    // As a fixture member this outlives TearDown, so scenes destroyed there can still write their
    // last entries. A local in the test body would be gone by then.
    std::vector<std::string> journal;
};

// A scene that writes its lifecycle into a journal.
class JournalScene : public Scene {
public:
    // The scene comes back autoreleased, so it has to be handed to a director, a transition or
    // another owner before the pool drains. The destructor writes through the journal pointer
    // unchecked, so build these scenes only through create, with a journal that outlives them.
    static JournalScene* create(std::vector<std::string>* journal, const std::string& name) {
        auto* scene = createAutoreleased<JournalScene>();
        scene->_journal = journal;
        scene->setName(name);
        return scene;
    }
    ~JournalScene() override { _journal->push_back("~" + getName()); }
    // The entry is written before the base class call here and after it in onExit, so the pair
    // encloses whatever Scene does while entering and leaving.
    void onEnter() override {
        _journal->push_back("enter " + getName());
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        _journal->push_back("shown " + getName());
        Scene::onEnterTransitionDidFinish();
    }
    void onExit() override {
        Scene::onExit();
        _journal->push_back("exit " + getName());
    }

private:
    std::vector<std::string>* _journal = nullptr;
};

TEST_F(DirectorTest, FillPolicyShowsTheCentreOfTheDesignForAnyWindow) {
    struct Case {
        float w, h;
        Size visible;
        Vec2 origin;
    };
    // The design is 768 by 1136. The larger of w/768 and h/1136 is the scale, the visible size is
    // the window divided by it, and the origin is half of what is cut off. For 640x1136 the scales
    // are 0.83 and 1, so 640 units of width show and the origin is (768 - 640) / 2 = 64. For
    // 1536x1536 they are 2 and 1.35, so 768 units of height show and the origin is (1136 - 768) /
    // 2 = 184.
    const Case cases[] = {
        {768, 1136, {768, 1136}, {0, 0}},
        {1536, 2272, {768, 1136}, {0, 0}},
        {1080, 1920, {1080 / (1920 / 1136.0f), 1136}, {(768 - 1080 / (1920 / 1136.0f)) / 2, 0}},
        {640, 1136, {640, 1136}, {64, 0}},    // narrow: sides cut
        {1536, 1536, {768, 768}, {0, 184}},   // square: top and bottom cut
        {384, 568, {768, 1136}, {0, 0}},      // half size: scaled down whole
    };
    Director* director = Director::getInstance();
    for (const Case& c : cases) {
        director->setFrameSize(c.w, c.h);
        Size visible = director->getVisibleSize();
        Vec2 origin = director->getVisibleOrigin();
        EXPECT_NEAR(visible.width, c.visible.width, 1e-2f) << c.w << "x" << c.h;
        EXPECT_NEAR(visible.height, c.visible.height, 1e-2f) << c.w << "x" << c.h;
        EXPECT_NEAR(origin.x, c.origin.x, 1e-2f) << c.w << "x" << c.h;
        EXPECT_NEAR(origin.y, c.origin.y, 1e-2f) << c.w << "x" << c.h;
        // The window size in design units stays fixed whatever the frame is; only the visible part
        // changes.
        EXPECT_EQ(director->getWinSize(), Size(768, 1136));

        // The window's top-left pixel is the visible rectangle's top-left
        // corner in design space (y up), the bottom-right its bottom-right.
        Vec2 topLeft = director->convertToGL(Vec2(0, 0));
        Vec2 bottomRight = director->convertToGL(Vec2(c.w, c.h));
        EXPECT_NEAR(topLeft.x, origin.x, 1e-2f);
        EXPECT_NEAR(topLeft.y, origin.y + visible.height, 1e-2f);
        EXPECT_NEAR(bottomRight.x, origin.x + visible.width, 1e-2f);
        EXPECT_NEAR(bottomRight.y, origin.y, 1e-2f);
        // The point is off centre on purpose of the check: a vertical flip applied in only one
        // direction would leave the centre in place, but would turn h/4 into 3h/4.
        Vec2 back = director->convertToUI(director->convertToGL(Vec2(c.w / 3, c.h / 4)));
        EXPECT_NEAR(back.x, c.w / 3, 1e-2f);
        EXPECT_NEAR(back.y, c.h / 4, 1e-2f);
    }
}

TEST_F(DirectorTest, AFrameRunsQueuedWorkThenTimersThenActionsThenDrainsThePool) {
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    // The three pieces of work are registered in the reverse of the expected order, so the journal
    // can only match if the frame itself decides the sequence.
    node->runAction(CallFunc::create([&] { journal.push_back("action"); }));
    node->scheduleOnce([&](float) { journal.push_back("timer"); }, 0, "t");
    MainThreadQueue::instance().post([&] { journal.push_back("queued"); });

    // An object nobody retains is released when the frame ends.
    struct Watched : Node {
        bool* gone = nullptr;
        ~Watched() override { *gone = true; }
    };
    bool gone = false;
    // The pool holds the only reference. The destructor writes through the pointer, so it must be
    // set before the tick, and the flag must outlive the object.
    createAutoreleased<Watched>()->gone = &gone;

    director->tick(1.0f / 60);
    EXPECT_EQ(journal, (std::vector<std::string>{"queued", "timer", "action"}));
    EXPECT_TRUE(gone);
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 0u);
    EXPECT_EQ(director->getTotalFrames(), 1u);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 1.0f / 60);
}

TEST_F(DirectorTest, ReplaceSceneSwapsAtTheEndOfTheFrame) {
    Director* director = Director::getInstance();
    JournalScene* first = JournalScene::create(&journal, "first");
    director->runWithScene(first);
    // runWithScene enters the first scene at once, without waiting for a tick.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter first", "shown first"}));

    journal.clear();
    JournalScene* second = JournalScene::create(&journal, "second");
    // Replaced from inside a timer, as the game does.
    first->scheduleOnce(
        [&](float) {
            director->replaceScene(second);
            journal.push_back("asked");
        },
        0, "go");
    first->scheduleOnce([&](float) { journal.push_back("later timer"); }, 0, "later");
    director->tick(0.1f);
    // The request only notes the new scene, so the other timer of the old scene still runs in the
    // same frame. The old scene leaves before the new one enters, but is destroyed only after the
    // new one is shown.
    EXPECT_EQ(journal, (std::vector<std::string>{"asked", "later timer", "exit first", "enter second",
                                                 "shown second", "~first"}));
    EXPECT_EQ(director->getRunningScene(), second);
}

TEST_F(DirectorTest, FadeShowsTheOldSceneThenTheNewWithTouchesOffThroughout) {
    Director* director = Director::getInstance();
    JournalScene* first = JournalScene::create(&journal, "first");
    director->runWithScene(first);
    journal.clear();

    JournalScene* second = JournalScene::create(&journal, "second");
    int secondTimer = 0;
    second->schedule([&](float) { ++secondTimer; }, 0, "count");
    TransitionFade* fade = TransitionFade::create(1.0f, second);
    director->replaceScene(fade);
    // A zero step performs the pending replacement without moving the fade forward, so the times
    // below count from the start of the fade.
    director->tick(0);
    EXPECT_EQ(director->getRunningScene(), fade);
    EXPECT_TRUE(first->isRunning()) << "the old scene stays on show while it fades out";
    EXPECT_FALSE(second->isRunning());
    EXPECT_FALSE(director->getTouchDispatcher()->isDispatchEvents());

    director->tick(0.25f);
    // Each half of the one-second fade lasts 0.5 s. After 0.25 s the veil is half way up, 255 *
    // 0.25 / 0.5 = 127.5, and the tolerance of 1 allows either rounding.
    EXPECT_NEAR(fade->getVeilOpacity(), 128, 1);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(secondTimer, 0) << "the new scene's work waits until it enters";

    director->tick(0.25f);
    // At 0.5 s the veil is opaque and the scenes change places beneath it. Unlike in a plain
    // replacement, the old scene is destroyed before the new one enters, and "shown" is still
    // missing because the fade has not ended.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit first", "~first", "enter second"}));
    EXPECT_EQ(fade->getVeilOpacity(), 255);
    EXPECT_FALSE(director->getTouchDispatcher()->isDispatchEvents());

    director->tick(0.25f);
    // 0.75 s in, the veil is half way down again.
    EXPECT_NEAR(fade->getVeilOpacity(), 128, 1);
    EXPECT_GE(secondTimer, 1);
    director->tick(0.25f);
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
    // Reaching 1.0 s makes second the running scene itself, and only now does it get its "shown"
    // call and are touches dispatched again.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit first", "~first", "enter second", "shown second"}));
}

TEST_F(DirectorTest, OneLongStepCompletesAFade) {
    Director* director = Director::getInstance();
    JournalScene* first = JournalScene::create(&journal, "first");
    director->runWithScene(first);
    JournalScene* second = JournalScene::create(&journal, "second");
    director->replaceScene(TransitionFade::create(0.6f, second));
    director->tick(0);
    // Five seconds pass both the midpoint at 0.3 s and the end at 0.6 s in a single tick. Both
    // stages must still happen, in order, or the old scene would never exit or touches would stay
    // off.
    director->tick(5);
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
    EXPECT_EQ(journal, (std::vector<std::string>{"enter first", "shown first", "exit first", "~first",
                                                 "enter second", "shown second"}));
}

TEST_F(DirectorTest, ReplacingAFadeInProgressTakesDownBothOfItsScenes) {
    Director* director = Director::getInstance();
    JournalScene* first = JournalScene::create(&journal, "first");
    director->runWithScene(first);
    JournalScene* second = JournalScene::create(&journal, "second");
    director->replaceScene(TransitionFade::create(1.0f, second));
    director->tick(0);
    director->tick(0.6f);  // second has entered, the fade is still running
    journal.clear();
    JournalScene* third = JournalScene::create(&journal, "third");
    director->replaceScene(third);
    director->tick(0);
    EXPECT_EQ(director->getRunningScene(), third);
    // first is absent because it left at the midpoint, 0.5 s, before the journal was cleared.
    // second exits without ever having been "shown", as its fade never finished.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit second", "enter third", "shown third", "~second"}));
    // The fade turned touches off and did not reach its end, so taking it down early has to turn
    // them back on.
    EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
}

TEST_F(DirectorTest, LongAndShortStepsReachTheSameStateThroughSequencesWithCallbacks) {
    // The same little choreography run with one step and with many.
    auto run = [&](const std::vector<float>& steps) {
        // A fresh director for each run keeps scenes, timers and actions of the previous run from
        // mixing in.
        Director::destroyInstance();
        Director* director = Director::getInstance();
        Scene* scene = Scene::create();
        director->runWithScene(scene);
        Node* node = Node::create();
        scene->addChild(node);
        std::vector<std::string> calls;
        // The timed parts add up to 0.3 + 0.2 + 0.5 = 1.0 s, and the callbacks between them take
        // no time.
        node->runAction(Sequence::create(MoveBy::create(0.3f, Vec2(30, 0)),
                                         CallFunc::create([&] { calls.push_back("moved"); }),
                                         DelayTime::create(0.2f),
                                         CallFuncN::create([&](Node* n) {
                                             // Recording the scale here shows that scaling has not
                                             // begun when the delay ends. In the long step, a
                                             // sequence that applied later actions too early would
                                             // report something other than 1.
                                             calls.push_back("scaled from " + std::to_string(n->getScale()));
                                         }),
                                         ScaleTo::create(0.5f, 2.0f),
                                         CallFunc::create([&, node] {
                                             calls.push_back("done");
                                             // Scheduled from inside an action callback at 1.0 s,
                                             // so it is due at about 1.1 s. Both runs last 1.2 s,
                                             // which lets it fire before the local calls goes out
                                             // of scope.
                                             node->scheduleOnce([&](float) { calls.push_back("timer"); }, 0.1f,
                                                                "after");
                                         }),
                                         nullptr));
        for (float step : steps) director->tick(step);
        struct State {
            Vec2 position;
            float scale;
            std::vector<std::string> calls;
        };
        return State{node->getPosition(), node->getScale(), calls};
    };
    // The first step covers the whole sequence at once and the second one fires the timer. The
    // other run cuts the same 1.2 s into 72 frames of 1/60 s.
    auto longStep = run({1.0f, 0.2f});
    auto shortSteps = run(std::vector<float>(72, 1.0f / 60));
    EXPECT_NEAR(longStep.position.x, 30, 1e-3f);
    EXPECT_NEAR(longStep.scale, 2, 1e-3f);
    EXPECT_NEAR(shortSteps.position.x, longStep.position.x, 1e-3f);
    EXPECT_NEAR(shortSteps.scale, longStep.scale, 1e-3f);
    const std::vector<std::string> expected{"moved", "scaled from 1.000000", "done", "timer"};
    EXPECT_EQ(longStep.calls, expected);
    EXPECT_EQ(shortSteps.calls, expected);
}

TEST_F(DirectorTest, PausingHoldsTimersAndActionsButNotQueuedWork) {
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    director->pause();
    MainThreadQueue::instance().post([&] { journal.push_back("reply"); });
    director->tick(0.5f);
    EXPECT_EQ(node->getPositionX(), 0);
    // The queue is still emptied while paused, so work posted from elsewhere arrives even though
    // timers and actions stand still.
    EXPECT_EQ(journal, (std::vector<std::string>{"reply"}));
    director->resume();
    director->tick(0.5f);
    // Half of the one-second move gives 50. The 0.5 s spent paused is not caught up on, or the
    // node would already be at 100.
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3f);
}

TEST_F(DirectorTest, DestroyingTheDirectorTakesTheSceneOffStageFirst) {
    Director* director = Director::getInstance();
    JournalScene* scene = JournalScene::create(&journal, "scene");
    director->runWithScene(scene);
    Layer* layer = Layer::create();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    director->tick(0);
    journal.clear();
    Singletons::destroyAll();
    // scene points to a destroyed object from here on, so only the journal is read. The exit entry
    // must come first: a scene destroyed while still on stage would leave "~scene" alone.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit scene", "~scene"}));
    // This has to be checked before the getInstance calls below, which create a new director.
    EXPECT_EQ(Director::current(), nullptr);
    // A new director starts from nothing.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u);
}

} // namespace
