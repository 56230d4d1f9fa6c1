// One full move on a 9 x 9 board in the headless host, on the virtual
// clock: a colour bomb swapped with a treat takes every treat of that
// colour, the board refills and scans until nothing lines up (cascades
// included), and the board is free again. Target: 1,000 moves per second
// per core or more.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "board/Box.h"
#include "board/BoxScene.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "headless/HeadlessHost.h"
#include "meta/DataManager.h"
#include "platform/Scene.h"
#include "support/BenchHost.h"

namespace {

// Entrances along the top, five colours, random everywhere else.
const char* kLevel = R"({
"boxWidth": 9, "boxHeight": 9, "gameModeName": 1, "Limit": 1000,
"numberOfColours": [0, 1, 2, 3, 4],
"tile_bg":    [[2,2,2,2,2,2,2,2,2],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],
               [1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1]],
"tile_jelly": [[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],
               [0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0]],
"tile_lock":  [[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],
               [0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0]],
"tile_candy": [[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],
               [1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1],[1,1,1,1,1,1,1,1,1]]
})";

struct Fixture : BenchHost {
    explicit Fixture(double step) {
        host->setStep(step);
        writeLevel(203, kLevel);
        DataManager::getInstance()->setCurLevel(203);
        scene = BenchScene::create();
        host->runScene(scene);
        box = scene->addBoard();
        if (box)
            host->advance(box->getComeEffectDelay() + 0.5);
    }

    // A colour bomb next to a coloured treat, swapped: false when the board
    // offers no such pair (it always does on a full board of treats).
    bool playColorBombMove() {
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x + 1 < 9; ++x) {
                MyTile* a = box->getTile(x, y);
                MyTile* b = box->getTile(x + 1, y);
                if (!a->hasPiece() || !b->hasPiece() || b->getCandy()->getColorType() == ColorNone ||
                    a->getCandy()->getBombType() != BombNone || b->getCandy()->getBombType() != BombNone)
                    continue;
                a->getCandy()->changeToBomb(BombColor, true);
                if (!box->trySwap(a, b))
                    return false;
                return host->advanceUntil([this] { return box->isIdle(); }, 120);
            }
        return false;
    }

    BenchScene* scene = nullptr;
    Box* box = nullptr;
};

void runMoves(benchmark::State& state, double step) {
    Fixture f(step);
    if (!f.box) {
        state.SkipWithError("the level did not build");
        return;
    }
    int cascades = 0;
    const double start = f.host->elapsed();
    for (auto _ : state) {
        if (!f.playColorBombMove()) {
            state.SkipWithError("the move did not settle");
            return;
        }
        // Settle checks beyond the swap's own and the last one are cascades.
        cascades += std::max(0, DataManager::getInstance()->getRoundNum() - 3);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["cascades/move"] = double(cascades) / double(state.iterations());
    state.counters["virtual s/move"] = (f.host->elapsed() - start) / double(state.iterations());
}

// Frames of 1/60 s, as on a phone.
void BM_MoveWithColorBomb_60fps(benchmark::State& state) { runMoves(state, 1.0 / 60); }
BENCHMARK(BM_MoveWithColorBomb_60fps)->Unit(benchmark::kMicrosecond);

// Coarse frames of 0.1 s, as the level bot runs.
void BM_MoveWithColorBomb_Coarse(benchmark::State& state) { runMoves(state, 0.1); }
BENCHMARK(BM_MoveWithColorBomb_Coarse)->Unit(benchmark::kMicrosecond);

} // namespace
