// From launch to the first frame of the level map, drawn every frame as a
// real host does: the intro's splash, the start-up sheets decoded at 1 s,
// the map built at 2.5 s and the 1 s fade. The intro's 2.5 s and the fade
// are waits on the virtual clock, so the CPU time measured is the game's own
// work (target: under 300 ms). Peak resident memory is reported as
// peak_rss_mb (target: under 200 MB).
//
// What the map's pictures hold on the GPU once it stands alone, set up as
// the desktop sets up a software rasteriser (pixels on first draw, large
// opaque pictures as RGB565, pictures no scene shows given back after the
// scene change): picture_MB and textures, the headless host's own 3.3 MB
// frame included (target: picture_MB under 20). These are bytes, not times,
// so they are the same on every run.
//
// Then one frame of the map while a finger drags it: the frame's timers,
// actions and visibility checks plus walking and batching the scene for GL
// (targets: at most 30 draw calls, under 1 ms of CPU).
#include <benchmark/benchmark.h>

#include "meta/AppLifecycle.h"
#include "meta/MapScene.h"
#include "platform/Director.h"
#include "platform/Scene.h"
#include "platform/TextureCache.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/TextureUploader.h"
#include "support/BenchHost.h"

#include <sys/resource.h>

#include <ctime>

using namespace engine;

namespace {

// The game's own thread: Mesa's software rasteriser threads stand in for the
// GPU and are not the game's cost.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double peakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

MapScene* runningMap() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
        if (auto* map = dynamic_cast<MapScene*>(child)) return map;
    return nullptr;
}

// Frames of 1/60 s, each drawn, until the map runs; false after 10 s.
bool runUntilMap(HeadlessHost& host, FrameRenderer* frame) {
    for (int i = 0; i < 600; ++i) {
        host.frame(1.0 / 60);
        frame->drawFrame();
        if (runningMap()) return true;
    }
    return false;
}

// A host that draws and runs the game's own launch, hooks set, not yet
// launched; nullptr with the benchmark skipped on a machine without GL.
std::unique_ptr<BenchHost> gameHost(benchmark::State& state) {
    auto bench = std::make_unique<BenchHost>(true);
    if (!bench->pictures(state))
        return nullptr;
    bench->host->setLifecycleHandlers(appDidFinishLaunching, appDidEnterBackground, appWillEnterForeground);
    return bench;
}

void BM_LaunchToFirstMapFrame(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<BenchHost> bench = gameHost(state);
        if (!bench)
            return;
        HeadlessHost& host = *bench->host;
        glFinish();
        double start = cpuSeconds();
        host.launch();
        bool reached = runUntilMap(host, host.pictures());
        glFinish();
        state.SetIterationTime(cpuSeconds() - start);
        if (!reached) {
            state.SkipWithError("the map never came");
            return;
        }
    }
    state.counters["peak_rss_mb"] = peakResidentMb();
}
BENCHMARK(BM_LaunchToFirstMapFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MapPictureMemory(benchmark::State& state) {
    TextureUploader::setLoadOnFirstDraw(true);
    TextureUploader::setCompactOpaquePictures(true);
    for (auto _ : state) {
        std::unique_ptr<BenchHost> bench = gameHost(state);
        if (!bench)
            break;
        HeadlessHost& host = *bench->host;
        host.launch();
        bool reached = runUntilMap(host, host.pictures());
        // The fade ends and the map's looks have all been drawn once.
        for (int i = 0; i < 120; ++i) {
            host.frame(1.0 / 60);
            host.pictures()->drawFrame();
        }
        TextureCache::getInstance()->unloadUnshownPixels();
        state.SetIterationTime(1);
        if (!reached) {
            state.SkipWithError("the map never came");
            break;
        }
        state.counters["picture_MB"] = double(TextureUploader::residentBytes()) / (1024 * 1024);
        state.counters["textures"] = double(TextureUploader::residentCount());
    }
    TextureUploader::setLoadOnFirstDraw(false);
    TextureUploader::setCompactOpaquePictures(false);
}
BENCHMARK(BM_MapPictureMemory)->UseManualTime()->Iterations(1);

void BM_MapFrameWhileScrolling(benchmark::State& state) {
    std::unique_ptr<BenchHost> bench = gameHost(state);
    if (!bench)
        return;
    HeadlessHost& host = *bench->host;
    FrameRenderer* frame = host.pictures();
    host.launch();
    if (!runUntilMap(host, frame)) {
        state.SkipWithError("the map never came");
        return;
    }
    host.advance(3);  // the counters and the highlight settle
    bench_frames::warmUp(*frame);

    // The finger sweeps up and down the middle of the screen, 3 units a frame.
    float y = 300;
    float step = 3;
    host.touchBegan(384, y);
    bench_frames::timeFrames(state, [&] {
        y += step;
        if (y > 900 || y < 300) step = -step;
        host.touchMoved(384, y);
        host.frame(1.0 / 60);
        frame->drawFrame();
    });
    host.touchEnded(384, y);
    bench_frames::reportStats(state, frame->lastStats());
}
BENCHMARK(BM_MapFrameWhileScrolling)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
