// The headless host: a clean slate per host, virtual time, input in design
// coordinates, lifecycle, and the recording sound and scripted HTTP services.
#include "headless/HeadlessHost.h"

#include "platform/ActionInterval.h"
#include "platform/AudioEngine.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/HttpClient.h"
#include "platform/HttpRequest.h"
#include "platform/HttpResponse.h"
#include "platform/Layer.h"
#include "platform/MainThreadQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/Random.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/Scene.h"
#include "platform/ScriptedHttpBackend.h"
#include "platform/TouchDispatcher.h"
#include "platform/WallClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A full-screen layer that records where touches land, in design space.
class TouchLayer : public Layer {
public:
    ENGINE_CREATE_FUNC(TouchLayer)
    bool init() override {
        if (!Layer::init()) return false;
        setTouchMode(TouchMode::OneByOne);
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    // Returning true claims the touch, so that its end is delivered here too. Moves are not
    // recorded: one complete touch adds two entries to seen, where it began and where it ended.
    bool ccTouchBegan(Touch* touch, Event*) override {
        seen.push_back(touch->getLocation());
        return true;
    }
    void ccTouchEnded(Touch* touch, Event*) override { seen.push_back(touch->getLocation()); }
    void keyBackClicked() override { ++backs; }
    std::vector<Vec2> seen;
    int backs = 0;
};

// The first host lives in an inner block and leaves something behind in each service it uses: a
// file, a scene, an observer, a sound, a request. After the block the second host must find none
// of it.
TEST(HeadlessHostTest, EachHostStartsFromNothing) {
    std::string firstDir;
    std::vector<uint32_t> firstDraws;
    {
        HeadlessHost host;
        firstDir = host.writableDir();
        ASSERT_TRUE(std::filesystem::is_directory(firstDir));
        EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), firstDir);
        ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("saved", firstDir + "progress.txt"));

        Scene* scene = Scene::create();
        TouchLayer* layer = TouchLayer::create();
        scene->addChild(layer);
        host.runScene(scene);
        int owner = 0;
        // The address of the local only identifies the observer. It is never removed here, so the
        // count of 0 further down has to come from the change of hosts.
        NotificationCenter::getInstance()->addObserver(&owner, "CoinNumberChanged", [](Ref*) {});
        AudioEngine::getInstance()->playEffect("click.mp3");
        HttpRequest* request = HttpRequest::create();
        request->setUrl("http://example.invalid/config.json");
        HttpClient::getInstance()->send(request);
        // These are compared with the first three numbers of the second host, so nothing earlier
        // in this block may draw from Random, or the two sequences would be out of step.
        for (int i = 0; i < 3; ++i) firstDraws.push_back(Random::next32());
        // Ten virtual seconds do not make the request end: it stays pending until a test answers
        // it.
        host.advance(10);
        EXPECT_EQ(host.http().pendingCount(), 1u);
        EXPECT_EQ(host.audio().events().size(), 1u);
    }
    EXPECT_FALSE(std::filesystem::exists(firstDir)) << "the temporary directory goes with its host";
    // Checked between the two hosts, since the next one brings a director of its own.
    EXPECT_EQ(Director::current(), nullptr);
    EXPECT_EQ(MainThreadQueue::instance().pending(), 0u);

    HeadlessHost host;
    EXPECT_NE(host.writableDir(), firstDir);
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(host.writableDir() + "progress.txt"));
    EXPECT_EQ(host.runningScene(), nullptr);
    // The first host had played ten seconds of frames, so a count of 0 shows that the director is
    // new.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u);
    EXPECT_EQ(NotificationCenter::getInstance()->observerCount(), 0u);
    EXPECT_TRUE(host.audio().events().empty());
    EXPECT_EQ(host.http().pendingCount(), 0u);
    // The clock is back at the default start and does not carry on from the ten seconds that the
    // first host advanced.
    EXPECT_EQ(host.wallClockMs(), HeadlessOptions{}.wallClockStartMs);
    // The same seed gives the same numbers again.
    for (uint32_t expected : firstDraws) EXPECT_EQ(Random::next32(), expected);
    // Touches reach nothing left over from the first host.
    host.tap(100, 100);
    EXPECT_EQ(Director::getInstance()->getTouchDispatcher()->activeTouchCount(), 0u);
}

TEST(HeadlessHostTest, AdvanceRunsFixedStepsAndMovesTheWallClockWithThem) {
    HeadlessOptions options;
    options.wallClockStartMs = 1'000'000;
    HeadlessHost host(options);
    // With the default step of 1/60 s, one second is 60 frames, and the wall clock goes from
    // 1,000,000 to 1,001,000 ms.
    host.advance(1.0);
    EXPECT_EQ(host.frames(), 60u);
    EXPECT_NEAR(host.elapsed(), 1.0, 1e-9);
    EXPECT_EQ(host.wallClockMs(), 1'001'000u);

    // A remainder shorter than a step is one short frame.
    host.setStep(0.1);
    // 0.25 s in steps of 0.1 gives frames of 0.1, 0.1 and 0.05: three more than the 60 before,
    // with 0.05 as the last delta and 250 ms on the clock.
    host.advance(0.25);
    EXPECT_EQ(host.frames(), 63u);
    EXPECT_NEAR(Director::getInstance()->getDeltaTime(), 0.05f, 1e-6f);
    EXPECT_EQ(host.wallClockMs(), 1'001'250u);

    host.setWallClockMs(5'000'000);
    host.advance(60 * 60);  // an hour passes in no time
    // The step is still 0.1 s, so the hour is 36,000 frames. The comparison is exact: rounding in
    // single frames must not add up on the wall clock.
    EXPECT_EQ(host.wallClockMs(), 5'000'000u + 3'600'000u);
}

