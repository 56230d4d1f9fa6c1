#pragma once
// Pictures in memory (straight RGBA, rows top to bottom) and their encoders.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    static Image fromSurface(cairo_surface_t* surface);  // un-premultiplies
    void blit(const Image& src, int x, int y);           // copy, no blending
};

std::vector<uint8_t> encodePng(const Image& image);
std::vector<uint8_t> encodeJpg(const Image& image, int quality = 90);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::string& path);

} // namespace assetgen
