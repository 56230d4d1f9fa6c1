// Picture sheets loaded and released by kind, the start-up sheets, and the
// display set-up that hands the sheet key to the picture loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "headless/HeadlessHost.h"
#include "headless/RecordingBridge.h"
#include "meta/DataManager.h"
#include "meta/DisplaySetup.h"
#include "meta/TextureHelper.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/NativeBridge.h"
#include "platform/PlistWriter.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"
#include "platform/render/PictureDecoder.h"
#include "platform/render/PngWriter.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/SheetCodec.h"
#include "platform/render/TextureUploader.h"
#include "platform/Scene.h"

using namespace engine;

namespace {

// Two 8 by 8 frames fill this size side by side. The plist text in SheetFolder::add spells the
// same numbers out as "{16,8}" and "{8,8}", so a change here has to be made there as well.
constexpr int kSheetWidth = 16;
constexpr int kSheetHeight = 8;

// Encodes an opaque picture of 16 * 8 * 4 = 512 bytes. Red takes the low byte of the offset, so it
// climbs 0, 4, 8 up to 252 and starts again halfway down; green and blue stay at the zero the
// vector starts with.
std::vector<uint8_t> tinyPng() {
    std::vector<uint8_t> rgba(kSheetWidth * kSheetHeight * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = uint8_t(i);
        rgba[i + 3] = 255;
    }
    return PngWriter::encode(rgba.data(), kSheetWidth, kSheetHeight);
}

// Origin first, then size, in the text form a frame list uses: x = 8 gives "{{8,0},{8,8}}", the
// right half of the picture.
std::string frameRect(int x) { return "{{" + std::to_string(x) + ",0},{8,8}}"; }

// A resource root of sheets whose frames are "<sheet>_a.png" and "<sheet>_b.png".
class SheetFolder {
public:
    // mkdtemp writes the unique name into its argument, so the pattern has to be a writable array
    // and not a pointer to a literal. The result points into that array and is copied into _root
    // before the array goes away.
    SheetFolder() {
        char pattern[] = "/tmp/sheets_test_XXXXXX";
        _root = mkdtemp(pattern);
        std::filesystem::create_directories(_root + "/xhdpi");
    }
    // The error_code form reports failure instead of throwing, which matters in a destructor.
    ~SheetFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    const std::string& root() const { return _root; }

    // Writes the two files that make up a sheet: the picture packed with the given key, and a list
    // that names that picture and cuts it into "_a" at x 0 and "_b" at x 8. It can be called at
    // any time in the folder's life, even after a host has started on this root.
    void add(const std::string& sheet, const SheetKey& key = SheetKey::defaultKey()) {
        write(sheet + ".pvr.ccz", SheetCodec::encode(tinyPng(), kSheetWidth, kSheetHeight, key));
        ValueMap frames;
        for (auto [suffix, x] : {std::pair{"_a.png", 0}, std::pair{"_b.png", 8}}) {
            ValueMap frame;
            frame["frame"] = Value(frameRect(x));
            frame["offset"] = Value("{0,0}");
            frame["rotated"] = Value(false);
            frame["sourceSize"] = Value("{8,8}");
            frames[sheet + suffix] = Value(frame);
        }
        ValueMap metadata;
        metadata["format"] = Value(2);
        metadata["textureFileName"] = Value(sheet + ".pvr.ccz");
        metadata["size"] = Value("{16,8}");
        ValueMap list;
        list["frames"] = Value(frames);
        list["metadata"] = Value(metadata);
        std::string xml = PlistWriter::toXml(list);
        write(sheet + ".plist", std::vector<uint8_t>(xml.begin(), xml.end()));
    }

private:
    // Relies on the xhdpi folder made by the constructor. The stream closes as it leaves scope, so
    // the file is complete when the call returns.
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(_root + "/xhdpi/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string _root;
};

class TextureHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        // The "bonus" sheet is not written here; AMissingSheetIsReportedByNameAndRegistersNothing
        // depends on its absence.
        for (const char* sheet : {"map", "help", "help2", "fruit", "persons", "settingPauseQuit"}) _sheets.add(sheet);
        for (const std::string& sheet : TextureHelper::getNamesArray()) _sheets.add(sheet);
        HeadlessOptions options;
        options.resourceRoot = _sheets.root();
        _host = std::make_unique<HeadlessHost>(options);
        // Drops whatever starting the host has logged, so that a Log::contains check sees messages
        // from the test body alone.
        Log::clear();
    }
    // Ends the host while its resource folder is still on disk; the folder goes later, with the
    // fixture object.
    void TearDown() override { _host.reset(); }

