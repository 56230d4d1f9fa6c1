/*
 * Turns the bytes of a level file into a dictionary whose structure has been checked, and reads
 * typed values back out of such a dictionary. Loading by number builds a file name, reads the
 * bytes and hands them to parse(), which has cJSON parse them, copies the tree into engine values
 * and runs the checker over the copy. A failure at any of these steps gives a result with an error
 * text that starts with the file name. The reading functions at the end keep no state and take the
 * dictionary on each call. They convert rows, cells and targets without testing their types, so
 * they count on a dictionary that came through parse().
 */
#include "board/LevelFile.h"

#include <cjson/cJSON.h>

#include <cstdio>
#include <memory>

#include "platform/FileUtils.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Frees the tree on each return path of parse(). cJSON_Delete also frees the children, so only the
// root may be owned this way.
struct JsonDelete {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};

// Copies a cJSON node and, by recursion, everything below it. Strings are copied too, so the
// result does not point into the tree and outlives it. JSON null ends up as a default Value.
Value toValue(const cJSON* item) {
    if (cJSON_IsObject(item)) {
        ValueMap map;
        for (const cJSON* child = item->child; child; child = child->next) {
            // With a repeated key the first one wins, as cJSON's own look-up does.
            map.emplace(child->string ? child->string : "", toValue(child));
        }
        return Value(std::move(map));
    }
    if (cJSON_IsArray(item)) {
        ValueVector items;
        items.reserve(static_cast<size_t>(cJSON_GetArraySize(item)));
        for (const cJSON* child = item->child; child; child = child->next) items.push_back(toValue(child));
        return Value(std::move(items));
    }
    if (cJSON_IsString(item)) return Value(std::string(item->valuestring ? item->valuestring : ""));
    // Each number is taken from cJSON's double, so 9 and 9.5 become the same kind of Value and the
    // number checks below do not tell them apart.
    if (cJSON_IsNumber(item)) return Value(item->valuedouble);
    if (cJSON_IsBool(item)) return Value(cJSON_IsTrue(item) != 0);
    return Value();
}

// Has no case for an object because parse() asks only after ruling that out.
const char* jsonTypeName(const cJSON* item) {
    if (cJSON_IsArray(item)) return "an array";
    if (cJSON_IsString(item)) return "a string";
    if (cJSON_IsNumber(item) || cJSON_IsBool(item)) return "a number";
    return "null";
}

std::string quoted(const std::string& key) { return "\"" + key + "\""; }

const char* typeName(const Value& v) { return Value::typeName(v.getType()); }

