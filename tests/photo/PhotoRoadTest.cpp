// The whole road of one photo on a launched game with pictures: the map's
// photo button, the photo scene, the album (a scripted picture), the editor
// and OK; then both faces are on disk, the reward is paid, and the map's
// marker wears the face in a screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "PhotoFixture.h"
#include "elements/Person.h"
#include "meta/AppLifecycle.h"
#include "meta/ConfigManager.h"
#include "meta/MapScene.h"
#include "photo/ChangePhotoScene.h"
#include "photo/TakingPictureScene.h"
#include "platform/Menu.h"
#include "support/ScriptedPhotoHost.h"

using namespace engine;
using namespace photo_test;

namespace {

// Fully opaque, so premultiplied pixels keep these same values and can be compared directly.
constexpr Rgba kFaceColour{30, 200, 60, 255};

class PhotoRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        HeadlessOptions options;
        options.pictures = true;
        _host = std::make_unique<HeadlessHost>(options);
        // Skipping leaves SetUp() and the test body does not run, but TearDown() still does; the
        // host already exists by then.
        if (!_host->pictures())
            GTEST_SKIP() << "no GL context on this machine";
        // Set before launch, so that requests using this server setting stay on this machine.
        ConfigManager::getInstanse()->setServer("http://127.0.0.1:9");
        _host->setLifecycleHandlers(appDidFinishLaunching, appDidEnterBackground, appWillEnterForeground);
        _host->launch();
    }
    void TearDown() override {
        // The factory is static and would outlive this fixture, so it is cleared for the tests
        // that follow.
        PQJniUtils::setPhotoSceneFactory({});
        _host.reset();
    }

    HeadlessHost& host() { return *_host; }
    // Gives nullptr for no scene, an empty scene or a first child of another type, so it can serve
    // as a waiting condition. Unlike PhotoTest's shownScene(), it does not look inside a running
    // fade.
    template <class T>
    T* front() const {
        Scene* scene = Director::getInstance()->getRunningScene();
        return scene && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren().front()) : nullptr;
    }
    void tapNode(Node* node) {
        // A fatal failure here only leaves this helper; the calling test goes on.
        ASSERT_NE(node, nullptr);
        host().tap(node->convertToWorldSpaceAR(Vec2::ZERO));
    }

private:
    std::unique_ptr<HeadlessHost> _host;
};

