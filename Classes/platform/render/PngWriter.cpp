/*
 * Compresses RGBA pixels to PNG in memory and, through write(), saves the result to a file.
 * Encoding finishes before the file is touched, so a libpng failure writes nothing.
 * unpremultiply() is a separate step that callers run first on premultiplied pixels, because
 * encode() stores the values as they come.
 */
#include "platform/render/PngWriter.h"

#include "platform/FileUtils.h"
#include "platform/Log.h"

#include <png.h>

namespace engine {

std::vector<uint8_t> PngWriter::encode(const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> out;
    if (!rgba || width <= 0 || height <= 0) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    // libpng's default error handler jumps back here, and the bytes gathered so far are dropped in
    // favour of an empty result.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* sink = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            // libpng delivers the file in pieces, which are appended in order.
            sink->insert(sink->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba + size_t(y) * size_t(width) * 4));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool PngWriter::write(const std::string& path, const uint8_t* rgba, int width, int height) {
    std::vector<uint8_t> bytes = encode(rgba, width, height);
    if (bytes.empty()) {
        log("PngWriter: could not encode a %dx%d picture for \"%s\"", width, height, path.c_str());
        return false;
    }
    if (!FileUtils::getInstance()->writeDataToFile(bytes, path)) {
        log("PngWriter: could not write \"%s\"", path.c_str());
        return false;
    }
    return true;
}

// Divides by alpha with rounding: 100 at alpha 128 gives (25500 + 64) / 128 = 199. Alpha 0 is
// skipped because it would divide by zero. A colour above its alpha, such as 200 at 100, would
// come to 510 and is capped at 255.
void PngWriter::unpremultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255 || a == 0) continue;
        for (int k = 0; k < 3; ++k) {
            unsigned v = (rgba[i + k] * 255u + a / 2) / a;
            rgba[i + k] = uint8_t(v > 255 ? 255 : v);
        }
    }
}

} // namespace engine
