// The level bot's throughput: complete plays of a 9 x 9 level with 30 moves,
// each with a fresh board, the player's move search and the whole move
// cycle run by the headless host at the bot's coarse step. The level's
// target is out of reach, so every play uses all 30 moves and then runs out
// of them: a fixed amount of work per play. Target: 50 plays per second per
// core or more, and no heap kept per play ("heap_B/play" near 0 once the
// first plays have filled the caches), so a run of any length fits in memory.
//
// The second benchmark is the player alone (finding and scoring every swap
// on a settled 9 x 9 board), to tell its share of a play from the board's.
#include <benchmark/benchmark.h>

#ifndef MATCH3_HAVE_LEVELBOT

static void BM_LevelBotPlay(benchmark::State& state) {
    for (auto _ : state)
        state.SkipWithError("the level bot is built with MATCH3_BUILD_TOOLS=ON");
}
BENCHMARK(BM_LevelBotPlay);

#else

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "BoardView.h"
#include "LevelPlay.h"
#include "MoveFinder.h"
#include "TargetNeeds.h"
#include "headless/HeadlessHost.h"
#include "meta/DataManager.h"
#include "support/BenchHost.h"

namespace {

constexpr unsigned kLevel = 950;

std::string benchLevel() {
    std::string grid = [] {
        std::string rows = "[";
        for (int y = 0; y < 9; ++y)
            rows += std::string(y ? ",[" : "[") + "1,1,1,1,1,1,1,1,1]";
        return rows + "]";
    }();
    std::string zeros = grid, bg = grid;
    for (char& c : zeros)
        if (c == '1')
            c = '0';
    // The top row lets new pieces in.
    bg.replace(1, 19, "[2,2,2,2,2,2,2,2,2]");
    return R"({"boxWidth": 9, "boxHeight": 9, "gameModeName": 1, "Limit": 30,
               "numberOfColours": [0, 1, 2, 3, 4], "score": [1000, 2000, 3000],
               "levelTarget": [{"kind": 1, "type": 0, "num": 900, "order": 0}],
               "tile_bg": )" +
           bg + R"(, "tile_jelly": )" + zeros + R"(, "tile_lock": )" + zeros + R"(, "tile_candy": )" + grid + "}";
}

struct Fixture : BenchHost {
    Fixture() { writeLevel(950, benchLevel()); }
};

} // namespace

static void BM_LevelBotPlay(benchmark::State& state) {
    Fixture f;
    PlayOptions options;
    // The argument is the step in milliseconds.
    options.step = double(state.range(0)) / 1000;
    uint32_t seed = 1;
    long moves = 0, cascades = 0, plays = 0, frames = 0;
    double gameSeconds = 0;
    // A few plays first fill the caches that every play shares.
    for (int warm = 0; warm < 3; ++warm)
        LevelPlay::play(*f.host, kLevel, seed++, options);
    const size_t heapBefore = mallinfo2().uordblks;
    for (auto _ : state) {
        const unsigned framesBefore = f.host->frames();
        const PlayResult result = LevelPlay::play(*f.host, kLevel, seed++, options);
        if (result.outcome != PlayOutOfMoves || result.movesMade != 30) {
            state.SkipWithError(("a play did not use its 30 moves: " + result.note).c_str());
            break;
        }
        frames += f.host->frames() - framesBefore;
        moves += result.movesMade;
        cascades += result.cascades;
        gameSeconds += result.gameSeconds;
        ++plays;
    }
    state.counters["plays/s"] = benchmark::Counter(double(plays), benchmark::Counter::kIsRate);
    if (plays) {
        state.counters["frames/play"] = double(frames) / plays;
        state.counters["game_s/play"] = gameSeconds / plays;
        state.counters["cascades/play"] = double(cascades) / plays;
        state.counters["heap_B/play"] = (double(mallinfo2().uordblks) - double(heapBefore)) / plays;
    }
}
BENCHMARK(BM_LevelBotPlay)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Arg(50)->Arg(100);

static void BM_LevelBotMoveSearch(benchmark::State& state) {
    Fixture f;
    // One play leaves its last board standing; the search runs on that.
    LevelPlay::play(*f.host, kLevel, 99, PlayOptions{});
    DataManager* data = DataManager::getInstance();
    auto* scene = dynamic_cast<BotScene*>(f.host->runningScene());
    if (!scene || !scene->getBox()) {
        state.SkipWithError("no board to search");
        return;
    }
    const TargetNeeds needs = TargetNeeds::fromLevelRecord(*data, 1);
    size_t found = 0;
    for (auto _ : state) {
        std::vector<CandidateMove> moves = MoveFinder::rank(BoardView::fromBox(*scene->getBox()), needs);
        found = moves.size();
        benchmark::DoNotOptimize(moves.data());
    }
    state.counters["moves"] = double(found);
}
BENCHMARK(BM_LevelBotMoveSearch)->Unit(benchmark::kMicrosecond);

#endif
