// Pictures go to the GPU a band of rows at a time when they are PNG files
// that can be read row by row. Whatever kind of PNG a player's album hands
// over (grey, palette, 16 bits, interlaced) must draw with its true colours,
// across the joins between bands, and a damaged file must fail cleanly.
#include "RenderTestSupport.h"

#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/TextureCache.h"
#include "platform/render/TextureUploader.h"

#include <png.h>

#include <cstdlib>

using namespace engine;
using render_test::Rgba;

namespace {

// Taller than one band and not a whole number of them.
constexpr int kPictureWidth = 48;
constexpr int kPictureHeight = 150;

// Straight (not premultiplied) colours, different in every row so that a
// band written at the wrong height shows.
Rgba colourAt(int x, int y, bool alpha) {
    return {(x * 5) % 256, (y * 17) % 256, (x + y * 3) % 256, alpha ? 255 - (y % 7) * 30 : 255};
}

struct PngKind {
    const char* name;
    int colourType;
    int bitDepth;
    int interlace;
    bool alpha;  // the written pixels carry alpha (a channel or a palette's tRNS)
};

void PrintTo(const PngKind& kind, std::ostream* out) { *out << kind.name; }

// A PNG of the kind with colourAt's pixels (grey kinds keep the green channel;
// the palette kind keeps four colours).
std::vector<uint8_t> writePng(const PngKind& kind) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* sink = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            sink->insert(sink->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, kPictureWidth, kPictureHeight, kind.bitDepth, kind.colourType, kind.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[4] = {{250, 20, 20}, {20, 250, 20}, {20, 20, 250}, {240, 240, 40}};
        png_byte opacity[4] = {255, 128, 40, 255};
        png_set_PLTE(png, info, palette, 4);
        png_set_tRNS(png, info, opacity, 4, nullptr);
    }
    png_write_info(png, info);
    int channels = png_get_channels(png, info);
    int bytes = kind.bitDepth / 8;
    std::vector<png_byte> image(std::size_t(kPictureWidth) * kPictureHeight * channels * bytes);
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            Rgba c = colourAt(x, y, kind.alpha);
            int values[4] = {c.r, c.g, c.b, c.a};
            if (kind.colourType == PNG_COLOR_TYPE_GRAY || kind.colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
                values[0] = c.g, values[1] = c.a;
            if (kind.colourType == PNG_COLOR_TYPE_PALETTE) values[0] = (x + y) % 4;
            png_byte* p = &image[(std::size_t(y) * kPictureWidth + x) * channels * bytes];
            for (int k = 0; k < channels; ++k) {
                if (bytes == 2) {
                    // The high byte carries the value; the low one is noise a
                    // reader must drop.
                    p[k * 2] = png_byte(values[k]);
                    p[k * 2 + 1] = png_byte((x * 31 + y) % 256);
                } else {
                    p[k] = png_byte(values[k]);
                }
            }
        }
    std::vector<png_bytep> rows(kPictureHeight);
    for (int y = 0; y < kPictureHeight; ++y) rows[y] = &image[std::size_t(y) * kPictureWidth * channels * bytes];
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What the file's pixel (x, y) should look like drawn over black.
Rgba expectedAt(const PngKind& kind, int x, int y) {
    Rgba c = colourAt(x, y, kind.alpha);
    if (kind.colourType == PNG_COLOR_TYPE_GRAY || kind.colourType == PNG_COLOR_TYPE_GRAY_ALPHA) c.r = c.b = c.g;
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        static const Rgba palette[4] = {{250, 20, 20, 255}, {20, 250, 20, 128}, {20, 20, 250, 40}, {240, 240, 40, 255}};
        c = palette[(x + y) % 4];
    }
    return {c.r * c.a / 255, c.g * c.a / 255, c.b * c.a / 255, 255};
}

class PictureUpload : public render_test::PictureTest, public ::testing::WithParamInterface<PngKind> {};

TEST_P(PictureUpload, EveryKindOfPngDrawsWithItsOwnColoursAcrossTheBands) {
    const PngKind& kind = GetParam();
    std::vector<uint8_t> file = writePng(kind);
    ASSERT_FALSE(file.empty());
    _scratch.write("kind.png", file);
    Sprite* sprite = Sprite::create("kind.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Vec2::ZERO);
    draw(sprite);
    EXPECT_FALSE(Log::contains("cannot")) << "the picture reads without a complaint";
    int wrong = 0;
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; x += 7) {
            // The picture's first row is at its top.
            Rgba got = at(float(x), float(kPictureHeight - 1 - y)), want = expectedAt(kind, x, y);
            if (std::abs(got.r - want.r) > 2 || std::abs(got.g - want.g) > 2 || std::abs(got.b - want.b) > 2) {
                if (++wrong <= 3) ADD_FAILURE() << "at " << x << "," << y << ": " << got << ", want " << want;
            }
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PictureUpload,
    ::testing::Values(PngKind{"rgba", PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, true},
                      PngKind{"rgb", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, false},
                      PngKind{"grey", PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, false},
                      PngKind{"grey_alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, true},
                      PngKind{"palette_with_transparency", PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, true},
                      PngKind{"rgba_16_bits", PNG_COLOR_TYPE_RGBA, 16, PNG_INTERLACE_NONE, true},
                      PngKind{"rgba_interlaced", PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_ADAM7, true}),
    [](const ::testing::TestParamInfo<PngKind>& info) { return std::string(info.param.name); });

class DamagedPicture : public render_test::PictureTest {};

TEST_F(DamagedPicture, APngCutShortFailsByNameAndHoldsNoGpuMemory) {
    std::vector<uint8_t> file = writePng({"rgba", PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, true});
    ASSERT_GT(file.size(), 200u);
    // The header is whole; the pixels stop in the middle of the picture.
    file.resize(file.size() / 2);
    _scratch.write("cut.png", file);
    const std::size_t texturesBefore = TextureUploader::residentCount();
    Texture2D* texture = TextureCache::getInstance()->addImage("cut.png");
    ASSERT_NE(texture, nullptr) << "the size is known from the header";
    EXPECT_EQ(texture->getPixelsHigh(), kPictureHeight);
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_EQ(TextureUploader::residentCount(), texturesBefore) << "no half-filled texture is kept";
    EXPECT_TRUE(Log::contains("cut.png"));
    EXPECT_TRUE(TextureUploader::hasFailed(texture));
}

} // namespace
