#pragma once
// Turns a picture file's bytes into premultiplied RGBA pixels, top row
// first: PNG and JPEG through stb_image, picture sheets (".pvr.ccz") first
// unwrapped with SheetCodec under the game's sheet key. Needs no GL, so the
// decoding is the same with and without a screen.
#include "platform/render/SheetCodec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // premultiplied
};

class PictureDecoder {
public:
    // The key sheets are opened with; the build's default until start-up
    // hands over the game's own.
    static void setSheetKey(const SheetKey& key);
    static const SheetKey& sheetKey();

    // false and one line in `error` that names `path` (a wrong key, a damaged
    // sheet, something that is not a picture).
    static bool decode(const std::string& path, const std::vector<uint8_t>& bytes, DecodedPicture& out,
                       std::string& error);
    static void premultiply(std::vector<uint8_t>& rgba);
};

} // namespace engine
