// Textures without a GPU (sizes from file headers, the renderer's hooks),
// sprites' sizes, flips and blending, animations and progress bars.
#include "PictureTestSupport.h"

#include "platform/Animation.h"
#include "platform/AnimationCache.h"
#include "platform/AutoreleasePool.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/ProgressTimer.h"
#include "platform/Singletons.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Checks textures, sprites, animations and progress bars without a GPU. Small generated pictures
// go into a scratch resource tree and are loaded through the texture cache, which takes their
// sizes from the file headers; other tests make textures of a given size with no file at all.
// Frames and sprites are then built on those textures, and their sizes, rectangles and blending
// are compared with values worked out by hand. The helper here encodes a plain grey JPEG in memory
// for the tests that need that format.
std::vector<uint8_t> makeJpeg(int width, int height) {
    // Three bytes for each pixel. The casts come before the multiplication, so it is done in
    // size_t and not in int.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3, 200);
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            // The encoder may deliver its output in several pieces, so each one is appended to
            // what is already there.
            auto* sink = static_cast<std::vector<uint8_t>*>(context);
            sink->insert(sink->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, width, height, 3, pixels.data(), 90);
    return out;
}

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override { Log::clear(); }
    void TearDown() override {
        // The hooks are static and may capture locals of a test body that has already ended. They
        // must be cleared before destroyAll releases the remaining textures, or the unloader would
        // write into dead variables.
        Texture2D::setLoader(nullptr);
        Texture2D::setUnloader(nullptr);
        Singletons::destroyAll();
        MainThreadQueue::instance().discardAll();
    }
    // A 100 x 80 sheet with one trimmed frame: 20 x 30 shown inside 40 x 36,
    // moved 3 right and 2 down from the centre.
    SpriteFrame* trimmedFrame() {
        // The file has to exist before addImage looks for it by its short name.
        resources.write("xhdpi/sheet.png", picture_test::makePng(100, 80));
        Texture2D* texture = TextureCache::getInstance()->addImage("sheet.png");
        return SpriteFrame::create(texture, Rect(10, 10, 20, 30), false, Vec2(3, -2), Size(40, 36));
    }

    picture_test::ScratchResources resources;
};

TEST_F(SpriteTest, TextureSizesComeFromTheFileHeaders) {
    resources.write("xhdpi/a.png", picture_test::makePng(37, 21));
    resources.write("xhdpi/b.jpg", makeJpeg(16, 9));
    resources.write("xhdpi/c.pvr.ccz", picture_test::makeSheet(64, 32));
    struct Case {
        const char* file;
        // Width and height differ in each case, so swapped values would show up.
        int wide, high;
    } cases[] = {{"a.png", 37, 21}, {"b.jpg", 16, 9}, {"c.pvr.ccz", 64, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Texture2D* texture = TextureCache::getInstance()->addImage(c.file);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), c.wide);
        EXPECT_EQ(texture->getPixelsHigh(), c.high);
        EXPECT_EQ(texture->getContentSize(), Size(float(c.wide), float(c.high)));
        EXPECT_EQ(texture->getName(), 0u) << "no GL here";
        EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(c.file), texture);
        // The short name and the full path are two keys for one texture, so neither a lookup nor
        // addImage by path may make a second one.
        EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(texture->getPath()), texture);
        EXPECT_EQ(TextureCache::getInstance()->addImage(texture->getPath()), texture);
    }
    // Six addImage calls for three files: the second call for each file is answered from the
    // cache.
    EXPECT_EQ(TextureCache::getInstance()->getLoadCount(), 3u);
}

