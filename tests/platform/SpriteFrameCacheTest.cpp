// Frame lists: both key sets, turned and trimmed frames, where the sheet
// picture is found, missing names, and what survives dropping a texture.
#include "PictureTestSupport.h"

#include "platform/AutoreleasePool.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Singletons.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

// Checks how frame lists turn into sprite frames and how long those frames and their picture live.
// SetUp writes a 128 x 64 sheet and two lists into a scratch resource tree; the tests load lists
// through the frame cache, which gets the picture through the texture cache, and then compare
// frames, textures and log lines. A frame holds its texture, so dropping a texture from its cache
// does not take the picture away from frames or sprites. The log is cleared before each test
// because several tests search it.
class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        resources.write("xhdpi/sheet.png", picture_test::makePng(128, 64));
        resources.copyData("frames_format2.plist", "xhdpi/frames2.plist");
        resources.copyData("frames_format3.plist", "xhdpi/frames3.plist");
    }
    void TearDown() override {
        Singletons::destroyAll();
        MainThreadQueue::instance().discardAll();
    }
    static SpriteFrameCache* frames() { return SpriteFrameCache::getInstance(); }
    static TextureCache* textures() { return TextureCache::getInstance(); }
    // Counts matching lines, not matches, so a line that holds the text twice counts once. The
    // tests use it where a message must appear exactly once, which Log::contains cannot show.
    static std::size_t logLinesContaining(const std::string& text) {
        auto lines = Log::lines();
        return std::size_t(std::count_if(lines.begin(), lines.end(),
                                         [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    picture_test::ScratchResources resources;
};

struct FrameCase {
    // Used only to label failures. Both lists are loaded together and the frame is looked up by
    // name alone.
    const char* list;
    const char* name;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size originalSize;
};

TEST_F(SpriteFrameCacheTest, ReadsBothKeySetsWithTurnedAndTrimmedFrames) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("frames2.plist"));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("frames3.plist"));
    const FrameCase cases[] = {
        {"2", "plain.png", Rect(0, 0, 32, 32), false, Vec2(0, 0), Size(32, 32)},
        {"2", "trimmed.png", Rect(32, 0, 20, 30), false, Vec2(3, -2), Size(40, 36)},
        // A turned frame keeps the size it is shown at, not the turned area.
        {"2", "turned.png", Rect(64, 0, 40, 24), true, Vec2(0, 0), Size(40, 24)},
        {"3", "star.png", Rect(0, 32, 30, 28), true, Vec2(1.5f, -2), Size(34, 34)},
        {"3", "star_again.png", Rect(0, 32, 30, 28), true, Vec2(1.5f, -2), Size(34, 34)},
        {"3", "bar.png", Rect(40, 40, 60, 10), false, Vec2(0, 0), Size(60, 10)},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(std::string("format ") + c.list + " " + c.name);
        SpriteFrame* frame = frames()->findSpriteFrame(c.name);
        // A missing frame stops the test here, before the pointer is used below.
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRect(), c.rect);
        EXPECT_EQ(frame->isRotated(), c.rotated);
        EXPECT_EQ(frame->getOffset(), c.offset);
        EXPECT_EQ(frame->getOriginalSize(), c.originalSize);
        ASSERT_NE(frame->getTexture(), nullptr);
        EXPECT_EQ(frame->getTexture()->getPixelsWide(), 128);
        EXPECT_EQ(frame->getTexture()->getPixelsHigh(), 64);
        // The picture named by the metadata is the one beside the list.
        EXPECT_EQ(frame->getTexture()->getPath(), resources.path("xhdpi/sheet.png"));
    }
    // Both lists name the same picture: it is read once.
    EXPECT_EQ(textures()->getLoadCount(), 1u);
    // The same object, not just equal values: the second name is an alias for the first frame.
    EXPECT_EQ(frames()->findSpriteFrame("star.png"), frames()->findSpriteFrame("star_again.png"));
}

