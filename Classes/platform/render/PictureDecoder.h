#pragma once
// Turns a picture file's bytes into premultiplied RGBA pixels, top row
// first: PNG and JPEG through stb_image, picture sheets (".pvr.ccz") first
// unwrapped with SheetCodec under the game's sheet key. Needs no GL, so the
// decoding is the same with and without a screen.
#include "platform/render/SheetCodec.h"

#include <cstddef>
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
    // The PNG or JPEG inside a file: the file's own bytes, or a sheet's
    // unwrapped into `unwrapped`; nullptr with `error` set when a sheet
    // cannot be opened.
    static const std::vector<uint8_t>* pictureBytes(const std::string& path, const std::vector<uint8_t>& bytes,
                                                    std::vector<uint8_t>& unwrapped, std::string& error);
    // decode() of bytes pictureBytes() already unwrapped.
    static bool decodePicture(const std::string& path, const std::vector<uint8_t>& image, DecodedPicture& out,
                              std::string& error);
    static void premultiply(std::vector<uint8_t>& rgba);
    static void premultiply(uint8_t* rgba, std::size_t bytes);
};

} // namespace engine
