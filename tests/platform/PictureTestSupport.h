#pragma once
// Small fixtures for the picture tests: a scratch resource folder that
// FileUtils searches, and pictures written into it at test time (PNG with
// libpng, JPEG with stb_image_write, picture sheets with SheetCodec), so no
// binary file is kept in the repository.
#include "platform/FileUtils.h"
#include "platform/render/SheetCodec.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace picture_test {

class ScratchResources {
public:
    ScratchResources() {
        char pattern[] = "/tmp/picture-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        _root = made ? made : "/tmp";
        engine::FileUtils::getInstance()->setResourceRoots({_root});
        engine::FileUtils::getInstance()->setSearchPaths({"xhdpi", "fonts", ""});
    }
    ~ScratchResources() { std::system(("rm -rf '" + _root + "'").c_str()); }
    ScratchResources(const ScratchResources&) = delete;
    ScratchResources& operator=(const ScratchResources&) = delete;

    const std::string& root() const { return _root; }
    std::string path(const std::string& relative) const { return _root + "/" + relative; }

    void write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        std::string full = path(relative);
        std::system(("mkdir -p '" + full.substr(0, full.find_last_of('/')) + "'").c_str());
        std::ofstream(full, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    }
    void write(const std::string& relative, const std::string& text) const {
        write(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // Copies a committed test data file (tests/data/platform/<name>).
    void copyData(const std::string& dataName, const std::string& relative) const {
        std::ifstream in(std::string(MATCH3_TEST_DATA) + "/platform/" + dataName, std::ios::binary);
        write(relative, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    }

private:
    std::string _root;
};

// An RGBA PNG of the given size, every pixel the same colour.
inline std::vector<uint8_t> makePng(int width, int height, uint32_t rgba = 0xff8040ffu) {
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
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(width) * 4);
    for (int x = 0; x < width; ++x) {
        row[size_t(x) * 4 + 0] = uint8_t(rgba >> 24);
        row[size_t(x) * 4 + 1] = uint8_t(rgba >> 16);
        row[size_t(x) * 4 + 2] = uint8_t(rgba >> 8);
        row[size_t(x) * 4 + 3] = uint8_t(rgba);
    }
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A picture sheet holding a PNG of the given size.
inline std::vector<uint8_t> makeSheet(int width, int height) {
    return engine::SheetCodec::encode(makePng(width, height), uint32_t(width), uint32_t(height),
                                      engine::SheetKey::defaultKey());
}

} // namespace picture_test