    static TextureCache* textures() { return TextureCache::getInstance(); }
    static SpriteFrame* frame(const std::string& name) {
        return SpriteFrameCache::getInstance()->findSpriteFrame(name);
    }
    // The cache is keyed by the picture's file name, not the sheet name. A sheet that is not
    // cached gives null, and the tests use that to see a release.
    static Texture2D* cached(const std::string& sheet) {
        return textures()->getTextureForKey(TextureHelper::pictureFile(sheet));
    }

    SheetFolder _sheets;
    std::unique_ptr<HeadlessHost> _host;
};

TEST_F(TextureHelperTest, LoadsEverySheetOfAKindWithItsFramesOnThatPicture) {
    unsigned before = textures()->getLoadCount();
    TextureHelper::addTextureByType(UIHelp);
    // The help kind has two sheets, so one call must raise the count by two.
    EXPECT_EQ(textures()->getLoadCount(), before + 2);
    for (const char* sheet : {"help", "help2"}) {
        SCOPED_TRACE(sheet);
        Texture2D* picture = cached(sheet);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getPixelsWide(), kSheetWidth);
        SpriteFrame* b = frame(std::string(sheet) + "_b.png");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getTexture(), picture);
        // The rectangle written by frameRect(8) has to come back unchanged, which shows that the
        // list was parsed and not just found.
        EXPECT_EQ(b->getRect(), Rect(8, 0, 8, 8));
    }
    EXPECT_EQ(cached("map"), nullptr) << "only the kind asked for";
}

TEST_F(TextureHelperTest, LoadingAKindTwiceReadsItsPictureOnce) {
    TextureHelper::addTextureByType(UIMap);
    Texture2D* first = cached("map");
    unsigned loads = textures()->getLoadCount();
    TextureHelper::addTextureByType(UIMap);
    // The load count is what proves the second call read nothing; an equal pointer alone could
    // also come from a new picture placed at the same address.
    EXPECT_EQ(textures()->getLoadCount(), loads);
    EXPECT_EQ(cached("map"), first);
    EXPECT_EQ(frame("map_a.png")->getTexture(), first);
}

TEST_F(TextureHelperTest, ReleasingAKindInUseKeepsItsSpritesAndFramesWorking) {
    TextureHelper::addTextureByType(UISettingPauseQuit);
    Sprite* shown = Sprite::createWithSpriteFrameName("settingPauseQuit_a.png");
    // The sprite is given no parent, so this reference is what keeps it alive through the release
    // and the reload.
    RefPtr<Sprite> keep(shown);
    Texture2D* original = shown->getTexture();

    TextureHelper::removeTextureByType(UISettingPauseQuit);
    // Releasing takes the picture out of the cache, but the registered frames stay and go on
    // holding it. That is why a sprite made afterwards from "_b" still gets the original picture.
    EXPECT_EQ(cached("settingPauseQuit"), nullptr);
    EXPECT_EQ(shown->getTexture(), original);
    EXPECT_EQ(original->getPixelsWide(), kSheetWidth);
    EXPECT_EQ(shown->getContentSize(), Size(8, 8));
    Sprite* later = Sprite::createWithSpriteFrameName("settingPauseQuit_b.png");
    EXPECT_FALSE(later->isPlaceholder());
    EXPECT_EQ(later->getTexture(), original);

    // Loading the kind again reads the picture anew and registers its list
    // with the new picture; the sprite on screen keeps the old one.
    unsigned loads = textures()->getLoadCount();
    TextureHelper::addTextureByType(UISettingPauseQuit);
    EXPECT_EQ(textures()->getLoadCount(), loads + 1);
    Texture2D* reloaded = cached("settingPauseQuit");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(frame("settingPauseQuit_a.png")->getTexture(), reloaded);
    EXPECT_EQ(shown->getTexture(), original);
}

