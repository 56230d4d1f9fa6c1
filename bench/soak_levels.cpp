// The whole game played through its screens, as the soak tool plays it:
// levels per second of wall time, game seconds per level, and what stays
// behind per level between the second return to the map and the last one
// (live engine objects, nodes and the heap). The map adds its stars for every
// level it opens (four nodes), so "refs/level" and "nodes/level" come to
// about 3 over 60 levels from a fresh save (some plays are lost or replayed)
// and to 0 once only the last level is replayed; the heap to a few kB (the
// first visits of new pieces fill caches). A run of 60 levels.
#include <benchmark/benchmark.h>

#ifndef MATCH3_HAVE_SOAK

static void BM_SoakLevels(benchmark::State& state) {
    for (auto _ : state)
        state.SkipWithError("the soak is built with MATCH3_BUILD_TOOLS=ON");
}
BENCHMARK(BM_SoakLevels);

#else

#include "SoakRun.h"

#include "headless/HeadlessHost.h"
#include "platform/Log.h"

#include <memory>

namespace {

void BM_SoakLevels(benchmark::State& state) {
    const unsigned levels = unsigned(state.range(0));
    double gameSeconds = 0;
    std::vector<SoakSample> samples;
    for (auto _ : state) {
        engine::Log::setQuiet(true);
        auto host = std::make_unique<HeadlessHost>();
        SoakOptions options;
        options.plays = levels;
        SoakRun soak(*host, options);
        if (!soak.run()) {
            state.SkipWithError(soak.fault().c_str());
            return;
        }
        gameSeconds += host->elapsed();
        samples = soak.samples();
    }
    const double played = double(levels) * double(state.iterations());
    state.counters["levels/s"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
    state.counters["game_s/level"] = gameSeconds / played;
    if (samples.size() > 2) {
        const SoakSample& first = samples[1];
        const SoakSample& last = samples.back();
        const double span = double(last.play - first.play);
        for (const char* name : {"refs", "nodes", "heap_kB"})
            state.counters[std::string(name) + "/level"] =
                (double(last.value(name)) - double(first.value(name))) / span;
    }
}
BENCHMARK(BM_SoakLevels)->Unit(benchmark::kSecond)->Iterations(1)->Arg(60);

} // namespace

#endif
