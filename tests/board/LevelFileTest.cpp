/*
 * Feeds level text to LevelFile and checks the values and error messages that come back. Most
 * tests parse in memory, starting from one complete 3 x 2 level; the cJSON helpers change a key in
 * its tree and print it back, so such a case differs from a valid level in one place. Texts that
 * must succeed go through parseGood, whose map is then read with LevelFile's lookups, while the
 * fault table calls parse directly because it needs the error. The last tests read files, by level
 * number through the fixture's search path or by full path.
 */
#include <gtest/gtest.h>
#include <cjson/cJSON.h>

#include <functional>
#include <memory>
#include <string>

#include "board/BoardTypes.h"
#include "board/LevelFile.h"
#include "board/LevelTestSupport.h"

using engine::ValueMap;

namespace {

// A 3 x 2 level using every key. Rows are written top row first.
const char* kFullLevel = R"({
  "boxWidth": 3, "boxHeight": 2, "gameModeName": 5, "Limit": 3.9,
  "numberOfColours": [0, 1, 2, 10],
  "tile_bg":    [[0, 0, 0], [1, 2, 11]],
  "tile_jelly": [[0, 1, 2], [3, 4, 0]],
  "tile_lock":  [[1, 0, 0], [0, 121, 18]],
  "tile_candy": [[1, 1, 1], [1, 0, 5]],
  "tile_type":  [[7, 13, 92], [7, 7, 120]],
  "score": [10, 20, 30.7],
  "levelTarget": [{"kind": 1, "type": 9, "num": 3, "order": 0},
                  {"kind": 4, "type": 1, "num": 2, "order": 1}],
  "bomb": [[0, 0, 4]],
  "stepOfTreasure": [[2, 0, 7]],
  "gingerStart": [[1, 1]],
  "typeOfDrop": [13, 11, 6],
  "specialEntrance": [[0, 1]],
  "timeBombStep": [9, 5],
  "portalIn": [[0, 1]],
  "portalOut": [[2, 0]],
  "flag": true
})";

// Lets unique_ptr release a parsed tree with cJSON_Delete, which frees the children too; plain
// delete would not match cJSON's own allocation.
struct JsonDelete {
    void operator()(cJSON* j) const { cJSON_Delete(j); }
};

// The full level with one edit applied, printed back to text.
std::string editedLevel(const std::function<void(cJSON*)>& edit) {
    // Parsed afresh on every call, so one case's edit can't leak into the next.
    std::unique_ptr<cJSON, JsonDelete> json(cJSON_Parse(kFullLevel));
    edit(json.get());
    char* text = cJSON_PrintUnformatted(json.get());
    std::string out(text);
    // The printed buffer belongs to the caller and came from cJSON's allocator, so it goes back
    // through cJSON_free once copied.
    cJSON_free(text);
    return out;
}

// The lambda copies the pointers, not the characters, so both strings must outlive it; literals
// do. The tree takes ownership of the parsed value. If the key is absent or the value isn't valid
// JSON, cJSON leaves the tree unchanged and the case would run on the unedited level.
std::function<void(cJSON*)> replace(const char* key, const char* jsonValue) {
    return [=](cJSON* root) { cJSON_ReplaceItemInObject(root, key, cJSON_Parse(jsonValue)); };
}

std::function<void(cJSON*)> removeKey(const char* key) {
    return [=](cJSON* root) { cJSON_DeleteItemFromObject(root, key); };
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failed parse
// the caller therefore carries on with an empty map, and its own checks may fail as well; the
// first message holds the real error.
ValueMap parseGood(const std::string& text) {
    LevelLoad load = LevelFile::parse(text, "level001.txt");
    EXPECT_TRUE(load.ok()) << load.error;
    EXPECT_EQ(load.error, "");
    return load.config ? *load.config : ValueMap{};
}

} // namespace