// With a GL context: a released kind no sprite shows gives its GL pixels
// back at once, while one still on screen keeps them; a registered frame
// drawn later loads its picture again.
TEST(TextureHelperPixelsTest, ReleasingAKindGivesBackThePixelsNoSpriteShows) {
    // This test builds its own host, because the fixture's host is started without pictures.
    Log::setQuiet(true);
    SheetFolder sheets;
    for (const char* sheet : {"map", "settingPauseQuit"}) sheets.add(sheet);
    HeadlessOptions options;
    options.resourceRoot = sheets.root();
    options.pictures = true;
    HeadlessHost host(options);
    if (!host.pictures()) GTEST_SKIP() << "no GL on this machine";
    TextureHelper::addTextureByType(UIMap);
    TextureHelper::addTextureByType(UISettingPauseQuit);
    host.frame(0);  // the pool lets go of the new pictures
    Texture2D* map = TextureCache::getInstance()->getTextureForKey(TextureHelper::pictureFile("map"));
    Texture2D* menu = TextureCache::getInstance()->getTextureForKey(TextureHelper::pictureFile("settingPauseQuit"));
    ASSERT_TRUE(map && menu && map->getName() && menu->getName());
    // No hold of our own on `map`: its registered frames keep it alive.
    Scene* scene = Scene::create();
    scene->addChild(Sprite::createWithSpriteFrameName("settingPauseQuit_a.png"));
    host.runScene(scene);
    // Measured after both sheets are resident and the scene is running, so the later difference
    // comes from the release alone.
    const std::size_t before = TextureUploader::residentBytes();

    TextureHelper::removeTextureByType(UIMap);
    TextureHelper::removeTextureByType(UISettingPauseQuit);
    // The texture object outlives its pixels: a GL name of 0 marks it as unloaded, while its
    // registered frames still point to it.
    EXPECT_EQ(map->getName(), 0u) << "nothing shows the map";
    EXPECT_NE(menu->getName(), 0u) << "a sprite on screen shows the menu sheet";
    // Exactly one sheet is given back, 16 * 8 * 4 = 512 bytes.
    EXPECT_EQ(TextureUploader::residentBytes(), before - std::size_t(kSheetWidth) * kSheetHeight * 4);

    Sprite* later = Sprite::createWithSpriteFrameName("map_b.png");
    ASSERT_EQ(later->getTexture(), map);
    scene->addChild(later);
    // The new sprite must be on stage and drawn once before the name is checked, since it is
    // drawing that brings the pixels back.
    host.frame(1.0 / 60);
    host.pictures()->drawFrame();
    EXPECT_NE(map->getName(), 0u) << "drawn again, loaded again";
}

TEST_F(TextureHelperTest, AValueThatNamesNoKindLoadsAndReleasesNothing) {
    // One real kind is loaded first, so that a release that wrongly removed something would show
    // up as a lower count.
    TextureHelper::addTextureByType(UIMap);
    std::size_t pictures = textures()->getTextureCount();
    std::size_t frames = SpriteFrameCache::getInstance()->getSpriteFrameCount();
    unsigned loads = textures()->getLoadCount();
    for (int value : {5, 10, -1}) {
        auto type = static_cast<UIType>(value);
        EXPECT_TRUE(TextureHelper::getNamesByType(type).empty());
        TextureHelper::addTextureByType(type);
        TextureHelper::removeTextureByType(type);
    }
    EXPECT_EQ(textures()->getTextureCount(), pictures);
    EXPECT_EQ(textures()->getLoadCount(), loads);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), frames);
}

TEST_F(TextureHelperTest, StartUpSheetsArriveInTwoStepsAndBringThePhotographSheets) {
    // Pictures have to come before frames: the second step takes each picture from the cache
    // instead of reading it.
    TextureHelper::addAllImages();
    for (const std::string& sheet : TextureHelper::getNamesArray()) EXPECT_NE(cached(sheet), nullptr) << sheet;
    EXPECT_EQ(frame("commonUI_a.png"), nullptr) << "frames come with the second step";

    TextureHelper::addAllSpriteFrames();
    for (const std::string& sheet : TextureHelper::getNamesArray()) {
        SpriteFrame* a = frame(sheet + "_a.png");
        ASSERT_NE(a, nullptr) << sheet;
        EXPECT_EQ(a->getTexture(), cached(sheet)) << sheet;
    }
    // The photograph sheets are never loaded by kind: by the time a screen
    // could ask, start-up has brought them, and asking reads nothing.
    unsigned loads = textures()->getLoadCount();
    TextureHelper::addTextureByType(UIPhotograph);
    EXPECT_EQ(textures()->getLoadCount(), loads);
}

