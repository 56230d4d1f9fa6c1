// The photo scene: choosing a character, the sliding buttons and their busy
// time, deleting a photo on its cross, the reward badges and tip, the coin
// count-up, help and close.
#include "PhotoFixture.h"

#include "elements/Person.h"
#include "meta/MapScene.h"
#include "photo/ChangePhotoScene.h"
#include "photo/TakePhotoGuideLayer.h"
#include "photo/TakingPictureScene.h"
#include "play/ShadowLayer.h"
#include "platform/Armature.h"
#include "platform/Bone.h"
#include "platform/ClippingNode.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/MenuItem.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/SpriteFrameCache.h"

#include <algorithm>

using namespace engine;
using namespace photo_test;

namespace {

DataManager* data() { return DataManager::getInstance(); }

class ChangePhotoSceneTest : public PhotoTest {
protected:
    // A new photo scene on stage, as the map's button shows it.
    ChangePhotoScene* enter() {
        host().runScene(ChangePhotoScene::createScene(false, PhotoSourceCamera));
        host().advance(0.02);
        return scene();
    }
    ChangePhotoScene* scene() const { return shownLayer<ChangePhotoScene>(); }

    // A point given relative to a character's feet, in window space.
    Vec2 besideFeet(int slot, Vec2 offset) {
        Person* person = scene()->getPerson(slot);
        return scene()->getBackground()->convertToWorldSpace(person->getPosition() + offset);
    }
    void tapPerson(int slot, Vec2 offset = {0, 120}) { host().tap(besideFeet(slot, offset)); }
    void tapNode(Node* node) { host().tap(node->convertToWorldSpaceAR(Vec2::ZERO)); }

    Node* button(int tag) { return scene()->getSourceMenu()->getChildByTag(tag); }
    Node* marker(int slot) { return scene()->getPerson(slot)->getChildByTag(ChangePhotoScene::kDeleteMarkerTag); }
    bool spotlightOn() { return scene()->getChildByTag(ChangePhotoScene::kSpotlightTag) != nullptr; }
    // Whether the camera button stands in view (it rests left of the screen).
    bool buttonsInView() { return button(ChangePhotoScene::kCameraButtonTag)->getPositionX() > 0; }

