/*
 * Decodes picture files to premultiplied RGBA in two steps that can also be called apart.
 * pictureBytes() picks or unwraps the compressed image, then decodePicture() expands it and
 * multiplies the colours by alpha; decode() chains the two. The sheet key is one process-wide
 * value, read at each unwrapping, so it has to be set before the sheets that need it are opened.
 */
#include "platform/render/PictureDecoder.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>

namespace engine {

namespace {
// A function-local static is built on first use, so the key exists even when asked for during
// static initialisation.
SheetKey& keySlot() {
    static SheetKey key = SheetKey::defaultKey();
    return key;
}

bool isSheet(const std::string& path) {
    static const std::string suffix = ".pvr.ccz";
    return path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}
} // namespace

void PictureDecoder::setSheetKey(const SheetKey& key) { keySlot() = key; }
const SheetKey& PictureDecoder::sheetKey() { return keySlot(); }

// The result points at either `bytes` or `unwrapped`, so both must outlive its use.
const std::vector<uint8_t>* PictureDecoder::pictureBytes(const std::string& path, const std::vector<uint8_t>& bytes,
                                                         std::vector<uint8_t>& unwrapped, std::string& error) {
    if (!isSheet(path)) return &bytes;
    std::string why;
    if (!SheetCodec::decode(bytes.data(), bytes.size(), keySlot(), unwrapped, why)) {
        error = "picture sheet \"" + path + "\" cannot be opened: " + why;
        return nullptr;
    }
    return &unwrapped;
}

bool PictureDecoder::decode(const std::string& path, const std::vector<uint8_t>& bytes, DecodedPicture& out,
                            std::string& error) {
    std::vector<uint8_t> unwrapped;
    const std::vector<uint8_t>* image = pictureBytes(path, bytes, unwrapped, error);
    return image && decodePicture(path, *image, out, error);
}

bool PictureDecoder::decodePicture(const std::string& path, const std::vector<uint8_t>& image, DecodedPicture& out,
                                   std::string& error) {
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (image.empty() || image.size() > size_t(INT_MAX)) {
        error = "picture \"" + path + "\" is empty or too large";
        return false;
    }
    int width = 0, height = 0, components = 0;
    // The final 4 makes stb_image return four channels whatever the file holds; `components` only
    // reports the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(image.data(), int(image.size()), &width, &height, &components, 4);
    if (!pixels) {
        error = "picture \"" + path + "\" cannot be decoded: " + stbi_failure_reason();
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    premultiply(out.rgba);
    return true;
}

void PictureDecoder::premultiply(std::vector<uint8_t>& rgba) { premultiply(rgba.data(), rgba.size()); }

// Adding 127 before dividing by 255 rounds to nearest: colour 200 at alpha 128 gives 25727 / 255 =
// 100. Running it twice on the same pixels would darken them again.
void PictureDecoder::premultiply(uint8_t* rgba, std::size_t bytes) {
    for (size_t i = 0; i + 3 < bytes; i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        rgba[i + 0] = uint8_t((rgba[i + 0] * a + 127) / 255);
        rgba[i + 1] = uint8_t((rgba[i + 1] * a + 127) / 255);
        rgba[i + 2] = uint8_t((rgba[i + 2] * a + 127) / 255);
    }
}

} // namespace engine