TEST_F(SpriteTest, UnreadablePicturesAreRefusedWithTheirName) {
    resources.write("xhdpi/text.png", std::string("not a picture at all"));
    std::vector<uint8_t> png = picture_test::makePng(8, 8);
    // Twelve bytes cover the 8-byte PNG signature but end before the width and height, so the file
    // looks like a PNG and yet has no size to read.
    resources.write("xhdpi/cut.png", std::vector<uint8_t>(png.begin(), png.begin() + 12));
    resources.write("xhdpi/bad.pvr.ccz", picture_test::makePng(8, 8));  // a PNG is not a sheet
    for (const char* file : {"text.png", "cut.png", "bad.pvr.ccz", "absent.png"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(TextureCache::getInstance()->addImage(file), nullptr);
        EXPECT_TRUE(Log::contains(file));
    }
    // A refused picture must leave no entry behind, or a later lookup would find a texture without
    // a size.
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
}

TEST_F(SpriteTest, RendererHooksSeeTheFileBytesAndTheLastRelease) {
    std::vector<uint8_t> png = picture_test::makePng(12, 10);
    resources.write("xhdpi/hooked.png", png);
    resources.write("xhdpi/refused.png", picture_test::makePng(5, 5));
    std::vector<uint8_t> seen;
    std::vector<unsigned> unloaded;
    Texture2D::setLoader([&](Texture2D* texture, const std::vector<uint8_t>& bytes) {
        // Returning false plays the part of a renderer failure. The texture leaves here without a
        // GL name, which matters for the unloader check at the end.
        if (texture->getPath().find("refused") != std::string::npos) return false;
        seen = bytes;
        texture->setName(42);
        return true;
    });
    // Records the name and not the pointer, because the texture is about to go away.
    Texture2D::setUnloader([&](Texture2D* texture) { unloaded.push_back(texture->getName()); });

    Texture2D* hooked = TextureCache::getInstance()->addImage("hooked.png");
    ASSERT_NE(hooked, nullptr);
    EXPECT_EQ(seen, png);
    EXPECT_EQ(hooked->getName(), 42u);

    // A renderer failure keeps the sized texture so layouts stay right.
    Texture2D* refused = TextureCache::getInstance()->addImage("refused.png");
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->getPixelsWide(), 5);
    EXPECT_TRUE(Log::contains("refused.png"));

    // Drops the pool's references, so that the cache is the last holder and the release happens
    // exactly at removeAllTextures.
    AutoreleasePool::getInstance()->clear();
    EXPECT_TRUE(unloaded.empty());
    TextureCache::getInstance()->removeAllTextures();
    // Two textures are released, but the refused one still has the name 0 and never reaches the
    // unloader.
    EXPECT_EQ(unloaded, std::vector<unsigned>{42u}) << "only the texture with a GL name is given back";
}

TEST_F(SpriteTest, ContentSizeIsTheUntrimmedSizeAndFlipsOnlyMirror) {
    Sprite* sprite = Sprite::createWithSpriteFrame(trimmedFrame());
    EXPECT_EQ(sprite->getContentSize(), Size(40, 36));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Trimmed picture: centred (10, 3) plus the offset (3, -2).
    EXPECT_EQ(sprite->getPictureRect(), Rect(13, 1, 20, 30));

    // A flip mirrors the picture inside the untrimmed 40 x 36 area, so the gap on one side becomes
    // the gap on the other. For x that is 40 - 13 - 20 = 7, and for y it is 36 - 1 - 30 = 5. The
    // picture itself stays 20 x 30.
    struct Case {
        bool flipX, flipY;
        Rect picture;
    } cases[] = {
        {false, false, Rect(13, 1, 20, 30)},
        {true, false, Rect(7, 1, 20, 30)},
        {false, true, Rect(13, 5, 20, 30)},
        {true, true, Rect(7, 5, 20, 30)},
    };
    for (const Case& c : cases) {
        // The flags are set outright and not toggled, so no case depends on the one before it.
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        EXPECT_EQ(sprite->getContentSize(), Size(40, 36));
        EXPECT_EQ(sprite->getPictureRect(), c.picture) << c.flipX << c.flipY;
        EXPECT_EQ(sprite->isFlipX(), c.flipX);
        EXPECT_EQ(sprite->isFlipY(), c.flipY);
    }
}

TEST_F(SpriteTest, ChangingThePictureChangesTheSize) {
    SpriteFrame* trimmed = trimmedFrame();
    Sprite* sprite = Sprite::createWithSpriteFrame(trimmed);
    // No offset or original size is given, so the frame counts as untrimmed and its size is that
    // of the rectangle.
    SpriteFrame* plain = SpriteFrame::create(trimmed->getTexture(), Rect(50, 0, 16, 12));
    sprite->setDisplayFrame(plain);
    EXPECT_EQ(sprite->getContentSize(), Size(16, 12));
    EXPECT_TRUE(sprite->isFrameDisplayed(plain));
    EXPECT_FALSE(sprite->isFrameDisplayed(trimmed));
    EXPECT_EQ(sprite->getSpriteFrame(), plain);

    // Setting a rectangle by hand gives a frame that describes it.
    sprite->setTextureRect(Rect(0, 0, 8, 9));
    EXPECT_EQ(sprite->getContentSize(), Size(8, 9));
    // No frame object was ever set for this rectangle, so the sprite has to build one from its
    // current state.
    SpriteFrame* described = sprite->getSpriteFrame();
    EXPECT_EQ(described->getRect(), Rect(0, 0, 8, 9));
    EXPECT_TRUE(sprite->isFrameDisplayed(described));
}

