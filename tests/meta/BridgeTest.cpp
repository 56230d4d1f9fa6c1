/*
 * Checks the traffic between the game and the phone's Java side in both directions. Outgoing calls
 * pass through PQJniUtils or AdUtils to a RecordingBridge, which logs them and plays back scripted
 * answers. Incoming calls are made by invoking the exported Java_ functions directly and looking
 * at the saved data, notifications, message boxes or photo screen they change. BridgeTest installs
 * a bridge of its own, while HostBridgeTest uses the one that belongs to the headless host.
 */
#include <memory>

#include "headless/RecordingBridge.h"
#include "meta/AdUtils.h"
#include "meta/DataManager.h"
#include "meta/MetaFixture.h"
#include "meta/NativeEntryPoints.h"
#include "meta/PQJniUtils.h"
#include "meta/PhotoEndListener.h"
#include "meta/VideoReward.h"
#include "platform/Director.h"
#include "platform/MessageBox.h"
#include "platform/NotificationCenter.h"
#include "platform/Scene.h"
#include "platform/UserDefault.h"
#include "support/PhotoScreenProbe.h"

using engine::NativeValue;
using headless::RecordingBridge;

namespace {

DataManager* data() {
    return DataManager::getInstance();
}

} // namespace

class BridgeTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        // Installed after the base set-up so that it takes the place of the host's own bridge. The
        // fixture keeps a share of it, so calls can still be counted after a test has uninstalled
        // it.
        _bridge = std::make_shared<RecordingBridge>();
        engine::NativeBridge::install(_bridge);
    }
    std::shared_ptr<RecordingBridge> _bridge;
};

TEST_F(BridgeTest, CallsCarryClassSignatureAndArgument) {
    // A method without a result is only made known; one with a result gets an answer. A list of
    // answers is played in order, so the two showRewardedVideo calls below give false and then
    // true.
    _bridge->knowMethod("exit");
    _bridge->setAnswer("getBannerHeight", NativeValue(90));
    _bridge->setAnswers("showRewardedVideo", {NativeValue(false), NativeValue(true)});
    _bridge->setAnswer("getSDDirPath", NativeValue(std::string("/sdcard")));

    PQJniUtils::callJava("exit");
    EXPECT_EQ(PQJniUtils::callJavaBackInt("getBannerHeight"), 90);
    EXPECT_FALSE(PQJniUtils::callJavaWithIntBackBool("showRewardedVideo", 0));
    EXPECT_TRUE(PQJniUtils::callJavaWithIntBackBool("showRewardedVideo", 0));
    // Neither known nor scripted, yet it is recorded like the others and becomes calls[4] of the
    // six.
    PQJniUtils::callJavaWithInt("cacheRewardedVideo", 0);
    EXPECT_EQ(PQJniUtils::callJavaBackString("getSDDirPath", "FileUtils"), "/sdcard");

    const auto& calls = _bridge->calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].classPath, "com/brevimont/Plumquest/Plumquest2");
    // Signatures are in JNI form, with the argument types in brackets and the result after them:
    // "()V" takes and returns nothing, "(I)Z" takes an int and returns a boolean.
    EXPECT_EQ(calls[0].signature, "()V");
    EXPECT_FALSE(calls[0].intArgument);
    EXPECT_EQ(calls[1].signature, "()I");
    EXPECT_EQ(calls[2].signature, "(I)Z");
    EXPECT_EQ(calls[2].intArgument, 0);
    EXPECT_EQ(calls[4].method, "cacheRewardedVideo");
    EXPECT_EQ(calls[4].signature, "(I)V");
    // The second argument given to callJavaBackString replaces the last part of the class path;
    // without one the class is Plumquest2.
    EXPECT_EQ(calls[5].classPath, "com/brevimont/Plumquest/FileUtils");
    EXPECT_EQ(calls[5].signature, "()Ljava/lang/String;");
}

TEST_F(BridgeTest, AMissingMethodAnswersFalseZeroOrNoText) {
    EXPECT_FALSE(PQJniUtils::callJavaBackBool("showRewardedVideo"));
    EXPECT_EQ(PQJniUtils::callJavaBackInt("getBannerHeight"), 0);
    // Text is optional, so a missing method can be told from an empty string. The bool and int
    // forms have no such mark and give false and 0.
    EXPECT_EQ(PQJniUtils::callJavaBackString("getSDDirPath", "FileUtils"), std::nullopt);
    // An answer of the wrong type counts as no method.
    _bridge->setAnswer("getBannerHeight", NativeValue(std::string("90")));
    EXPECT_EQ(PQJniUtils::callJavaBackInt("getBannerHeight"), 0);

    engine::NativeBridge::install(nullptr);
    EXPECT_FALSE(PQJniUtils::callJavaBackBool("showRewardedVideo"));
    PQJniUtils::callJava("exit");  // nothing to call, nothing breaks
    // The recorder was uninstalled before the call, so it must not have seen it.
    EXPECT_EQ(_bridge->callCount("exit"), 0u);
}

