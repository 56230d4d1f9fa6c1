// Replaying a recorded session headless: a shipped level played for eight
// moves through the play scene with touches (cascades, bombs, the shop
// running beside the board), recorded once, then replayed frame by frame with
// every state checksum checked, as fast as the machine allows. The counter
// "x_real_time" is the game time replayed per second of wall time; the target
// is 20 or more. "pictures:1" replays in a host that draws, as --replay with
// screenshots does, and writes the last frame; "every_frame:1" draws every
// frame as well (a window would), to show what drawing costs on this machine.
#include <benchmark/benchmark.h>

#ifndef MATCH3_HAVE_LEVELBOT

static void BM_SessionReplay(benchmark::State& state) {
    for (auto _ : state)
        state.SkipWithError("the recording is played by the level bot, built with MATCH3_BUILD_TOOLS=ON");
}
BENCHMARK(BM_SessionReplay);

#else

#include "TouchPlayer.h"
#include "headless/HeadlessHost.h"
#include "headless/HeadlessReplay.h"
#include "meta/AppLifecycle.h"
#include "meta/GameStateChecksum.h"
#include "meta/SessionStart.h"
#include "platform/Log.h"
#include "platform/SessionRecorder.h"
#include "platform/render/FrameRenderer.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr unsigned kLevel = 8;
constexpr int kMoves = 8;

// Records the session once per process; "" when it could not be made.
const std::string& recording() {
    static const std::string path = [] {
        engine::Log::setQuiet(true);
        std::string file = (std::filesystem::temp_directory_path() / "match3-bench-replay.session").string();
        HeadlessHost host;
        host.setLifecycleHandlers(appDidFinishLaunching, appDidEnterBackground, appWillEnterForeground);
        setLaunchLevel(kLevel);
        engine::SessionRecorder recorder(file, GameStateChecksum::compute, {5, SessionStart::describe(kLevel), 30});
        std::string error;
        if (!recorder.start(error)) return std::string();
        host.launch();
        TouchPlayer player(host);
        if (!player.waitForPlay()) return std::string();
        for (int move = 0; move < kMoves && player.drag(); ++move) player.settle();
        host.advance(1);
        setLaunchLevel(0);
        return recorder.finish() ? file : std::string();
    }();
    return path;
}

void BM_SessionReplay(benchmark::State& state) {
    const bool pictures = state.range(0) != 0;
    const bool everyFrame = state.range(1) != 0;
    if (recording().empty()) {
        state.SkipWithError("the session could not be recorded");
        return;
    }
    double gameSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HeadlessReplay replay;
        std::string error;
        if (!replay.open(recording(), pictures || everyFrame, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        if ((pictures || everyFrame) && !replay.host().pictures()) {
            state.SkipWithError("no pictures on this machine");
            return;
        }
        state.ResumeTiming();
        while (replay.step() == engine::SessionReplayer::Step::Frame) {
            if (everyFrame) replay.host().pictures()->drawFrame();
        }
        if (pictures) {
            replay.host().pictures()->drawFrame();
            benchmark::DoNotOptimize(replay.host().pictures()->readFrame());
        }
        state.PauseTiming();
        if (!replay.error().empty()) {
            state.SkipWithError(replay.error().c_str());
            return;
        }
        gameSeconds += replay.host().elapsed();
        setLaunchLevel(0);
        state.ResumeTiming();
    }
    state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s"] = gameSeconds / double(state.iterations());
}
BENCHMARK(BM_SessionReplay)
    ->ArgNames({"pictures", "every_frame"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

#endif