TEST_F(SpriteTest, FilesMissingPicturesAndTexturesMakeSizedSprites) {
    resources.write("xhdpi/bg.jpg", makeJpeg(30, 20));
    Sprite* fromFile = Sprite::create("bg.jpg");
    EXPECT_EQ(fromFile->getContentSize(), Size(30, 20));
    EXPECT_EQ(fromFile->getTextureRect(), Rect(0, 0, 30, 20));
    EXPECT_FALSE(fromFile->isPlaceholder());

    Sprite* missing = Sprite::create("missing_bg.jpg");
    // A missing picture still gives a usable sprite, so callers need no null check for it.
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_EQ(missing->getContentSize(), Size(Sprite::kPlaceholderSize, Sprite::kPlaceholderSize));
    EXPECT_TRUE(Log::contains("missing_bg.jpg"));

    // A texture made this way has no file behind it; its size is simply what is passed in.
    Texture2D* texture = Texture2D::create("", 64, 48);
    EXPECT_EQ(Sprite::createWithTexture(texture)->getContentSize(), Size(64, 48));
    Sprite* part = Sprite::createWithTexture(texture, Rect(4, 4, 10, 11));
    EXPECT_EQ(part->getContentSize(), Size(10, 11));
    // With no picture at all the size is zero, unlike a missing file, which gets the placeholder's
    // size.
    EXPECT_EQ(Sprite::create()->getContentSize(), Size(0, 0));
}

// A game sprite that picks its picture in its own init().
class Treat : public Sprite {
public:
    // Creation runs init() once, which the counter below confirms.
    static Treat* create() { return createAutoreleased<Treat>(); }
    bool init() override {
        ++initCalls;
        // Called from inside init(). If this initialiser called the virtual init() in turn, the
        // two would call each other without end.
        return initWithSpriteFrameName("treat.png");
    }
    int initCalls = 0;
};

TEST_F(SpriteTest, SubclassInitCanChooseItsFrameWithoutBeingCalledBack) {
    // The frame must be registered before create(), because init() looks it up by name at once.
    SpriteFrameCache::getInstance()->addSpriteFrame(trimmedFrame(), "treat.png");
    Treat* treat = Treat::create();
    ASSERT_NE(treat, nullptr);
    EXPECT_EQ(treat->initCalls, 1);
    EXPECT_EQ(treat->getContentSize(), Size(40, 36));
}

TEST_F(SpriteTest, BlendingFollowsTheTextureUntilSet) {
    Texture2D* straight = Texture2D::create("", 4, 4);
    Texture2D* premultiplied = Texture2D::create("", 4, 4);
    premultiplied->setPremultipliedAlpha(true);
    Sprite* sprite = Sprite::createWithTexture(straight);
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // No blending has been set by hand yet, so the new texture's alpha kind decides it again.
    sprite->setTexture(premultiplied);
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    BlendFunc custom{blend::DST_ALPHA, blend::ZERO};
    sprite->setBlendFunc(custom);
    // From here on the explicit choice wins: a straight texture would otherwise bring back
    // ALPHA_NON_PREMULTIPLIED.
    sprite->setTexture(straight);
    EXPECT_EQ(sprite->getBlendFunc(), custom);
    EXPECT_EQ(custom.src, 0x0304u);  // GL_DST_ALPHA, passed to GL as it is
}

