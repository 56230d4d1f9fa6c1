#pragma once
// A quiet headless host for benchmarks. Level files a benchmark writes are
// found before the game's own; a host that draws hands out its frame drawer,
// and the frame loops below time the game's side of a frame only.
#include "board/Box.h"
#include "board/BoxScene.h"
#include "board/LevelFile.h"
#include "headless/HeadlessHost.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/render/FrameRenderer.h"

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

class BenchHost {
public:
    // `pictures`: the host draws (see pictures()).
    explicit BenchHost(bool pictures = false) {
        engine::Log::setQuiet(true);
        HeadlessOptions options;
        options.pictures = pictures;
        host = std::make_unique<HeadlessHost>(options);
    }

    // Writes the level file of `level` ("level%03u.txt") where the game finds
    // it: the writable folder, searched first from the first level on.
    void writeLevel(unsigned level, const std::string& json) {
        if (!_levelsFirst) {
            auto* files = engine::FileUtils::getInstance();
            std::vector<std::string> paths = files->getSearchPaths();
            paths.insert(paths.begin(), host->writableDir());
            files->setSearchPaths(paths);
            _levelsFirst = true;
        }
        std::ofstream(host->writableDir() + LevelFile::fileNameFor(level)) << json;
    }

    // The frame drawer; nullptr, with the benchmark skipped, on a machine
    // without GL.
    engine::FrameRenderer* pictures(benchmark::State& state) const {
        engine::FrameRenderer* frame = host->pictures();
        if (!frame)
            state.SkipWithError("no GL context on this machine");
        return frame;
    }

    std::unique_ptr<HeadlessHost> host;

private:
    bool _levelsFirst = false;
};

// The smallest play screen a board needs: it holds the board and answers
// nothing else.
class BenchScene : public engine::Scene, public BoxScene {
public:
    ENGINE_CREATE_FUNC(BenchScene)
    engine::Node* getBoxLayer() override { return this; }

    // A board of the current level at the play screen's place for a 9 x 9
    // board, added to this screen; nullptr when the level does not build.
    Box* addBoard() {
        Box* box = Box::create(engine::Rect(73.5f, 200, 621, 621), this, 0);
        if (box)
            addChild(box);
        return box;
    }
};

namespace bench_frames {

// Draws once what the first frame pays for alone (uploads, glyphs) and
// waits for GL, so the timed frames are all alike.
inline void warmUp(engine::FrameRenderer& frame) {
    frame.drawFrame();
    glFinish();
}

// Times `oneFrame` once per iteration; the rasteriser's own work is waited
// for outside the timed part, since Mesa's software threads stand in for the
// GPU and are not the game's cost.
template <class OneFrame>
void timeFrames(benchmark::State& state, OneFrame&& oneFrame) {
    for (auto _ : state) {
        oneFrame();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
}

// Walks, batches and submits `root` over the whole design space, as the
// play screen fills it.
inline void drawDesignSpace(engine::FrameRenderer& frame, engine::Node* root) {
    static const engine::Rect kView(engine::Vec2::ZERO, engine::Size(768, 1136));
    engine::Renderer& renderer = frame.renderer();
    renderer.beginFrame(frame.width(), frame.height(), kView, engine::Color4B(0, 0, 0, 255));
    renderer.drawTree(root);
    renderer.endFrame();
}

inline void reportStats(benchmark::State& state, const engine::RenderStats& stats) {
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["quads"] = stats.quads;
    state.counters["nodes"] = stats.nodes;
}

} // namespace bench_frames
