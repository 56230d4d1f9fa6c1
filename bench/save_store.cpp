// Costs of the save stores on a real file: a durable key write (set + flush,
// one fsync'ed commit), a key read, a balance read and a durable balance give.
#include "platform/ItemBalanceStore.h"
#include "platform/Log.h"
#include "platform/UserDefault.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class SaveFile {
public:
    SaveFile() {
        std::string pattern = (fs::temp_directory_path() / "save-store-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) _dir = pattern;
        engine::Log::setQuiet(true);
    }
    ~SaveFile() {
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    std::string path() const { return _dir + "/save.sqlite"; }

private:
    std::string _dir;
};

// A save with the keys a real player accumulates (level states, guides, ...),
// so lookups walk a realistic b-tree rather than a one-row table.
void fillTypicalSave(engine::UserDefault& store) {
    for (int level = 1; level <= 150; ++level) {
        store.setIntegerForKey(("levelState" + std::to_string(level)).c_str(), 2);
        store.setBoolForKey(("level" + std::to_string(level) + "ExtraGuide").c_str(), true);
    }
    store.setIntegerForKey("curLevel", 42);
    store.flush();
}

void BM_SetIntegerAndFlush(benchmark::State& state) {
    SaveFile file;
    engine::UserDefault store(file.path());
    fillTypicalSave(store);
    int value = 0;
    for (auto _ : state) {
        store.setIntegerForKey("curLevel", ++value);
        benchmark::DoNotOptimize(store.flush());
    }
}
BENCHMARK(BM_SetIntegerAndFlush)->Unit(benchmark::kMicrosecond);

void BM_GetIntegerForKey(benchmark::State& state) {
    SaveFile file;
    engine::UserDefault store(file.path());
    fillTypicalSave(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.getIntegerForKey("levelState77", 0));
}
BENCHMARK(BM_GetIntegerForKey)->Unit(benchmark::kMicrosecond);

void BM_GetBalance(benchmark::State& state) {
    SaveFile file;
    engine::ItemBalanceStore balances(file.path());
    engine::StoreError error;
    balances.give("currency_coin", 100, error);
    balances.give("life_count", 5, error);
    balances.give("life_limit", 5, error);
    for (auto _ : state) benchmark::DoNotOptimize(balances.getBalance("currency_coin", error));
    if (error.failed()) state.SkipWithError(error.message.c_str());
}
BENCHMARK(BM_GetBalance)->Unit(benchmark::kMicrosecond);

void BM_GiveBalance(benchmark::State& state) {
    SaveFile file;
    engine::ItemBalanceStore balances(file.path());
    engine::StoreError error;
    for (auto _ : state) balances.give("currency_coin", 1, error);
    if (error.failed()) state.SkipWithError(error.message.c_str());
}
BENCHMARK(BM_GiveBalance)->Unit(benchmark::kMicrosecond);

} // namespace
