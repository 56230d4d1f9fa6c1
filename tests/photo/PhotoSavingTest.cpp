// OK and Retake on real pictures: the faces cut to the mask's and the chin
// piece's shapes, the saved flags and the once-per-slot reward.
#include "PhotoFixture.h"

#include "meta/DataManager.h"
#include "photo/TakingPictureScene.h"
#include "platform/Menu.h"
#include "platform/MenuItem.h"
#include "platform/UserDefault.h"
#include "support/ScriptedPhotoHost.h"

using namespace engine;
using namespace photo_test;

namespace {

// Each test drives the editor with taps on the host and then judges the outcome from outside: by
// the PNG files in the writable folder and by the flags and coins in DataManager.
class PhotoSavingTest : public PhotoTest {
protected:
    bool wantsPictures() const override { return true; }

    // The whole road from the photo scene's source buttons to the editor.
    HeadPhotoLayer* takePhoto(int slot, PhotoSourceType source, Rgba colour) {
        // The picture has to be in place before the request, because the host may answer as soon
        // as it is asked. The colour is the caller's, so a saved face shows which photo it was cut
        // from.
        scripted_photo::givePicture(host(), solidPng(400, 600, colour));
        TakingPictureScene::takePhotoFor(slot, source);
        // The two waits add up to 1.15 s, so a step of 1.3 s ends with the fade over and the
        // editor ready for taps.
        host().advance(1.3);  // the report, 0.15 s, then a 1 s fade
        return editor();
    }

    // The editor's OK (first) and Retake buttons, where they are drawn.
    Vec2 button(HeadPhotoLayer* layer, int index) {
        // Takes the first Menu among the layer's direct children. Index 0 is OK and 1 is Retake,
        // so the order in which the menu holds its items matters here.
        for (Node* child : layer->getChildren()) {
            if (auto* menu = dynamic_cast<Menu*>(child)) {
                Node* item = menu->getChildren().at(size_t(index));
                // An item's position is in its parent's space, so the parent does the conversion;
                // converting through the item itself would add its own offset again.
                return item->getParent()->convertToWorldSpace(item->getPosition());
            }
        }
        // ASSERT macros need a void function, so the helper records the failure and returns the
        // zero point. The test carries on, already marked as failed.
        ADD_FAILURE() << "the editor has no buttons";
        return {};
    }
    void pressOk(HeadPhotoLayer* layer) { host().tap(button(layer, 0)); }
    void pressRetake(HeadPhotoLayer* layer) { host().tap(button(layer, 1)); }