TEST_F(BridgeTest, InterstitialsStartAtLevelEleven) {
    data()->setFarthest(10);
    AdUtils::showAdmob();
    EXPECT_EQ(_bridge->callCount("displayInterstitial"), 0u);
    // 11 is the first farthest level that brings an ad; the check at 10 covers the other side of
    // the limit.
    data()->setFarthest(11);
    AdUtils::showAdmob();
    EXPECT_EQ(_bridge->callCount("displayInterstitial"), 1u);
}

TEST_F(BridgeTest, RatingPromptLevelsAndTheHostsAnswer) {
    // Farthest is past the interstitial limit of 11, so each case below that shows no rating
    // prompt must show an ad instead.
    data()->setFarthest(20);
    struct Case {
        unsigned level;
        bool rate;
    };
    for (Case c : {Case{9, true}, Case{10, false}, Case{11, false}, Case{15, true}, Case{20, true}, Case{8, false}}) {
        // Counts start at zero for each case, so exactly one of rateNow and displayInterstitial
        // has to be called once.
        _bridge->clearCalls();
        EXPECT_EQ(AdUtils::showRaterOrAdmob(c.level), c.rate) << c.level;
        EXPECT_EQ(_bridge->callCount("rateNow"), c.rate ? 1u : 0u) << c.level;
        EXPECT_EQ(_bridge->callCount("displayInterstitial"), c.rate ? 0u : 1u) << c.level;
    }

    struct Choice {
        int choice;
        bool stillShown;
    };
    // Choices 1 and 3 end the prompt for good, 0 and 2 leave it on.
    for (Choice c : {Choice{2, true}, Choice{0, true}, Choice{1, false}, Choice{3, false}}) {
        restart();
        // The JNI environment and object are null in these tests, so the entry points called here
        // have to work without using them.
        Java_com_brevimont_Plumquest_Plumquest2_completeRateChoice(nullptr, nullptr, c.choice);
        restart();  // the answer is kept for good
        EXPECT_EQ(data()->getIsShowRater(), c.stillShown) << c.choice;
        // The answer outlives a restart, so the flag is put back and flushed; otherwise the case
        // after choice 1 would start with the prompt already off.
        engine::UserDefault::getInstance()->setBoolForKey("isShowRater", true);
        engine::UserDefault::getInstance()->flush();
    }
}

TEST_F(BridgeTest, SmallEntryPointsStoreFlagsAndPost) {
    // Nothing is checked afterwards: the call only has to return.
    Java_com_brevimont_Plumquest_Plumquest2_testCallC(nullptr, nullptr);
    Java_com_brevimont_Plumquest_Plumquest2_setAdmob(nullptr, nullptr, 1);
    EXPECT_TRUE(data()->getAdmob());
    Java_com_brevimont_Plumquest_PQCameraActivity_setBackCamera(nullptr, nullptr, 1);
    EXPECT_TRUE(data()->getIsBackCamera());
    Java_com_brevimont_Plumquest_PQCameraActivity_setBackCamera(nullptr, nullptr, 0);
    EXPECT_FALSE(data()->getIsBackCamera());
    EXPECT_NE(Java_com_brevimont_Plumquest_Plumquest2_checkNeedBanner(nullptr, nullptr), 0);

    int posted = 0;
    engine::NotificationCenter::getInstance()->addObserver(this, "VideoStateChanged",
                                                           [&](engine::Ref*) { ++posted; });
    Java_com_brevimont_Plumquest_Plumquest2_completeRewardVideo(nullptr, nullptr);
    EXPECT_EQ(posted, 1);
    // The observer refers to the local variable posted and so has to go before the test returns.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

TEST_F(BridgeTest, PhotoCallBacksReachThePhotoScreenOnlyWhenItIsShown) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    // Without the screen the reports are dropped quietly.
    Java_com_brevimont_Plumquest_PQCameraActivity_photoEnd(nullptr, nullptr, 1);
    Java_com_brevimont_Plumquest_Plumquest2_albumEnd(nullptr, nullptr, 1);
    EXPECT_FALSE(data()->getIsBackCamera());

    PhotoScreenProbe* screen = PhotoScreenProbe::create();
    // The reports find the screen by this tag in the running scene. The same photoEnd call was
    // dropped a moment ago, when no such child existed.
    scene->addChild(screen, 0, PhotoEndListener::kPhotoLayerTag);
    Java_com_brevimont_Plumquest_PQCameraActivity_photoEnd(nullptr, nullptr, 1);
    EXPECT_EQ(screen->reports, 1);
    EXPECT_TRUE(screen->lastTookPhoto);
    EXPECT_FLOAT_EQ(screen->lastDelay, 0.0f);

    // A 0 from the album reports that no photo was taken and also switches the back camera flag
    // on. The earlier call with 1 had left that flag off.
    Java_com_brevimont_Plumquest_Plumquest2_albumEnd(nullptr, nullptr, 0);
    EXPECT_EQ(screen->reports, 2);
    EXPECT_FALSE(screen->lastTookPhoto);
    EXPECT_TRUE(data()->getIsBackCamera());

    // Both photo guide flags are checked after the failure, so this one is set first to make its
    // reset visible.
    data()->setIsInPhotoGuide(true);
    engine::MessageBox::clearShown();
    Java_com_brevimont_Plumquest_PQCameraActivity_openCameraFail(nullptr, nullptr);
    ASSERT_EQ(engine::MessageBox::shown().size(), 1u);
    EXPECT_EQ(engine::MessageBox::shown()[0].first, "Please check your camera device and camera permission .");
    EXPECT_EQ(engine::MessageBox::shown()[0].second, "");
    EXPECT_TRUE(data()->getIsShowedPhotoGuide());
    EXPECT_FALSE(data()->getIsInPhotoGuide());
    // A camera failure reaches the screen as a report without a photo, with a delay of 0.3 where
    // photoEnd gave 0.
    EXPECT_EQ(screen->reports, 3);
    EXPECT_FALSE(screen->lastTookPhoto);
    EXPECT_FLOAT_EQ(screen->lastDelay, 0.3f);
}