TEST_F(SpriteFrameCacheTest, SheetPictureBesideTheListWinsOverTheSearchPath) {
    // A same-named picture at the root must not be picked for the list in xhdpi/.
    resources.write("sheet.png", picture_test::makePng(8, 8));
    resources.copyData("frames_format2.plist", "other/frames.plist");
    // Three pictures are now called sheet.png, with widths 8, 128 and 256, so the width alone
    // shows which one was taken.
    resources.write("other/sheet.png", picture_test::makePng(256, 128));
    // A full path is given, so the list itself is not looked up by its short name.
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(resources.path("other/frames.plist")));
    Texture2D* texture = frames()->findSpriteFrame("plain.png")->getTexture();
    EXPECT_EQ(texture->getPath(), resources.path("other/sheet.png"));
    EXPECT_EQ(texture->getPixelsWide(), 256);
}

TEST_F(SpriteFrameCacheTest, ExplicitTextureOverridesTheMetadata) {
    // The size differs from the 128 x 64 sheet, so a width of 200 proves that the named picture
    // was used.
    resources.write("xhdpi/other.png", picture_test::makePng(200, 100));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("frames2.plist", "other.png"));
    EXPECT_EQ(frames()->findSpriteFrame("plain.png")->getTexture()->getPixelsWide(), 200);
    // The picture named in the metadata must not even be loaded when another one is given.
    EXPECT_EQ(textures()->getTextureForKey("sheet.png"), nullptr);

    Texture2D* given = Texture2D::create("made", 300, 300);
    // Here the caller hands over a finished texture, and the frames must point to that very
    // object.
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("frames3.plist", given));
    EXPECT_EQ(frames()->findSpriteFrame("bar.png")->getTexture(), given);
}

TEST_F(SpriteFrameCacheTest, BrokenEntriesAreSkippedAndNamed) {
    resources.copyData("frames_broken.plist", "xhdpi/broken.plist");
    // Bad entries do not make the whole list fail; the call still succeeds and keeps the good
    // ones.
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("broken.plist"));
    EXPECT_NE(frames()->findSpriteFrame("good.png"), nullptr);
    for (const char* bad : {"half rect.png", "words.png", "negative.png", "no rect.png"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(frames()->findSpriteFrame(bad), nullptr);
        // The quotes make the search match the whole entry name and not a part of some longer
        // text.
        EXPECT_TRUE(Log::contains(std::string("\"") + bad + "\""));
    }
}

TEST_F(SpriteFrameCacheTest, MissingListOrPictureFailsWithALogLine) {
    EXPECT_FALSE(frames()->addSpriteFramesWithFile("nowhere.plist"));
    EXPECT_TRUE(Log::contains("nowhere.plist"));

    // The list gets a folder of its own with no picture beside it.
    resources.copyData("frames_format2.plist", "lonely/frames.plist");
    // The copy in xhdpi/ has to go as well, or the search path could still supply a sheet.png.
    std::system(("rm -f '" + resources.path("xhdpi/sheet.png") + "'").c_str());
    EXPECT_FALSE(frames()->addSpriteFramesWithFile(resources.path("lonely/frames.plist")));
    EXPECT_TRUE(Log::contains("sheet.png"));
    // A list without its picture must leave no frames behind, not even ones lacking a texture.
    EXPECT_EQ(frames()->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, MissingFrameIsReportedOnceAndGivesAPlaceholder) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("frames2.plist"));
    Sprite* first = Sprite::createWithSpriteFrameName("no_such_frame.png");
    Sprite* second = Sprite::createWithSpriteFrameName("no_such_frame.png");
    // This is the third request for the same missing name, and the log must still hold a single
    // line for it.
    EXPECT_EQ(frames()->getSpriteFrameByName("no_such_frame.png"), nullptr);
    for (Sprite* sprite : {first, second}) {
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->isPlaceholder());
        EXPECT_TRUE(sprite->isVisible());
        EXPECT_EQ(sprite->getContentSize(), Size(69, 69));
    }
    EXPECT_EQ(logLinesContaining("no_such_frame.png"), 1u);

    // The limit of one report is kept per name, so a different missing name gets its own line.
    Sprite::createWithSpriteFrameName("another_missing.png");
    EXPECT_EQ(logLinesContaining("another_missing.png"), 1u);

    Sprite* real = Sprite::createWithSpriteFrameName("plain.png");
    EXPECT_FALSE(real->isPlaceholder());
}

