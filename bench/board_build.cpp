// Building a 9 x 9 board with covers, obstacles and fixed pieces from its
// level file, without drawing: every cell, cover, obstacle and piece node,
// the background pieces and the companion parts. The play scene does this
// behind the level's fade-in, so it must stay well under 2 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "board/Box.h"
#include "board/BoxScene.h"
#include "headless/HeadlessHost.h"
#include "meta/DataManager.h"
#include "platform/Scene.h"
#include "support/BenchHost.h"

namespace {

// Rows top first; a hole pattern, waffles, chocolate, cages, stones, a
// machine, fixed pieces and random ones.
const char* kLevel = R"({
"boxWidth": 9, "boxHeight": 9, "gameModeName": 1, "Limit": 25,
"numberOfColours": [0, 1, 2, 3, 4],
"tile_bg":    [[2,2,2,2,2,2,2,2,2],[1,1,1,1,1,1,1,1,1],[1,1,0,1,1,1,0,1,1],[1,1,1,1,1,1,1,1,1],
               [1,1,1,1,11,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,0,1,1,1,0,1,1],[1,1,1,1,1,1,1,1,1],[3,1,1,1,1,1,1,1,3]],
"tile_jelly": [[0,0,0,0,0,0,0,0,0],[1,1,1,2,2,2,1,1,1],[1,1,0,2,3,2,0,1,1],[1,1,1,2,3,2,1,1,1],
               [1,1,1,3,0,3,1,1,1],[1,1,1,2,3,2,1,1,1],[1,1,0,2,3,2,0,1,1],[1,1,1,2,2,2,1,1,1],[4,4,4,4,4,4,4,4,4]],
"tile_lock":  [[0,0,0,0,0,0,0,0,0],[0,0,0,0,6,0,0,0,0],[0,1,0,0,0,0,0,1,0],[0,0,17,0,0,0,15,0,0],
               [0,2,0,0,0,0,0,2,0],[0,0,13,0,0,0,14,0,0],[0,1,0,5,0,4,0,1,0],[0,0,0,0,122,0,0,0,0],[0,0,0,0,0,0,0,0,0]],
"tile_candy": [[1,1,1,1,1,1,1,1,1],[1,1,1,1,0,1,1,1,1],[1,1,0,1,1,1,0,1,1],[1,1,0,1,1,1,0,1,1],
               [1,0,1,1,0,1,1,0,1],[1,1,0,1,1,1,0,1,1],[1,1,0,0,1,0,0,1,1],[1,1,1,1,0,1,1,1,1],[1,1,1,1,1,1,1,1,1]],
"tile_type":  [[7,7,7,7,7,7,7,7,7],[7,7,7,7,7,7,7,7,7],[7,7,7,7,7,7,7,7,7],[0,0,7,7,7,7,7,1,1],
               [7,7,7,10,7,10,7,7,7],[7,7,7,7,7,7,7,7,7],[91,7,7,7,7,7,7,7,122],[7,7,7,7,7,7,7,7,7],[13,7,7,7,7,7,7,7,13]],
"bomb": [[4,0,1],[4,8,3]], "timeBombStep": [9, 5],
"portalIn": [[2,4]], "portalOut": [[2,3]]
})";

struct Fixture : BenchHost {
    Fixture() {
        for (unsigned level : {201u, 202u}) writeLevel(level, kLevel);
        scene = BenchScene::create();
        host->runScene(scene);
    }
    BenchScene* scene = nullptr;
};

void buildOnce(benchmark::State& state, Fixture& f) {
    Box* box = f.scene->addBoard();
    if (!box) {
        state.SkipWithError("the level did not build");
        return;
    }
    benchmark::DoNotOptimize(box->getTile(8, 8));
    state.PauseTiming();
    f.scene->removeAllChildren();
    f.host->frame(0);
    state.ResumeTiming();
}

// The level's dictionary is already in memory (a replay).
void BM_BuildBoard(benchmark::State& state) {
    Fixture f;
    DataManager::getInstance()->setCurLevel(201);
    DataManager::getInstance()->getCurLevelConfig();
    for (auto _ : state)
        buildOnce(state, f);
}
BENCHMARK(BM_BuildBoard)->Unit(benchmark::kMicrosecond);

// Every build reads and checks the level file first (a new level).
void BM_BuildBoardFromFile(benchmark::State& state) {
    Fixture f;
    unsigned level = 201;
    for (auto _ : state) {
        level = level == 201 ? 202 : 201;
        DataManager::getInstance()->setCurLevel(level);
        buildOnce(state, f);
    }
}
BENCHMARK(BM_BuildBoardFromFile)->Unit(benchmark::kMicrosecond);

} // namespace
