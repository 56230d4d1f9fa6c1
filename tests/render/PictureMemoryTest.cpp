// What pictures cost while the game runs on a laptop: pixels loaded only
// when first drawn, given back when no scene shows them (and loaded again
// when one does), and large opaque pictures kept at two bytes a pixel.
#include "RenderTestSupport.h"

#include "platform/AutoreleasePool.h"
#include "platform/Sprite.h"
#include "platform/TextureCache.h"
#include "platform/render/TextureUploader.h"

#include <algorithm>
#include <cstdlib>

using namespace engine;
using render_test::Rgba;

namespace {

class PictureMemory : public render_test::PictureTest {
protected:
    void TearDown() override {
        TextureUploader::setLoadOnFirstDraw(false);
        TextureUploader::setCompactOpaquePictures(false);
        PictureTest::TearDown();
    }
};

TEST_F(PictureMemory, PixelsComeOnFirstDrawAndGoWhenNoSpriteShowsThem) {
    _scratch.write("later.png", render_test::solidPng(32, 32, {40, 160, 220, 255}));
    TextureUploader::setLoadOnFirstDraw(true);
    Texture2D* texture = TextureCache::getInstance()->addImage("later.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getName(), 0u) << "no pixels before a frame draws the picture";
    EXPECT_EQ(texture->getPixelsWide(), 32) << "the size is known from the file all the same";

    RefPtr<Sprite> sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(Vec2(100, 100));
    draw(sprite.get());
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_RGB_NEAR(at(100, 100), 40, 160, 220, 1);

    // Shown: it keeps its pixels.
    EXPECT_EQ(TextureCache::getInstance()->unloadUnshownPixels(), 0u);
    EXPECT_NE(texture->getName(), 0u);
    _scene = nullptr;
    sprite = nullptr;
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(TextureCache::getInstance()->unloadUnshownPixels(), 1u);
    EXPECT_EQ(texture->getName(), 0u);

    // A later scene showing it again draws it as before.
    draw(Sprite::create("later.png"));
    EXPECT_RGB_NEAR(at(5, 5), 40, 160, 220, 1);
}

TEST_F(PictureMemory, LargeOpaquePicturesTakeHalfTheMemoryAndKeepTheirColours) {
    // A gradient: dithering must keep every pixel within about one 565 step.
    auto gradient = render_test::makePng(512, 512, [](int x, int y) { return Rgba{x / 2, y / 2, 128, 255}; });
    _scratch.write("exact.png", gradient);
    _scratch.write("compact.png", gradient);
    _scratch.write("window.png", render_test::makePng(512, 512, [](int x, int) {
        return Rgba{x / 2, 0, 0, x < 8 ? 0 : 255};
    }));
    ASSERT_NE(TextureCache::getInstance()->addImage("exact.png"), nullptr);
    TextureUploader::setCompactOpaquePictures(true);
    struct Case {
        const char* file;
        std::size_t bytesPerPixel;
    };
    for (const Case& c : {Case{"compact.png", 2}, Case{"window.png", 4}}) {
        SCOPED_TRACE(c.file);
        std::size_t before = TextureUploader::residentBytes();
        ASSERT_NE(TextureCache::getInstance()->addImage(c.file), nullptr);
        EXPECT_EQ(TextureUploader::residentBytes() - before, 512u * 512u * c.bytesPerPixel);
    }
    auto shown = [this](const char* file) {
        Sprite* wall = Sprite::create(file);
        wall->setAnchorPoint(Vec2::ZERO);
        draw(wall);
        return _pixels;
    };
    std::vector<uint8_t> exact = shown("exact.png"), compact = shown("compact.png");
    ASSERT_EQ(exact.size(), compact.size());
    int worst = 0, changed = 0;
    for (size_t i = 0; i < exact.size(); ++i) {
        int difference = std::abs(int(exact[i]) - int(compact[i]));
        worst = std::max(worst, difference);
        if (difference) ++changed;
    }
    EXPECT_LE(worst, 9) << "within one level: red and blue keep 5 bits, green 6";
    EXPECT_GT(changed, 0) << "the compact picture is really kept in fewer bits";
}

} // namespace
