// The editor's fitting, moving and zooming, and the chin piece's life.
#include "PhotoFixture.h"

#include "platform/Director.h"
#include "platform/Menu.h"
#include "platform/Sprite.h"

#include <cmath>

using namespace engine;
using namespace photo_test;

namespace {

using HeadPhotoLayerTest = PhotoTest;

// Each case works out its expected scale as the smaller of the two window-to-picture ratios, so
// the whole picture shows. For 300 x 600 that is min(2.56, 1.893) = 1.893, which makes it 568 x
// 1136. Landscape pictures are turned by 90 degrees first, so their width is measured against the
// window's height: 800 x 400 gives min(1.42, 1.92) = 1.42.
TEST_F(HeadPhotoLayerTest, FitsThePictureToTheWindow) {
    struct Case {
        const char* name;
        int width, height;
        bool backCamera;
        bool mirrored;
        float rotation;
        float scale;
    };
    // The window is 768 x 1136.
    const std::vector<Case> cases = {
        {"album portrait", 300, 600, true, false, 0, std::min(768.f / 300, 1136.f / 600)},
        {"front camera portrait", 300, 600, false, true, 0, std::min(768.f / 300, 1136.f / 600)},
        {"landscape, turned", 800, 400, true, false, 90, std::min(1136.f / 800, 768.f / 400)},
        {"front camera landscape", 1600, 1200, false, true, 90, std::min(1136.f / 1600, 768.f / 1200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every pass overwrites the same file, so the picture must be written before the editor
        // for that case is made.
        putHostPicture(c.width, c.height);
        HeadPhotoLayer* layer = openEditor(c.backCamera);
        ASSERT_NE(layer, nullptr);
        Sprite* photo = layer->getPhoto();
        EXPECT_EQ(photo->isFlipX(), c.mirrored);
        EXPECT_EQ(photo->isFlipY(), c.mirrored);
        EXPECT_FLOAT_EQ(photo->getRotation(), c.rotation);
        EXPECT_FLOAT_EQ(photo->getScale(), c.scale);
        EXPECT_FLOAT_EQ(layer->getPhotoScale(), c.scale);
        EXPECT_EQ(photo->getPosition(), Vec2(384, 568));
        EXPECT_EQ(photo->getLocalZOrder(), 3);
        EXPECT_EQ(layer->getMask()->getLocalZOrder(), 2);
    }
}

// On a window narrower than the editor's frame, OK and Retake come closer
// in and stay whole on screen.
TEST_F(HeadPhotoLayerTest, OkAndRetakeStayWholeOnANarrowWindow) {
    Director* director = Director::getInstance();
    const Size frame = director->getFrameSize();
    // Keeps the height and narrows the width to a 500 : 1136 shape; a frame 1136 high becomes 500
    // wide.
    director->setFrameSize(frame.height * 500 / 1136, frame.height);
    putHostPicture(300, 600);
    HeadPhotoLayer* layer = openEditor(true);
    ASSERT_NE(layer, nullptr);
    // The edges are taken from the visible area rather than from 0, so the check also holds when
    // the origin is shifted.
    const float left = director->getVisibleOrigin().x;
    const float right = left + director->getVisibleSize().width;
    // Counted so that the test cannot pass by finding no buttons at all.
    int buttons = 0;
    for (Node* child : layer->getChildren())
        if (auto* menu = dynamic_cast<Menu*>(child))
            for (Node* item : menu->getChildren()) {
                ++buttons;
                // The item's two lower corners are converted to world space, so scaling and
                // offsets of its parents are included. Only x matters here.
                const Vec2 low = item->convertToWorldSpace(Vec2::ZERO);
                const Vec2 high = item->convertToWorldSpace(Vec2(item->getContentSize().width, 0));
                EXPECT_GE(low.x, left);
                EXPECT_LE(high.x, right);
            }
    EXPECT_EQ(buttons, 2);
    director->setFrameSize(frame.width, frame.height);
}

// Expected scales come from the ratio of finger distances between two moves. moveFingers() numbers
// the fingers by their index, so the ids given to touchBegan() have to be 0 and 1 in the same
// order.
TEST_F(HeadPhotoLayerTest, PinchZoomsFromItsSecondMoveWithinTheCaps) {
    putHostPicture(300, 600);
    HeadPhotoLayer* layer = openEditor();
    ASSERT_NE(layer, nullptr);
    const float start = layer->getPhotoScale();

    // The fingers land in separate events, 100 apart.
    host().touchBegan(334, 568, 0);
    host().touchBegan(434, 568, 1);
    moveFingers({{284, 568}, {484, 568}});
    EXPECT_FLOAT_EQ(layer->getPhotoScale(), start) << "the first two-finger move only measures";
    // The distance goes from the measured 200 to 300, a ratio of 1.5. The scale rises from 1.893
    // to 2.84, and the drag limit follows it to about 767 x 1534.
    moveFingers({{234, 568}, {534, 568}});
    EXPECT_FLOAT_EQ(layer->getPhotoScale(), start * 1.5f);
    EXPECT_FLOAT_EQ(layer->getDragLimit().width, 0.9f * 300 * start * 1.5f);
    EXPECT_FLOAT_EQ(layer->getDragLimit().height, 0.9f * 600 * start * 1.5f);

    // Both fingers on one point: no ratio, no change, nothing undefined.
    moveFingers({{384, 568}, {384, 568}});
    // The first of these moves closes the distance from 300 to 0, the second goes from 0 to 0. A
    // plain ratio would give 0 and then 0/0, yet the scale has to stay where it was.
    moveFingers({{384, 568}, {384, 568}});
    EXPECT_FLOAT_EQ(layer->getPhotoScale(), start * 1.5f);
    // Coming from a distance of 0, a plain division by the last distance would be infinite. Only
    // finiteness is checked, not a particular scale.
    moveFingers({{383, 568}, {385, 568}});
    EXPECT_TRUE(std::isfinite(layer->getPhotoScale()));

    // Opposite corners are about 1371 apart, some 686 times the 2 of the move before, so the upper
    // cap must take hold.
    moveFingers({{0, 0}, {768, 1136}});
    EXPECT_FLOAT_EQ(layer->getPhotoScale(), HeadPhotoLayer::kMaxScale);
    // Now the distance shrinks from about 1371 to 0.5, far below what the lower cap allows.
    moveFingers({{384, 568}, {384.5f, 568}});
    EXPECT_FLOAT_EQ(layer->getPhotoScale(), HeadPhotoLayer::kMinScale);
    EXPECT_FLOAT_EQ(layer->getPhoto()->getScale(), HeadPhotoLayer::kMinScale);
    host().touchEnded(384, 568, 0);
    host().touchEnded(384.5f, 568, 1);
}

TEST_F(HeadPhotoLayerTest, OneFingerDragsWithinTheLimitAndSkipsJumps) {
    putHostPicture(300, 600);
    HeadPhotoLayer* layer = openEditor();
    ASSERT_NE(layer, nullptr);
    // Zoomed right out, the limit is 0.9 x 300 x 0.1 = 27 across.
    host().touchBegan(284, 568, 0);
    // The fingers start 200 apart, the next move measures that, and the one after brings them to
    // 2. The ratio of 0.01 would take the scale to about 0.019, so it stops at the minimum.
    host().touchBegan(484, 568, 1);
    moveFingers({{284, 568}, {484, 568}});
    moveFingers({{383, 568}, {385, 568}});
    host().touchEnded(383, 568, 0);
    host().touchEnded(385, 568, 1);
    // Fatal on failure, because the limits of 27 and 54 below hold only at this scale.
    ASSERT_FLOAT_EQ(layer->getPhotoScale(), HeadPhotoLayer::kMinScale);
    const Vec2 start = layer->getPhoto()->getPosition();

    host().touchBegan(100, 100);
    host().touchMoved(100, 100);  // records the point only
    // Five steps of 10 ask for 50 in all, so the photo must stop at 27 partway through.
    for (int i = 1; i <= 5; ++i) host().touchMoved(100 + 10.f * i, 100);
    EXPECT_FLOAT_EQ(layer->getPhoto()->getPositionX() - start.x, 27);
    EXPECT_FLOAT_EQ(layer->getDragOffset().x, 27);
    host().touchMoved(150, 250);  // 150 away: a glitch, ignored
    EXPECT_FLOAT_EQ(layer->getPhoto()->getPositionY(), start.y);
    // Measured from the last accepted point at y = 100, this is 20 down. Had the ignored point at
    // 250 been kept, the step would be 170.
    host().touchMoved(150, 80);
    EXPECT_FLOAT_EQ(layer->getPhoto()->getPositionY() - start.y, -20);
    // Another 60 down would make 80 in all, so the limit of 54 applies. A step of 60 still counts
    // as a drag, unlike the 150 above.
    host().touchMoved(150, 20);
    EXPECT_FLOAT_EQ(layer->getDragOffset().y, -54) << "0.9 x 600 x 0.1 down";
    host().touchEnded(150, 20);
}

// Follows the mouth sprite through waiting, a cancelled touch and a finished touch. Only the
// finished touch brings it back, with a new texture.
TEST_F(HeadPhotoLayerTest, TheChinPieceHidesWhileTouchedAndChewsAfter) {
    putHostPicture(300, 600);
    HeadPhotoLayer* layer = openEditor();
    ASSERT_NE(layer, nullptr);
    Sprite* mouth = layer->getMouth();
    EXPECT_EQ(mouth->getContentSize(), Size(90, 105));
    EXPECT_TRUE(mouth->isFlipY());
    EXPECT_EQ(mouth->getActionByTag(HeadPhotoLayer::kChewActionTag), nullptr);
    host().advance(3.1);
    EXPECT_NE(mouth->getActionByTag(HeadPhotoLayer::kChewActionTag), nullptr) << "first refresh after 3 s";

    host().touchBegan(384, 900);
    EXPECT_FALSE(mouth->isVisible());
    EXPECT_FALSE(layer->getChildByTag(HeadPhotoLayer::kMouthOverlayTag)->isVisible());
    host().touchCancelled(384, 900);
    // A whole second passes to show that no timer brings the piece back after the cancel.
    host().advance(1);
    EXPECT_FALSE(mouth->isVisible()) << "a cancelled touch changes nothing";

    // Moving re-cuts nothing; the end of the touch does, into a new picture.
    const Texture2D* before = mouth->getTexture();
    // This touch begins with the piece still hidden, so its return below is due to touchEnded()
    // alone.
    host().touchBegan(384, 900);
    host().touchMoved(390, 905);
    host().touchMoved(396, 910);
    EXPECT_EQ(mouth->getTexture(), before);
    host().touchEnded(396, 910);
    EXPECT_NE(mouth->getTexture(), before);
    EXPECT_EQ(mouth->getContentSize(), Size(90, 105)) << "it keeps its rectangle";
    EXPECT_TRUE(mouth->isVisible());
    EXPECT_TRUE(layer->getChildByTag(HeadPhotoLayer::kMouthOverlayTag)->isVisible());
    EXPECT_FALSE(layer->getIsTouching());
    // Read before any time passes, so the drop is measured from the height at the end of the
    // touch.
    const float home = mouth->getPositionY();
    host().advance(0.2);
    EXPECT_NEAR(mouth->getPositionY(), home - 33, 0.5) << "chewing: down 33 in 0.2 s";
}

// Without drawing nothing can be written: the slot is neither marked nor paid.
TEST_F(HeadPhotoLayerTest, AFailedSaveNeitherMarksNorPays) {
    DataManager* data = DataManager::getInstance();
    const unsigned coins = data->getCurCoins();
    // Picks slot 3, the one whose photo and coin marks are checked below.
    data->setReadyToChangePhoto(3);
    putHostPicture(400, 600);
    HeadPhotoLayer* layer = openEditor();
    ASSERT_NE(layer, nullptr);
    // This fixture leaves wantsPictures() at false, so the host runs without pictures and the save
    // has to fail.
    layer->savePhoto();
    EXPECT_FALSE(data->getHasPhoto(3));
    EXPECT_FALSE(data->getHasGotCoinByPhoto(3));
    EXPECT_EQ(data->getCurCoins(), coins);
    // SetUp() emptied the list of shown boxes, so this one comes from the failed save.
    EXPECT_EQ(MessageBox::shown().size(), 1u);
    // Time for the way back; onPhotoScene() also accepts a scene that a fade is still bringing in.
    host().advance(1.1);
    EXPECT_TRUE(onPhotoScene());
}

} // namespace
