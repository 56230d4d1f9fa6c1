// Stencil clipping (plain, inverted, alpha threshold, nested) and drawing
// into pictures (the photo mask's blend factors, saving as PNG).
#include "RenderTestSupport.h"

#include "platform/ClippingNode.h"
#include "platform/LayerColor.h"
#include "platform/RenderTexture.h"
#include "platform/Sprite.h"
#include "platform/TextureCache.h"
#include "platform/render/PictureDecoder.h"

#include <GLES2/gl2.h>

#include <cmath>

using namespace engine;
using render_test::Rgba;

namespace {

// Draws small scenes and checks the resulting pixels, first for stencil clipping and then for
// drawing into a RenderTexture. The Clipping tests build a ClippingNode tree, pass it to draw and
// read single pixels with at, while litPixels counts the whole window so that a stray or missing
// pixel shows. The PictureTarget tests compose a masked photo between begin and end, then check it
// as raw bytes, as a saved PNG and as a sprite on screen. Rows of a picture count from the top,
// but window coordinates have y pointing up. The last test runs without GL and checks that saving
// fails cleanly.
class Clipping : public render_test::PictureTest {
protected:
    // A white window-sized layer clipped by a 100 x 100 square at (200, 200).
    ClippingNode* clippedWhite(bool inverted) {
        LayerColor* square = LayerColor::create(Color4B(255, 255, 255, 255), 100, 100);
        square->setPosition(Vec2(200, 200));
        ClippingNode* clip = ClippingNode::create(square);
        clip->setInverted(inverted);
        clip->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
        return clip;
    }
};

TEST_F(Clipping, ShowsContentOnlyInsideTheStencilOrOutsideWhenInverted) {
    draw(clippedWhite(false));
    EXPECT_RGB_NEAR(at(250, 250), 255, 255, 255, 0);
    EXPECT_RGB_NEAR(at(150, 250), 0, 0, 0, 0);
    EXPECT_RGB_NEAR(at(250, 350), 0, 0, 0, 0);
    // The exact count catches edges that are off by one, which the three probes would miss: only
    // the 10000 pixels of the square may be lit.
    EXPECT_EQ(litPixels(0, 0, 768, 1136), 100 * 100);

    draw(clippedWhite(true));
    EXPECT_RGB_NEAR(at(250, 250), 0, 0, 0, 0);
    EXPECT_RGB_NEAR(at(150, 250), 255, 255, 255, 0);
    EXPECT_EQ(litPixels(0, 0, 768, 1136), 768 * 1136 - 100 * 100);
}

TEST_F(Clipping, AlphaThresholdCutsWhereTheStencilPictureIsOpaqueEnough) {
    // Dimming with cut-outs: a 60 x 60 picture whose left half is fully
    // transparent-ish (alpha 10) and right half opaque.
    _scratch.write("cut.png", render_test::makePng(60, 60, [](int x, int) {
                       // Columns 0..29 get alpha 10, which is 10 / 255 = 0.039 as a fraction; the
                       // thresholds below are chosen around that value.
                       return x < 30 ? Rgba{255, 255, 255, 10} : Rgba{255, 255, 255, 255};
                   }));
    struct Case {
        float threshold;
        bool leftHalfCut, rightHalfCut;
    };
    // At 0.05 the left half (0.039) falls below the threshold and only the opaque half cuts. At
    // 0.01 both halves pass. At 1.0 the faint half cuts too, so 1.0 means no alpha test: whatever
    // the stencil draws counts.
    const Case cases[] = {{0.05f, false, true}, {0.01f, true, true}, {1.0f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        Node* stencil = Node::create();
        Sprite* hole = Sprite::create("cut.png");
        hole->setPosition(Vec2(300, 300));  // covers 270..330
        stencil->addChild(hole);
        ClippingNode* clip = ClippingNode::create(stencil);
        // Inverted, so the stencil pixels that pass the threshold become holes in the blue layer;
        // a cut half therefore reads blue 0.
        clip->setInverted(true);
        clip->setAlphaThreshold(c.threshold);
        clip->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
        draw(clip);
        // The picture is centred on 300, so x = 285 probes its left half (270..300) and x = 315
        // its right half (300..330).
        EXPECT_EQ(at(285, 300).b, c.leftHalfCut ? 0 : 255);
        EXPECT_EQ(at(315, 300).b, c.rightHalfCut ? 0 : 255);
        EXPECT_EQ(at(100, 100).b, 255);
    }
}

TEST_F(Clipping, NestedClipsIntersectAndSiblingsAreUnclipped) {
    LayerColor* outerStencil = LayerColor::create(Color4B(255, 255, 255, 255), 200, 200);
    outerStencil->setPosition(Vec2(100, 100));  // 100..300
    ClippingNode* outer = ClippingNode::create(outerStencil);
    LayerColor* innerStencil = LayerColor::create(Color4B(255, 255, 255, 255), 200, 200);
    innerStencil->setPosition(Vec2(200, 200));  // 200..400
    ClippingNode* inner = ClippingNode::create(innerStencil);
    inner->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    outer->addChild(inner);
    Node* root = Node::create();
    root->addChild(outer);
    LayerColor* after = LayerColor::create(Color4B(0, 255, 0, 255), 50, 50);
    after->setPosition(Vec2(500, 500));
    // Added after the clipped branch so that it is drawn later: stencil state left on by the
    // nested clips would hide or cut this square.
    root->addChild(after);
    draw(root);
    EXPECT_RGB_NEAR(at(250, 250), 255, 0, 0, 0);  // inside both
    EXPECT_RGB_NEAR(at(150, 150), 0, 0, 0, 0);    // inside the outer only
    EXPECT_RGB_NEAR(at(350, 350), 0, 0, 0, 0);    // inside the inner only
    EXPECT_RGB_NEAR(at(520, 520), 0, 255, 0, 0);  // drawn after: not clipped
    // The stencils overlap in 200..300 on both axes, giving 10000 pixels, and the sibling adds
    // 2500.
    EXPECT_EQ(litPixels(0, 0, 768, 1136), 100 * 100 + 50 * 50);
}

// The stencil lies in the clipping node's space, so moving the node by 100 shifts the window from
// x 200..300 to 300..400. The content is window-sized and still covers x = 250, so the dark pixel
// there comes from the moved stencil and not from missing content.
TEST_F(Clipping, ClippedContentMovesWithTheClippingNode) {
    ClippingNode* clip = clippedWhite(false);
    clip->setPosition(Vec2(100, 0));
    draw(clip);
    EXPECT_RGB_NEAR(at(250, 250), 0, 0, 0, 0);
    EXPECT_RGB_NEAR(at(350, 250), 255, 255, 255, 0);
}

// Fixture for pictures drawn off screen: it writes the two source files, composes them into a 60 x
// 60 target and reads single pixels out of the bytes.
class PictureTarget : public render_test::PictureTest {
protected:
    // A round mask (opaque disc of radius 20 in a 60 x 60 picture) and a
    // photo whose top half is red and bottom half green.
    void writeMaskAndPhoto() {
        _scratch.write("mask.png", render_test::makePng(60, 60, [](int x, int y) {
                           // Measured from pixel centres, so the disc is symmetric about (30, 30).
                           // In column 30, row 10 is 19.5 away and inside, row 9 is 20.5 away and
                           // outside.
                           float dx = x + 0.5f - 30, dy = y + 0.5f - 30;
                           return std::sqrt(dx * dx + dy * dy) < 20 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
                       }));
        _scratch.write("photo.png", render_test::makePng(60, 60, [](int, int y) {
                           return y < 30 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
                       }));
    }
    RenderTexture* renderMasked() {
        writeMaskAndPhoto();
        RenderTexture* target = RenderTexture::create(60, 60);
        Sprite* mask = Sprite::create("mask.png");
        mask->setPosition(Vec2(30, 30));
        // Without blending the mask replaces what the target holds, so its alpha, 255 or 0, lands
        // there unchanged for the photo to use.
        mask->setBlendFunc(BlendFunc::DISABLE);
        Sprite* photo = Sprite::create("photo.png");
        photo->setPosition(Vec2(30, 30));
        // The result is the photo times the alpha already in the target, plus nothing of the old
        // colour. Over the disc the factor is 1 and the photo stays; outside it is 0 and both
        // colour and alpha vanish.
        photo->setBlendFunc({blend::DST_ALPHA, blend::ZERO});
        target->begin();
        // The mask has to go first, because the photo's blend factor reads the alpha it leaves
        // behind.
        target->render(mask);
        target->render(photo);
        target->end();
        return target;
    }
    // Expects tightly packed RGBA rows, top row first, and a position inside the picture. With
    // width 60, (30, 20) starts at byte (20 * 60 + 30) * 4 = 4920.
    static Rgba pixel(const std::vector<uint8_t>& rgba, int width, int x, int yFromTop) {
        const uint8_t* p = &rgba[(size_t(yFromTop) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(PictureTarget, MaskBlendKeepsThePhotoOnlyWhereTheMaskHasAlpha) {
    RenderTexture* target = renderMasked();
    ASSERT_TRUE(target->hasPixels());
    std::vector<uint8_t> pixels = target->readPixels();
    ASSERT_EQ(pixels.size(), 60u * 60u * 4u);
    // The first two points lie about 10 pixels above and below the middle, well inside the disc;
    // (2, 2) is about 39 from the centre, well outside.
    Rgba top = pixel(pixels, 60, 30, 20), bottom = pixel(pixels, 60, 30, 40), corner = pixel(pixels, 60, 2, 2);
    EXPECT_RGB_NEAR(top, 255, 0, 0, 2);
    EXPECT_EQ(top.a, 255);
    EXPECT_RGB_NEAR(bottom, 0, 255, 0, 2);
    EXPECT_EQ(corner.a, 0);  // outside the disc nothing is kept
}

TEST_F(PictureTarget, SavedPictureIsUprightAndTheSpriteOfItShowsUprightToo) {
    RenderTexture* target = renderMasked();
    ASSERT_TRUE(target->saveToFile("newHead1.png"));
    std::string path = FileUtils::getInstance()->getWritablePath() + "newHead1.png";
    auto bytes = FileUtils::getInstance()->getDataFromFile(path);
    ASSERT_TRUE(bytes);
    DecodedPicture picture;
    std::string error;
    ASSERT_TRUE(PictureDecoder::decode(path, *bytes, picture, error)) << error;
    // The row length 60 is passed to pixel below, so a different width would read the wrong
    // places.
    ASSERT_EQ(picture.width, 60);
    EXPECT_RGB_NEAR(pixel(picture.rgba, 60, 30, 20), 255, 0, 0, 2);  // red on top, as drawn
    EXPECT_RGB_NEAR(pixel(picture.rgba, 60, 30, 40), 0, 255, 0, 2);

    // The node's own sprite is flipped for showing; a plain sprite of the
    // texture is upside down, as GL pictures are.
    target->setPosition(Vec2(100, 100));
    // Both pictures cover y 100..160, so the same heights 140 and 120 probe their upper and lower
    // halves; the plain sprite must show the colours swapped.
    Sprite* plain = Sprite::createWithTexture(target->getTexture());
    plain->setPosition(Vec2(330, 130));
    Node* root = Node::create();
    root->addChild(target);
    root->addChild(plain);
    draw(root);
    EXPECT_RGB_NEAR(at(130, 140), 255, 0, 0, 2);
    EXPECT_RGB_NEAR(at(130, 120), 0, 255, 0, 2);
    EXPECT_RGB_NEAR(at(330, 140), 0, 255, 0, 2);
    EXPECT_RGB_NEAR(at(330, 120), 255, 0, 0, 2);
}

TEST_F(PictureTarget, ClearFillsAndTheTextureOutlivesTheNode) {
    draw(Node::create());
    RefPtr<Texture2D> texture;
    // GL gives no negative framebuffer name, so starting at -1 keeps a query that wrote nothing
    // from passing as equal.
    GLint before = 0, after = -1, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    {
        RefPtr<RenderTexture> target = RenderTexture::create(10, 10);
        // Filled before begin; the pass with an empty node that follows must keep the blue, which
        // the last check finds on screen.
        target->clear(0, 0, 1, 1);
        target->begin();
        target->render(Node::create());
        target->end();
        // Held by a reference declared outside this block, so the texture stays usable after the
        // block drops its hold on the target.
        texture = target->getTexture();
    }
    // Drawing into a picture between frames gives the frame's state back.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(after, before);
    // A viewport left over from the picture would be 10 wide.
    EXPECT_EQ(viewport[2], kWidth);
    Sprite* sprite = Sprite::createWithTexture(texture.get());
    sprite->setPosition(Vec2(50, 50));
    draw(sprite);
    EXPECT_RGB_NEAR(at(50, 50), 0, 0, 255, 0);
}

// Without GL the target is still a node with a texture of the right size, so layout code can go on
// using it. Drawing into it must do no harm, and saving must return false, name the file in the
// log and leave no file behind.
TEST(PictureTargetWithoutGl, KeepsItsSizeAndRefusesToSave) {
    HeadlessHost host;
    Log::clear();
    RenderTexture* target = RenderTexture::create(32, 16);
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->hasPixels());
    EXPECT_EQ(target->getTexture()->getContentSize(), Size(32, 16));
    target->begin();
    target->render(Node::create());
    target->end();
    EXPECT_FALSE(target->saveToFile("x.png"));
    EXPECT_TRUE(Log::contains("x.png"));
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(FileUtils::getInstance()->getWritablePath() + "x.png"));
}

} // namespace
