// One play-screen-like frame through the GLES2 renderer: a background, 81
// treats from one picture sheet, a goal board of 10 icons and 30 labels,
// 4 particle systems of 100 particles, a dimming clipping layer with
// cut-outs, and the shop: the counter with the cook behind it and two
// customers with their speech bubbles, all three animating. The target: at
// most 30 draw calls, and under 1 ms of CPU time to advance the frame (the
// characters' poses included), walk the scene, batch it and hand it to GL
// (the rasteriser's own work is waited for outside the timed part).
#include <benchmark/benchmark.h>

#include "elements/Person.h"
#include "platform/ClippingNode.h"
#include "platform/FileUtils.h"
#include "platform/Label.h"
#include "platform/LayerColor.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrame.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/PngWriter.h"
#include "support/BenchHost.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

void writePng(const std::string& path, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = r, rgba[i + 1] = g, rgba[i + 2] = b, rgba[i + 3] = a;
    std::vector<uint8_t> png = PngWriter::encode(rgba.data(), w, h);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

ValueMap sparks() {
    return {{"maxParticles", Value(100)},   {"duration", Value(-1)},        {"particleLifespan", Value(1.0)},
            {"angle", Value(90)},           {"angleVariance", Value(180)},  {"speed", Value(60)},
            {"startParticleSize", Value(12)}, {"finishParticleSize", Value(4)}, {"startColorAlpha", Value(1)},
            {"startColorRed", Value(1)},    {"startColorGreen", Value(0.8)}, {"startColorBlue", Value(0.3)},
            {"finishColorAlpha", Value(0)}, {"blendFuncSource", Value(770)}, {"blendFuncDestination", Value(1)}};
}

Scene* buildPlayFrame(const std::string& dir) {
    Scene* scene = Scene::create();
    scene->addChild(Sprite::create(dir + "/game_bg.png"));
    scene->getChildren().back()->setAnchorPoint(Vec2::ZERO);

    // The board: 9 x 9 treats, each a frame of one sheet.
    Texture2D* sheet = TextureCache::getInstance()->addImage(dir + "/play_sheet.png");
    Node* board = Node::create();
    board->setPosition(Vec2(73.5f, 250));
    for (int i = 0; i < 81; ++i) {
        int colour = i % 6;
        Sprite* treat = Sprite::createWithSpriteFrame(
            SpriteFrame::create(sheet, Rect(float(colour * 64), 0, 62, 62)));
        treat->setPosition(Vec2(34.5f + float(i % 9) * 69, 34.5f + float(i / 9) * 69));
        if (i % 7 == 0) treat->setColor(Color3B::GRAY);
        board->addChild(treat);
    }
    scene->addChild(board);

    // The goal board: icons and labels (scores, moves, targets).
    Node* hud = Node::create();
    for (int i = 0; i < 10; ++i) {
        Sprite* icon = Sprite::createWithSpriteFrame(SpriteFrame::create(sheet, Rect(float((i % 6) * 64), 0, 62, 62)));
        icon->setScale(0.6f);
        icon->setPosition(Vec2(60 + float(i) * 70, 1050));
        hud->addChild(icon);
    }
    for (int i = 0; i < 30; ++i) {
        Label* label = Label::createWithTTF(std::to_string(i * 1234 % 99999), "DRAgu.ttf", 25.3125f);
        label->setPosition(Vec2(60 + float(i % 10) * 70, 1000 - float(i / 10) * 30));
        hud->addChild(label);
    }
    scene->addChild(hud);

    Texture2D* spark = TextureCache::getInstance()->addImage(dir + "/spark.png");
    for (int i = 0; i < 4; ++i) {
        auto* system = new ParticleSystem();
        system->initWithDictionary(sparks(), dir + "/");
        system->autorelease();
        system->setTexture(spark);
        system->setPosition(Vec2(150 + float(i) * 150, 600));
        system->advance(3);
        scene->addChild(system);
    }

    // Dimming with two cut-outs, as a tutorial shows.
    Node* stencil = Node::create();
    for (int i = 0; i < 2; ++i) {
        Sprite* hole = Sprite::createWithSpriteFrame(SpriteFrame::create(sheet, Rect(0, 0, 62, 62)));
        hole->setPosition(Vec2(300 + float(i) * 69, 500));
        stencil->addChild(hole);
    }
    ClippingNode* shadow = ClippingNode::create(stencil);
    shadow->setInverted(true);
    shadow->setAlphaThreshold(0.05f);
    shadow->addChild(LayerColor::create(Color4B(0, 0, 0, 160)));
    scene->addChild(shadow, 1);
    return scene;
}

// The shop at the top of the screen, as the play scene lays it out: the
// cook behind the counter, the customers in front of it.
void addShop(Scene* scene) {
    Sprite* counter = Sprite::createWithSpriteFrameName("table.png");
    counter->setPosition(Vec2(384, 1136 - 225));
    scene->addChild(counter, 11);
    struct Character {
        int skin;
        float x;
        ActionType movement;
    };
    for (const Character& c : {Character{0, 120, ActionCut}, Character{3, 420, ActionIdle}, Character{5, 620, ActionWalk}}) {
        Person* person = Person::create();
        if (!person)
            continue;
        person->changeSkin(c.skin, false);
        person->setPosition(Vec2(c.x, 1136 - 330));
        if (c.skin == 0) {
            person->turnAround();
        } else {
            Sprite* bubble = Sprite::createWithSpriteFrameName("pop_big.png");
            person->setFoodBoard(bubble, true);
        }
        person->takeAction(c.movement);
        scene->addChild(person, c.skin == 0 ? 10 : 12);
    }
}

// The pictures the frame is built from, in a folder of their own that goes
// away with them.
class FramePictures {
public:
    explicit FramePictures(const char* name) : _dir(std::filesystem::temp_directory_path() / name) {
        std::filesystem::create_directories(_dir);
        writePng(_dir + "/game_bg.png", 768, 1136, 250, 230, 200, 255);
        writePng(_dir + "/play_sheet.png", 384, 64, 200, 60, 80, 255);
        writePng(_dir + "/spark.png", 16, 16, 255, 255, 255, 200);
    }
    ~FramePictures() { std::filesystem::remove_all(_dir); }
    FramePictures(const FramePictures&) = delete;
    FramePictures& operator=(const FramePictures&) = delete;
    const std::string& dir() const { return _dir; }

private:
    std::string _dir;
};

void BM_PlayFrame(benchmark::State& state) {
    BenchHost bench(true);
    HeadlessHost& host = *bench.host;
    FrameRenderer* frame = bench.pictures(state);
    if (!frame)
        return;
    FramePictures pictures("render-frame-bench");
    for (const char* sheet : {"play.plist", "persons.plist"})
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    Scene* scene = buildPlayFrame(pictures.dir());
    addShop(scene);
    host.runScene(scene);
    host.frame(0);
    bench_frames::warmUp(*frame);

    bench_frames::timeFrames(state, [&] {
        host.frame(1.0 / 60);
        bench_frames::drawDesignSpace(*frame, scene);
    });
    bench_frames::reportStats(state, frame->renderer().stats());
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The play screen standing still, shown by the host, drawn whole when the
// benchmark's argument is 0 and only where it changed when it is 1;
// nullptr when the frame cannot be drawn (the benchmark is skipped).
Scene* stillPlayFrame(benchmark::State& state, BenchHost& bench, FrameRenderer& frame, const FramePictures& pictures,
                      Node* over = nullptr) {
    Scene* scene = buildPlayFrame(pictures.dir());
    if (over) scene->addChild(over, 100);
    bench.host->runScene(scene);
    bench.host->frame(0);
    std::string error;
    bool partial = state.range(0) != 0;
    if (!frame.setKeeping(partial ? FrameRenderer::Keeping::Offscreen : FrameRenderer::Keeping::Nothing, error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    bench_frames::warmUp(frame);
    return scene;
}

// The same play screen standing still but for one treat hopping, drawn
// whole (0) or only where it changed (1), the rasteriser's work included:
// what a frame costs a software-GL laptop while the player thinks.
void BM_HopFrame(benchmark::State& state) {
    BenchHost bench(true);
    FrameRenderer* frame = bench.pictures(state);
    if (!frame)
        return;
    FramePictures pictures("hop-frame-bench");
    Scene* scene = stillPlayFrame(state, bench, *frame, pictures);
    if (!scene)
        return;
    Node* treat = scene->getChildren().at(1)->getChildren().at(40);
    Vec2 home = treat->getPosition();
    double drawn = 0;
    int step = 0;
    for (auto _ : state) {
        treat->setPosition(home + Vec2(0, float(step++ % 12)));
        frame->drawFrame();
        glFinish();
        for (const PixelRect& r : frame->lastDrawnArea()) drawn += double(r.area());
    }
    state.counters["drawn_share"] =
        benchmark::Counter(drawn / (double(frame->width()) * frame->height()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HopFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The same still play screen under a dimming veil that changes every frame
// (a dialog opening): drawn whole (0), or over the picture kept under the
// veil (1), the rasteriser's work included.
void BM_VeilFrame(benchmark::State& state) {
    BenchHost bench(true);
    FrameRenderer* frame = bench.pictures(state);
    if (!frame)
        return;
    FramePictures pictures("veil-frame-bench");
    LayerColor* veil = LayerColor::create(Color4B(0, 0, 0, 0));
    if (!stillPlayFrame(state, bench, *frame, pictures, veil))
        return;
    double kept = 0;
    int step = 0;
    for (auto _ : state) {
        veil->setOpacity(uint8_t(40 + step++ % 80));
        frame->drawFrame();
        glFinish();
        kept += frame->lastDrewOverKeptUnder() ? 1 : 0;
    }
    state.counters["kept_under"] = benchmark::Counter(kept, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_VeilFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

