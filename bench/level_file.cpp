// Reading a 9x9 level that uses every key of the level file: the parse plus
// every check, from bytes in memory and from a file through the resource
// search path. The board asks for its level at the start of every play, so
// this must stay well under 100 microseconds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "board/LevelFile.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace {

// Builds a 9 x 9 JSON array whose cells run through value, value + 1 and value + 2, shifted by one
// in each row. For value 1 the first row starts 1, 2, 3 and the second 2, 3, 1.
std::string grid(int value) {
    std::string text = "[";
    for (int r = 0; r < 9; ++r) {
        text += r ? ",\n  [" : "\n  [";
        for (int x = 0; x < 9; ++x) text += (x ? ", " : "") + std::to_string(value + (x + r) % 3);
        text += "]";
    }
    return text + "]";
}

// The portal lists have the same length, two entries each, and the targets mix order 0 with order
// 1.
std::string fullLevel() {
    return "{\n\"boxWidth\": 9, \"boxHeight\": 9, \"gameModeName\": 1, \"Limit\": 25,\n"
           "\"numberOfColours\": [0, 1, 2, 3, 4, 10],\n"
           "\"tile_bg\": " + grid(1) + ",\n\"tile_jelly\": " + grid(0) + ",\n\"tile_lock\": " + grid(0) +
           ",\n\"tile_candy\": " + grid(1) + ",\n\"tile_type\": " + grid(5) + ",\n"
           "\"score\": [1000, 2500, 4000],\n"
           "\"levelTarget\": [{\"kind\": 1, \"type\": 0, \"num\": 20, \"order\": 0},"
           " {\"kind\": 2, \"type\": 1, \"num\": 9, \"order\": 0},"
           " {\"kind\": 1, \"type\": 9, \"num\": 3, \"order\": 1},"
           " {\"kind\": 4, \"type\": 1, \"num\": 2, \"order\": 1}],\n"
           "\"bomb\": [[0, 0, 4], [8, 8, 1]],\n\"stepOfTreasure\": [[4, 4, 10]],\n"
           "\"gingerStart\": [[0, 8], [8, 8]],\n\"typeOfDrop\": [13, 11, 6],\n"
           "\"specialEntrance\": [[4, 8]],\n\"timeBombStep\": [9, 5],\n"
           "\"portalIn\": [[2, 4], [6, 4]],\n\"portalOut\": [[2, 3], [6, 3]]\n}\n";
}

// The text is built once before the loop, so only the parse is timed.
void parseFromMemory(benchmark::State& state) {
    const std::string text = fullLevel();
    for (auto _ : state) {
        LevelLoad load = LevelFile::parse(text, "level001.txt");
        if (!load.ok()) state.SkipWithError(load.error.c_str());
        benchmark::DoNotOptimize(load);
    }
    // Bytes over all iterations let the library report a throughput beside the time per parse.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(parseFromMemory)->Unit(benchmark::kMicrosecond);

void readFromFile(benchmark::State& state) {
    engine::Log::setQuiet(true);
    // mkdtemp writes the folder's final name over the X's, so this must be a writable array.
    char dir[] = "/tmp/level-bench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(dir) + "/level001.txt";
    // The file is closed before the loop starts, so its buffered bytes are written out before the
    // first load.
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        const std::string text = fullLevel();
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    auto* files = engine::FileUtils::getInstance();
    // The new folder becomes the only resource root, so level 1 is looked up there; the file name
    // above has to match that number.
    files->setResourceRoots({dir});
    files->setSearchPaths({""});
    for (auto _ : state) {
        LevelLoad load = LevelFile::load(1);
        if (!load.ok()) state.SkipWithError(load.error.c_str());
        benchmark::DoNotOptimize(load);
    }
    // The file goes first, because rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(dir);
}
BENCHMARK(readFromFile)->Unit(benchmark::kMicrosecond);

} // namespace
