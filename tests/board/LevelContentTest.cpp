/*
 * Runs level files through the loader and then the rule checker, whose answer is a list of fault
 * texts, empty for a good level. Shipped levels are loaded by number. The small ones start from
 * one sound 4 x 4 level held as keys and JSON text; each case edits a few keys, and the result is
 * joined into one document and parsed. Sound cases must give no fault at all, bad cases at least
 * one that names the right key.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "board/LevelChecker.h"
#include "board/LevelFile.h"
#include "platform/FileUtils.h"
#include "support/ScopedSearchPaths.h"
#include "support/CaseNames.h"

namespace {

// --- the shipped levels -------------------------------------------------------------

// Reads the level files from the source tree, whatever another test left in
// the search path, and puts the search path back afterwards.
class ShippedLevels : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override { _paths = std::make_unique<ScopedSearchPaths>(std::vector<std::string>{MATCH3_SOURCE_RESOURCES},
                                                                         std::vector<std::string>{"level"}); }
    void TearDown() override { _paths.reset(); }

private:
    std::unique_ptr<ScopedSearchPaths> _paths;
};

std::string joined(const std::vector<std::string>& lines) {
    // Each entry begins with its own line break, so the list can follow straight after a message
    // and an empty list adds nothing.
    std::string text;
    for (const auto& line : lines) text += "\n  " + line;
    return text;
}

TEST_P(ShippedLevels, LoadsAndIsPlayableAsDesigned) {
    const unsigned number = GetParam();
    LevelLoad load = LevelFile::load(number);
    // Stops here on a failed load, because the next step dereferences the config.
    ASSERT_TRUE(load.ok()) << load.error;
    const auto faults = LevelChecker::check(*load.config, number);
    EXPECT_TRUE(faults.empty()) << faults.size() << " fault(s):" << joined(faults);
}

// The end of the range is exclusive, so this covers levels 1 to 150.
INSTANTIATE_TEST_SUITE_P(AllLevels, ShippedLevels, ::testing::Range(1u, 151u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "level" + std::to_string(info.param);
                         });

// --- small levels that show each rule -------------------------------------------------

using Keys = std::map<std::string, std::string>;  // key -> JSON text of its value

// A grid as JSON, top row first; `value(x, r)` gets the column and the row
// counted from the top, as the file lists them.
std::string grid(int width, int height, const std::function<int(int, int)>& value) {
    std::string text = "[";
    for (int r = 0; r < height; ++r) {
        text += r ? ", [" : "[";
        for (int x = 0; x < width; ++x) text += (x ? ", " : "") + std::to_string(value(x, r));
        text += "]";
    }
    return text + "]";
}

// A plain sound level: entrances along the top, a treat in every cell, one target.
Keys soundLevel(int width = 4, int height = 4) {
    // Every case gets a fresh copy of these keys and overwrites only what it is about. In tile_bg
    // a 2 is an entrance, here the whole top row, and a 1 an ordinary cell.
    return {
        {"boxWidth", std::to_string(width)},
        {"boxHeight", std::to_string(height)},
        {"gameModeName", "1"},
        {"Limit", "20"},
        {"numberOfColours", "[0, 1, 2, 3]"},
        {"tile_bg", grid(width, height, [](int, int r) { return r == 0 ? 2 : 1; })},
        {"tile_jelly", grid(width, height, [](int, int) { return 0; })},
        {"tile_lock", grid(width, height, [](int, int) { return 0; })},
        {"tile_candy", grid(width, height, [](int, int) { return 1; })},
        {"score", "[500, 1000, 1500]"},
        {"levelTarget", R"([{"kind": 1, "type": 0, "num": 10, "order": 0}])"},
    };
}

// One cell of a 4 x 4 grid set to v (x from the left, r from the top).
std::string gridWith(int cx, int cr, int v, int elsewhere) {
    // Here r counts from the top, but cell lists such as portalIn or bomb count y from the bottom.
    // On four rows y = 3 - r, so gridWith(1, 2, ...) changes the cell that a list or a fault text
    // calls (1, 1).
    return grid(4, 4, [=](int x, int r) { return x == cx && r == cr ? v : elsewhere; });
}
std::string bgWith(int cx, int cr, int v) {
    // The top row keeps its entrances unless the changed cell lies in it, so bgWith(1, 0, 1) takes
    // away the entrance of column 1.
    return grid(4, 4, [=](int x, int r) { return x == cx && r == cr ? v : (r == 0 ? 2 : 1); });
}

std::vector<std::string> checkKeys(const Keys& keys, unsigned number) {
    std::string text = "{";
    // The text holds only the opening brace before the first key, so its length tells whether a
    // comma is due.
    for (const auto& [key, value] : keys) text += (text.size() > 1 ? ", \"" : "\"") + key + "\": " + value;
    text += "}";
    LevelLoad load = LevelFile::parse(text, "inline");
    // A text that fails to parse comes back as a fault of its own. A sound case then fails with
    // the reason shown, and the config is never dereferenced.
    if (!load.ok()) return {"did not load: " + load.error};
    return LevelChecker::check(*load.config, number);
}

struct SoundCase {
    const char* name;
    // Part of the test data, because some rules depend on the number: a machine is a fault on
    // level 100 but not on 101.
    unsigned level;
    std::function<void(Keys&)> edit;
};

// Every element used the way it is meant to be used: the rules must not fire.
const SoundCase kSound[] = {
    {"plain", 1, [](Keys&) {}},
    {"portal over a hole row", 33,
     [](Keys& k) {
         // Column 0 reads 2, 5, 0, 6 from the top: entrance, portal entrance at (0, 2), hole at
         // (0, 1), portal exit at (0, 0). The treat grid leaves the hole empty, as it must.
         k["tile_bg"] = "[[2, 2, 2, 2], [5, 1, 1, 1], [0, 2, 2, 2], [6, 1, 1, 1]]";
         k["tile_candy"] = "[[1, 1, 1, 1], [1, 1, 1, 1], [0, 1, 1, 1], [1, 1, 1, 1]]";
         k["portalIn"] = "[[0, 2]]";
         k["portalOut"] = "[[0, 0]]";
     }},
    {"pastry through a portal onto an exit", 39,
     [](Keys& k) {
         // The pastry starts at (0, 3), drops to the portal at (0, 2), comes out at (1, 1) and
         // lands on (1, 0), which is an exit. The search for its resting place has to follow the
         // portal into another column.
         k["tile_bg"] = "[[2, 2, 2, 2], [5, 1, 1, 1], [0, 6, 1, 1], [0, 3, 3, 3]]";
         k["tile_candy"] = "[[1, 1, 1, 1], [1, 1, 1, 1], [0, 1, 1, 1], [0, 1, 1, 1]]";
         k["tile_type"] = gridWith(0, 0, 13, 7);
         k["portalIn"] = "[[0, 2]]";
         k["portalOut"] = "[[1, 1]]";
         k["levelTarget"] = R"([{"kind": 1, "type": 13, "num": 2, "order": 0}])";
     }},
    {"pastries with exits", 36,
     [](Keys& k) {
         k["tile_bg"] = "[[2, 2, 2, 2], [1, 1, 1, 1], [1, 1, 1, 1], [3, 3, 3, 3]]";
         k["tile_type"] = gridWith(1, 1, 13, 7);
         // Cell (1, 3) is in the top row, where tile_bg has entrances, so the list is valid.
         k["specialEntrance"] = "[[1, 3]]";
         k["levelTarget"] = R"([{"kind": 1, "type": 13, "num": 4, "order": 0}])";
     }},
    {"machine fed from below", 101,
     [](Keys& k) {
         k["tile_lock"] = gridWith(1, 1, 6, 0);
         k["tile_candy"] = gridWith(1, 1, 0, 1);
         // The machine stands at (1, 2) and cuts off the cells below it, so (1, 1) becomes an
         // entrance of its own.
         k["tile_bg"] = bgWith(1, 2, 2);
         k["numberOfColours"] = "[0, 1, 2, 5]";
         k["levelTarget"] = R"([{"kind": 1, "type": 5, "num": 10, "order": 0}])";
     }},
    {"gingerbread and customers", 51,
     [](Keys& k) {
         k["gingerStart"] = "[[1, 0], [2, 0]]";
         // Order 0 belongs to the goal board and orders 1 and 2 to customers. Two customers may
         // want the same treat; only sharing one with the goal board is a fault.
         k["levelTarget"] = R"([{"kind": 1, "type": 9, "num": 3, "order": 0},
                                {"kind": 1, "type": 1, "num": 5, "order": 1},
                                {"kind": 1, "type": 2, "num": 5, "order": 1},
                                {"kind": 1, "type": 1, "num": 5, "order": 2}])";
     }},
    {"time bombs on a cover level", 62,
     [](Keys& k) {
         k["gameModeName"] = "3";
         // Fifteen cells with one layer and one with three make 18 layers, exactly what the target
         // asks for.
         k["tile_jelly"] = gridWith(2, 2, 3, 1);
         k["tile_type"] = gridWith(0, 3, 121, 7);
         k["timeBombStep"] = "[10, 10]";
         k["levelTarget"] = R"([{"kind": 2, "type": 1, "num": 18, "order": 0},
                                {"kind": 1, "type": 12, "num": 1, "order": 0}])";
     }},
    {"chocolate target counts layers", 26,
     [](Keys& k) {
         // This one lock counts as three layers, so a target of 3 can just be met; the bad case
         // further down asks for 4.
         k["tile_lock"] = gridWith(1, 2, 15, 0);
         k["tile_candy"] = gridWith(1, 2, 0, 1);
         k["levelTarget"] = R"([{"kind": 3, "type": 13, "num": 3, "order": 0}])";
     }},
};

// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class SoundLevels : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundLevels, HaveNoFault) {
    Keys keys = soundLevel();
    GetParam().edit(keys);
    const auto faults = checkKeys(keys, GetParam().level);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SoundLevels, ::testing::ValuesIn(kSound),
                         case_names::ByName());

struct BadCase {
    const char* name;
    unsigned level;
    std::function<void(Keys&)> edit;
    const char* key;       // the key the fault must name
    const char* fragment;  // and a piece of its text
};

const BadCase kBad[] = {
    {"board wider than the screen", 1, [](Keys& k) { k = soundLevel(10, 4); }, "boxWidth", "expected 1 to 9"},
    {"no moves", 1, [](Keys& k) { k["Limit"] = "0"; }, "Limit", "is 0"},
    {"two colours", 1, [](Keys& k) { k["numberOfColours"] = "[0, 1]"; }, "numberOfColours", "at least 3"},
    {"treat in a hole", 1, [](Keys& k) { k["tile_bg"] = bgWith(2, 3, 0); }, "tile_candy", "is a hole"},
    {"empty cage", 16,
     [](Keys& k) {
         k["tile_lock"] = gridWith(1, 1, 1, 0);
         k["tile_candy"] = gridWith(1, 1, 0, 1);
     },
     "tile_lock", "cage with no treat"},
    {"column without entrance", 1, [](Keys& k) { k["tile_bg"] = bgWith(1, 0, 1); }, "tile_bg", "column 1"},
    {"part under a hole without entrance", 1, [](Keys& k) {
         // The hole at (3, 2) parts (3, 1) and (3, 0) from the entrance above. Its treat is
         // removed as well, so that the rule about treats in holes is not broken too.
         k["tile_bg"] = bgWith(3, 1, 0);
         k["tile_candy"] = gridWith(3, 1, 0, 1);
     }, "tile_bg", "column 3"},
    {"nothing falls out of a portal entrance", 33,
     [](Keys& k) {
         // Whatever falls into the portal at (0, 2) leaves at (0, 0), so the ordinary cell between
         // them, (0, 1), is never filled.
         k["tile_bg"] = "[[2, 2, 2, 2], [5, 1, 1, 1], [1, 1, 1, 1], [6, 1, 1, 1]]";
         k["portalIn"] = "[[0, 2]]";
         k["portalOut"] = "[[0, 0]]";
     },
     "tile_bg", "(0, 1) has no entrance"},
    {"machine blocks its column", 101,
     [](Keys& k) {
         // The same machine as in the sound case, but without the entrance beneath it.
         k["tile_lock"] = gridWith(1, 1, 6, 0);
         k["tile_candy"] = gridWith(1, 1, 0, 1);
     },
     "tile_bg", "column 1"},
    {"portal leading upward", 33,
     [](Keys& k) {
         // Both lists agree with the 5 and 6 in the grid; only the direction is wrong, from (0, 0)
         // up to (0, 2).
         k["tile_bg"] = "[[2, 2, 2, 2], [6, 1, 1, 1], [0, 2, 2, 2], [5, 1, 1, 1]]";
         k["tile_candy"] = "[[1, 1, 1, 1], [1, 1, 1, 1], [0, 1, 1, 1], [1, 1, 1, 1]]";
         k["portalIn"] = "[[0, 0]]";
         k["portalOut"] = "[[0, 2]]";
     },
     "portalIn", "not lower"},
    {"portal lists of different length", 33,
     [](Keys& k) {
         k["tile_bg"] = "[[2, 2, 2, 2], [5, 1, 1, 1], [0, 2, 2, 2], [6, 1, 1, 1]]";
         k["tile_candy"] = "[[1, 1, 1, 1], [1, 1, 1, 1], [0, 1, 1, 1], [1, 1, 1, 1]]";
         // Two entrances share one exit, so (1, 2) has no partner.
         k["portalIn"] = "[[0, 2], [1, 2]]";
         k["portalOut"] = "[[0, 0]]";
     },
     "portalOut", "has 1 cells"},
    {"bomb on an empty cell", 9,
     [](Keys& k) {
         // Row 3 from the top is y = 0, so the emptied cell is the very one the bomb entry names.
         k["tile_candy"] = gridWith(0, 3, 0, 1);
         k["bomb"] = "[[0, 0, 1]]";
     },
     "bomb", "no treat"},
    {"bomb off the board", 9, [](Keys& k) { k["bomb"] = "[[4, 0, 1]]"; }, "bomb", "outside the board"},
    {"treasure steps without a chest", 141, [](Keys& k) { k["stepOfTreasure"] = "[[1, 1, 10]]"; }, "stepOfTreasure",
     "no treasure chest"},
    {"pastries without exit", 36,
     [](Keys& k) {
         k["tile_type"] = gridWith(1, 1, 13, 7);
         k["levelTarget"] = R"([{"kind": 1, "type": 13, "num": 2, "order": 0}])";
     },
     "tile_bg", "no exit"},
    {"exit above the bottom", 36,
     [](Keys& k) {
         // The stray exit is at (1, 2) with two cells below it. The pastry falls in column 2,
         // which ends on a proper exit, so it is not at fault.
         k["tile_bg"] = "[[2, 2, 2, 2], [1, 3, 1, 1], [1, 1, 1, 1], [3, 3, 3, 3]]";
         k["tile_type"] = gridWith(2, 1, 13, 7);
         k["levelTarget"] = R"([{"kind": 1, "type": 13, "num": 2, "order": 0}])";
     },
     "tile_bg", "not at the bottom"},
    {"pastry entrance that is no entrance", 36,
     [](Keys& k) {
         k["tile_bg"] = "[[2, 2, 2, 2], [1, 1, 1, 1], [1, 1, 1, 1], [3, 3, 3, 3]]";
         k["tile_type"] = gridWith(1, 1, 13, 7);
         // Cell (1, 1) is an ordinary cell inside the board; the sound case names (1, 3) in the
         // top row instead.
         k["specialEntrance"] = "[[1, 1]]";
         k["levelTarget"] = R"([{"kind": 1, "type": 13, "num": 2, "order": 0}])";
     },
     "specialEntrance", "not an entrance"},
    {"pastry falling beside the exits", 36,
     [](Keys& k) {
         // Only columns 0 and 1 end on exits, while the pastry at (2, 2) falls straight down to
         // (2, 0).
         k["tile_bg"] = "[[2, 2, 2, 2], [1, 1, 1, 1], [1, 1, 1, 1], [3, 3, 1, 1]]";
         k["tile_type"] = gridWith(2, 1, 13, 7);
         k["levelTarget"] = R"([{"kind": 1, "type": 13, "num": 2, "order": 0}])";
     },
     "tile_type", "comes to rest at (2, 0), which is no exit"},
    {"gingerbread without a target", 51, [](Keys& k) { k["gingerStart"] = "[[1, 0]]"; }, "gingerStart", "no target"},
    {"gingerbread starting at the top", 51,
     [](Keys& k) {
         // A man on the top cell escapes with the next move and the level is lost, so he may not
         // start there.
         k["gingerStart"] = "[[1, 3]]";
         k["levelTarget"] = R"([{"kind": 1, "type": 9, "num": 3, "order": 0}])";
     },
     "gingerStart", "top of its column"},
    {"time bombs without their moves", 61, [](Keys& k) { k["tile_type"] = gridWith(0, 3, 12, 7); }, "timeBombStep",
     "missing"},
    {"time bomb going off at once", 61,
     [](Keys& k) {
         k["tile_type"] = gridWith(0, 3, 12, 7);
         k["timeBombStep"] = "[1, 8]";
     },
     "timeBombStep", "less than 3"},
    {"cover level without covers", 13, [](Keys& k) { k["gameModeName"] = "3"; }, "tile_jelly", "no cover"},
    {"dirty level without grass", 66, [](Keys& k) { k["gameModeName"] = "5"; }, "tile_jelly", "no grass"},
    {"scores that do not rise", 1, [](Keys& k) { k["score"] = "[900, 600, 1200]"; }, "score", "do not increase"},
    {"no target", 1, [](Keys& k) { k.erase("levelTarget"); }, "levelTarget", "never be won"},
    {"more covers than placed", 11,
     [](Keys& k) {
         // A single cell with two layers is all there is, one fewer than the target wants.
         k["tile_jelly"] = gridWith(1, 1, 2, 0);
         k["levelTarget"] = R"([{"kind": 2, "type": 1, "num": 3, "order": 0}])";
     },
     "levelTarget", "only 2 cover layers"},
    {"more chocolate than placed", 26,
     [](Keys& k) {
         k["tile_lock"] = gridWith(1, 2, 15, 0);
         k["tile_candy"] = gridWith(1, 2, 0, 1);
         k["levelTarget"] = R"([{"kind": 3, "type": 13, "num": 4, "order": 0}])";
     },
     "levelTarget", "only 3 chocolate layers"},
    {"first customer is number 2", 3,
     [](Keys& k) { k["levelTarget"] = R"([{"kind": 1, "type": 0, "num": 5, "order": 2}])"; }, "levelTarget",
     "starts customer 2"},
    {"goal board starves a customer", 3,
     [](Keys& k) {
         // Both targets want treat 0, one for the goal board and one for customer 1.
         k["levelTarget"] = R"([{"kind": 1, "type": 0, "num": 5, "order": 0},
                                {"kind": 1, "type": 0, "num": 5, "order": 1}])";
     },
     "levelTarget", "both a goal-board target and a customer"},
    {"vertical line bomb target", 6,
     [](Keys& k) { k["levelTarget"] = R"([{"kind": 4, "type": 2, "num": 2, "order": 0}])"; }, "levelTarget",
     "never advances"},
    {"plain ice as a target", 19,
     [](Keys& k) { k["levelTarget"] = R"([{"kind": 3, "type": 2, "num": 2, "order": 0}])"; }, "levelTarget",
     "not a target the game can show"},
    {"colour the level never brings", 7,
     [](Keys& k) { k["levelTarget"] = R"([{"kind": 1, "type": 4, "num": 5, "order": 0}])"; }, "levelTarget",
     "never brings"},
    {"pie missing a colour", 127,
     [](Keys& k) {
         k["tile_lock"] = gridWith(1, 2, 19, 0);
         k["tile_candy"] = gridWith(1, 2, 0, 1);
         // The level keeps its default colours 0 to 3, which do not cover all that the pie needs.
         // The lock in row 2 is the cell (1, 1) of the fault text.
         k["levelTarget"] = R"([{"kind": 3, "type": 19, "num": 1, "order": 0}])";
     },
     "numberOfColours", "the pie at (1, 1) needs"},
    {"machine before its message board", 100,
     [](Keys& k) {
         // On the bottom row the machine has no cells below it to cut off, so what remains is that
         // level 100 comes one too early.
         k["tile_lock"] = gridWith(1, 3, 6, 0);
         k["tile_candy"] = gridWith(1, 3, 0, 1);
     },
     "tile_lock", "introduces on level 101"},
    {"treasure level without a chest", 140, [](Keys&) {}, "tile_lock", "introduces treasure chests"},
    {"coloured ice of a missing colour", 30,
     [](Keys& k) {
         // The fault speaks of colour 5, which is not among the default colours 0 to 3.
         k["tile_lock"] = gridWith(2, 2, 125, 0);
         k["tile_candy"] = gridWith(2, 2, 0, 1);
     },
     "tile_lock", "colour 5"},
    {"drop kind that cannot drop", 43, [](Keys& k) { k["typeOfDrop"] = "[5]"; }, "typeOfDrop", "5 is not a piece"},
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadLevels : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadLevels, FaultNamesTheKey) {
    const BadCase& c = GetParam();
    Keys keys = soundLevel();
    c.edit(keys);
    const auto faults = checkKeys(keys, c.level);
    // For the first case this gives: level 1 "boxWidth": and a space, so the level number and the
    // key are both checked.
    const std::string expectedStart = "level " + std::to_string(c.level) + " \"" + c.key + "\": ";
    bool found = false;
    // Finding the start at position 0 makes it a prefix test. Prefix and fragment must be in the
    // same fault, but further faults are allowed, since one edit may break several rules.
    for (const auto& f : faults) found = found || (f.rfind(expectedStart, 0) == 0 && f.find(c.fragment) != std::string::npos);
    EXPECT_TRUE(found) << "expected a fault starting " << expectedStart << " containing \"" << c.fragment
                       << "\", got:" << joined(faults);
}

INSTANTIATE_TEST_SUITE_P(Rules, BadLevels, ::testing::ValuesIn(kBad), case_names::ByName());

TEST(LevelCheckerReport, ListsEveryFaultNotJustTheFirst) {
    Keys keys = soundLevel();
    keys["Limit"] = "0";
    keys["score"] = "[3, 2, 1]";
    // Turns the top cell of column 2 into an ordinary one, which leaves the column without an
    // entrance. The three edits are independent, so three faults are due.
    keys["tile_bg"] = bgWith(2, 0, 1);
    const auto faults = checkKeys(keys, 1);
    // Asserted rather than expected, because the next line reads the first element.
    ASSERT_EQ(faults.size(), 3u) << joined(faults);
    EXPECT_NE(faults[0].find("\"Limit\""), std::string::npos);
}

} // namespace
