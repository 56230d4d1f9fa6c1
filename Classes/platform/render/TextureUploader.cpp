/*
 * Turns picture files into GL textures and keeps count of the bytes they hold. load unwraps the
 * file, then sends it up in bands or whole; both ways end in makeTexture, which enters the texture
 * in resident(), and release takes it out again. An Upload with name 0 after a successful read
 * means that no texture was made, which load reports apart from an unreadable file. g_installed
 * gates the GL work, so install has to come first, with a current context, and after uninstall the
 * release calls do nothing.
 */
#include "platform/render/TextureUploader.h"

#include "platform/render/DamageTracker.h"

#include "platform/Log.h"
#include "platform/ScreenRevision.h"
#include "platform/render/PictureDecoder.h"
#include "platform/render/PngRowReader.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <string>
#include <unordered_map>

namespace engine {

namespace {
bool g_installed = false;

// GL texture name -> bytes it holds.
std::unordered_map<unsigned, std::size_t>& resident() {
    static std::unordered_map<unsigned, std::size_t> textures;
    return textures;
}

// Keyed by address, and entries stay when a texture is destroyed. hasFailed therefore compares the
// path too, so that a new texture at an old address does not inherit another file's failure.
std::unordered_map<const Texture2D*, std::string>& failures() {
    static std::unordered_map<const Texture2D*, std::string> failed;
    return failed;
}

bool g_compactOpaque = false;
bool g_loadOnFirstDraw = false;
// Smaller opaque pictures are not worth the conversion.
constexpr long kCompactPixels = 256 * 256;

// Rows a large picture goes to the GPU in: the only part of it that sits in
// ordinary memory next to the GPU's copy.
constexpr int kBandRows = 64;

// Looks at every fourth byte from index 3, the alpha, and stops at the first one below 255.
bool isOpaque(const uint8_t* rgba, std::size_t bytes) {
    for (std::size_t i = 3; i < bytes; i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

// RGB565 with an ordered dither, so smooth gradients do not break into bands.
// `firstRow` is the band's place in the picture, so bands dither as one.
void toRgb565(const uint8_t* rgba, int width, int rows, int firstRow, uint16_t* out) {
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
            int threshold = kBayer[(firstRow + y) & 3][x & 3];
            // Levels of 255 / (2^bits - 1), as the GPU widens them again; the
            // threshold decides which of the two nearest levels a pixel takes.
            auto channel = [threshold](int value, int bits) {
                // For 5 bits, a value of 100 lies at level 12.16. Threshold 0 gives 3100 / 255 =
                // 12, threshold 15 gives (3100 + 239) / 255 = 13. Of the 16 thresholds only 14 and
                // 15 reach 13, so an even area averages close to the true level. 0 and 255 come
                // out exact at any threshold.
                int top = (1 << bits) - 1;
                return std::min(top, (value * top + threshold * 255 / 16) / 255);
            };
            out[std::size_t(y) * width + x] =
                uint16_t((channel(p[0], 5) << 11) | (channel(p[1], 6) << 5) | channel(p[2], 5));
        }
}

bool worthCompacting(int width, int height) {
    // Also false without a context, which spares a picture the opacity scan when nothing will be
    // uploaded. A 256x256 picture just qualifies.
    return g_compactOpaque && g_installed && long(width) * height >= kCompactPixels;
}

unsigned makeTexture(const void* pixels, int width, int height, GLenum format = GL_RGBA,
                     GLenum type = GL_UNSIGNED_BYTE) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are packed without gaps. An RGB565 row 301 pixels wide takes 602 bytes, and with GL's
    // default alignment of 4 each row after the first would be read two bytes too late. The band
    // uploads rely on this setting as well.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GLES 2 samples a texture whose sides are not powers of two only without mipmaps and with
    // clamped edges, so the filter and wrap settings are needed for more than looks.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // GLES 2 wants the internal format to equal the pixel format. Null pixels reserve the storage
    // and leave its contents undefined until something is written.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width, height, 0, format, type, pixels);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return 0;
    }
    // Counts the real pixel size: 1024x512 is 1 MB as RGB565 and 2 MB as RGBA.
    resident()[name] = std::size_t(width) * std::size_t(height) * (type == GL_UNSIGNED_SHORT_5_6_5 ? 2 : 4);
    return name;
}
} // namespace

