/*
 * Turns finished Cairo surfaces into straight RGBA pictures, copies pictures into one another and
 * encodes them as PNG or JPEG. Both encoders append to a byte vector in memory through a callback,
 * so only the file helpers at the end touch the disk. Pixel data is tightly packed, four bytes a
 * pixel, and every index here relies on that.
 */
#include "Image.h"

#include <png.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace assetgen {

Image Image::fromSurface(cairo_surface_t* surface) {
    // Pending drawing must reach the surface's memory before its bytes are read.
    cairo_surface_flush(surface);
    Image image;
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    // Cairo may pad rows, so source rows advance by the stride while output rows advance by width
    // * 4.
    int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    image.rgba.resize(size_t(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        uint8_t* out = image.rgba.data() + size_t(y) * image.width * 4;
        for (int x = 0; x < image.width; ++x) {
            uint32_t px = row[x];
            // Expects 32-bit pixels with alpha in the top byte. Shifting whole integers gives the
            // same channels on either byte order.
            uint32_t a = px >> 24, r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
            // Undoes the premultiplication, rounding to nearest: red 64 at alpha 128 gives (64 *
            // 255 + 64) / 128 = 128. Alpha 0 would divide by zero, and 255 needs no change.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            out[x * 4 + 0] = uint8_t(std::min<uint32_t>(r, 255));
            out[x * 4 + 1] = uint8_t(std::min<uint32_t>(g, 255));
            out[x * 4 + 2] = uint8_t(std::min<uint32_t>(b, 255));
            out[x * 4 + 3] = uint8_t(a);
        }
    }
    return image;
}

void Image::blit(const Image& src, int x, int y) {
    for (int row = 0; row < src.height; ++row) {
        int ty = y + row;
        // Parts of the source outside this picture are dropped, so x and y may be negative.
        if (ty < 0 || ty >= height) continue;
        for (int col = 0; col < src.width; ++col) {
            int tx = x + col;
            if (tx < 0 || tx >= width) continue;
            std::memcpy(&rgba[(size_t(ty) * width + tx) * 4], &src.rgba[(size_t(row) * src.width + col) * 4], 4);
        }
    }
}

std::vector<uint8_t> encodePng(const Image& image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> out;
    // libpng reports errors by jumping back here, which frees its structs before the exception
    // leaves.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG encoding failed");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* buffer = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            buffer->insert(buffer->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&image.rgba[size_t(y) * image.width * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> encodeJpg(const Image& image, int quality) {
    // JPEG holds no alpha, so the pixels are repacked as three bytes each.
    std::vector<uint8_t> rgb(size_t(image.width) * image.height * 3);
    for (size_t i = 0; i < size_t(image.width) * image.height; ++i) {
        // Backgrounds are opaque; composite any stray transparency onto white.
        double a = image.rgba[i * 4 + 3] / 255.0;
        // Adding 0.5 rounds to nearest: value 100 at alpha 51 gives 20 + 204 = 224.
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = uint8_t(image.rgba[i * 4 + c] * a + 255 * (1 - a) + 0.5);
    }
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            auto* buffer = static_cast<std::vector<uint8_t>*>(ctx);
            buffer->insert(buffer->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, image.width, image.height, 3, rgb.data(), quality);
    return out;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Written under a temporary name and renamed only once complete, so a failed write doesn't
    // leave a half-written file at the final path.
    std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the condition so that it runs even after a short write; it also
    // flushes, so its failure counts.
    ok = (std::fclose(f) == 0) && ok;
    return ok && std::rename(temp.c_str(), path.c_str()) == 0;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Throws where writeFile returns false; an empty file gives an empty vector.
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace assetgen