TEST_F(SpriteTest, AnimationsKeepTheirFramesAndTiming) {
    SpriteFrame* a = trimmedFrame();
    SpriteFrame* b = SpriteFrame::create(a->getTexture(), Rect(0, 0, 5, 5));
    // The same frame may appear more than once. Three frames of 0.1 s each give the duration of
    // 0.3 s.
    RefPtr<Animation> animation = Animation::createWithSpriteFrames({a, b, a}, 0.1f);
    ASSERT_EQ(animation->getFrames().size(), 3u);
    EXPECT_EQ(animation->getFrames()[1].get(), b);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
    EXPECT_FALSE(animation->getRestoreOriginalFrame());
    animation->setRestoreOriginalFrame(true);
    EXPECT_TRUE(animation->getRestoreOriginalFrame());

    // Frames added by name; an unknown name adds nothing.
    SpriteFrameCache::getInstance()->addSpriteFrame(b, "b.png");
    Animation* byName = Animation::create();
    EXPECT_TRUE(byName->addSpriteFrameWithName("b.png"));
    // The return value reports the unknown name, and the frame list keeps its single entry.
    EXPECT_FALSE(byName->addSpriteFrameWithName("unknown.png"));
    EXPECT_EQ(byName->getFrames().size(), 1u);

    AnimationCache::getInstance()->addAnimation(animation, "walk");
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("walk"), animation.get());
    // Only the cache entry goes; the RefPtr above still holds the animation.
    AnimationCache::getInstance()->removeAnimation("walk");
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("walk"), nullptr);
}

TEST_F(SpriteTest, ProgressBarShowsTheRightPart) {
    Sprite* bar = Sprite::createWithTexture(Texture2D::create("", 300, 20));
    ProgressTimer* progress = ProgressTimer::create(bar);
    EXPECT_EQ(progress->getSprite(), bar);
    EXPECT_EQ(progress->getContentSize(), Size(300, 20));
    progress->setType(ProgressTimer::Type::Bar);
    // The midpoint is the fixed point from which the bar grows, here the left edge.
    progress->setMidpoint(Vec2(0, 0.5f));
    // A rate of 1 makes an axis follow the percentage, and 0 leaves it fully shown, so only the
    // width changes.
    progress->setBarChangeRate(Vec2(1, 0));

    // kept is the percentage after clamping to 0..100, and shown is the visible part as a fraction
    // of the sprite: 40 gives a width of 0.4 at full height. NAN needs its own case because every
    // ordered comparison with it is false, so it can slip through a simple range check; it must
    // end up as 0.
    struct Case {
        float set, kept;
        Rect shown;
    } cases[] = {
        {0, 0, Rect(0, 0, 0, 1)},         {40, 40, Rect(0, 0, 0.4f, 1)}, {100, 100, Rect(0, 0, 1, 1)},
        {130, 100, Rect(0, 0, 1, 1)},     {-5, 0, Rect(0, 0, 0, 1)},    {NAN, 0, Rect(0, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        progress->setPercentage(c.set);
        EXPECT_FLOAT_EQ(progress->getPercentage(), c.kept) << c.set;
        Rect shown = progress->getBarVisibleFraction();
        EXPECT_NEAR(shown.origin.x, c.shown.origin.x, 1e-6) << c.set;
        EXPECT_NEAR(shown.size.width, c.shown.size.width, 1e-6) << c.set;
        EXPECT_NEAR(shown.size.height, c.shown.size.height, 1e-6) << c.set;
    }

    // Filling from the right edge, and from the middle outwards on both axes.
    progress->setPercentage(25);
    progress->setMidpoint(Vec2(1, 0.5f));
    // A quarter of the bar is shown against the right edge, so it starts at 1 - 0.25 = 0.75.
    EXPECT_NEAR(progress->getBarVisibleFraction().origin.x, 0.75f, 1e-6);
    progress->setMidpoint(Vec2(0.5f, 0.5f));
    progress->setBarChangeRate(Vec2(1, 1));
    Rect middle = progress->getBarVisibleFraction();
    // The hidden 0.75 of each axis is split evenly around the centre, which gives 0.375 on either
    // side.
    EXPECT_NEAR(middle.origin.x, 0.375f, 1e-6);
    EXPECT_NEAR(middle.origin.y, 0.375f, 1e-6);
    // With a rate of 1 on both axes the height shrinks to the same quarter as the width.
    EXPECT_NEAR(middle.size.height, 0.25f, 1e-6);
    // Out-of-range settings are clamped.
    progress->setMidpoint(Vec2(-3, 7));
    progress->setBarChangeRate(Vec2(2, -1));
    // Each component is clamped to 0..1 on its own: -3 becomes 0 and 7 becomes 1.
    EXPECT_EQ(progress->getMidpoint(), Vec2(0, 1));
    EXPECT_EQ(progress->getBarChangeRate(), Vec2(1, 0));
}

} // namespace
