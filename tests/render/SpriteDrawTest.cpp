// Sprites, layers, tint, opacity, blending and batching, checked on the
// pixels of a real GL frame.
#include "RenderTestSupport.h"

#include "platform/LayerColor.h"
#include "platform/ProgressTimer.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"
#include "platform/render/PictureDecoder.h"
#include "platform/render/Renderer.h"

using namespace engine;
using render_test::Rgba;

namespace {

// Each test builds a small node tree, draws it through the base fixture and checks chosen pixels
// of the frame read back. Points are chosen well inside or just outside an edge, so a wrong size,
// place or order changes a checked colour.
class SpriteDraw : public render_test::PictureTest {
protected:
    // Works because SetUp puts the scratch folder first among the resource roots, so the bare file
    // name finds the picture just written. A repeated name overwrites the earlier file, so callers
    // in a loop number their names.
    Sprite* spriteOf(const std::string& name, Rgba colour, int w = 40, int h = 40) {
        _scratch.write(name, render_test::solidPng(w, h, colour));
        return Sprite::create(name);
    }
};

TEST_F(SpriteDraw, ColourOpacityAndTintReachThePixels) {
    struct Case {
        const char* what;
        Rgba picture;
        Color3B tint;
        uint8_t opacity;
        Rgba expected;
    };
    // Each expected channel is picture x tint x opacity x picture alpha over black, with every
    // factor taken as a part of 255: 200 under a green tint gives 200 x 0 = 0 in red and 200 x 1 =
    // 200 in green. The last row checks that a tint cannot bring colour back into a picture whose
    // alpha is 0. The alpha in expected is not compared.
    const Case cases[] = {
        {"plain red", {255, 0, 0, 255}, Color3B::WHITE, 255, {255, 0, 0, 255}},
        {"red at half opacity over black", {255, 0, 0, 255}, Color3B::WHITE, 128, {128, 0, 0, 255}},
        {"white greyed like a pressed button", {255, 255, 255, 255}, Color3B::GRAY, 255, {166, 166, 166, 255}},
        {"tinted green on a grey picture", {200, 200, 200, 255}, Color3B(0, 255, 0), 255, {0, 200, 0, 255}},
        {"half-transparent picture", {0, 0, 255, 128}, Color3B::WHITE, 255, {0, 0, 128, 255}},
        {"transparent picture at any tint", {255, 255, 255, 0}, Color3B(255, 0, 0), 255, {0, 0, 0, 255}},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* sprite = spriteOf("case" + std::to_string(i++) + ".png", c.picture);
        sprite->setPosition(Vec2(300, 400));
        sprite->setColor(c.tint);
        sprite->setOpacity(c.opacity);
        draw(sprite);
        EXPECT_RGB_NEAR(at(300, 400), c.expected.r, c.expected.g, c.expected.b, 2);
        // The sprite is centred on y 400 and ends at y 420. Tolerance 0, because untouched
        // background must be exactly black.
        EXPECT_RGB_NEAR(at(300, 440), 0, 0, 0, 0);  // outside the 40 x 40 box
    }
}

TEST_F(SpriteDraw, PlacementFollowsAnchorScaleRotationAndFlip) {
    // Left half red, right half blue.
    _scratch.write("halves.png", render_test::makePng(40, 20, [](int x, int) {
                       return x < 20 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
                   }));
    // The four sprites share one scene but stand far enough apart that no box overlaps another, so
    // each checked pixel belongs to one sprite at most.
    Node* root = Node::create();
    Sprite* plain = Sprite::create("halves.png");
    plain->setAnchorPoint(Vec2::ZERO);
    plain->setPosition(Vec2(100, 100));
    root->addChild(plain);
    Sprite* flipped = Sprite::create("halves.png");
    flipped->setFlipX(true);
    flipped->setPosition(Vec2(300, 100));
    root->addChild(flipped);
    Sprite* scaled = Sprite::create("halves.png");
    scaled->setScale(2);
    scaled->setPosition(Vec2(500, 100));
    root->addChild(scaled);
    Sprite* turned = Sprite::create("halves.png");
    turned->setRotation(90);  // clockwise: the left (red) half ends on top
    turned->setPosition(Vec2(300, 300));
    root->addChild(turned);
    draw(root);

    // With its anchor at the lower-left corner the plain sprite covers x 100 to 140 and changes
    // colour at 120. The pixel at 99 catches a box that starts one pixel early.
    EXPECT_RGB_NEAR(at(105, 110), 255, 0, 0, 2);
    EXPECT_RGB_NEAR(at(135, 110), 0, 0, 255, 2);
    EXPECT_RGB_NEAR(at(99, 110), 0, 0, 0, 0);
    // Centred on 300, the flipped sprite covers x 280 to 320, and mirroring puts blue on the left.
    EXPECT_RGB_NEAR(at(285, 100), 0, 0, 255, 2);
    EXPECT_RGB_NEAR(at(315, 100), 255, 0, 0, 2);
    // Unscaled, this sprite would reach only from 480 to 520, so both 465 and 535 would be black.
    EXPECT_RGB_NEAR(at(465, 100), 255, 0, 0, 2);  // 80 wide now
    EXPECT_RGB_NEAR(at(535, 100), 0, 0, 255, 2);
    // After the quarter turn the sprite is 20 wide and 40 high, covering y 280 to 320, with the
    // join at 300.
    EXPECT_RGB_NEAR(at(300, 315), 255, 0, 0, 2);
    EXPECT_RGB_NEAR(at(300, 285), 0, 0, 255, 2);
}

TEST_F(SpriteDraw, FramesStoredTurnedAQuarterClockwiseDrawUpright) {
    // A 20 x 10 picture, left half red and right half blue, stored turned a
    // quarter clockwise: 10 wide and 20 high, red on top.
    _scratch.write("turned.png", render_test::makePng(10, 20, [](int, int y) {
                       return y < 10 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
                   }));
    Texture2D* texture = TextureCache::getInstance()->addImage("turned.png");
    ASSERT_NE(texture, nullptr);
    // The rectangle gives the frame's upright size, 20 x 10, although it takes up 10 x 20 in the
    // texture; the true flag marks it as stored turned.
    Sprite* sprite = Sprite::createWithSpriteFrame(
        SpriteFrame::create(texture, Rect(0, 0, 20, 10), true, Vec2::ZERO, Size(20, 10)));
    sprite->setPosition(Vec2(100, 100));
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    draw(sprite);
    EXPECT_RGB_NEAR(at(94, 100), 255, 0, 0, 2);
    EXPECT_RGB_NEAR(at(106, 100), 0, 0, 255, 2);
    // The upright box covers x 90 to 110 and y 95 to 105. The exact count shows that no edge pixel
    // is lost or added when the frame is turned back.
    EXPECT_EQ(litPixels(80, 80, 120, 120), 20 * 10);
}

TEST_F(SpriteDraw, MissingFramesShowALoudPlaceholder) {
    // A missing frame must still give a usable sprite: the next line uses the result without a
    // null check.
    Sprite* missing = Sprite::createWithSpriteFrameName("no_such_picture.png");
    missing->setPosition(Vec2(200, 200));
    draw(missing);
    EXPECT_RGB_NEAR(at(200, 200), 255, 0, 255, 1);
    // A point 33 away on both axes shows that the placeholder is a large block and not a small
    // mark.
    EXPECT_RGB_NEAR(at(200 + 33, 200 - 33), 255, 0, 255, 1);
    EXPECT_TRUE(Log::contains("no_such_picture.png"));
}

TEST_F(SpriteDraw, LayersAndCascadedOpacity) {
    LayerColor* layer = LayerColor::create(Color4B(0, 255, 0, 255), 100, 100);
    layer->setPosition(Vec2(50, 50));
    // Without cascading, the layer's opacity would not reach the child, and the centre would be
    // plain white.
    layer->setCascadeOpacityEnabled(true);
    Sprite* child = spriteOf("white.png", {255, 255, 255, 255});
    child->setPosition(Vec2(50, 50));
    layer->addChild(child);
    layer->setOpacity(128);
    draw(layer);
    // Green at half over black, with the white child at half over that.
    EXPECT_RGB_NEAR(at(60, 60), 0, 128, 0, 2);
    // The child's position counts from the layer's corner, so it is centred on (100, 100) and
    // covers 80 to 120, which leaves (60, 60) to the layer alone. Here white at half adds 128 to
    // half of (0, 128, 0): green is 128 + 64 = 192.
    EXPECT_RGB_NEAR(at(100, 100), 128, 192, 128, 3);
}

TEST_F(SpriteDraw, BlendFactorsOfTheNodeAreUsed) {
    struct Case {
        const char* what;
        BlendFunc blend;
        Rgba expected;
    };
    // A half-transparent red sprite over a grey layer (128, 128, 128).
    const Case cases[] = {
        {"normal", BlendFunc::ALPHA_PREMULTIPLIED, {192, 64, 64, 255}},
        {"straight-alpha factors give the same picture", BlendFunc::ALPHA_NON_PREMULTIPLIED, {192, 64, 64, 255}},
        {"additive", {blend::ONE, blend::ONE}, {255, 128, 128, 255}},
        {"copy (one, zero)", BlendFunc::DISABLE, {128, 0, 0, 255}},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* root = Node::create();
        // Added first so that it lies under the sprite; its 200 x 200 area includes the checked
        // point.
        root->addChild(LayerColor::create(Color4B(128, 128, 128, 255), 200, 200));
        Sprite* sprite = spriteOf("blend" + std::to_string(i++) + ".png", {255, 0, 0, 128});
        sprite->setPosition(Vec2(100, 100));
        sprite->setBlendFunc(c.blend);
        root->addChild(sprite);
        draw(root);
        EXPECT_RGB_NEAR(at(100, 100), c.expected.r, c.expected.g, c.expected.b, 3);
    }
}

TEST_F(SpriteDraw, OneDrawCallPerRunOfTextureAndBlend) {
    _scratch.write("a.png", render_test::solidPng(8, 8, {255, 0, 0, 255}));
    _scratch.write("b.png", render_test::solidPng(8, 8, {0, 255, 0, 255}));
    struct Case {
        const char* what;
        std::function<void(Node*)> build;
        unsigned drawCalls;
    };
    // Draw order is kept, so a run ends wherever texture or blend changes: six alternating sprites
    // make six runs, and four plain, one additive and one plain make three. In the last case the
    // hidden b.png must not split the two a.png sprites around it.
    const Case cases[] = {
        {"81 sprites of one texture", [](Node* root) {
             for (int i = 0; i < 81; ++i) {
                 Sprite* s = Sprite::create("a.png");
                 s->setPosition(Vec2(float(10 + (i % 9) * 20), float(10 + (i / 9) * 20)));
                 root->addChild(s);
             }
         }, 1},
        {"textures alternating", [](Node* root) {
             for (int i = 0; i < 6; ++i) root->addChild(Sprite::create(i % 2 ? "b.png" : "a.png"));
         }, 6},
        {"a blend change splits the run", [](Node* root) {
             for (int i = 0; i < 4; ++i) root->addChild(Sprite::create("a.png"));
             Sprite* glow = Sprite::create("a.png");
             glow->setBlendFunc(BlendFunc::ADDITIVE);
             root->addChild(glow);
             root->addChild(Sprite::create("a.png"));
         }, 3},
        {"hidden subtrees draw nothing", [](Node* root) {
             Node* hidden = Node::create();
             hidden->setVisible(false);
             hidden->addChild(Sprite::create("b.png"));
             root->addChild(Sprite::create("a.png"));
             root->addChild(hidden);
             root->addChild(Sprite::create("a.png"));
         }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* root = Node::create();
        c.build(root);
        draw(root);
        // The figures are those of the latest drawTree, so they must be read before anything else
        // is drawn.
        EXPECT_EQ(_frame->lastStats().drawCalls, c.drawCalls);
    }
}

TEST_F(SpriteDraw, ZOrderDecidesWhatIsOnTop) {
    Sprite* parent = spriteOf("red.png", {255, 0, 0, 255});
    parent->setPosition(Vec2(100, 100));
    Sprite* under = spriteOf("green.png", {0, 255, 0, 255});
    under->setPosition(Vec2(20, 20));
    // A negative order draws the child before its own parent. Green has the parent's size and
    // place, so red must hide it completely.
    parent->addChild(under, -1);
    Sprite* over = spriteOf("blue.png", {0, 0, 255, 255}, 10, 10);
    over->setPosition(Vec2(20, 20));
    parent->addChild(over, 1);
    draw(parent);
    EXPECT_RGB_NEAR(at(100, 100), 0, 0, 255, 2);  // the blue child on top
    // Blue covers only 95 to 105, so (90, 90) lies outside it but within both red and green.
    EXPECT_RGB_NEAR(at(90, 90), 255, 0, 0, 2);    // red covers the green child
}

TEST_F(SpriteDraw, ProgressBarFillsFromTheLeft) {
    _scratch.write("bar.png", render_test::solidPng(200, 20, {255, 255, 0, 255}));
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("bar.png"));
    bar->setType(ProgressTimer::Type::Bar);
    // Midpoint x 0 fixes the left edge, and the change rate (1, 0) lets only the width follow the
    // percentage, so the bar keeps its full height.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(40);
    bar->setPosition(Vec2(300, 300));  // spans x 200..400
    draw(bar);
    EXPECT_RGB_NEAR(at(210, 300), 255, 255, 0, 2);
    EXPECT_RGB_NEAR(at(275, 300), 255, 255, 0, 2);
    EXPECT_RGB_NEAR(at(285, 300), 0, 0, 0, 0);
    // 40 percent of 200 is 80, so the fill ends at x 280, between the two pixels checked above.
    EXPECT_EQ(litPixels(190, 280, 410, 320), 80 * 20);
}

TEST_F(SpriteDraw, RadialTimerSweepsClockwiseFromTwelve) {
    _scratch.write("disc.png", render_test::solidPng(100, 100, {255, 255, 255, 255}));
    ProgressTimer* timer = ProgressTimer::create(Sprite::create("disc.png"));
    // No type is set here, so this also relies on radial being the timer's default.
    timer->setPercentage(37.5f);  // 135 degrees: the upper right quarter and half the lower right
    timer->setPosition(Vec2(300, 300));  // box 250..350
    draw(timer);
    EXPECT_RGB_NEAR(at(320, 340), 255, 255, 255, 0);  // upper right
    EXPECT_RGB_NEAR(at(340, 290), 255, 255, 255, 0);  // lower right, above the diagonal
    EXPECT_RGB_NEAR(at(310, 260), 0, 0, 0, 0);        // lower right, below the diagonal
    EXPECT_RGB_NEAR(at(280, 340), 0, 0, 0, 0);        // upper left
    // The lit area is 2500 for the whole quarter plus 1250 for half of the next, 3750 in all. The
    // tolerance allows for pixels cut by the diagonal edge.
    EXPECT_NEAR(litPixels(240, 240, 360, 360), 100 * 100 * 0.375, 120);
}

TEST_F(SpriteDraw, PictureSheetsDrawAndAWrongKeyIsOneClearError) {
    std::vector<uint8_t> png = render_test::solidPng(16, 16, {0, 200, 255, 255});
    _scratch.write("good.pvr.ccz", SheetCodec::encode(png, 16, 16, PictureDecoder::sheetKey()));
    SheetKey wrong = PictureDecoder::sheetKey();
    // Changing one part of the key is enough to make it wrong, while the file itself stays well
    // formed.
    wrong.parts[2] ^= 0x5a5a5a5au;
    _scratch.write("locked.pvr.ccz", SheetCodec::encode(png, 16, 16, wrong));
    std::vector<uint8_t> damaged = SheetCodec::encode(png, 16, 16, PictureDecoder::sheetKey());
    // Flipping every bit of a byte is sure to change it. It sits in the middle, so the size at the
    // start can still be read.
    damaged[damaged.size() / 2] ^= 0xff;
    _scratch.write("damaged.pvr.ccz", damaged);

    Node* root = Node::create();
    const char* names[] = {"good.pvr.ccz", "locked.pvr.ccz", "damaged.pvr.ccz"};
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::create(names[i]);
        s->setPosition(Vec2(100 + 100 * i, 100));
        EXPECT_EQ(s->getContentSize(), Size(16, 16)) << names[i];  // the size needs no key
        root->addChild(s);
    }
    draw(root);
    EXPECT_RGB_NEAR(at(100, 100), 0, 200, 255, 2);
    // A sheet that cannot be read draws nothing, and the good one beside it is not affected.
    EXPECT_RGB_NEAR(at(200, 100), 0, 0, 0, 0);
    EXPECT_RGB_NEAR(at(300, 100), 0, 0, 0, 0);
    // SetUp clears the log, so these lines come from this test. Each bad file must be reported by
    // the uploader exactly once, not again at every use.
    int lockedLines = 0, damagedLines = 0;
    for (const std::string& line : Log::lines()) {
        if (line.find("locked.pvr.ccz") != std::string::npos && line.find("TextureUploader") != std::string::npos)
            ++lockedLines;
        if (line.find("damaged.pvr.ccz") != std::string::npos && line.find("TextureUploader") != std::string::npos)
            ++damagedLines;
    }
    EXPECT_EQ(lockedLines, 1);
    EXPECT_EQ(damagedLines, 1);
}