TEST(HeadlessHostTest, AdvanceUntilStopsWhenTheConditionHolds) {
    HeadlessHost host;
    Scene* scene = Scene::create();
    Node* node = Node::create();
    scene->addChild(node);
    host.runScene(scene);
    node->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    // The condition is met well before the limit of 2 virtual seconds. The result tells which of
    // the two ended the run, as the second call, whose condition never holds, shows with false.
    EXPECT_TRUE(host.advanceUntil([&] { return node->getNumberOfRunningActions() == 0; }, 2.0));
    // The action ends inside a frame and time moves in whole frames, so the stop may be one step
    // away from 0.5 s.
    EXPECT_NEAR(host.elapsed(), 0.5, 1.0 / 60 + 1e-9);
    EXPECT_FALSE(host.advanceUntil([] { return false; }, 0.5));
}

TEST(HeadlessHostTest, TouchesAreGivenInDesignCoordinatesWhateverTheWindow) {
    struct Case {
        float w, h;
    };
    // The three windows have different proportions, the last being square, so the conversion to
    // design coordinates cannot pass by using one scale that happens to fit. Each case needs a new
    // host because the window size is part of its options.
    for (Case c : {Case{768, 1136}, Case{1080, 1920}, Case{1536, 1536}}) {
        HeadlessOptions options;
        options.windowWidth = c.w;
        options.windowHeight = c.h;
        HeadlessHost host(options);
        Scene* scene = Scene::create();
        TouchLayer* layer = TouchLayer::create();
        scene->addChild(layer);
        host.runScene(scene);
        host.touchBegan(384, 300);
        host.touchMoved(390, 310);
        host.touchEnded(400, 320);
        // The move between the two is not recorded by the layer, which leaves the beginning and
        // the end.
        ASSERT_EQ(layer->seen.size(), 2u);
        EXPECT_NEAR(layer->seen[0].x, 384, 1e-2f) << c.w << "x" << c.h;
        EXPECT_NEAR(layer->seen[0].y, 300, 1e-2f) << c.w << "x" << c.h;
        EXPECT_NEAR(layer->seen[1].x, 400, 1e-2f);
        EXPECT_NEAR(layer->seen[1].y, 320, 1e-2f);
        // Window pixels are y down.
        Vec2 top = host.toWindow(384, 1000);
        // In design coordinates y points up, so 1000 lies above 100 and must get the smaller
        // window y.
        Vec2 bottom = host.toWindow(384, 100);
        EXPECT_LT(top.y, bottom.y);

        // True means that somebody handled the key; with no listening layer the same call returns
        // false, as the next test shows.
        EXPECT_TRUE(host.keyBack());
        EXPECT_EQ(layer->backs, 1);
    }
}

// Checks three effects of one trip to the background and back: actions stand still, the sound
// pauses and resumes, and each hook runs once in order.
TEST(HeadlessHostTest, BackgroundPausesTheGameAndTheMusicAndCallsTheHooks) {
    HeadlessHost host;
    std::vector<std::string> hooks;
    host.setLifecycleHandlers([&] { hooks.push_back("launch"); }, [&] { hooks.push_back("background"); },
                              [&] { hooks.push_back("foreground"); });
    host.launch();
    Scene* scene = Scene::create();
    Node* node = Node::create();
    scene->addChild(node);
    host.runScene(scene);
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    AudioEngine::getInstance()->playBackgroundMusic("map.mp3", true);
    EXPECT_FALSE(host.keyBack()) << "nobody listens for the back key";

    host.enterBackground();
    host.advance(0.5);
    EXPECT_EQ(node->getPositionX(), 0) << "nothing moves in the background";
    EXPECT_FALSE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
    host.enterForeground();
    host.advance(0.5);
    // The action covers 100 in one second. Only the half second after the return counts, which
    // gives 50; had the background time counted as well, the node would already be at 100.
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3f);
    EXPECT_EQ(hooks, (std::vector<std::string>{"launch", "background", "foreground"}));

    std::vector<RecordingAudioBackend::Kind> kinds;
    for (const auto& event : host.audio().events()) kinds.push_back(event.kind);
    using Kind = RecordingAudioBackend::Kind;
    // The order is part of the check: the music comes before the effects both when pausing and
    // when resuming.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::PlayMusic, Kind::PauseMusic, Kind::PauseAllEffects,
                                        Kind::ResumeMusic, Kind::ResumeAllEffects}));
}

TEST(HeadlessHostTest, AnsweredRequestsReachTheGameInTheNextFrame) {
    HeadlessHost host;
    std::string body;
    long status = 0;
    HttpRequest* request = HttpRequest::create();
    request->setUrl("http://config.example/match3bak/vk1.7.json");
    request->setTag("config");
    // The callback writes to the locals above by reference, so the reply has to be delivered
    // before this function ends.
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        status = response->getResponseCode();
        body.assign(response->getResponseData().begin(), response->getResponseData().end());
    });
    HttpClient::getInstance()->send(request);
    host.advance(1);
    ASSERT_EQ(host.http().pendingCount(), 1u);
    EXPECT_EQ(host.http().pending()[0].tag, "config");
    // The 0 is the request's place in the pending list. Answering only hands the reply over; the
    // callback runs in the frame played below, and a single one is enough.
    ASSERT_TRUE(host.http().answer(0, 200, {"Content-Type: application/json"}, "{\"v\":1}"));
    EXPECT_TRUE(body.empty()) << "replies are delivered on the main thread, in a frame";
    host.frame(1.0 / 60);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body, "{\"v\":1}");
}

} // namespace
