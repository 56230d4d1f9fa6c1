// One frame of the real play scene in the middle of a cascade: the board
// with falling pieces, the goal board with its targets, score bar and moves,
// points rising, collection flights and the particles of the clears, and the
// shop above it with the cook and two customers animating. The
// target: at most 30 draw calls and under 1 ms of CPU time to walk, batch
// and submit the frame (the rasteriser's own work is waited for outside the
// timed part).
#include <benchmark/benchmark.h>

#include "board/Box.h"
#include "board/MyTile.h"
#include "meta/DataManager.h"
#include "meta/TextureHelper.h"
#include "platform/render/FrameRenderer.h"
#include "play/PlayScene.h"
#include "support/BenchHost.h"

using namespace engine;

namespace {
// A 9 x 9 board of four colours with a treat target, a cover target and
// two customers' orders, so a move both clears and sends flights.
const char* kLevel = R"({"boxWidth":9,"boxHeight":9,"gameModeName":1,"Limit":30,"numberOfColours":[0,1,2,3],
"tile_bg":[[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],
[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1]],
"tile_jelly":[[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],
[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0]],
"tile_lock":[[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],
[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0]],
"tile_candy":[[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],
[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1]],
"levelTarget":[{"kind":1,"type":0,"num":40,"order":0},{"kind":1,"type":1,"num":40,"order":0},
{"kind":2,"type":1,"num":27,"order":0},{"kind":1,"type":2,"num":30,"order":1},{"kind":1,"type":3,"num":30,"order":2}],"score":[2000,4000,6000]})";

// Plays the first swap the board accepts; false when none is.
bool playAnyMove(Box* box) {
    for (int y = 0; y < box->getHeight(); ++y)
        for (int x = 0; x < box->getWidth(); ++x)
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}})
                if (box->trySwap(box->getTile(x, y), box->getTile(x + dx, y + dy)))
                    return true;
    return false;
}

void BM_PlaySceneFrame(benchmark::State& state) {
    BenchHost bench(true);
    HeadlessHost& host = *bench.host;
    FrameRenderer* frame = bench.pictures(state);
    if (!frame)
        return;
    bench.writeLevel(204, kLevel);
    TextureHelper::addAllImages();
    TextureHelper::addAllSpriteFrames();
    DataManager::getInstance()->setCurLevel(204);
    Scene* scene = PlayScene::createScene();
    if (!scene) {
        state.SkipWithError("the level did not build");
        return;
    }
    host.runScene(scene);
    auto* play = dynamic_cast<PlayScene*>(scene->getChildren().front());
    if (!host.advanceUntil([play] { return play->isPlayStarted() && !play->isBoardBusy(); }, 30) ||
        !playAnyMove(play->getBox())) {
        state.SkipWithError("the board offered no move");
        return;
    }
    // Mid-cascade: the clears have burst, flights are in the air, the
    // refill is falling.
    host.advance(0.55);

    bench_frames::warmUp(*frame);
    bench_frames::timeFrames(state, [&] { bench_frames::drawDesignSpace(*frame, scene); });
    bench_frames::reportStats(state, frame->renderer().stats());
    state.counters["customers"] = double(play->getCustomers().size());
}
BENCHMARK(BM_PlaySceneFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
