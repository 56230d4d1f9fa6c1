#pragma once
// Reading a level file ("level%03u.txt", UTF-8 JSON) into a level dictionary,
// and the helpers through which the board and the screens read it.
//
// A file is checked completely before it is returned: either the whole level
// comes back, or nothing and one line naming the file and what is wrong with
// it. Readers of a returned dictionary may therefore rely on every required
// key being there with its type, and on every grid having boxHeight rows of
// boxWidth numbers.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"

struct LevelLoad {
    std::optional<engine::ValueMap> config;
    std::string error;
    bool ok() const { return config.has_value(); }
};

struct LevelTarget {
    int kind = 0;   // a CollectionKind
    int type = 0;   // CandyType, ObstructType or BombType; 1 for covers
    int num = 0;    // how many must be collected
    int order = 0;  // 0: goal board; n > 0: the customer's order it belongs to
};

class LevelFile {
public:
    // Keys of the level file.
    static constexpr const char* kBoxWidth = "boxWidth";
    static constexpr const char* kBoxHeight = "boxHeight";
    static constexpr const char* kGameMode = "gameModeName";
    static constexpr const char* kLimit = "Limit";
    static constexpr const char* kColours = "numberOfColours";
    static constexpr const char* kTileBg = "tile_bg";
    static constexpr const char* kTileJelly = "tile_jelly";
    static constexpr const char* kTileLock = "tile_lock";
    static constexpr const char* kTileCandy = "tile_candy";
    static constexpr const char* kTileType = "tile_type";
    static constexpr const char* kScore = "score";
    static constexpr const char* kLevelTarget = "levelTarget";
    static constexpr const char* kBomb = "bomb";
    static constexpr const char* kStepOfTreasure = "stepOfTreasure";
    static constexpr const char* kGingerStart = "gingerStart";
    static constexpr const char* kTypeOfDrop = "typeOfDrop";
    static constexpr const char* kSpecialEntrance = "specialEntrance";
    static constexpr const char* kTimeBombStep = "timeBombStep";
    static constexpr const char* kPortalIn = "portalIn";
    static constexpr const char* kPortalOut = "portalOut";

    // Star thresholds of a level without "score".
    static constexpr std::array<int, 3> kDefaultScores{300, 600, 900};

    // `bytes` is the raw file (a leading UTF-8 byte-order mark is skipped);
    // `fileName` only names the file in the error.
    static LevelLoad parse(const std::string& bytes, const std::string& fileName);
    // Reads "level%03u.txt" through the resource search path.
    static LevelLoad load(unsigned level);
    // Reads any level file by name or path (tools and tests).
    static LevelLoad loadFile(const std::string& nameOrPath);
    static std::string fileNameFor(unsigned level);

    // The grid value of cell (x, y) in board coordinates (y from the bottom;
    // the file lists rows top first). 0 outside the grid or without the key.
    static int gridValue(const engine::ValueMap& config, const std::string& key, int x, int y);
    // A list of cells ([x, y, ...] each, y from the bottom, not flipped), as
    // integers; empty without the key.
    static std::vector<std::vector<int>> cellList(const engine::ValueMap& config, const std::string& key);
    // An array of integers; empty without the key.
    static std::vector<int> intArray(const engine::ValueMap& config, const std::string& key);
    static bool has(const engine::ValueMap& config, const std::string& key);

    static int boxWidth(const engine::ValueMap& config);
    static int boxHeight(const engine::ValueMap& config);
    static int gameMode(const engine::ValueMap& config);
    // Modes 2 and 4 play against a clock instead of a move limit; every
    // other mode counts moves.
    static constexpr bool isTimedMode(int gameMode) { return gameMode == 2 || gameMode == 4; }
    // Modes 3 and 4 also ask for every cover to be cleared.
    static constexpr bool isCoverMode(int gameMode) { return gameMode == 3 || gameMode == 4; }
    static int limit(const engine::ValueMap& config);
    // One, two and three stars; 300, 600, 900 without "score".
    static std::array<int, 3> scoreThresholds(const engine::ValueMap& config);
    // "levelTarget" in file order; empty without the key.
    static std::vector<LevelTarget> targets(const engine::ValueMap& config);
};
