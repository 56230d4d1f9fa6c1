// Whole scenes: the fade between two scenes as the player sees it.
#include "RenderTestSupport.h"

#include "platform/LayerColor.h"
#include "platform/TransitionFade.h"
#include "platform/render/PictureDecoder.h"

using namespace engine;

namespace {

class SceneDraw : public render_test::PictureTest {};

TEST_F(SceneDraw, FadeDarkensTheOldSceneThenLightensTheNewOne) {
    Scene* red = Scene::create();
    red->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    _host->runScene(red);
    _host->frame(0);
    Scene* blue = Scene::create();
    blue->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    _host->runScene(TransitionFade::create(1.0f, blue));
    _host->frame(0);  // the swap to the transition happens at the end of this frame

    struct Step {
        double advance;
        int red, blue;
    };
    // Halfway into fading out, fully dark, halfway into fading in, done.
    const Step steps[] = {{0.25, 128, 0}, {0.25, 0, 0}, {0.25, 0, 128}, {0.3, 0, 255}};
    for (const Step& s : steps) {
        _host->advance(s.advance);
        drawTree(Director::getInstance()->getRunningScene());
        SCOPED_TRACE(_host->elapsed());
        EXPECT_RGB_NEAR(at(384, 568), s.red, 0, s.blue, 4);
    }
}

} // namespace

namespace {

TEST(HeadlessPictures, HostWithPicturesWritesScreenshotsAndOneWithoutRefuses) {
    render_test::ScratchFolder folder;
    {
        HeadlessOptions options;
        options.pictures = true;
        options.windowWidth = 384;  // half the design size: the fill policy scales by 0.5
        options.windowHeight = 568;
        HeadlessHost host(options);
        if (!host.pictures()) GTEST_SKIP() << "no GL context on this machine";
        Scene* scene = Scene::create();
        LayerColor* corner = LayerColor::create(Color4B(255, 128, 0, 255), 384, 568);  // lower-left quarter
        scene->addChild(corner);
        host.runScene(scene);
        host.advance(0.1);
        std::string path = folder.path("shot.png");
        ASSERT_TRUE(host.screenshot(path));
        auto bytes = FileUtils::getInstance()->getDataFromFile(path);
        ASSERT_TRUE(bytes);
        DecodedPicture picture;
        std::string error;
        ASSERT_TRUE(PictureDecoder::decode(path, *bytes, picture, error)) << error;
        ASSERT_EQ(picture.width, 384);
        ASSERT_EQ(picture.height, 568);
        auto pixel = [&](int x, int yFromTop) { return &picture.rgba[(size_t(yFromTop) * 384 + x) * 4]; };
        EXPECT_EQ(pixel(10, 560)[0], 255);  // bottom-left: the layer
        EXPECT_NEAR(pixel(10, 560)[1], 128, 1);
        EXPECT_EQ(pixel(300, 10)[0], 0);    // top-right: the black background
    }
    HeadlessHost plain;
    EXPECT_EQ(plain.pictures(), nullptr);
    EXPECT_FALSE(plain.screenshot(folder.path("none.png")));
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(folder.path("none.png")));
}

} // namespace