TEST_F(SpriteDraw, ScreenshotWritesTheFrameAsPng) {
    Sprite* sprite = spriteOf("shot.png", {10, 220, 30, 255});
    sprite->setPosition(Vec2(100, 1000));  // near the top of the screen
    _scene = Scene::create();
    _scene->addChild(sprite);
    // The screenshot is taken without a draw() call first, so the scene has to be the director's
    // running one. Keeping it in _scene as well lets TearDown release it before the GL context
    // goes.
    Director::getInstance()->runWithScene(_scene.get());
    std::string path = _scratch.path("frame.png");
    ASSERT_TRUE(_frame->screenshot(path));
    auto bytes = FileUtils::getInstance()->getDataFromFile(path);
    ASSERT_TRUE(bytes);
    DecodedPicture picture;
    std::string error;
    ASSERT_TRUE(PictureDecoder::decode(path, *bytes, picture, error)) << error;
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    // PNG rows run from the top: design y 1000 is row 135.
    const uint8_t* p = &picture.rgba[(size_t(kHeight - 1 - 1000) * kWidth + 100) * 4];
    // The sprite is near the top, so a picture written upside down would have black at this row.
    EXPECT_NEAR(p[0], 10, 2);
    EXPECT_NEAR(p[1], 220, 2);
    EXPECT_NEAR(p[2], 30, 2);
}

} // namespace