TEST_F(TextureHelperTest, AMissingSheetIsReportedByNameAndRegistersNothing) {
    TextureHelper::addTextureByType(UIBonus);
    // The quotes are part of the text looked for, so a longer sheet name that merely contains the
    // word would not match.
    EXPECT_TRUE(Log::contains("\"bonus\""));
    EXPECT_EQ(frame("bonus_a.png"), nullptr);
    // Frames without their picture step: the cache has none to give.
    TextureHelper::addAllSpriteFrames();
    // SetUp puts the files of every sheet in getNamesArray on disk, so for those sheets it is the
    // skipped addAllImages call, not a missing file, that leaves the cache empty.
    EXPECT_TRUE(Log::contains("\"goalComplete\" is not in the picture cache"));
    EXPECT_EQ(frame("goalComplete_a.png"), nullptr);
}

// --- display set-up -------------------------------------------------------------

TEST(DisplaySetupTest, SetsSearchPathsScaleAndBannerAndHandsOverTheSheetKey) {
    Log::setQuiet(true);
    SheetFolder sheets;
    HeadlessOptions options;
    options.resourceRoot = sheets.root();
    options.windowWidth = 1080;
    options.windowHeight = 1920;
    HeadlessHost host(options);
    auto bridge = std::make_shared<headless::RecordingBridge>();
    // The bridge answers in window pixels; the set-up has to convert this to design points.
    bridge->setAnswer("getBannerHeight", NativeValue(150));
    NativeBridge::install(bridge);

    // Key and scale factor start out with values the set-up must replace. Without that, the checks
    // below would also pass if setupDisplay left both alone.
    SheetKey wrong{{1, 2, 3, 4}};
    ASSERT_FALSE(wrong == SheetKey::defaultKey());
    PictureDecoder::setSheetKey(wrong);
    Director::getInstance()->setContentScaleFactor(2);
    Log::clear();

    DisplaySetup::setupDisplay();

    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{"xhdpi", "fonts", "sound", "level", "effect"}));
    EXPECT_FLOAT_EQ(Director::getInstance()->getContentScaleFactor(), 1);
    EXPECT_TRUE(Log::contains("frameSize:1080.000000,1920.000000"));
    EXPECT_TRUE(Log::contains("scaleFactor:1.000000"));
    // 150 of 1920 window pixels over a visible height of 1136 points.
    EXPECT_NEAR(DataManager::getInstance()->getBannerHeight(), 150.0f / 1920 * 1136, 1e-3);

    // A sheet packed with the build's key opens with the key handed over.
    sheets.add("packed");
    // The bare file name resolves through the "xhdpi" search path just set, so this read tests the
    // paths as well as the key.
    auto bytes = FileUtils::getInstance()->getDataFromFile("packed.pvr.ccz");
    ASSERT_TRUE(bytes);
    DecodedPicture picture;
    std::string error;
    EXPECT_TRUE(PictureDecoder::decode("packed.pvr.ccz", *bytes, picture, error)) << error;
    EXPECT_EQ(picture.width, kSheetWidth);
    // The installed bridge is global state, so it is taken out again for the tests that follow.
    NativeBridge::install(nullptr);
}

// The sheets the build generates must include every sheet the game names,
// each readable with the key start-up hands over.
TEST(GeneratedSheetsTest, EverySheetTheGameNamesExistsAndOpensWithTheGamesKey) {
    std::filesystem::path folder = std::filesystem::path(MATCH3_GENERATED_RESOURCES) / "xhdpi";
    if (!std::filesystem::exists(folder / "commonUI.pvr.ccz"))
        GTEST_SKIP() << "the generated sheets are not in " << folder << " (build the resources first)";
    // No host is started here. Decoding needs just the key, and the files are read straight from
    // the generated folder instead of through search paths.
    DisplaySetup::handOverTextureKey();
    std::vector<std::string> sheets = TextureHelper::getNamesArray();
    // The kinds are listed by hand: a new UIType has to be added here or its sheets go unchecked.
    for (UIType type : {UIBuyLife, UIPurchase, UIHelp, UIMap, UIPhotograph, UIBonus, UIFruit, UIPersons,
                        UISettingPauseQuit})
        for (const std::string& sheet : TextureHelper::getNamesByType(type)) sheets.push_back(sheet);
    for (const std::string& sheet : sheets) {
        SCOPED_TRACE(sheet);
        EXPECT_TRUE(std::filesystem::exists(folder / TextureHelper::frameListFile(sheet)));
        std::ifstream in(folder / TextureHelper::pictureFile(sheet), std::ios::binary);
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration. A file that cannot be opened gives an empty vector, which the next
        // line catches.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        DecodedPicture picture;
        std::string error;
        EXPECT_TRUE(PictureDecoder::decode(TextureHelper::pictureFile(sheet), bytes, picture, error)) << error;
    }
}

} // namespace
