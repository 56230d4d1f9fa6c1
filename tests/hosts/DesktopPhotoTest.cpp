// The desktop's camera and album: what each request copies or captures to
// the place the editor reads, and how (and when) the game hears of it.
#include "desktop/photo/DesktopPhotoService.h"
#include "desktop/photo/EditorPicture.h"
#include "desktop/photo/V4l2Camera.h"
#include "headless/HeadlessHost.h"
#include "meta/DataManager.h"
#include "meta/PhotoEndListener.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/NativeBridge.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "platform/render/PictureDecoder.h"
#include "platform/render/PngWriter.h"
#include "support/FileContents.h"
#include "support/PhotoScreenProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace engine;
using desktop::CameraFrame;
using desktop::DesktopPhotoService;

namespace {

namespace fs = std::filesystem;

// Stands in for a camera device, so the service can be tested without hardware. The flag given at
// construction decides whether grab() delivers a frame or fails with an error text; a failed grab
// leaves the frame untouched.
class FakeCamera : public desktop::CameraCapture {
public:
    explicit FakeCamera(bool works) : _works(works) {}
    bool grab(CameraFrame& frame, std::string& error) override {
        if (!_works) {
            error = "no such device";
            return false;
        }
        frame.width = 4;
        frame.height = 2;
        // 4 x 2 pixels of 4 bytes make 32 bytes, alpha included. The alpha of 200 lets the camera
        // test tell the frame's rows from the bars around them, whose alpha is 255.
        frame.rgba.assign(4 * 2 * 4, 200);
        return true;
    }

private:
    bool _works;
};

// Each test gets its own host, temporary folder and probe. _probe is a plain pointer to a node in
// the running scene, so it may be used only while _host lives. _service stays empty until the test
// calls makeService(), which must come before ask().
class DesktopPhotoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        _host = std::make_unique<HeadlessHost>();
        Scene* scene = Scene::create();
        _probe = PhotoScreenProbe::create();
        scene->addChild(_probe, 0, PhotoEndListener::kPhotoLayerTag);
        _host->runScene(scene);
        MessageBox::clearShown();
        // 3 wide and 5 high, every byte 255: an opaque white picture. It is upright, so the tests
        // can expect the very same bytes at the destination; a wide picture is redrawn on the way.
        std::vector<uint8_t> png = PngWriter::encode(std::vector<uint8_t>(3 * 5 * 4, 255).data(), 3, 5);
        _picture = _files.path() + "/holiday.png";
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before a test reads it.
        std::ofstream(_picture, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    void TearDown() override {
        // The service is destroyed while the host still exists, the same order in which the
        // members would go on their own.
        _service.reset();
        _host.reset();
    }

    // May be called again within a test: the new service is built first and then replaces the old
    // one, so a scripted picture set on the old one is lost with it.
    void makeService(std::unique_ptr<desktop::CameraCapture> camera, const std::string& searchPath = "") {
        _service = std::make_unique<DesktopPhotoService>(std::move(camera),
                                                         std::make_unique<desktop::AlbumChooser>(searchPath));
    }
    // Sends a request the way the game does, by class, method and Java signature. An empty result
    // means that the service does not handle the request; a handled one without a return value
    // gives a result that holds std::monostate.
    std::optional<NativeValue> ask(const char* method, const char* signature = "()V") {
        return _service->call({"com/brevimont/Plumquest/Plumquest2", method, signature, std::nullopt});
    }
    // Frames, in real time too, until the probe hears of something.
    bool waitForReport(double seconds = 10) {
        // The limit is in real time because a chooser is a process of its own, which virtual time
        // does not hurry. Each round plays 1/60 s of game time but sleeps only 2 ms. The loop ends
        // at once if the probe already holds a report, so a test with several requests sets the
        // counter to 0 before each.
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (_probe->reports == 0 && std::chrono::steady_clock::now() < until) {
            _host->frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return _probe->reports > 0;
    }
    // A stand-in for zenity that runs `body` (a shell script).
    std::string fakeChooser(const std::string& body) {
        // The script must carry the name zenity, since the returned folder is what the chooser is
        // given as its search path. A second call in the same test overwrites the first script.
        std::string folder = _files.path() + "/bin";
        fs::create_directories(folder);
        std::ofstream(folder + "/zenity") << "#!/bin/sh\n" << body << "\n";
        // A newly written file is not executable; without this the script could not be started.
        fs::permissions(folder + "/zenity", fs::perms::owner_all);
        return folder;
    }
    std::string destination() const { return DesktopPhotoService::pictureDestination(); }

    TempDir _files;
    std::unique_ptr<HeadlessHost> _host;
    PhotoScreenProbe* _probe = nullptr;
    std::unique_ptr<DesktopPhotoService> _service;
    std::string _picture;
};

TEST_F(DesktopPhotoTest, TheStorageFolderIsTheWritableFolder) {
    makeService(nullptr);
    std::string writable = _host->writableDir();
    // The writable folder ends in a separator, which the answer drops: "/tmp/x/" is reported as
    // "/tmp/x". The next check relies on that separator when it appends the picture's path
    // directly.
    EXPECT_EQ(ask("getSDDirPath", "()Ljava/lang/String;"), NativeValue(writable.substr(0, writable.size() - 1)));
    EXPECT_EQ(destination(), writable + "Plumquest2/image/newPhoto.jpg");
    // EXPECT_FALSE looks at the optional and not at a value inside it: the request must go
    // unhandled, which is different from being answered with false.
    EXPECT_FALSE(ask("showRewardedVideo", "(I)Z"));
    EXPECT_FALSE(ask("getImageFromAlbum", "()Z")) << "only the signature the game uses";
}

// Runs one request per way the album can end. A cancelled chooser is reported to the game without
// a message box, while a missing file or a missing chooser also shows one.
TEST_F(DesktopPhotoTest, TheAlbumAnswersOnALaterFrame) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool chosen;
        bool message;
    };
    // Each prepare step runs after the loop has made a plain service. The scripted cases set their
    // picture on that service, the zenity cases replace it, and the last one uses it as it is.
    const std::vector<Case> cases = {
        {"scripted picture", [this] { _service->setScriptedAlbumPicture(_picture); }, true, false},
        {"scripted file missing", [this] { _service->setScriptedAlbumPicture(_files.path() + "/gone.png"); }, false,
         true},
        {"zenity chooses", [this] { makeService(nullptr, fakeChooser("echo '" + _picture + "'")); }, true, false},
        {"zenity cancelled", [this] { makeService(nullptr, fakeChooser("exit 1")); }, false, false},
        {"no chooser installed", [] {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeService(nullptr);
        c.prepare();
        // Clears away the picture of the case before, which would otherwise make a failed request
        // look as if it had delivered one. Removing a file that is not there is no error.
        fs::remove(destination());
        _probe->reports = 0;
        MessageBox::clearShown();
        // Starts from false, so that the true expected below can only have been set by this
        // request.
        DataManager::getInstance()->setIsBackCamera(false);

        // The immediate answer says only that the request was accepted; the outcome comes through
        // the probe.
        EXPECT_EQ(ask("getImageFromAlbum"), NativeValue(std::monostate{}));
        EXPECT_EQ(_probe->reports, 0) << "never inside the call";
        ASSERT_TRUE(waitForReport());
        EXPECT_EQ(_probe->reports, 1);
        EXPECT_EQ(_probe->lastTookPhoto, c.chosen);
        EXPECT_EQ(fs::exists(destination()), c.chosen);
        if (c.chosen) {
            EXPECT_EQ(readBytes(destination()), readBytes(_picture));
            EXPECT_TRUE(DataManager::getInstance()->getIsBackCamera()) << "album pictures are not mirrored";
        }
        EXPECT_EQ(MessageBox::shown().size(), c.message ? 1u : 0u);
        // Another half second of frames gives a second, unwanted report the time to show up.
        _host->advance(0.5);
        EXPECT_EQ(_probe->reports, 1) << "one report per request";
    }
}

// A wide album picture stands upright on a desktop: it reaches the editor
// squared up between bars, which the editor shows without turning it.
TEST_F(DesktopPhotoTest, AWideAlbumPictureIsSquaredUpForTheEditor) {
    // 5 x 3 pixels of 4 bytes. The loop sets only red (250) and alpha (255), so reading the red
    // byte is enough to tell the picture from a bar.
    std::vector<uint8_t> wide(5 * 3 * 4);
    for (std::size_t i = 0; i < wide.size(); i += 4) {
        wide[i] = 250;
        wide[i + 3] = 255;
    }
    const std::string path = _files.path() + "/beach.png";
    ASSERT_TRUE(PngWriter::write(path, wide.data(), 5, 3));
    makeService(nullptr);
    _service->setScriptedAlbumPicture(path);
    ask("getImageFromAlbum");
    ASSERT_TRUE(waitForReport());
    ASSERT_TRUE(_probe->lastTookPhoto);
    DecodedPicture picture;
    std::string error;
    ASSERT_TRUE(PictureDecoder::decode(destination(), readBytes(destination()), picture, error)) << error;
    EXPECT_EQ(picture.width, 5);
    EXPECT_EQ(picture.height, 5);
    // Squaring 5 x 3 up to 5 x 5 adds two rows, one on each side, so rows 0 and 4 are bars and
    // rows 1 to 3 are the picture. The first pixel of a row is at row * 5 * 4, for example byte 80
    // for row 4.
    for (int row = 0; row < 5; ++row) {
        const bool bar = row == 0 || row == 4;
        EXPECT_EQ(picture.rgba[std::size_t(row) * 5 * 4], bar ? desktop::EditorPicture::kBarShade : 250) << row;
        EXPECT_EQ(picture.rgba[std::size_t(row) * 5 * 4 + 3], 255) << row;
    }
}

TEST_F(DesktopPhotoTest, ADroppedPictureAnswersTheWaitingChooser) {
    // The script sleeps for 30 seconds, longer than the 10 that waitForReport() allows, so the
    // report must come from the dropped picture and not from the chooser.
    makeService(nullptr, fakeChooser("sleep 30"));
    EXPECT_FALSE(_service->dropPicture(_picture)) << "nothing asked for yet";
    ask("getImageFromAlbum");
    EXPECT_TRUE(_service->dropPicture(_picture));
    // A drop also answers on a later frame, never inside dropPicture() itself.
    EXPECT_EQ(_probe->reports, 0);
    ASSERT_TRUE(waitForReport());
    EXPECT_TRUE(_probe->lastTookPhoto);
    EXPECT_EQ(readBytes(destination()), readBytes(_picture));
    // The chooser was closed; its own answer, if any, is for a closed request.
    auto started = std::chrono::steady_clock::now();
    _service.reset();
    // The script sleeps 30 seconds and the wait above took at most 10, so about 20 or more would
    // remain. Ending in under 10 shows that the destructor does not sit out the chooser.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    // Frames go on after the service is gone: nothing it left behind may report a second time.
    _host->advance(0.5);
    EXPECT_EQ(_probe->reports, 1);
}

// However the camera fails, whether the grab, the missing camera or the missing device, the game
// sees the same thing: one message, a report after a short delay and no picture file.
TEST_F(DesktopPhotoTest, TheCameraTakesOneFrameOrSaysItCannot) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<desktop::CameraCapture>()> camera;
        bool works;
    };
    // The cases hold factories because each service takes ownership of its camera. A null camera
    // is a valid choice, and the V4L2 case names a path in the temporary folder where nothing
    // exists.
    const std::vector<Case> cases = {
        {"a camera", [] { return std::make_unique<FakeCamera>(true); }, true},
        {"a broken camera", [] { return std::make_unique<FakeCamera>(false); }, false},
        {"no camera", [] { return nullptr; }, false},
        {"no such device", [this] { return std::make_unique<desktop::V4l2Camera>(_files.path() + "/video9"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeService(c.camera());
        fs::remove(destination());
        _probe->reports = 0;
        MessageBox::clearShown();
        DataManager::getInstance()->setIsBackCamera(false);

        ask("startCamera");
        EXPECT_EQ(_probe->reports, 0) << "never inside the call";
        ASSERT_TRUE(waitForReport());
        EXPECT_EQ(_probe->lastTookPhoto, c.works);
        if (c.works) {
            EXPECT_EQ(_probe->lastDelay, 0);
            EXPECT_TRUE(DataManager::getInstance()->getIsBackCamera()) << "desktop frames come upright";
            DecodedPicture picture;
            std::string error;
            ASSERT_TRUE(PictureDecoder::decode(destination(), readBytes(destination()), picture, error)) << error;
            // The 4 x 2 frame between bars, so the editor does not turn it.
            EXPECT_EQ(picture.width, 4);
            EXPECT_EQ(picture.height, 4);
            // A row is 4 pixels of 4 bytes, so bytes 3, 19 and 51 are the alpha of the first pixel
            // in rows 0, 1 and 3. The frame's 2 rows sit in the middle of 4, with one bar row on
            // each side.
            EXPECT_EQ(picture.rgba[3], 255) << "an opaque bar above";
            EXPECT_EQ(picture.rgba[4 * 4 * 1 + 3], 200) << "the frame's first row";
            EXPECT_EQ(picture.rgba[4 * 4 * 3 + 3], 255) << "and one below";
            EXPECT_TRUE(MessageBox::shown().empty());
        } else {
            EXPECT_FLOAT_EQ(_probe->lastDelay, 0.3f);
            ASSERT_EQ(MessageBox::shown().size(), 1u);
            EXPECT_EQ(MessageBox::shown()[0].first, "Please check your camera device and camera permission .");
            EXPECT_FALSE(fs::exists(destination()));
        }
    }
}

TEST(V4l2CameraTest, ConvertsYuyvToRgb) {
    struct Case {
        uint8_t y, u, v;
        int r, g, b;
    };
    // The cases are white, black, red, green and blue in video range, where brightness runs from
    // 16 to 235 and chroma is centred on 128. For red, 1.164 * (81 - 16) + 1.596 * (240 - 128) is
    // about 254. The tolerance of 3 below leaves room for rounding.
    for (Case c : {Case{235, 128, 128, 255, 255, 255}, Case{16, 128, 128, 0, 0, 0}, Case{81, 90, 240, 255, 0, 0},
                   Case{145, 54, 34, 0, 255, 0}, Case{41, 240, 110, 0, 0, 255}}) {
        // Four bytes describe two pixels: brightness, U, second brightness, V. Both brightnesses
        // are equal here, so both pixels must come out the same.
        const uint8_t yuyv[4] = {c.y, c.u, c.y, c.v};
        std::vector<uint8_t> rgba;
        desktop::V4l2Camera::yuyvToRgba(yuyv, 2, 1, 4, rgba);
        ASSERT_EQ(rgba.size(), 8u);
        EXPECT_NEAR(rgba[0], c.r, 3) << int(c.y);
        EXPECT_NEAR(rgba[1], c.g, 3) << int(c.y);
        EXPECT_NEAR(rgba[2], c.b, 3) << int(c.y);
        EXPECT_EQ(rgba[3], 255);
        EXPECT_TRUE(std::equal(rgba.begin(), rgba.begin() + 4, rgba.begin() + 4)) << "both share the chroma";
    }
    // Each pixel of a pair has its own brightness; rows start every
    // bytes-per-line, whatever padding the driver adds.
    const uint8_t rows[12] = {235, 128, 16, 128, 0, 0, 16, 128, 235, 128, 0, 0};
    std::vector<uint8_t> rgba;
    // Each row has 4 bytes of pixels and 2 of padding, so the second starts at byte 6; a converter
    // that ignored the line length would read padding as pixels. The first row is white then black
    // and the second the reverse, which also shows up swapped pixels or rows.
    desktop::V4l2Camera::yuyvToRgba(rows, 2, 2, 6, rgba);
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 3), std::vector<uint8_t>({255, 255, 255}));
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + 4, rgba.begin() + 7), std::vector<uint8_t>({0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + 8, rgba.begin() + 11), std::vector<uint8_t>({0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + 12, rgba.begin() + 15), std::vector<uint8_t>({255, 255, 255}));
}

} // namespace