TEST(LevelFile, GridsAreReadTopRowFirstIntoBottomOriginCoordinates) {
    const ValueMap level = parseGood(kFullLevel);
    // The first row of the file is the board's top row (y = 1 here).
    for (int x = 0; x < 3; ++x) EXPECT_EQ(LevelFile::gridValue(level, "tile_bg", x, 1), TileNone) << x;
    // With height 2, file row r lands on y = 1 - r, so the second row [1, 2, 11] is read at y = 0.
    EXPECT_EQ(LevelFile::gridValue(level, "tile_bg", 0, 0), TileNormal);
    EXPECT_EQ(LevelFile::gridValue(level, "tile_bg", 1, 0), TileEntrance);
    EXPECT_EQ(LevelFile::gridValue(level, "tile_bg", 2, 0), TileAir);
    EXPECT_EQ(LevelFile::gridValue(level, "tile_lock", 1, 0), 121);
    EXPECT_EQ(LevelFile::gridValue(level, "tile_type", 2, 1), 92);
}

TEST(LevelFile, LookupsOutsideTheGridGiveZeroWithoutWrapping) {
    const ValueMap level = parseGood(kFullLevel);
    // (3, 0) would be (0, 1) in a flat array, (0, -1) the row below the board.
    EXPECT_EQ(LevelFile::gridValue(level, "tile_jelly", 3, 0), 0);
    EXPECT_EQ(LevelFile::gridValue(level, "tile_jelly", 0, -1), 0);
    EXPECT_EQ(LevelFile::gridValue(level, "tile_jelly", -1, 1), 0);
    EXPECT_EQ(LevelFile::gridValue(level, "tile_jelly", 0, 2), 0);
    EXPECT_EQ(LevelFile::gridValue(level, "no_such_grid", 0, 0), 0);
}

// Unlike grids, cell lists aren't flipped: the bomb [0, 0, 4] stays on the bottom row, where a
// flip would move it to y = 1.
TEST(LevelFile, CellListsKeepBottomOriginCoordinates) {
    const ValueMap level = parseGood(kFullLevel);
    EXPECT_EQ(LevelFile::cellList(level, "bomb"), (std::vector<std::vector<int>>{{0, 0, BombColor}}));
    EXPECT_EQ(LevelFile::cellList(level, "stepOfTreasure"), (std::vector<std::vector<int>>{{2, 0, 7}}));
    EXPECT_EQ(LevelFile::cellList(level, "portalOut"), (std::vector<std::vector<int>>{{2, 0}}));
    EXPECT_TRUE(LevelFile::cellList(level, "absent").empty());
}

