// How long the progress reads that screens make every frame or every move
// take: the life count (the map's heart panel reads it once a second and
// every dialog that spends a life reads it) and a level-record lookup (the
// board asks isCandyInTarget for every cleared piece).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "meta/DataManager.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/Singletons.h"
#include "platform/UserDefault.h"
#include "platform/WallClock.h"

namespace {

struct SaveFolder {
    SaveFolder() {
        char pattern[] = "/tmp/meta_bench_XXXXXX";
        path = mkdtemp(pattern);
        engine::Log::setQuiet(true);
        engine::Singletons::destroyAll();
        engine::FileUtils::getInstance()->setWritablePath(path);
        engine::WallClock::setMs(1709632800000ull);
    }
    ~SaveFolder() {
        engine::Singletons::destroyAll();
        std::filesystem::remove_all(path);
    }
    std::string path;
};

void BM_GetLifeCountFull(benchmark::State& state) {
    SaveFolder folder;
    DataManager* data = DataManager::getInstance();
    data->initLifeWhenFirstLaunch();
    for (auto _ : state)
        benchmark::DoNotOptimize(data->getLifeCount());
}
BENCHMARK(BM_GetLifeCountFull);

// Below the limit with the clock running: the regeneration branch reads the
// saved clock as well.
void BM_GetLifeCountRegenerating(benchmark::State& state) {
    SaveFolder folder;
    DataManager* data = DataManager::getInstance();
    data->initLifeWhenFirstLaunch();
    data->takeLife(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(data->getLifeCount());
}
BENCHMARK(BM_GetLifeCountRegenerating);

// A level with a full goal board and five customers of three foods each;
// the lookup asks for the last food of the last order.
void BM_LevelRecordLookup(benchmark::State& state) {
    SaveFolder folder;
    DataManager* data = DataManager::getInstance();
    engine::ValueVector targets;
    engine::ValueVector gathers;
    auto record = [](int order, int kind, int type, int num) {
        return engine::Value(engine::ValueMap{{"order", engine::Value(order)},
                                              {"kind", engine::Value(kind)},
                                              {"type", engine::Value(type)},
                                              {"num", engine::Value(num)}});
    };
    for (int type = 0; type < 4; ++type) {
        targets.push_back(record(0, 1, type, 20));
        gathers.push_back(record(0, 1, type, 0));
    }
    for (int order = 1; order <= 5; ++order) {
        for (int food = 0; food < 3; ++food) {
            targets.push_back(record(order, 1, food, 5));
            gathers.push_back(record(order, 1, food, 0));
        }
    }
    data->setLevelTarget(targets);
    data->setLevelGather(gathers);
    data->setCurOrder(5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(data->getLevelGatherNum(5, 1, 2));
        benchmark::DoNotOptimize(data->isCandyInTarget(1, 2));
    }
}
BENCHMARK(BM_LevelRecordLookup);

} // namespace
