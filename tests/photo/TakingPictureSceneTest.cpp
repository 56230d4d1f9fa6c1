// The black screen between the photo scene and the editor: it asks the host
// for the camera or the album and reacts to the host's report.
#include "PhotoFixture.h"

#include "meta/NativeEntryPoints.h"
#include "photo/TakingPictureScene.h"

using namespace engine;
using namespace photo_test;

namespace {

// The tests play the host's part: they call the native entry points by hand and watch which screen
// follows. The bridge records what the game asked of the host.
class TakingPictureTest : public PhotoTest {
protected:
    // The taking screen for slot 1 on stage, the host asked.
    TakingPictureScene* openTaking(PhotoSourceType source) {
        TakingPictureScene::takePhotoFor(1, source);
        // The scene change needs a frame to take effect before the new layer can be found.
        host().advance(0.02);
        return shownLayer<TakingPictureScene>();
    }
};

TEST_F(TakingPictureTest, AsksTheHostForTheChosenSourceOnce) {
    struct Case {
        PhotoSourceType source;
        const char* method;
    };
    for (Case c : {Case{PhotoSourceCamera, "startCamera"}, Case{PhotoSourceAlbum, "getImageFromAlbum"}}) {
        // Calls from the previous round would spoil the counts of exactly one below.
        bridge().clearCalls();
        TakingPictureScene* taking = openTaking(c.source);
        ASSERT_NE(taking, nullptr);
        EXPECT_EQ(taking->getTag(), PhotoEndListener::kPhotoLayerTag);
        EXPECT_EQ(taking->getSourceType(), c.source);
        EXPECT_EQ(DataManager::getInstance()->getReadyToChangePhoto(), 1);
        // A whole second without a report: the request must not be repeated, and the same screen
        // object must still be showing.
        host().advance(1);
        EXPECT_EQ(bridge().callCount(c.method), 1u) << c.method;
        EXPECT_EQ(bridge().calls().size(), 1u) << "nothing else is asked while waiting";
        EXPECT_EQ(shownLayer<TakingPictureScene>(), taking) << "it waits for the host as long as it takes";
    }
}

// Each report, then: how long the screen waits and where it goes.
TEST_F(TakingPictureTest, ReportsLeadToTheEditorOrBackAfterTheirDelay) {
    // The delay is the time in seconds between the report and the change of screen; toEditor tells
    // the two destinations apart.
    struct Case {
        const char* name;
        std::function<void()> report;
        double delay;
        bool toEditor;
    };
    const std::vector<Case> cases = {
        {"album picture", [] { Java_com_brevimont_Plumquest_Plumquest2_albumEnd(nullptr, nullptr, 1); }, 0.15, true},
        {"camera photo", [] { Java_com_brevimont_Plumquest_PQCameraActivity_photoEnd(nullptr, nullptr, 1); }, 0.15,
         true},
        {"album closed", [] { Java_com_brevimont_Plumquest_Plumquest2_albumEnd(nullptr, nullptr, 0); }, 0.15, false},
        {"camera failed", [] { Java_com_brevimont_Plumquest_PQCameraActivity_openCameraFail(nullptr, nullptr); }, 0.3,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putHostPicture(300, 400);
        // The album is the source in every case, even for the camera's reports. The editor must
        // take its source from the taking screen and not from the kind of report that arrived.
        TakingPictureScene* taking = openTaking(PhotoSourceAlbum);
        ASSERT_NE(taking, nullptr);
        c.report();
        // Stops 0.01 s short of the delay, then goes 0.02 s past it. For 0.15 s that means looking
        // at 0.14 s and at 0.17 s, which pins the delay from both sides.
        host().advance(c.delay - 0.01);
        EXPECT_EQ(shownLayer<TakingPictureScene>(), taking) << "too early";
        host().advance(0.03);
        if (c.toEditor) {
            ASSERT_NE(editor(), nullptr);
            EXPECT_EQ(editor()->getSourceType(), PhotoSourceAlbum);
        } else {
            EXPECT_TRUE(onPhotoScene());
        }
        // Lets a 1 s fade finish, so the next case starts from a settled stage.
        host().advance(1.1);
    }
    // The boxes are counted over all four cases together, since the loop does not clear them.
    EXPECT_EQ(MessageBox::shown().size(), 1u) << "only the camera failure speaks";
}

TEST_F(TakingPictureTest, OnlyTheFirstReportCounts) {
    putHostPicture(300, 400);
    openTaking(PhotoSourceCamera);
    Java_com_brevimont_Plumquest_PQCameraActivity_photoEnd(nullptr, nullptr, 1);
    // The contradicting report comes before the first one's delay has run out. Had it replaced the
    // first, the player would be sent back with a message.
    Java_com_brevimont_Plumquest_PQCameraActivity_openCameraFail(nullptr, nullptr);
    // Longer than both delays, 0.15 s and 0.3 s, so either report would have had its effect by
    // now.
    host().advance(0.5);
    EXPECT_NE(editor(), nullptr);
    // Late, with the taking screen gone: nothing happens.
    host().advance(1);
    // A host may answer long after the screen was left, so a report with no listener on stage must
    // be harmless to the editor.
    Java_com_brevimont_Plumquest_Plumquest2_albumEnd(nullptr, nullptr, 1);
    host().advance(0.5);
    EXPECT_NE(editor(), nullptr);
}

TEST_F(TakingPictureTest, TheBackKeyLeavesAHostThatNeverReports) {
    putHostPicture(300, 400);
    openTaking(PhotoSourceAlbum);
    EXPECT_TRUE(host().keyBack());
    // A successful report with a good picture in place: if it counted, the editor would open.
    Java_com_brevimont_Plumquest_Plumquest2_albumEnd(nullptr, nullptr, 1);
    host().advance(0.2);
    EXPECT_TRUE(onPhotoScene()) << "the back key spoke first";
}

TEST_F(TakingPictureTest, AHostWithoutTheMethodSendsThePlayerBackAtOnce) {
    // Without this method the request fails at once and no report will follow, so the screen must
    // not wait for one.
    bridge().forget("startCamera");
    openTaking(PhotoSourceCamera);
    host().advance(0.2);
    EXPECT_TRUE(onPhotoScene());
    EXPECT_TRUE(Log::contains("cannot serve \"startCamera\""));
}

TEST_F(TakingPictureTest, AMissingOrUnreadablePictureSaysSoAndGoesBack) {
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    // The order matters. The second case writes the file that the first one removed, and the third
    // takes away a bridge method that the loop does not restore, so it has to stay last.
    const std::vector<Case> cases = {
        {"missing", [this] { std::filesystem::remove(hostPicture()); }},
        {"not a picture", [this] { writeFile(hostPicture(), {'n', 'o', 'p', 'e'}); }},
        {"no storage folder", [this] { bridge().forget("getSDDirPath"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each round, so that one message and one log line belong to this case alone.
        MessageBox::clearShown();
        Log::clear();
        c.leave();
        openTaking(PhotoSourceAlbum);
        // The host claims success, so the trouble only shows when the editor tries to load the
        // picture.
        Java_com_brevimont_Plumquest_Plumquest2_albumEnd(nullptr, nullptr, 1);
        host().advance(0.2);
        EXPECT_TRUE(onPhotoScene());
        EXPECT_EQ(MessageBox::shown().size(), 1u);
        EXPECT_TRUE(Log::contains("HeadPhotoLayer:"));
        // The way back fades for 1 s; the next round must not begin in the middle of it.
        host().advance(1.1);
    }
}

} // namespace
