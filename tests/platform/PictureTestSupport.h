#pragma once
// Small fixtures for the picture tests: a scratch resource folder that
// FileUtils searches, and pictures written into it at test time (PNG with
// libpng, JPEG with stb_image_write, picture sheets with SheetCodec), so no
// binary file is kept in the repository.
#include "platform/FileUtils.h"
#include "platform/render/SheetCodec.h"
#include "platform/render/PngWriter.h"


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
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i + 0] = uint8_t(rgba >> 24);
        pixels[i + 1] = uint8_t(rgba >> 16);
        pixels[i + 2] = uint8_t(rgba >> 8);
        pixels[i + 3] = uint8_t(rgba);
    }
    return engine::PngWriter::encode(pixels.data(), width, height);
}

// A picture sheet holding a PNG of the given size.
inline std::vector<uint8_t> makeSheet(int width, int height) {
    return engine::SheetCodec::encode(makePng(width, height), uint32_t(width), uint32_t(height),
                                      engine::SheetKey::defaultKey());
}

} // namespace picture_test