// Each change of scene is awaited with advanceUntil() and a time limit, and a missed one ends the
// test, since the next step uses the new scene's layer.
TEST_F(PhotoRoadTest, AnAlbumPictureBecomesTheCooksFaceOnTheMap) {
    ASSERT_TRUE(host().advanceUntil([&] { return front<MapScene>() != nullptr; }, 5));
    host().advance(0.5);
    DataManager* data = DataManager::getInstance();
    const unsigned coins = data->getCurCoins();
    // Scripted before the album is opened, so the answer is ready when the game asks for it.
    scripted_photo::givePicture(host(), solidPng(400, 600, kFaceColour));

    tapNode(front<MapScene>()->getPhotoButton());
    ASSERT_TRUE(host().advanceUntil([&] { return front<ChangePhotoScene>() != nullptr; }, 2))
        << "start-up registered the photo scene for the map's button";
    host().advance(0.6);
    ChangePhotoScene* photo = front<ChangePhotoScene>();
    Person* cook = photo->getPerson(0);
    // The cook's position is taken in the background's space, hence the conversion through the
    // background. The tap lands 120 above that point.
    host().tap(photo->getBackground()->convertToWorldSpace(cook->getPosition() + Vec2(0, 120)));
    host().advance(0.6);
    tapNode(photo->getSourceMenu()->getChildByTag(ChangePhotoScene::kAlbumButtonTag));
    ASSERT_TRUE(host().advanceUntil([&] { return front<HeadPhotoLayer>() != nullptr; }, 2));
    host().advance(1.1);

    HeadPhotoLayer* editor = front<HeadPhotoLayer>();
    Node* ok = nullptr;
    // There is no break, so the last menu among the children wins, and its first item is tapped.
    // Without a menu, ok stays null and tapNode() reports it.
    for (Node* child : editor->getChildren())
        if (auto* menu = dynamic_cast<Menu*>(child)) ok = menu->getChildren().front();
    tapNode(ok);
    ASSERT_TRUE(host().advanceUntil([&] { return front<ChangePhotoScene>() != nullptr; }, 2));

    // Uses EXPECT because a fatal ASSERT cannot be used in a lambda that returns a value. The
    // width checks below stop the test before pixels of an empty picture are read.
    auto saved = [&](const char* name) {
        DecodedPicture picture;
        std::ifstream in(host().writableDir() + name, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        EXPECT_TRUE(PictureDecoder::decode(name, bytes, picture, error)) << name << ": " << error;
        return picture;
    };
    DecodedPicture head = saved("newHead0.png");
    DecodedPicture mouth = saved("newMouth0.png");
    ASSERT_GT(head.width, 0);
    ASSERT_GT(mouth.width, 0);
    EXPECT_NEAR(pixelAt(head, head.width / 2, head.height / 2).g, kFaceColour.g, 3);
    // Samples a quarter of the way down the mouth picture, not its middle.
    EXPECT_NEAR(pixelAt(mouth, mouth.width / 2, mouth.height / 4).g, kFaceColour.g, 3);
    EXPECT_TRUE(data->getHasPhoto(0));
    EXPECT_TRUE(data->getHasGotCoinByPhoto(0));
    EXPECT_EQ(data->getCurCoins(), coins + 20);

    // The coins count up, then close goes back to the map.
    host().advance(3);
    // Fetched again, because the earlier pointer dates from before the editor took the stage.
    photo = front<ChangePhotoScene>();
    EXPECT_EQ(photo->getBadge(0), nullptr) << "the cook's reward is paid";
    tapNode(photo->getCloseButton());
    ASSERT_TRUE(host().advanceUntil([&] { return front<MapScene>() != nullptr; }, 2));
    host().advance(1.5);

    const std::string shot = host().writableDir() + "map.png";
    Node* marker = front<MapScene>()->getMarker();
    // Half the content size is the marker's middle whatever its anchor point is.
    const Vec2 centre = marker->convertToWorldSpace(Vec2(0.5f * marker->getContentSize().width,
                                                         0.5f * marker->getContentSize().height));
    ASSERT_TRUE(host().screenshot(shot));
    DecodedPicture screen;
    {
        std::ifstream in(shot, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        ASSERT_TRUE(PictureDecoder::decode(shot, bytes, screen, error)) << error;
    }
    // World coordinates are used as pixel positions below, which needs one pixel per unit across
    // the 768 wide window.
    ASSERT_EQ(screen.width, 768);
    // The photo's green fills the marker's face below the cook's hat; the
    // plain cook has no green there at all.
    int green = 0, looked = 0;
    // Looks at 16 rows by 21 columns, 336 points from the marker's centre to 30 below it.
    for (int dy = -30; dy <= 0; dy += 2)
        for (int dx = -20; dx <= 20; dx += 2) {
            // World y grows upwards while picture rows run down from the top, so y is flipped: in
            // a picture 1136 high, y = 600 is row 535.
            const Rgba p = pixelAt(screen, int(centre.x) + dx, screen.height - 1 - int(centre.y + dy));
            ++looked;
            // Adds 1 only when all three channels are within 15 of the photo's colour.
            green += std::abs(p.r - kFaceColour.r) < 16 && std::abs(p.g - kFaceColour.g) < 16 &&
                     std::abs(p.b - kFaceColour.b) < 16;
        }
    // More than 168 of the 336 points must match, which leaves room for edges and other parts of
    // the marker.
    EXPECT_GT(green, looked / 2) << green << " of " << looked << " pixels show the photo";

    // The host's own request for the photo scene works as well.
    PQJniUtils::onChangeScene();
    host().advance(0.05);
    EXPECT_NE(front<ChangePhotoScene>(), nullptr);
}

} // namespace