void TextureUploader::install() {
    g_installed = true;
    Texture2D::setLoader([](Texture2D* texture, const std::vector<uint8_t>& bytes) {
        // Loading later, the renderer reads the file again on first use.
        return g_loadOnFirstDraw || load(texture, bytes);
    });
    Texture2D::setUnloader([](Texture2D* texture) {
        // Released before the name is zeroed, since release needs the name and ignores 0.
        release(texture->getName());
        texture->setName(0);
    });
}

void TextureUploader::uninstall() {
    // Turned off first, so textures destroyed later do not call GL without a context.
    g_installed = false;
    // The context takes its textures with it.
    resident().clear();
    Texture2D::setLoader({});
    Texture2D::setUnloader({});
}

bool TextureUploader::isInstalled() { return g_installed; }

void TextureUploader::setCompactOpaquePictures(bool on) { g_compactOpaque = on; }

void TextureUploader::setLoadOnFirstDraw(bool on) { g_loadOnFirstDraw = on; }

bool TextureUploader::hasFailed(const Texture2D* texture) {
    auto it = failures().find(texture);
    return it != failures().end() && it->second == texture->getPath();
}

bool TextureUploader::load(Texture2D* texture, const std::vector<uint8_t>& fileBytes) {
    std::string error;
    // Has to outlive image, which may point to it.
    std::vector<uint8_t> unwrapped;
    const std::vector<uint8_t>* image = PictureDecoder::pictureBytes(texture->getPath(), fileBytes, unwrapped, error);
    Upload made;
    bool read = image && (PngRowReader::canStream(image->data(), image->size())
                              ? uploadInBands(texture->getPath(), *image, made, error)
                              : uploadWhole(texture->getPath(), *image, made, error));
    if (!read) {
        log("TextureUploader: %s", error.c_str());
        failures()[texture] = texture->getPath();
        return false;
    }
    logDebug("TextureUploader: \"%s\" %dx%d%s", texture->getPath().c_str(), made.width, made.height,
             made.compact ? " as RGB565" : "");
    // Not entered in failures(), because the file itself could be read; hasFailed speaks for
    // unreadable files only.
    if (!made.name) {
        log("TextureUploader: GL refused the %dx%d picture \"%s\"", made.width, made.height,
            texture->getPath().c_str());
        return false;
    }
    // The old texture goes only once the new one exists, so a failed reload keeps the picture
    // already shown.
    if (texture->getName()) release(texture->getName());
    texture->setName(made.name);
    texture->setPremultipliedAlpha(true);
    // Sprites already showing this picture look different now.
    ScreenRevision::bump();
    return true;
}

