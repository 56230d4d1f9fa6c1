/*
 * Prepares a picture for the photo editor by setting wide ones in the middle of a square with bars
 * above and below. Camera pixels enter through write(); files enter through place(), which decodes
 * them and passes wide ones to write(), while the others are copied byte for byte.
 */
#include "desktop/photo/EditorPicture.h"

#include "platform/Log.h"
#include "platform/render/PictureDecoder.h"
#include "platform/render/PngWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace desktop {

void EditorPicture::squareUpWide(int& width, int& height, std::vector<uint8_t>& rgba) {
    // Square and upright pictures stay as they are. A 5 by 2 picture becomes 5 by 5, with top at
    // 1: one bar row above it and two below.
    if (width <= height || height <= 0) return;
    const std::size_t row = std::size_t(width) * 4;
    std::vector<uint8_t> square(row * std::size_t(width), kBarShade);
    // The fill also set the alpha bytes to the bar shade; the bars have to be opaque.
    for (std::size_t alpha = 3; alpha < square.size(); alpha += 4) square[alpha] = 255;
    const std::size_t top = std::size_t(width - height) / 2;
    std::copy(rgba.begin(), rgba.begin() + std::ptrdiff_t(row * std::size_t(height)), square.begin() + std::ptrdiff_t(row * top));
    rgba.swap(square);
    height = width;
}

bool EditorPicture::write(int width, int height, std::vector<uint8_t> rgba, const std::string& to) {
    // Width and height are updated by reference, so the writer below gets the squared size.
    squareUpWide(width, height, rgba);
    if (!engine::PngWriter::write(to, rgba.data(), width, height)) {
        engine::log("Desktop: cannot write the picture %s", to.c_str());
        return false;
    }
    return true;
}

bool EditorPicture::place(const std::string& source, const std::string& to) {
    std::ifstream in(source, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    engine::DecodedPicture picture;
    std::string error;
    if (!in.bad() && engine::PictureDecoder::decode(source, bytes, picture, error) && picture.width > picture.height) {
        // The decoder gives premultiplied pixels; a PNG holds straight ones.
        for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
            const unsigned alpha = picture.rgba[i + 3];
            // Alpha 0 would divide by zero, and 255 needs no change. In between, 100 at alpha 128
            // becomes 199; the cap at 255 keeps a larger result from wrapping in a byte.
            if (alpha == 0 || alpha == 255) continue;
            for (std::size_t c = 0; c < 3; ++c)
                picture.rgba[i + c] = uint8_t(std::min(255u, picture.rgba[i + c] * 255u / alpha));
        }
        return write(picture.width, picture.height, std::move(picture.rgba), to);
    }
    // Not a picture this game can read, or already upright: the editor
    // gets the file as it is.
    std::error_code copyError;
    // Replaces a file already there, such as one left by an earlier attempt.
    fs::copy_file(source, to, fs::copy_options::overwrite_existing, copyError);
    if (copyError) engine::log("Desktop: cannot copy \"%s\": %s", source.c_str(), copyError.message().c_str());
    return !copyError;
}

} // namespace desktop