TEST(LevelFile, NumbersAreReadThroughTheirTruncation) {
    const ValueMap level = parseGood(kFullLevel);
    EXPECT_EQ(LevelFile::limit(level), 3);
    // The stored value keeps its fraction; 3.9 becomes 3 only when read as an integer.
    EXPECT_DOUBLE_EQ(level.at("Limit").asDouble(), 3.9);
    EXPECT_EQ(LevelFile::scoreThresholds(level), (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(level.at("flag").asInt(), 1);
    EXPECT_EQ(LevelFile::gameMode(level), 5);
    EXPECT_EQ(LevelFile::intArray(level, "typeOfDrop"), (std::vector<int>{13, 11, 6}));
    EXPECT_EQ(LevelFile::intArray(level, "timeBombStep"), (std::vector<int>{9, 5}));
    const auto targets = LevelFile::targets(level);
    // Must stop the test here, since the next lines index the second target.
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[1].kind, KindBomb);
    EXPECT_EQ(targets[1].type, BombHorn);
    EXPECT_EQ(targets[1].num, 2);
    EXPECT_EQ(targets[1].order, 1);
}

TEST(LevelFile, OptionalKeysKeepTheirDefaults) {
    std::string text = kFullLevel;
    for (const char* key : {"score", "levelTarget", "bomb", "tile_type", "typeOfDrop", "portalIn"}) {
        // Each pass edits the result of the one before, so all six keys are gone at the end;
        // editedLevel would restart from the full level. The lambda returns its own string, so
        // text is still intact while it is being parsed.
        text = [&] {
            std::unique_ptr<cJSON, JsonDelete> json(cJSON_Parse(text.c_str()));
            cJSON_DeleteItemFromObject(json.get(), key);
            char* printed = cJSON_PrintUnformatted(json.get());
            std::string out(printed);
            cJSON_free(printed);
            return out;
        }();
    }
    const ValueMap level = parseGood(text);
    EXPECT_EQ(LevelFile::scoreThresholds(level), (std::array<int, 3>{300, 600, 900}));
    EXPECT_TRUE(LevelFile::targets(level).empty());
    EXPECT_TRUE(LevelFile::cellList(level, "bomb").empty());
    EXPECT_TRUE(LevelFile::intArray(level, "typeOfDrop").empty());
    // A missing grid reads as 0 just like a stored 0, so only has() can tell the two apart.
    EXPECT_FALSE(LevelFile::has(level, "tile_type"));
    EXPECT_EQ(LevelFile::gridValue(level, "tile_type", 0, 0), 0);
}

TEST(LevelFile, ByteOrderMarkIsSkipped) {
    const ValueMap plain = parseGood(kFullLevel);
    const ValueMap marked = parseGood(std::string("\xEF\xBB\xBF") + kFullLevel);
    EXPECT_EQ(engine::Value(plain), engine::Value(marked));
}

TEST(LevelFile, EachFaultGivesOneErrorNamingFileAndFault) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // Lines and columns count from 1, rows and entries from 0 in file order. The mark's bytes
    // don't count: in {"boxWidth" 3} the stray 3 is column 13. Zero width also makes the grids
    // misfit, yet the width must be the fault named, so sizes have to be checked before grids.
    const Case cases[] = {
        {"empty file", "", "level012.txt: not valid JSON (line 1, column 1)"},
        {"broken JSON after a byte-order mark", "\xEF\xBB\xBF{\"boxWidth\" 3}", "level012.txt: not valid JSON (line 1, column 13)"},
        {"broken JSON", "{\n  \"boxWidth\": 3,\n  \"boxHeight\" 2\n}", "level012.txt: not valid JSON (line 3, column 15)"},
        {"text after the object", std::string(kFullLevel) + " x", "level012.txt: not valid JSON, unexpected text after the top value"},
        {"array on top", "[1, 2]", "level012.txt: the top value is an array, expected an object"},
        {"required key missing", editedLevel(removeKey("tile_candy")), "level012.txt: required key \"tile_candy\" is missing"},
        {"number given as string", editedLevel(replace("boxWidth", "\"3\"")), "level012.txt: \"boxWidth\" is a string, expected a number"},
        {"null limit", editedLevel(replace("Limit", "null")), "level012.txt: \"Limit\" is null, expected a number"},
        {"zero width", editedLevel(replace("boxWidth", "0")), "level012.txt: \"boxWidth\" is 0, expected at least 1"},
        {"negative height", editedLevel(replace("boxHeight", "-2")), "level012.txt: \"boxHeight\" is -2, expected at least 1"},
        {"too few rows", editedLevel(replace("tile_lock", "[[0, 0, 0]]")), "level012.txt: \"tile_lock\" has 1 rows, expected 2"},
        {"short row", editedLevel(replace("tile_jelly", "[[0, 0, 0], [0, 0]]")), "level012.txt: \"tile_jelly\" row 1 has 2 values, expected 3"},
        {"row not an array", editedLevel(replace("tile_bg", "[[1, 1, 1], 5]")), "level012.txt: \"tile_bg\" row 1 is a number, expected an array"},
        {"string in a grid", editedLevel(replace("tile_candy", "[[1, \"1\", 1], [1, 1, 1]]")), "level012.txt: \"tile_candy\" row 0 column 1 is a string, expected a number"},
        {"optional grid of wrong shape", editedLevel(replace("tile_type", "[[7, 7], [7, 7]]")), "level012.txt: \"tile_type\" row 0 has 2 values, expected 3"},
        {"grid not an array", editedLevel(replace("tile_bg", "{}")), "level012.txt: \"tile_bg\" is an object, expected an array of rows"},
        {"no colours", editedLevel(replace("numberOfColours", "[]")), "level012.txt: \"numberOfColours\" is empty"},
        {"two scores", editedLevel(replace("score", "[1, 2]")), "level012.txt: \"score\" has 2 values, expected 3"},
        {"short bomb cell", editedLevel(replace("bomb", "[[0, 0]]")), "level012.txt: \"bomb\" entry 0 has 2 values, expected at least 3"},
        {"cell list not an array", editedLevel(replace("portalIn", "3")), "level012.txt: \"portalIn\" is a number, expected an array of cells"},
        {"target without num", editedLevel(replace("levelTarget", "[{\"kind\": 1, \"type\": 0, \"order\": 0}]")), "level012.txt: \"levelTarget\" entry 0 has no \"num\""},
        {"target not an object", editedLevel(replace("levelTarget", "[1]")), "level012.txt: \"levelTarget\" entry 0 is a number, expected an object"},
        {"short time bomb step", editedLevel(replace("timeBombStep", "[4]")), "level012.txt: \"timeBombStep\" has 1 values, expected at least 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelLoad load = LevelFile::parse(c.text, "level012.txt");
        EXPECT_FALSE(load.config.has_value());
        // Compares only the beginning, so an error may carry further detail after the expected
        // text. An error shorter than expected simply compares unequal, as substr clamps the
        // length.
        EXPECT_EQ(load.error.substr(0, c.error.size()), c.error) << load.error;
        EXPECT_EQ(load.error.find('\n'), std::string::npos);
    }
}

// Three digits is a minimum width: 7 is padded, 1234 keeps all four.
TEST(LevelFile, FileNamesHaveThreeDigits) {
    EXPECT_EQ(LevelFile::fileNameFor(7), "level007.txt");
    EXPECT_EQ(LevelFile::fileNameFor(150), "level150.txt");
    EXPECT_EQ(LevelFile::fileNameFor(1234), "level1234.txt");
}

using LevelFileLoad = TestLevelFiles;

TEST_F(LevelFileLoad, ReadsThroughTheSearchPath) {
    LevelLoad load = LevelFile::load(12);
    ASSERT_TRUE(load.ok()) << load.error;
    EXPECT_EQ(LevelFile::boxWidth(*load.config), 4);
    EXPECT_EQ(LevelFile::boxHeight(*load.config), 3);
    // The board is 4 x 3, so (3, 0) is its bottom right corner and (0, 2) its top left.
    EXPECT_EQ(LevelFile::gridValue(*load.config, "tile_bg", 3, 0), TileExit);
    EXPECT_EQ(LevelFile::gridValue(*load.config, "tile_bg", 0, 2), TileNone);
}

TEST_F(LevelFileLoad, MissingAndMalformedFilesAreNamed) {
    LevelLoad missing = LevelFile::load(999);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error, "level999.txt: file not found");

    // This file is found but has too few rows, so the error comes from its content, and it names
    // the bare file name without a folder.
    LevelLoad broken = LevelFile::load(14);
    EXPECT_FALSE(broken.ok());
    EXPECT_EQ(broken.error, "level014.txt: \"tile_lock\" has 1 rows, expected 2");
}

TEST(LevelFile, ShippedLevelsAreWellFormed) {
    int found = 0;
    for (unsigned level = 1; level <= 150; ++level) {
        const std::string path = std::string(MATCH3_SOURCE_RESOURCES) + "/level/" + LevelFile::fileNameFor(level);
        // Gaps in the numbering are allowed, so absent levels are passed over.
        if (!engine::FileUtils::getInstance()->isFileExist(path)) continue;
        ++found;
        LevelLoad load = LevelFile::loadFile(path);
        EXPECT_TRUE(load.ok()) << load.error;
    }
    // Without this floor a wrong resource folder would skip all 150 numbers and the test would
    // pass having read nothing.
    EXPECT_GE(found, 3);
}