    bool saved(const char* prefix, int slot) {
        return std::filesystem::exists(host().writableDir() + PhotoFiles::pictureName(prefix, slot));
    }
};

DataManager* data() {
    return DataManager::getInstance();
}

TEST_F(PhotoSavingTest, OkSavesBothFacesAndPaysTheSlotOnce) {
    // Coins are compared with this starting amount, so the test does not depend on what a new
    // player owns.
    const unsigned coins = data()->getCurCoins();
    HeadPhotoLayer* layer = takePhoto(2, PhotoSourceAlbum, {220, 30, 30, 255});
    ASSERT_NE(layer, nullptr);
    pressOk(layer);
    // If this press were served too, the slot could be paid twice and the coins would end at +40
    // instead of +20.
    pressOk(layer);  // a second press before the editor has gone

    // The test does not advance the clock before reading, so the press itself must have written
    // both files.
    DecodedPicture head = readSaved("newHead2.png");
    ASSERT_EQ(head.width, 330);
    ASSERT_EQ(head.height, 330);
    Rgba centre = pixelAt(head, 165, 165);
    // The tolerance of 3 leaves room for rounding while the photo is scaled and drawn; alpha at
    // the centre must be exact.
    EXPECT_NEAR(centre.r, 220, 3);
    EXPECT_NEAR(centre.g, 30, 3);
    EXPECT_EQ(centre.a, 255);
    EXPECT_EQ(pixelAt(head, 2, 2).a, 0) << "the corner lies outside the round mask";
    DecodedPicture mouth = readSaved("newMouth2.png");
    ASSERT_EQ(mouth.width, 90);
    ASSERT_EQ(mouth.height, 105);
    EXPECT_NEAR(pixelAt(mouth, 45, 20).r, 220, 3) << "the chin piece is cut from the same photo";

    EXPECT_TRUE(data()->getHasPhoto(2));
    EXPECT_EQ(PhotoFiles::savedPicture(PhotoFiles::kHeadPrefix, 2), host().writableDir() + "newHead2.png");
    EXPECT_EQ(PhotoFiles::savedPicture(PhotoFiles::kMouthPrefix, 2), host().writableDir() + "newMouth2.png");
    // The lookup goes by slot, so saving slot 2 must not make a picture appear for its neighbour.
    EXPECT_EQ(PhotoFiles::savedPicture(PhotoFiles::kHeadPrefix, 1), std::nullopt) << "slot 1 has no photo";
    EXPECT_TRUE(data()->getHasGotCoinByPhoto(2));
    // A reward flag held only in memory would be lost on a restart, and the slot could then be
    // paid again.
    EXPECT_EQ(UserDefault::getInstance()->pendingCount(), 0u) << "the reward is on disk";
    EXPECT_EQ(data()->getCurCoins(), coins + 20);
    EXPECT_TRUE(data()->getIsShowUpdateCoin());
    EXPECT_TRUE(data()->getIsShowedPhotoGuide());
    host().advance(1.1);
    EXPECT_TRUE(onPhotoScene()) << "back through a fade";

    // A new photo for the same slot replaces both files and pays nothing.
    data()->setIsShowUpdateCoin(false);
    // Blue replaces red: the blue channel was 30 in the first photo and must now be near 220, so a
    // file left over from the first save fails the check. The coin flag was lowered just before,
    // so a second reward would raise it visibly.
    layer = takePhoto(2, PhotoSourceCamera, {30, 30, 220, 255});
    ASSERT_NE(layer, nullptr);
    pressOk(layer);
    EXPECT_NEAR(pixelAt(readSaved("newHead2.png"), 165, 165).b, 220, 3);
    EXPECT_NEAR(pixelAt(readSaved("newMouth2.png"), 45, 20).b, 220, 3);
    EXPECT_EQ(data()->getCurCoins(), coins + 20);
    EXPECT_FALSE(data()->getIsShowUpdateCoin());

    // A flag whose file has gone shows the plain face.
    std::filesystem::remove(host().writableDir() + "newHead2.png");
    EXPECT_EQ(PhotoFiles::savedPicture(PhotoFiles::kHeadPrefix, 2), std::nullopt);
}

TEST_F(PhotoSavingTest, NoValidSlotSavesAndPaysNothing) {
    const unsigned coins = data()->getCurCoins();
    // One number below zero and one above the slots in use. The editor still has to close normally
    // for both, it just leaves nothing behind.
    for (int slot : {-1, 6}) {
        SCOPED_TRACE(slot);
        // The slot goes straight into DataManager and the editor is opened directly, so the editor
        // alone has to refuse it.
        data()->setReadyToChangePhoto(slot);
        putHostPicture(400, 600);
        HeadPhotoLayer* layer = openEditor();
        ASSERT_NE(layer, nullptr);
        pressOk(layer);
        host().advance(1.1);
        EXPECT_TRUE(onPhotoScene());
    }
    for (const char* name : {"newHead-1.png", "newMouth-1.png", "newHead6.png", "newMouth6.png"})
        EXPECT_FALSE(std::filesystem::exists(host().writableDir() + name)) << name;
    EXPECT_EQ(data()->getCurCoins(), coins);
    EXPECT_FALSE(data()->getIsShowUpdateCoin());
}

TEST_F(PhotoSavingTest, RetakeAsksTheSameSourceAgainAndIsOneShot) {
    data()->setReadyToChangePhoto(0);
    putHostPicture(400, 600);
    HeadPhotoLayer* layer = openEditor();
    ASSERT_NE(layer, nullptr);
    // The editor was opened without the taking screen, so the source that Retake hands on must be
    // set by hand.
    layer->setSourceType(PhotoSourceCamera);
    pressRetake(layer);
    // Were this press still served, it would write the faces of slot 0 and pay its reward; the
    // last two checks look for just that.
    pressOk(layer);  // the same frame: the editor is already leaving
    host().advance(0.05);
    TakingPictureScene* taking = shownLayer<TakingPictureScene>();
    ASSERT_NE(taking, nullptr);
    EXPECT_EQ(taking->getSourceType(), PhotoSourceCamera);
    // One call shows that the new taking screen has already asked the host, and asked only once.
    EXPECT_EQ(bridge().callCount("startCamera"), 1u);
    EXPECT_FALSE(saved(PhotoFiles::kHeadPrefix, 0));
    EXPECT_FALSE(data()->getHasGotCoinByPhoto(0));
}

} // namespace