TEST_F(BridgeTest, TheHostsSceneChangeNeedsThePhotoScreens) {
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    PQJniUtils::onChangeScene();  // no photo scene registered: logged, nothing replaced
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);

    engine::Scene* photo = nullptr;
    PQJniUtils::setPhotoSceneFactory([&photo] { return photo = engine::Scene::create(); });
    PQJniUtils::onChangeScene();
    // The new scene takes over during a frame, so one is run before the running scene is compared.
    host().frame(1.0 / 60);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), photo);
    // The factory writes to the local variable photo through a reference, so it must not stay
    // registered after the test.
    PQJniUtils::setPhotoSceneFactory(nullptr);
}

TEST_F(BridgeTest, AWatchedVideoWaitsForItsClaimAcrossRestarts) {
    EXPECT_EQ(VideoReward::claim(), 0);
    VideoReward::markWatched();
    // The restart sits between watching and claiming, so the claim can succeed only if the mark
    // was saved.
    restart();
    EXPECT_TRUE(VideoReward::isWaitingForClaim());
    unsigned before = data()->getCurCoins();
    EXPECT_EQ(VideoReward::claim(), 5);
    EXPECT_EQ(data()->getCurCoins() - before, 5u);
    EXPECT_FALSE(VideoReward::isWaitingForClaim());
    // Paying clears the mark: one watched video gives 5 coins once and 0 after that.
    EXPECT_EQ(VideoReward::claim(), 0);

    EXPECT_EQ(VideoReward::earnText(1), "and earn 1 coin .");
    EXPECT_EQ(VideoReward::earnText(5), "and earn 5 coins .");
}

// The headless host stands in for the phone's Java side from the moment it
// starts: no test bridge installed here.
using HostBridgeTest = MetaTest;

TEST_F(HostBridgeTest, CallsReachTheHostAndItsScriptedAnswersComeBack) {
    RecordingBridge& phone = host().bridge();
    phone.setAnswers("showRewardedVideo", {NativeValue(false), NativeValue(true)});
    phone.setAnswer("getSDDirPath", NativeValue(std::string("/storage/emulated/0")));
    phone.knowMethod("displayInterstitial");

    data()->setFarthest(11);
    AdUtils::showAdmob();
    EXPECT_FALSE(PQJniUtils::callJavaWithIntBackBool("showRewardedVideo", 0));  // none ready yet
    EXPECT_TRUE(PQJniUtils::callJavaWithIntBackBool("showRewardedVideo", 0));
    EXPECT_EQ(PQJniUtils::callJavaBackString("getSDDirPath", "FileUtils"), "/storage/emulated/0");

    // One interstitial, two videos and one path request, in that order, which the indexes below
    // rely on.
    ASSERT_EQ(phone.calls().size(), 4u);
    EXPECT_EQ(phone.calls()[0].method, "displayInterstitial");
    EXPECT_EQ(phone.calls()[0].signature, "()V");
    EXPECT_EQ(phone.callsOf("showRewardedVideo").size(), 2u);
    EXPECT_EQ(phone.calls()[1].intArgument, 0);
    EXPECT_EQ(phone.calls()[3].classPath, "com/brevimont/Plumquest/FileUtils");

    // A new run of the game gets a new host side with nothing scripted.
    restart();
    EXPECT_FALSE(PQJniUtils::callJavaWithIntBackBool("showRewardedVideo", 0));
    // Asked from host() again because phone refers to the bridge of the run before the restart.
    // The unscripted call answers false but is still recorded.
    EXPECT_EQ(host().bridge().calls().size(), 1u);
}