TEST_F(SpriteFrameCacheTest, DroppedTextureStaysAliveForFramesAndSpritesAndReloadsOnNextAdd) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("frames2.plist"));
    RefPtr<Sprite> shown = Sprite::createWithSpriteFrameName("trimmed.png");
    // Holding the old texture also keeps its address from being reused, so the later pointer
    // comparison with the new texture means something.
    RefPtr<Texture2D> oldTexture = shown->getTexture();
    ASSERT_TRUE(oldTexture);

    textures()->removeTextureForKey("sheet.png");
    EXPECT_EQ(textures()->getTextureForKey("sheet.png"), nullptr);
    // The sprite on screen and the registered frames still have their picture.
    EXPECT_EQ(shown->getTexture(), oldTexture.get());
    EXPECT_EQ(oldTexture->getPixelsWide(), 128);
    ASSERT_NE(frames()->findSpriteFrame("trimmed.png"), nullptr);
    EXPECT_EQ(frames()->findSpriteFrame("trimmed.png")->getTexture(), oldTexture.get());
    // Made after the texture left its cache, so the picture can only come from the registered
    // frame.
    RefPtr<Sprite> madeAfterDrop = Sprite::createWithSpriteFrameName("trimmed.png");
    EXPECT_FALSE(madeAfterDrop->isPlaceholder());
    EXPECT_EQ(madeAfterDrop->getContentSize(), Size(40, 36));

    // Adding the list again reads the picture anew and re-registers the frames.
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("frames2.plist"));
    // One read for each time the list was added; the second was needed because the cache no longer
    // had the picture.
    EXPECT_EQ(textures()->getLoadCount(), 2u);
    Texture2D* newTexture = textures()->getTextureForKey("sheet.png");
    ASSERT_NE(newTexture, nullptr);
    EXPECT_NE(newTexture, oldTexture.get());
    EXPECT_EQ(frames()->findSpriteFrame("trimmed.png")->getTexture(), newTexture);
    // Registering the frames again replaces what the cache hands out, not what an existing sprite
    // shows.
    EXPECT_EQ(shown->getTexture(), oldTexture.get());
}

TEST_F(SpriteFrameCacheTest, RemovingFramesByListAndByUse) {
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("frames2.plist"));
    ASSERT_TRUE(frames()->addSpriteFramesWithFile("frames3.plist"));
    // The alias goes with its frame, while frames from the other list stay although they share the
    // picture.
    frames()->removeSpriteFramesFromFile("frames3.plist");
    EXPECT_EQ(frames()->findSpriteFrame("star.png"), nullptr);
    EXPECT_EQ(frames()->findSpriteFrame("star_again.png"), nullptr);
    EXPECT_NE(frames()->findSpriteFrame("plain.png"), nullptr);

    RefPtr<Sprite> user = Sprite::createWithSpriteFrameName("plain.png");
    // References still waiting in the pool would count as use and keep every frame in the cache.
    AutoreleasePool::getInstance()->clear();  // end of frame: only real holders remain
    frames()->removeUnusedSpriteFrames();
    EXPECT_NE(frames()->findSpriteFrame("plain.png"), nullptr);
    EXPECT_EQ(frames()->findSpriteFrame("trimmed.png"), nullptr);
    EXPECT_EQ(frames()->getSpriteFrameCount(), 1u);

    // Releases the sprite, but plain.png is still registered and holds the texture.
    user = nullptr;
    textures()->removeUnusedTextures();
    EXPECT_NE(textures()->getTextureForKey("sheet.png"), nullptr) << "the remaining frame still holds it";
    // The order matters: the frames must go first, because the texture counts as unused only once
    // no frame holds it.
    frames()->removeUnusedSpriteFrames();
    textures()->removeUnusedTextures();
    EXPECT_EQ(textures()->getTextureCount(), 0u);
}

} // namespace
