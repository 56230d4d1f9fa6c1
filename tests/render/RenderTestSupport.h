#pragma once
// The picture tests' fixture: a headless host for the engine's singletons,
// a surfaceless GL frame of the design size, and a scratch resource folder
// that the tests write small pictures into (no binary files are kept in
// the repository). When the machine cannot make a GL context the tests are
// skipped with the reason, never passed.
#include "headless/HeadlessHost.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Singletons.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/PngWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace render_test {

struct Rgba {
    int r, g, b, a;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// A picture filled by a function of (x, y), y from the top, straight alpha.
inline std::vector<uint8_t> makePng(int width, int height, const std::function<Rgba(int, int)>& colourAt) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgba c = colourAt(x, y);
            uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = uint8_t(c.a);
        }
    return engine::PngWriter::encode(rgba.data(), width, height);
}

inline std::vector<uint8_t> solidPng(int width, int height, Rgba c) {
    return makePng(width, height, [c](int, int) { return c; });
}

class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/render-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        _root = made ? made : "/tmp";
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    const std::string& root() const { return _root; }
    std::string path(const std::string& name) const { return _root + "/" + name; }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void write(const std::string& name, const std::string& text) const {
        write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }

private:
    std::string _root;
};

// Pixels of the design size: 1 point = 1 pixel, so design points are pixels.
class PictureTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 768;
    static constexpr int kHeight = 1136;

    void SetUp() override {
        _host = std::make_unique<HeadlessHost>();
        std::vector<std::string> roots = engine::FileUtils::getInstance()->getResourceRoots();
        roots.insert(roots.begin(), _scratch.root());
        engine::FileUtils::getInstance()->setResourceRoots(roots);
        _frame = std::make_unique<engine::FrameRenderer>();
        std::string error;
        if (!_frame->initHeadless(kWidth, kHeight, error)) {
            _frame.reset();
            GTEST_SKIP() << "no GL context on this machine: " << error;
        }
        engine::Log::clear();
    }

    void TearDown() override {
        // Scene and caches go before the context, so their textures are
        // given back while it still exists.
        _scene = nullptr;
        engine::Singletons::destroyAll();
        _frame.reset();
        _host.reset();
    }

    // A scene holding `content`, drawn into the frame and read back.
    void draw(engine::Node* content) {
        _scene = engine::Scene::create();
        if (content) _scene->addChild(content);
        drawTree(_scene.get());
    }
    void drawTree(engine::Node* root) {
        _frame->drawTree(root);
        _pixels = _frame->readFrame();
    }
    // Design point (x, y up) of the last frame.
    Rgba at(float x, float y) const {
        int px = int(x), py = kHeight - 1 - int(y);
        const uint8_t* p = &_pixels[(size_t(py) * kWidth + px) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels in the design rectangle whose colour is not black.
    int litPixels(float x0, float y0, float x1, float y1) const {
        int count = 0;
        for (int y = int(y0); y < int(y1); ++y)
            for (int x = int(x0); x < int(x1); ++x) {
                Rgba c = at(float(x), float(y));
                if (c.r + c.g + c.b > 24) ++count;
            }
        return count;
    }

    ScratchFolder _scratch;
    std::unique_ptr<HeadlessHost> _host;
    std::unique_ptr<engine::FrameRenderer> _frame;
    engine::RefPtr<engine::Scene> _scene;
    std::vector<uint8_t> _pixels;
};

#define EXPECT_RGB_NEAR(actual, er, eg, eb, tolerance)                                                   \
    do {                                                                                               \
        ::render_test::Rgba got_ = (actual);                                                           \
        EXPECT_NEAR(got_.r, (er), (tolerance)) << "colour " << got_;                                   \
        EXPECT_NEAR(got_.g, (eg), (tolerance)) << "colour " << got_;                                   \
        EXPECT_NEAR(got_.b, (eb), (tolerance)) << "colour " << got_;                                   \
    } while (0)

} // namespace render_test