// Just the four characters JSON allows between tokens; std::isspace would also let form feed and
// vertical tab through.
bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Line and column (both from 1) of a byte offset, for JSON syntax errors.
// Counted after the byte-order mark, as an editor shows it.
std::string position(const char* text, size_t length, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < length; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Checks one level dictionary; stops at the first fault and keeps its text.
class LevelChecker {
public:
    // Holds a reference, not a copy, so the dictionary must outlive the checker and stay in place
    // until check() has returned. This class is local to the file and separate from the
    // LevelChecker of LevelChecker.h.
    explicit LevelChecker(const ValueMap& config) : config_(config) {}

    // Empty as long as no fault was found. It names the key but not the file; parse() puts the
    // file name in front.
    std::string fault;

    // The order matters: the size keys must be proved present and numeric before at() reads them,
    // and both sizes must be known before the first grid is compared with them.
    bool check() {
        for (const char* key : {LevelFile::kBoxWidth, LevelFile::kBoxHeight, LevelFile::kGameMode, LevelFile::kLimit}) {
            if (!requireNumber(key)) return false;
        }
        width_ = config_.at(LevelFile::kBoxWidth).asInt();
        height_ = config_.at(LevelFile::kBoxHeight).asInt();
        if (!atLeastOne(LevelFile::kBoxWidth, width_) || !atLeastOne(LevelFile::kBoxHeight, height_)) return false;

        const Value* colours = require(LevelFile::kColours);
        // The minimum is 0 so that an empty list gets past this call and is reported by its own
        // message below.
        if (!colours || !numberArray(quoted(LevelFile::kColours), *colours, 0)) return false;
        // New pieces are drawn from this list; an empty one leaves nothing to draw.
        if (colours->asValueVector().empty()) return fail(quoted(LevelFile::kColours) + " is empty");

        for (const char* key : {LevelFile::kTileBg, LevelFile::kTileJelly, LevelFile::kTileLock, LevelFile::kTileCandy}) {
            const Value* grid = require(key);
            if (!grid || !checkGrid(key, *grid)) return false;
        }
        return checkOptional();
    }

private:
    // A key checked here may be absent, but once present it must have the right shape.
    bool checkOptional() {
        if (const Value* grid = optional(LevelFile::kTileType); grid && !checkGrid(LevelFile::kTileType, *grid))
            return false;
        if (const Value* score = optional(LevelFile::kScore)) {
            // No minimum here, so too few and too many values both end in the one message about
            // expecting 3.
            if (!numberArray(quoted(LevelFile::kScore), *score, 0)) return false;
            size_t count = score->asValueVector().size();
            if (count != 3) return fail(quoted(LevelFile::kScore) + " has " + std::to_string(count) + " values, expected 3");
        }
        if (const Value* targets = optional(LevelFile::kLevelTarget); targets && !checkTargets(*targets)) return false;
        struct CellListKey {
            const char* key;
            size_t minValues;
        };
        // minValues is a lower bound, and longer entries pass. An entry [3, 4] is enough under
        // kPortalIn, but under kBomb it fails with "has 2 values, expected at least 3".
        const CellListKey cellLists[] = {
            {LevelFile::kBomb, 3},        {LevelFile::kStepOfTreasure, 3}, {LevelFile::kGingerStart, 2},
            {LevelFile::kSpecialEntrance, 2}, {LevelFile::kPortalIn, 2},   {LevelFile::kPortalOut, 2},
        };
        for (const auto& list : cellLists) {
            if (const Value* cells = optional(list.key); cells && !checkCellList(list.key, *cells, list.minValues))
                return false;
        }
        if (const Value* drops = optional(LevelFile::kTypeOfDrop); drops && !numberArray(quoted(LevelFile::kTypeOfDrop), *drops, 0))
            return false;
        if (const Value* steps = optional(LevelFile::kTimeBombStep); steps && !numberArray(quoted(LevelFile::kTimeBombStep), *steps, 2))
            return false;
        return true;
    }

    // Always returns false, so a check can record its text and leave in one statement. A second
    // call would overwrite the first text, which is why callers must return at once.
    bool fail(std::string text) {
        fault = std::move(text);
        return false;
    }

    // Unlike require(), a missing key leaves the fault text untouched.
    const Value* optional(const char* key) { return engine::find(config_, key); }

    // On nullptr the fault is already recorded, so the caller only has to return false.
    const Value* require(const char* key) {
        const Value* v = engine::find(config_, key);
        if (!v) fail("required key " + quoted(key) + " is missing");
        return v;
    }

    bool requireNumber(const char* key) {
        const Value* v = require(key);
        if (!v) return false;
        if (!v->isNumber()) return fail(quoted(key) + " is " + typeName(*v) + ", expected a number");
        return true;
    }

    // Keeps zero and negative sizes away from checkGrid(), where the cast to size_t would turn -1
    // into a huge row count.
    bool atLeastOne(const char* key, int value) {
        if (value < 1) return fail(quoted(key) + " is " + std::to_string(value) + ", expected at least 1");
        return true;
    }

    // An array of numbers with at least `minCount` of them.
    bool numberArray(const std::string& what, const Value& v, size_t minCount) {
        if (!v.isVector()) return fail(what + " is " + typeName(v) + ", expected an array of numbers");
        const ValueVector& items = v.asValueVector();
        // Element types are tested before the count, so [1, "a"] with a minimum of 3 is reported
        // for element 1, not for its length.
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i].isNumber())
                return fail(what + " element " + std::to_string(i) + " is " + typeName(items[i]) + ", expected a number");
        }
        if (items.size() < minCount)
            return fail(what + " has " + std::to_string(items.size()) + " values, expected at least " +
                        std::to_string(minCount));
        return true;
    }

    // With width 9 and height 8 a grid must have exactly 8 rows of 9 numbers. Rows in the messages
    // count from 0 at the top of the file, the reverse of gridValue(): row 0 here is y = 7 there.
    bool checkGrid(const char* key, const Value& grid) {
        const std::string name = quoted(key);
        if (!grid.isVector()) return fail(name + " is " + typeName(grid) + ", expected an array of rows");
        const ValueVector& rows = grid.asValueVector();
        if (rows.size() != static_cast<size_t>(height_))
            return fail(name + " has " + std::to_string(rows.size()) + " rows, expected " + std::to_string(height_));
        for (size_t r = 0; r < rows.size(); ++r) {
            const std::string rowName = name + " row " + std::to_string(r);
            if (!rows[r].isVector()) return fail(rowName + " is " + typeName(rows[r]) + ", expected an array");
            const ValueVector& row = rows[r].asValueVector();
            if (row.size() != static_cast<size_t>(width_))
                return fail(rowName + " has " + std::to_string(row.size()) + " values, expected " + std::to_string(width_));
            for (size_t x = 0; x < row.size(); ++x) {
                if (!row[x].isNumber())
                    return fail(rowName + " column " + std::to_string(x) + " is " + typeName(row[x]) +
                                ", expected a number");
            }
        }
        return true;
    }

    // An empty list passes. Only the shape of the entries is tested; their values are not compared
    // with the board size.
    bool checkCellList(const char* key, const Value& list, size_t minValues) {
        const std::string name = quoted(key);
        if (!list.isVector()) return fail(name + " is " + typeName(list) + ", expected an array of cells");
        const ValueVector& cells = list.asValueVector();
        for (size_t i = 0; i < cells.size(); ++i) {
            if (!numberArray(name + " entry " + std::to_string(i), cells[i], minValues)) return false;
        }
        return true;
    }

    // All four fields must be there as numbers in each entry, which lets targets() read them
    // without checks. Other fields are ignored and an empty array passes.
    bool checkTargets(const Value& targets) {
        const std::string name = quoted(LevelFile::kLevelTarget);
        if (!targets.isVector()) return fail(name + " is " + typeName(targets) + ", expected an array of objects");
        const ValueVector& items = targets.asValueVector();
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string itemName = name + " entry " + std::to_string(i);
            if (!items[i].isMap()) return fail(itemName + " is " + typeName(items[i]) + ", expected an object");
            for (const char* field : {"kind", "type", "num", "order"}) {
                const Value* v = engine::find(items[i].asValueMap(), field);
                if (!v) return fail(itemName + " has no " + quoted(field));
                if (!v->isNumber())
                    return fail(itemName + " " + quoted(field) + " is " + typeName(*v) + ", expected a number");
            }
        }
        return true;
    }

    const ValueMap& config_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace

// fileName is used only in the error texts; nothing is read from disk here.
LevelLoad LevelFile::parse(const std::string& bytes, const std::string& fileName) {
    LevelLoad result;
    size_t start = 0;
    // Skips the UTF-8 byte-order mark. The casts are needed because plain char may be signed, and
    // then the byte 0xEF would compare as -17 and never match.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF) {
        start = 3;
    }
    const char* text = bytes.data() + start;
    const size_t length = bytes.size() - start;

    const char* end = nullptr;
    // The length is passed because the text need not end in a null byte. The final false lets
    // cJSON accept text after the first value, so that the code below can report where it starts.
    std::unique_ptr<cJSON, JsonDelete> json(cJSON_ParseWithLengthOpts(text, length, &end, false));
    if (!json) {
        size_t offset = end && end >= text ? static_cast<size_t>(end - text) : 0;
        result.error = fileName + ": not valid JSON (" + position(text, length, offset) + ")";
        return result;
    }
    // cJSON stops after the first value; anything but white space after it
    // means the file is not the JSON document it claims to be.
    size_t rest = end ? static_cast<size_t>(end - text) : length;
    while (rest < length && isJsonSpace(text[rest])) ++rest;
    if (rest < length) {
        result.error = fileName + ": not valid JSON, unexpected text after the top value (" +
                       position(text, length, rest) + ")";
        return result;
    }
    // Must come before the conversion, since the checker is given the top value as a map.
    if (!cJSON_IsObject(json.get())) {
        result.error = fileName + ": the top value is " + jsonTypeName(json.get()) + ", expected an object";
        return result;
    }

    Value top = toValue(json.get());
    // toValue() copied everything, so the tree can go before the checks run.
    json.reset();
    LevelChecker checker(top.asValueMap());
    if (!checker.check()) {
        result.error = fileName + ": " + checker.fault;
        return result;
    }
    // Reached only after all checks passed. The checker still refers to this map and must not be
    // used after the move.
    result.config = std::move(top.asValueMap());
    return result;
}

LevelLoad LevelFile::load(unsigned level) { return loadFile(fileNameFor(level)); }