bool TextureUploader::uploadWhole(const std::string& path, const std::vector<uint8_t>& image, Upload& made,
                                  std::string& error) {
    DecodedPicture picture;
    if (!PictureDecoder::decodePicture(path, image, picture, error)) return false;
    made.width = picture.width;
    made.height = picture.height;
    made.compact = worthCompacting(picture.width, picture.height) && isOpaque(picture.rgba.data(), picture.rgba.size());
    if (made.compact) {
        // Half the memory for backgrounds and map pieces; nothing to blend
        // is lost, alpha being 1 everywhere.
        std::vector<uint16_t> pixels(std::size_t(picture.width) * std::size_t(picture.height));
        toRgb565(picture.rgba.data(), picture.width, picture.height, 0, pixels.data());
        picture.rgba = {};
        made.name = makeTexture(pixels.data(), picture.width, picture.height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    } else {
        made.name = upload(picture.rgba.data(), picture.width, picture.height);
    }
    return true;
}

bool TextureUploader::uploadInBands(const std::string& path, const std::vector<uint8_t>& image, Upload& made,
                                    std::string& error) {
    // Can run halfway through the bands, so it also gives back the partly filled texture.
    // made.name is zeroed to keep a deleted name from reaching the caller.
    auto fail = [&](const std::string& why) {
        error = "picture \"" + path + "\" cannot be decoded: " + why;
        if (made.name) release(made.name);
        made.name = 0;
        return false;
    };
    PngRowReader reader;
    std::string why;
    if (!reader.open(image.data(), image.size(), why)) return fail(why);
    const int width = reader.width(), height = reader.height();
    made.width = width;
    made.height = height;
    // One buffer serves the opacity scan and the upload in turn. At a width of 2048 it takes 512
    // KB, whatever the height.
    std::vector<uint8_t> band(std::size_t(width) * kBandRows * 4);
    made.compact = worthCompacting(width, height);
    if (made.compact && reader.mayHaveAlpha()) {
        // A file with an alpha channel may still be opaque throughout: a first
        // read, keeping nothing, tells (a transparent corner ends it at once).
        PngRowReader scan;
        // A reader of its own, because reading uses up rows: the main reader must still stand at
        // row 0 for the upload.
        if (!scan.open(image.data(), image.size(), why)) return fail(why);
        for (int y = 0; y < height && made.compact; y += kBandRows) {
            int rows = std::min(kBandRows, height - y);
            if (!scan.readRows(band.data(), rows, why)) return fail(why);
            made.compact = isOpaque(band.data(), std::size_t(width) * rows * 4);
        }
    }
    GLenum format = made.compact ? GL_RGB : GL_RGBA;
    GLenum type = made.compact ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE;
    if (!g_installed) return true;
    made.name = makeTexture(nullptr, width, height, format, type);
    if (!made.name) return true;
    std::vector<uint16_t> compactBand(made.compact ? std::size_t(width) * kBandRows : 0);
    // A height of 150 goes up as bands of 64, 64 and 22 rows. glTexSubImage2D writes to the
    // texture makeTexture left bound, so nothing in this loop may bind another.
    for (int y = 0; y < height; y += kBandRows) {
        int rows = std::min(kBandRows, height - y);
        if (!reader.readRows(band.data(), rows, why)) return fail(why);
        // load marks the texture as premultiplied, so the colours must be multiplied by alpha
        // before they go up.
        PictureDecoder::premultiply(band.data(), std::size_t(width) * rows * 4);
        const void* pixels = band.data();
        if (made.compact) {
            toRgb565(band.data(), width, rows, y, compactBand.data());
            pixels = compactBand.data();
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, format, type, pixels);
    }
    // GL holds an error until it is asked for, so one check covers all the bands. The result is
    // still true: the file was readable, and name 0 tells load that GL refused.
    if (glGetError() != GL_NO_ERROR) {
        release(made.name);
        made.name = 0;
    }
    return true;
}

unsigned TextureUploader::upload(const uint8_t* rgba, int width, int height) {
    if (!g_installed || width <= 0 || height <= 0) return 0;
    return makeTexture(rgba, width, height);
}

unsigned TextureUploader::allocate(int width, int height) {
    if (!g_installed || width <= 0 || height <= 0) return 0;
    return makeTexture(nullptr, width, height);
}

void TextureUploader::release(unsigned name) {
    if (!g_installed || name == 0) return;
    GLuint id = name;
    glDeleteTextures(1, &id);
    // GL may give the name to the next picture: a kept frame's record of
    // what this name showed means nothing from here on.
    DamageTracker::notePicturesChanged();
    resident().erase(name);
}

// Leaves out the DamageTracker notice. Used on a texture that was drawn, it would let kept frames
// trust a name GL may hand out again.
void TextureUploader::releaseUnshown(unsigned name) {
    if (!g_installed || name == 0) return;
    GLuint id = name;
    glDeleteTextures(1, &id);
    resident().erase(name);
}

std::size_t TextureUploader::residentBytes() {
    std::size_t total = 0;
    for (const auto& [name, bytes] : resident()) total += bytes;
    return total;
}

std::size_t TextureUploader::residentCount() { return resident().size(); }

} // namespace engine
