// Feeds arbitrary bytes to the level reader. Whatever the input, the reader
// must either refuse it with an error or return a level whose promises hold:
// sizes of at least 1 and every grid readable over the whole board.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/LevelFile.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::setQuiet(true);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    LevelLoad load = LevelFile::parse(bytes, "fuzz.txt");
    if (!load.ok()) {
        if (load.error.rfind("fuzz.txt: ", 0) != 0) std::abort();
        return 0;
    }
    if (!load.error.empty()) std::abort();
    const engine::ValueMap& level = *load.config;
    const int width = LevelFile::boxWidth(level);
    const int height = LevelFile::boxHeight(level);
    if (width < 1 || height < 1) std::abort();
    long sum = 0;
    for (const char* key : {LevelFile::kTileBg, LevelFile::kTileJelly, LevelFile::kTileLock, LevelFile::kTileCandy,
                            LevelFile::kTileType}) {
        for (int y = -1; y <= height; ++y) {
            for (int x = -1; x <= width; ++x) sum += LevelFile::gridValue(level, key, x, y);
        }
    }
    for (const char* key : {LevelFile::kBomb, LevelFile::kStepOfTreasure, LevelFile::kGingerStart,
                            LevelFile::kSpecialEntrance, LevelFile::kPortalIn, LevelFile::kPortalOut}) {
        for (const auto& cell : LevelFile::cellList(level, key)) {
            if (cell.size() < 2) std::abort();
            sum += cell[0];
        }
    }
    sum += LevelFile::intArray(level, LevelFile::kColours).size();
    sum += LevelFile::scoreThresholds(level)[2];
    sum += LevelFile::targets(level).size();
    return sum == 42424242 ? 1 : 0;
}