LevelLoad LevelFile::loadFile(const std::string& nameOrPath) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    auto data = files->getDataFromFile(nameOrPath);
    if (!data) {
        // Only on failure: tell a missing file from an unreadable one.
        const bool missing = files->fullPathForFilename(nameOrPath).empty();
        // An empty full path means the name could not be found; otherwise the file exists but gave
        // no data.
        return {std::nullopt, nameOrPath + (missing ? ": file not found" : ": file cannot be read")};
    }
    return parse(std::string(data->begin(), data->end()), nameOrPath);
}

// The width of 3 is a minimum: 7 gives level007.txt and 1234 gives level1234.txt. Even a ten-digit
// number fits the buffer.
std::string LevelFile::fileNameFor(unsigned level) {
    char name[32];
    std::snprintf(name, sizeof name, "level%03u.txt", level);
    return name;
}

// Here y counts from the bottom row. With height 9, y = 0 reads file row 8 and y = 8 reads file
// row 0. A missing grid or a cell off the board gives 0, which a caller cannot tell from a stored
// 0.
int LevelFile::gridValue(const ValueMap& config, const std::string& key, int x, int y) {
    const ValueVector* rows = engine::findVector(config, key);
    // Negative coordinates must be turned away before the casts to size_t below.
    if (!rows || x < 0 || y < 0) return 0;
    const int height = boxHeight(config);
    if (y >= height) return 0;
    // The file lists the top row first.
    const size_t r = static_cast<size_t>(height - 1 - y);
    if (r >= rows->size()) return 0;
    const ValueVector& row = (*rows)[r].asValueVector();
    return static_cast<size_t>(x) < row.size() ? row[static_cast<size_t>(x)].asInt() : 0;
}

// An absent key and an empty array both give an empty list. Inner lists keep their length from the
// file, so test the size before reading values beyond the minimum that check() demands.
std::vector<std::vector<int>> LevelFile::cellList(const ValueMap& config, const std::string& key) {
    std::vector<std::vector<int>> cells;
    if (const ValueVector* list = engine::findVector(config, key)) {
        cells.reserve(list->size());
        for (const Value& cell : *list) {
            std::vector<int> numbers;
            for (const Value& n : cell.asValueVector()) numbers.push_back(n.asInt());
            cells.push_back(std::move(numbers));
        }
    }
    return cells;
}

std::vector<int> LevelFile::intArray(const ValueMap& config, const std::string& key) {
    std::vector<int> numbers;
    if (const ValueVector* list = engine::findVector(config, key)) {
        numbers.reserve(list->size());
        for (const Value& n : *list) numbers.push_back(n.asInt());
    }
    return numbers;
}

// Tells an absent key from an empty list, which cellList() and intArray() report alike.
bool LevelFile::has(const ValueMap& config, const std::string& key) { return engine::find(config, key) != nullptr; }

// These four keys are required by check(), so a dictionary from parse() has them as numbers, with
// both sizes at least 1.
int LevelFile::boxWidth(const ValueMap& config) { return engine::findInt(config, kBoxWidth); }
int LevelFile::boxHeight(const ValueMap& config) { return engine::findInt(config, kBoxHeight); }
int LevelFile::gameMode(const ValueMap& config) { return engine::findInt(config, kGameMode); }
int LevelFile::limit(const ValueMap& config) { return engine::findInt(config, kLimit); }

std::array<int, 3> LevelFile::scoreThresholds(const ValueMap& config) {
    const ValueVector* score = engine::findVector(config, kScore);
    // check() rejects any count but 3, so for a parsed level the defaults apply only when the key
    // is absent.
    if (!score || score->size() < 3) return kDefaultScores;
    return {(*score)[0].asInt(), (*score)[1].asInt(), (*score)[2].asInt()};
}

// Keeps the entries as the file lists them; the "order" field is passed on, not used for sorting.
std::vector<LevelTarget> LevelFile::targets(const ValueMap& config) {
    std::vector<LevelTarget> list;
    if (const ValueVector* items = engine::findVector(config, kLevelTarget)) {
        for (const Value& item : *items) {
            const ValueMap& fields = item.asValueMap();
            // Values go to LevelTarget by position, so this sequence must change together with
            // that type; all four are ints and a swap would still compile.
            list.push_back({engine::findInt(fields, "kind"), engine::findInt(fields, "type"),
                            engine::findInt(fields, "num"), engine::findInt(fields, "order")});
        }
    }
    return list;
}