    // Gives the slot a saved photo, as the editor leaves it.
    void givePhoto(int slot) {
        writeFile(PhotoFiles::picturePath(PhotoFiles::kHeadPrefix, slot), solidPng(330, 330, {30, 200, 60, 255}));
        writeFile(PhotoFiles::picturePath(PhotoFiles::kMouthPrefix, slot), solidPng(90, 105, {30, 200, 60, 255}));
        data()->setHasPhoto(slot, true);
    }
    // Whether the character shows the empty face with its plus.
    bool showsEmptyFace(int slot) {
        Node* holder = scene()->getPerson(slot)->getArmature()->getBone("head")->getDisplayNode();
        auto* face = dynamic_cast<Sprite*>(holder->getChildren().front());
        SpriteFrame* empty = SpriteFrameCache::getInstance()->getSpriteFrameByName(ChangePhotoScene::kEmptyFace);
        return face && face->isFrameDisplayed(empty);
    }
    int played(const char* effect) {
        std::vector<std::string> effects = host().audio().effectsPlayed();
        return int(std::count(effects.begin(), effects.end(), effect));
    }
};

TEST_F(ChangePhotoSceneTest, BadgesAndTheTipShowOnlyWhileARewardIsUnpaid) {
    // A photo flag whose files have gone (cleared storage) shows the empty face.
    data()->setHasPhoto(4, true);
    ChangePhotoScene* photo = enter();
    ASSERT_NE(photo, nullptr);
    for (int slot = 0; slot < PhotoFiles::kSlotCount; ++slot) {
        ASSERT_NE(photo->getPerson(slot), nullptr) << slot;
        EXPECT_NE(photo->getBadge(slot), nullptr) << slot;
        EXPECT_TRUE(showsEmptyFace(slot)) << slot;
    }
    ASSERT_NE(photo->getBonusTip(), nullptr);
    const float from = photo->getBonusTip()->getPositionX();
    host().advance(1.3);
    EXPECT_LT(from, 0) << "the tip starts out of sight";
    EXPECT_NEAR(photo->getBonusTip()->getPositionX(), 384, 0.5) << "and settles in the middle";

    for (int slot = 0; slot < PhotoFiles::kSlotCount; ++slot)
        if (slot != 3) data()->setHasGotCoinByPhoto(slot, true);
    photo = enter();
    for (int slot = 0; slot < PhotoFiles::kSlotCount; ++slot)
        EXPECT_EQ(photo->getBadge(slot) != nullptr, slot == 3) << slot;
    EXPECT_NE(photo->getBonusTip(), nullptr);

    data()->setHasGotCoinByPhoto(3, true);
    photo = enter();
    for (int slot = 0; slot < PhotoFiles::kSlotCount; ++slot)
        EXPECT_EQ(photo->getBadge(slot), nullptr) << slot;
    EXPECT_EQ(photo->getBonusTip(), nullptr);
}

TEST_F(ChangePhotoSceneTest, TheTouchBoxSelectsAndTheButtonsSlideWithABusyHalfSecond) {
    ChangePhotoScene* photo = enter();
    ASSERT_NE(photo, nullptr);
    // 56 units to the side of the feet lies just outside the 110-wide box.
    tapPerson(4, {56, 10});
    EXPECT_EQ(photo->getSelectedPerson(), -1);
    EXPECT_FALSE(photo->getIsBusy()) << "a touch on empty ground with nothing chosen does nothing";

    tapPerson(4, {54, 10});
    EXPECT_EQ(photo->getSelectedPerson(), 4);
    EXPECT_EQ(data()->getReadyToChangePhoto(), 4);
    EXPECT_TRUE(spotlightOn());
    EXPECT_TRUE(photo->getIsBusy());
    tapPerson(2);  // ignored while the buttons slide
    host().advance(0.45);
    tapPerson(2);
    EXPECT_EQ(photo->getSelectedPerson(), 4) << "still busy 0.45 s after the slide began";
    host().advance(0.1);
    EXPECT_FALSE(photo->getIsBusy());
    const float bw = photo->getBackground()->getContentSize().width;
    EXPECT_NEAR(button(ChangePhotoScene::kCameraButtonTag)->getPositionX(), 0.3f * bw, 0.5f);
    EXPECT_NEAR(button(ChangePhotoScene::kAlbumButtonTag)->getPositionX(), 0.3f * bw, 0.5f);

    // Another character: the choice moves, the buttons stay, nothing is busy.
    tapPerson(2);
    EXPECT_EQ(photo->getSelectedPerson(), 2);
    EXPECT_EQ(data()->getReadyToChangePhoto(), 2);
    EXPECT_FALSE(photo->getIsBusy());
    EXPECT_TRUE(buttonsInView());

    // The 56-units-aside touch now lets the choice go and the buttons leave.
    tapPerson(2, {-56, 10});
    EXPECT_EQ(photo->getSelectedPerson(), -1);
    EXPECT_FALSE(spotlightOn());
    EXPECT_TRUE(photo->getIsBusy());
    tapNode(button(ChangePhotoScene::kCameraButtonTag));  // still in view, but busy
    host().advance(0.6);
    EXPECT_FALSE(photo->getIsBusy());
    EXPECT_NEAR(button(ChangePhotoScene::kCameraButtonTag)->getPositionX(), -0.3f * bw, 0.5f);
    EXPECT_NEAR(button(ChangePhotoScene::kAlbumButtonTag)->getPositionX(), -0.3f * bw, 0.5f);
    EXPECT_EQ(shownLayer<ChangePhotoScene>(), photo) << "the busy camera button opened nothing";
}

TEST_F(ChangePhotoSceneTest, TheSourceButtonsOpenTheTakingScreenForTheChosenSlot) {
    for (int tag : {ChangePhotoScene::kCameraButtonTag, ChangePhotoScene::kAlbumButtonTag}) {
        SCOPED_TRACE(tag);
        enter();
        tapPerson(5);
        host().advance(0.6);
        tapNode(button(tag));
        host().advance(0.02);
        TakingPictureScene* taking = shownLayer<TakingPictureScene>();
        ASSERT_NE(taking, nullptr);
        EXPECT_EQ(taking->getSourceType(), tag == ChangePhotoScene::kCameraButtonTag ? PhotoSourceCamera : PhotoSourceAlbum);
        EXPECT_EQ(data()->getReadyToChangePhoto(), 5);
    }
    EXPECT_EQ(bridge().callCount("startCamera"), 1u);
    EXPECT_EQ(bridge().callCount("getImageFromAlbum"), 1u);
}

TEST_F(ChangePhotoSceneTest, APhotoIsDeletedOnlyOnItsCross) {
    givePhoto(1);
    ChangePhotoScene* photo = enter();
    ASSERT_NE(photo, nullptr);
    EXPECT_FALSE(showsEmptyFace(1)) << "slot 1 wears its photo";

    // A slot without a photo has no cross to press.
    tapPerson(3);
    host().advance(0.6);
    EXPECT_EQ(marker(3), nullptr);
    tapPerson(3);
    host().advance(0.6);
    EXPECT_EQ(photo->getSelectedPerson(), -1);

    // Touching the chosen character away from its cross only lets it go.
    tapPerson(1);
    host().advance(0.6);
    ASSERT_NE(marker(1), nullptr);
    EXPECT_TRUE(marker(1)->isVisible());
    tapPerson(1, {0, 40});
    host().advance(0.6);
    EXPECT_EQ(photo->getSelectedPerson(), -1);
    EXPECT_TRUE(data()->getHasPhoto(1));
    EXPECT_FALSE(marker(1)->isVisible());

    // On the cross: the photo goes, the empty face comes, the cross hides.
    tapPerson(1);
    host().advance(0.6);
    EXPECT_TRUE(marker(1)->isVisible());
    tapNode(marker(1));
    EXPECT_EQ(photo->getSelectedPerson(), -1);
    EXPECT_FALSE(data()->getHasPhoto(1));
    EXPECT_TRUE(showsEmptyFace(1));
    EXPECT_FALSE(marker(1)->isVisible());
    EXPECT_TRUE(std::filesystem::exists(PhotoFiles::picturePath(PhotoFiles::kHeadPrefix, 1)))
        << "the files stay for the next photo to overwrite";

    // Without a photo the cross no longer shows.
    host().advance(0.6);
    tapPerson(1);
    host().advance(0.6);
    EXPECT_FALSE(marker(1)->isVisible());
}

// The shade of the spotlight leaves the delete cross bright where it stands,
// and only for a character that has a photo to delete.
TEST_F(ChangePhotoSceneTest, TheSpotlightLeavesTheDeleteCrossBright) {
    givePhoto(0);
    ChangePhotoScene* photo = enter();
    ASSERT_NE(photo, nullptr);
    auto cutOuts = [&] {
        auto* spotlight = dynamic_cast<ShadowLayer*>(photo->getChildByTag(ChangePhotoScene::kSpotlightTag));
        return spotlight ? spotlight->getClipper()->getStencil()->getChildren() : std::vector<Node*>{};
    };
    tapPerson(0);
    host().advance(0.6);
    ASSERT_NE(marker(0), nullptr);
    std::vector<Node*> shapes = cutOuts();
    ASSERT_EQ(shapes.size(), 2u) << "the light and the cross";
    const Vec2 cross = marker(0)->convertToWorldSpaceAR(Vec2::ZERO);
    EXPECT_NEAR(shapes[1]->getPositionX(), cross.x, 0.5f);
    EXPECT_NEAR(shapes[1]->getPositionY(), cross.y, 0.5f);
    const Vec2 drawnCorner = marker(0)->convertToWorldSpace(Vec2::ZERO);
    EXPECT_NEAR(shapes[1]->getContentSize().width * shapes[1]->getScaleX(), 2 * (cross.x - drawnCorner.x), 0.5f)
        << "the cut-out is as large as the cross is drawn";

    tapPerson(2);
    host().advance(0.6);
    EXPECT_EQ(photo->getSelectedPerson(), 2);
    EXPECT_EQ(cutOuts().size(), 1u) << "no photo, no cross, only the light";
}

// On a screen much narrower than the shop all six characters, the tip and
// the slid-in buttons stay in view, and a tap on a character still chooses it.
TEST_F(ChangePhotoSceneTest, ANarrowScreenKeepsEveryCharacterInView) {
    Director* director = Director::getInstance();
    const Size frame = director->getFrameSize();
    director->setFrameSize(frame.height * 500 / 1136, frame.height);
    const float left = director->getVisibleOrigin().x;
    const float right = left + director->getVisibleSize().width;
    ChangePhotoScene* photo = enter();
    ASSERT_NE(photo, nullptr);
    auto inView = [&](Node* node, const char* what) {
        const Vec2 low = node->convertToWorldSpace(Vec2::ZERO);
        const Vec2 high = node->convertToWorldSpace(Vec2(node->getContentSize().width, node->getContentSize().height));
        EXPECT_GE(std::min(low.x, high.x), left) << what;
        EXPECT_LE(std::max(low.x, high.x), right) << what;
    };
    for (int slot = 0; slot < PhotoFiles::kSlotCount; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const Vec2 feet = besideFeet(slot, {0, 0});
        EXPECT_GT(feet.x - 40, left);
        EXPECT_LT(feet.x + 40, right);
    }
    host().advance(1.3);
    inView(photo->getBonusTip(), "the tip");
    tapPerson(5, {0, 60});
    host().advance(0.6);
    EXPECT_EQ(photo->getSelectedPerson(), 5);
    inView(button(ChangePhotoScene::kCameraButtonTag), "the camera button");
    inView(button(ChangePhotoScene::kAlbumButtonTag), "the album button");
    director->setFrameSize(frame.width, frame.height);
}

TEST_F(ChangePhotoSceneTest, CloseLetsAChoiceGoFirstAndHelpOpensOnlyWithoutOne) {
    ChangePhotoScene* photo = enter();
    ASSERT_NE(photo, nullptr);
    tapPerson(0);
    host().advance(0.6);
    tapNode(photo->getHelpButton());
    host().advance(0.02);
    auto guides = [&] {
        int count = 0;
        for (Node* child : photo->getChildren()) count += dynamic_cast<TakePhotoGuideLayer*>(child) != nullptr;
        return count;
    };
    EXPECT_EQ(guides(), 0) << "help does nothing while a character is chosen";

    tapNode(photo->getCloseButton());
    EXPECT_EQ(photo->getSelectedPerson(), -1);
    EXPECT_EQ(shownLayer<ChangePhotoScene>(), photo) << "close only let the choice go";
    tapNode(photo->getCloseButton());  // within the busy half second
    host().advance(0.1);
    EXPECT_EQ(shownLayer<ChangePhotoScene>(), photo);

    host().advance(0.5);
    tapNode(photo->getHelpButton());
    host().advance(0.02);
    EXPECT_EQ(guides(), 1);
    EXPECT_TRUE(host().keyBack()) << "the back key closes the help panel";
    host().advance(0.6);
    EXPECT_EQ(guides(), 0);

    tapNode(photo->getCloseButton());
    host().advance(0.02);
    EXPECT_NE(shownLayer<MapScene>(), nullptr) << "the second close goes back to the map";
}

TEST_F(ChangePhotoSceneTest, AFreshRewardCountsUpOnceFromTwentyLess) {
    data()->giveCurCoins(20);
    const int coins = int(data()->getCurCoins());
    data()->setIsShowUpdateCoin(true);
    ChangePhotoScene* photo = enter();
    ASSERT_NE(photo, nullptr);
    EXPECT_FALSE(data()->getIsShowUpdateCoin());
    EXPECT_EQ(photo->getCoinLabel()->getString(), std::to_string(coins - 20));
    const float hidden = photo->getCoinPanel()->getPositionY();
    host().advance(1.2);
    EXPECT_LT(photo->getCoinPanel()->getPositionY(), hidden) << "the panel is coming down into view";
    EXPECT_EQ(photo->getCoinLabel()->getString(), std::to_string(coins - 20)) << "counting starts after 1.25 s";
    host().advance(1.1);
    EXPECT_EQ(photo->getCoinLabel()->getString(), std::to_string(coins));
    host().advance(1);
    EXPECT_EQ(played("coins.mp3"), 20) << "every coin lands";
    EXPECT_FLOAT_EQ(photo->getCoinPanel()->getPositionY(), hidden) << "and the panel went back up";

    photo = enter();
    EXPECT_EQ(photo->getCoinLabel()->getString(), std::to_string(coins));
    host().advance(3);
    EXPECT_EQ(played("coins.mp3"), 20) << "a second visit shows no animation";
}

} // namespace
