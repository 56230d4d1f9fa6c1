#pragma once
// A fresh game for every photo test: the headless host (with pictures when
// the test saves faces), the start-up picture sheets, a host that has a
// camera, an album and a storage folder, and a photo scene that the taking
// screen and the editor can go back to (recognised by its name).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "headless/HeadlessHost.h"
#include "headless/RecordingBridge.h"
#include "meta/DataManager.h"
#include "meta/PQJniUtils.h"
#include "meta/TextureHelper.h"
#include "photo/HeadPhotoLayer.h"
#include "photo/PhotoFiles.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/Scene.h"
#include "platform/TouchDispatcher.h"
#include "platform/TransitionFade.h"
#include "platform/render/PictureDecoder.h"
#include "platform/render/PngWriter.h"

namespace photo_test {

constexpr const char* kPhotoSceneName = "photo scene";

struct Rgba {
    uint8_t r, g, b, a;
};

inline std::vector<uint8_t> solidPng(int width, int height, Rgba c) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = c.r, rgba[i + 1] = c.g, rgba[i + 2] = c.b, rgba[i + 3] = c.a;
    }
    return engine::PngWriter::encode(rgba.data(), width, height);
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class PhotoTest : public ::testing::Test {
protected:
    virtual bool wantsPictures() const { return false; }

    void SetUp() override {
        engine::Log::setQuiet(true);
        HeadlessOptions options;
        options.pictures = wantsPictures();
        _host = std::make_unique<HeadlessHost>(options);
        if (wantsPictures() && !_host->pictures())
            GTEST_SKIP() << "no GL context on this machine";
        TextureHelper::addAllImages();
        TextureHelper::addAllSpriteFrames();
        PQJniUtils::setPhotoSceneFactory([] {
            engine::Scene* scene = engine::Scene::create();
            scene->setName(kPhotoSceneName);
            return scene;
        });
        bridge().setAnswer("getSDDirPath", engine::NativeValue(storage()));
        bridge().knowMethod("startCamera");
        bridge().knowMethod("getImageFromAlbum");
        _host->runScene(engine::Scene::create());
        _host->advance(0.02);
        engine::MessageBox::clearShown();
        engine::Log::clear();
    }

    void TearDown() override {
        PQJniUtils::setPhotoSceneFactory({});
        _host.reset();
    }

    HeadlessHost& host() { return *_host; }
    headless::RecordingBridge& bridge() { return _host->bridge(); }

    // The host's storage folder: the writable folder without its '/'.
    std::string storage() const {
        std::string dir = _host->writableDir();
        return dir.substr(0, dir.size() - 1);
    }
    std::string hostPicture() const { return storage() + PhotoFiles::kHostPictureSubpath; }
    void putHostPicture(int width, int height, Rgba colour = {200, 40, 40, 255}) {
        writeFile(hostPicture(), solidPng(width, height, colour));
    }

    // The scene being shown, or the one a fade is bringing in.
    engine::Scene* shownScene() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (auto* fade = dynamic_cast<engine::TransitionFade*>(scene))
            return fade->getInScene();
        return scene;
    }
    bool onPhotoScene() const { return shownScene() && shownScene()->getName() == kPhotoSceneName; }
    template <class T>
    T* shownLayer() const {
        engine::Scene* scene = shownScene();
        if (!scene || scene->getChildren().empty())
            return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front());
    }
    HeadPhotoLayer* editor() const { return shownLayer<HeadPhotoLayer>(); }

    // The editor on stage, for a picture of the given size already left by
    // the host; nullptr when it could not be made.
    HeadPhotoLayer* openEditor(bool backCamera = true) {
        DataManager::getInstance()->setIsBackCamera(backCamera);
        HeadPhotoLayer* layer = HeadPhotoLayer::create();
        if (!layer)
            return nullptr;
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layer);
        _host->runScene(scene);
        _host->advance(0.02);
        return layer;
    }

    // Several fingers moving in one event, as a phone reports a pinch.
    void moveFingers(const std::vector<engine::Vec2>& points) {
        std::vector<engine::TouchPoint> touches;
        for (size_t i = 0; i < points.size(); ++i) {
            engine::Vec2 p = _host->toWindow(points[i].x, points[i].y);
            touches.push_back({int(i), p.x, p.y});
        }
        engine::Director::getInstance()->getTouchDispatcher()->handleTouchesMoved(touches);
    }

    // A saved picture of the writable folder, decoded (premultiplied).
    engine::DecodedPicture readSaved(const std::string& name) const {
        engine::DecodedPicture picture;
        std::ifstream in(_host->writableDir() + name, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        if (!engine::PictureDecoder::decode(name, bytes, picture, error))
            ADD_FAILURE() << name << ": " << error;
        return picture;
    }

private:
    std::unique_ptr<HeadlessHost> _host;
};

inline Rgba pixelAt(const engine::DecodedPicture& picture, int x, int y) {
    const uint8_t* p = &picture.rgba[(size_t(y) * picture.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

} // namespace photo_test
