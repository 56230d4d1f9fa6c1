/*
 * Checks one level's data against the rules of the board and returns a readable line for each
 * fault. Inspection first reads sizes and grids, flipping rows so that y counts from the bottom;
 * if that fails it stops, because the later checks index the grids directly. The checks then run
 * one after another, read the same grids and lists, and add to one fault list without stopping at
 * the first problem. Malformed cell entries are reported in one place and skipped elsewhere, so
 * those checks rely on each other.
 */
#include "board/LevelChecker.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "board/BoardTypes.h"
#include "board/GridCoord.h"
#include "board/LevelFile.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

using Grid = std::vector<std::vector<int>>;  // [y][x], y from the bottom

// The machine values are not one range: ObstructMachine3 stands apart from 6 to 11. The column and
// resting-cell walks treat such a cell as a wall.
bool isMachine(int lock) { return lock == ObstructMachine3 || (lock >= ObstructMachine6 && lock <= ObstructMachine11); }
// Hard obstacles fill their cell, so checkObstacles() allows neither a piece nor a cover there.
bool isHard(int lock) {
    return isMachine(lock) || lock == ObstructTreasure || lock == ObstructColorPieFive || lock == ObstructColorPieSix;
}
// Coloured ice is either the general value or 120 plus its colour: 123 is ice of colour 3.
bool isColoredIce(int lock) { return lock == ObstructColorIce || (lock >= 120 && lock <= 125); }
// 7 in the type grid means that no particular piece is set; whether the cell holds an ordinary
// treat is then up to the treat grid.
bool isPieceTileType(int v) { return v != 7; }

// Chocolate layers a cell gives toward a chocolate target; a coloured ice
// turns into one layer of chocolate when it breaks.
int chocolateLayers(int lock) {
    if (isColoredIce(lock) || lock == ObstructChocolate0) return 1;
    // The count is the distance from ObstructChocolate0 plus one, so these enum values must stay
    // consecutive: the value right after it gives 2 layers.
    if (lock >= ObstructChocolate1 && lock <= ObstructChocolate4) return lock - ObstructChocolate0 + 1;
    return 0;
}

// The (kind, type) pairs the goal board and the customers can show.
bool isShowableTarget(int kind, int type) {
    switch (kind) {
    case KindTreat: return type >= CandyRed && type <= CandyDrop;
    case KindCover: return type == 1;
    case KindObstacle:
        return type == ObstructCage || type == ObstructColorIce || type == ObstructChocolate0 || type == ObstructTreasure ||
               type == ObstructColorPieFive || type == ObstructColorPieSix;
    case KindBomb: return type == BombHorn || type == BombVert || type == BombRect || type == BombColor;
    default: return false;
    }
}

// Made for one run: readBoard() fills the grids and lists, the checks only read them and append to
// faults_. It keeps a reference to the level, so the level must outlive it.
class Inspection {
public:
    Inspection(const ValueMap& level, unsigned number) : level_(level), number_(number) {}

    std::vector<std::string> run() {
        // The accessors below index the grids without a range test, so no check may run until all
        // of them are known to have the full size.
        if (!readBoard()) return faults_;
        checkValues();
        checkEmptyCells();
        checkObstacles();
        checkEntrances();
        checkPortals();
        checkCellLists();
        checkBombs();
        checkTreasure();
        checkDrops();
        checkGingerbread();
        checkTimeBombs();
        checkTypeOfDrop();
        checkMode();
        checkScore();
        checkTargets();
        checkFirstAppearances();
        return faults_;
    }

private:
    // --- reporting ---------------------------------------------------------------
    void fault(const std::string& key, const std::string& text) {
        // Faults are collected rather than thrown, so one run can show a level's problems
        // together. The level number and key come first to show where to look.
        faults_.push_back("level " + std::to_string(number_) + " \"" + key + "\": " + text);
    }
    static std::string at(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

    // --- reading -------------------------------------------------------------------
    bool readBoard() {
        width_ = engine::findInt(level_, LevelFile::kBoxWidth);
        height_ = engine::findInt(level_, LevelFile::kBoxHeight);
        bool sizeOk = true;
        // Both sides are tested before giving up, so a bad width does not hide a bad height.
        for (auto [key, value] : {std::pair{LevelFile::kBoxWidth, width_}, std::pair{LevelFile::kBoxHeight, height_}}) {
            if (value < 1 || value > LevelChecker::kMaxBoardSide) {
                fault(key, "is " + std::to_string(value) + ", expected 1 to " + std::to_string(LevelChecker::kMaxBoardSide));
                sizeOk = false;
            }
        }
        // readGrid() measures the rows against these sizes, so it would have nothing sound to
        // compare with.
        if (!sizeOk) return false;
        bool gridsOk = true;
        // A failed grid does not end the loop: the remaining ones are still read, and their faults
        // appear in the same run.
        for (auto [key, grid] : {std::pair{LevelFile::kTileBg, &bg_}, std::pair{LevelFile::kTileJelly, &jelly_},
                                 std::pair{LevelFile::kTileLock, &lock_}, std::pair{LevelFile::kTileCandy, &candy_}}) {
            auto read = readGrid(key, true);
            if (!read) {
                gridsOk = false;
                continue;
            }
            *grid = std::move(*read);
        }
        if (LevelFile::has(level_, LevelFile::kTileType)) {
            auto read = readGrid(LevelFile::kTileType, false);
            if (read) types_ = std::move(*read);
            else gridsOk = false;
        } else {
            // Without a type grid the whole board is filled with 7, so pieces come from the treat
            // grid alone and the checks need no special case.
            types_.assign(static_cast<size_t>(height_), std::vector<int>(static_cast<size_t>(width_), 7));
        }
        // Colours go into a vector, which keeps repeated entries for checkValues() to report; the
        // drop kinds go into a set, which merges them.
        for (int c : LevelFile::intArray(level_, LevelFile::kColours)) colours_.push_back(c);
        for (int d : LevelFile::intArray(level_, LevelFile::kTypeOfDrop)) drops_.insert(d);
        targets_ = LevelFile::targets(level_);
        return gridsOk;
    }

    // A grid with exactly boxHeight rows of boxWidth numbers, flipped so that
    // [y][x] is the board cell (x, y).
    std::optional<Grid> readGrid(const char* key, bool required) {
        const ValueVector* rows = engine::findVector(level_, key);
        if (!rows) {
            if (required) fault(key, "is missing");
            return std::nullopt;
        }
        if (rows->size() != static_cast<size_t>(height_)) {
            fault(key, "has " + std::to_string(rows->size()) + " rows, expected " + std::to_string(height_));
            return std::nullopt;
        }
        Grid grid(static_cast<size_t>(height_));
        for (int r = 0; r < height_; ++r) {
            const Value& row = (*rows)[static_cast<size_t>(r)];
            if (!row.isVector() || row.asValueVector().size() != static_cast<size_t>(width_)) {
                fault(key, "row " + std::to_string(r) + " is not " + std::to_string(width_) + " numbers wide");
                return std::nullopt;
            }
            // The level lists its top row first. On a board 9 high, row 0 goes to y = 8 and row 8
            // to y = 0.
            auto& cells = grid[static_cast<size_t>(height_ - 1 - r)];
            for (const Value& v : row.asValueVector()) cells.push_back(v.asInt());
        }
        return grid;
    }

    // In these accessors the row is the first index, and nothing tests the range: call them with a
    // cell that is inside the board.
    int bg(int x, int y) const { return bg_[y][x]; }
    int jelly(int x, int y) const { return jelly_[y][x]; }
    int lock(int x, int y) const { return lock_[y][x]; }
    int candy(int x, int y) const { return candy_[y][x]; }
    int type(int x, int y) const { return types_[y][x]; }
    bool inside(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
    // The range test comes first and stops the rest, so this may be asked about any pair taken
    // from a cell list or about a neighbour over the edge. Holes and air gaps both count as no
    // cell.
    bool exists(int x, int y) const { return inside(x, y) && bg(x, y) != TileNone && bg(x, y) != TileAir; }
    // Either source is enough: a particular piece in the type grid or a plain treat flag in the
    // treat grid.
    bool hasPiece(int x, int y) const { return isPieceTileType(type(x, y)) || candy(x, y) == ItemCandy; }
    // The colour list may also hold the special kinds 10 and 12, so this works for biscuits and
    // time bombs as well as for the six colours.
    bool hasColour(int c) const { return std::find(colours_.begin(), colours_.end(), c) != colours_.end(); }

    // Visits the whole rectangle, holes and gaps included; a predicate that cares about real cells
    // has to ask exists() itself.
    template <typename F>
    int countCells(F&& pred) const {
        int n = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (pred(x, y)) ++n;
        return n;
    }
    int countLock(int value) const { return countCells([&](int x, int y) { return lock(x, y) == value; }); }
    int countType(int value) const { return countCells([&](int x, int y) { return type(x, y) == value; }); }
    // A time bomb is written either as the plain kind or as 120 plus a colour, and both forms are
    // supply for a target.
    int countTimeBombs() const {
        return countCells([&](int x, int y) { return type(x, y) == CandyTimeBomb || (type(x, y) >= 120 && type(x, y) <= 129); });
    }
    // As with time bombs, a man may be the plain kind or 90 plus a colour.
    int countGingerbread() const {
        return countCells([&](int x, int y) { return type(x, y) == CandyGingerbread || (type(x, y) >= 90 && type(x, y) <= 99); });
    }
    // A kind can enter during play through the drop list or through the colour list; either one
    // makes its supply open-ended for checkAchievable().
    bool timeBombsCanDrop() const { return drops_.count(CandyTimeBomb) || hasColour(CandyTimeBomb); }
    bool biscuitsCanDrop() const { return drops_.count(CandyAdjacentClear) || hasColour(CandyAdjacentClear); }

    // --- the rules -------------------------------------------------------------------
    void checkValues() {
        const int mode = engine::findInt(level_, LevelFile::kGameMode);
        if (mode < 1 || mode > 5) fault(LevelFile::kGameMode, "is " + std::to_string(mode) + ", expected 1 to 5");
        const int limit = engine::findInt(level_, LevelFile::kLimit);
        if (limit < LevelChecker::kMinLimit || limit > LevelChecker::kMaxLimit)
            fault(LevelFile::kLimit, "is " + std::to_string(limit) + ", expected " + std::to_string(LevelChecker::kMinLimit) +
                                         " to " + std::to_string(LevelChecker::kMaxLimit));

        std::set<int> seen;
        int realColours = 0;
        for (int c : colours_) {
            if (!seen.insert(c).second) fault(LevelFile::kColours, "lists " + std::to_string(c) + " twice");
            // Only the kinds 0 to 5 count toward the minimum of three. The list 0, 1, 10 is made
            // of allowed values but has two real colours, so it is faulted below.
            if (c >= CandyRed && c <= CandyPink) ++realColours;
            else if (c != CandyAdjacentClear && c != CandyTimeBomb)
                fault(LevelFile::kColours, std::to_string(c) + " is neither a colour 0-5 nor a special piece (10, 12)");
        }
        // With fewer than three colours the board cannot be laid out without ready-made lines.
        if (realColours < 3) fault(LevelFile::kColours, "has " + std::to_string(realColours) + " colours, expected at least 3");

        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const int b = bg(x, y), j = jelly(x, y), l = lock(x, y), c = candy(x, y), t = type(x, y);
                if (!(b >= TileNone && b <= TilePortalOut) && b != TileAir)
                    fault(LevelFile::kTileBg, at(x, y) + " has unknown cell kind " + std::to_string(b));
                if (j < CoverNone || j > CoverGrass) fault(LevelFile::kTileJelly, at(x, y) + " has unknown cover " + std::to_string(j));
                // The allowed obstacle values have gaps: 10 and 11 are refused, and so is
                // everything from 21 to 119.
                const bool lockOk = (l >= 0 && l <= 9) || (l >= 12 && l <= 20) || (l >= 120 && l <= 125);
                if (!lockOk) fault(LevelFile::kTileLock, at(x, y) + " has unplaceable obstacle " + std::to_string(l));
                // The colour is the distance from 120: ice 124 needs colour 4 in the level's
                // colour list.
                if (l >= 120 && l <= 125 && !hasColour(l - 120))
                    fault(LevelFile::kTileLock, at(x, y) + " coloured ice of colour " + std::to_string(l - 120) +
                                                    " that no treat of the level has");
                if (c != ItemNone && c != ItemCandy)
                    fault(LevelFile::kTileCandy, at(x, y) + " is " + std::to_string(c) + ", expected 0 or 1");
                // Plain kinds are 0 to 13, with 7 meaning none; 90 to 95 are gingerbread men and
                // 120 to 125 time bombs with a fixed colour.
                const bool typeOk = (t >= 0 && t <= 13) || (t >= 90 && t <= 95) || (t >= 120 && t <= 125);
                if (!typeOk) fault(LevelFile::kTileType, at(x, y) + " has unknown piece " + std::to_string(t));
                // One rule for both coloured families: 93 belongs to base 90 and 123 to base 120,
                // and both need colour 3 in the level.
                for (int base : {90, 120}) {
                    if (t >= base && t <= base + 5 && !hasColour(t - base))
                        fault(LevelFile::kTileType, at(x, y) + " piece of colour " + std::to_string(t - base) +
                                                        " that no treat of the level has");
                }
            }
        }
    }

    void checkEmptyCells() {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                // Real cells are passed over; what remains are holes and gaps, which must be empty
                // in all four other grids. Each leftover is reported under the grid it came from.
                if (exists(x, y) || !inside(x, y)) continue;
                const std::string where = at(x, y) + " is a " + (bg(x, y) == TileAir ? "gap" : "hole");
                if (jelly(x, y)) fault(LevelFile::kTileJelly, where + " but has a cover");
                if (lock(x, y)) fault(LevelFile::kTileLock, where + " but has an obstacle");
                if (candy(x, y)) fault(LevelFile::kTileCandy, where + " but has a treat");
                if (isPieceTileType(type(x, y))) fault(LevelFile::kTileType, where + " but has a piece");
            }
        }
    }

    void checkObstacles() {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                if (!exists(x, y)) continue;
                const int l = lock(x, y);
                // A cage is locked around a treat, so the cell needs a piece from one of the two
                // piece grids.
                if (l == ObstructCage && !hasPiece(x, y))
                    fault(LevelFile::kTileLock, at(x, y) + " is a cage with no treat inside");
                // The piece and the cover are tested separately, so a cell that breaks both rules
                // gives two faults under two keys.
                if (isHard(l)) {
                    if (hasPiece(x, y)) fault(LevelFile::kTileLock, at(x, y) + " hard obstacle " + std::to_string(l) + " stands on a piece");
                    if (jelly(x, y) != CoverNone)
                        fault(LevelFile::kTileJelly, at(x, y) + " cover under hard obstacle " + std::to_string(l) + " can never be reached");
                }
                if ((l == ObstructColorPieFive || l == ObstructColorPieSix)) {
                    // The order matters: a five-colour pie uses the first five entries and only
                    // the six-colour pie needs the last one, purple.
                    const int needed[] = {ColorBlue, ColorRed, ColorPink, ColorYellow, ColorGreen, ColorPurple};
                    const int count = l == ObstructColorPieFive ? 5 : 6;
                    for (int i = 0; i < count; ++i) {
                        if (!hasColour(needed[i]))
                            fault(LevelFile::kColours, "lacks colour " + std::to_string(needed[i]) + " that the pie at " + at(x, y) + " needs");
                    }
                }
            }
        }
    }

    // Asks the portal list and not the cell kind. checkEntrances() wants both to agree before it
    // treats a cell as sending its pieces away.
    bool isPortalIn(int x, int y) const {
        for (const auto& c : LevelFile::cellList(level_, LevelFile::kPortalIn))
            if (c.size() >= 2 && c[0] == x && c[1] == y) return true;
        return false;
    }

    // Every part of a column must be reachable by new pieces: its top cell is
    // an entrance or a portal's exit. Air gaps let pieces through; a machine
    // never moves and a portal's entrance sends its pieces elsewhere, so the
    // cells under either form a part of their own.
    void checkEntrances() {
        if (countCells([&](int x, int y) { return exists(x, y) && bg(x, y) == TileEntrance; }) == 0)
            fault(LevelFile::kTileBg, "has no entrance (2), so no new piece can ever enter");
        for (int x = 0; x < width_; ++x) {
            // Says whether new pieces reach the cell below from above. Going down a column: an
            // entrance at y = 8 makes it true, plain cells keep it true, a machine at y = 5 clears
            // it, and a plain cell at y = 4 is then reported as the unfed top of its own part.
            bool fed = false;
            for (int y = height_ - 1; y >= 0; --y) {
                const int b = bg(x, y);
                if (b == TileNone) {
                    fed = false;
                    continue;
                }
                // A gap leaves the state as it is, so a part that was fed above the gap stays fed
                // below it.
                if (b == TileAir) continue;
                // The machine itself needs no feeding, so it is not reported; it just cuts off
                // what lies under it.
                if (isMachine(lock(x, y))) {
                    fed = false;
                    continue;
                }
                if (!fed && b != TileEntrance && b != TilePortalOut)
                    fault(LevelFile::kTileBg, "column " + std::to_string(x) + ": the part whose top cell is " + at(x, y) +
                                                  " has no entrance or portal exit at its top");
                // After a fault this turns true as well, so an unfed part is reported once, at its
                // top cell, and not for each cell in it. Below a listed portal entrance it turns
                // false, and the next cell needs a source of its own.
                fed = !(b == TilePortalIn && isPortalIn(x, y));
            }
        }
    }

    void checkPortals() {
        // The two lists belong together by position: entry i of the entrances leads to entry i of
        // the exits, so they must have the same length.
        const bool hasIn = LevelFile::has(level_, LevelFile::kPortalIn);
        const bool hasOut = LevelFile::has(level_, LevelFile::kPortalOut);
        const auto ins = LevelFile::cellList(level_, LevelFile::kPortalIn);
        const auto outs = LevelFile::cellList(level_, LevelFile::kPortalOut);
        // The fault is filed under the list that is absent, since that is the one to add.
        if (hasIn != hasOut) fault(hasIn ? LevelFile::kPortalOut : LevelFile::kPortalIn, "is missing; portals need both lists");
        if (ins.size() != outs.size())
            fault(LevelFile::kPortalOut, "has " + std::to_string(outs.size()) + " cells but \"portalIn\" has " + std::to_string(ins.size()));
        auto listed = [](const std::vector<std::vector<int>>& cells, int x, int y) {
            return std::any_of(cells.begin(), cells.end(), [&](const auto& c) { return c.size() >= 2 && c[0] == x && c[1] == y; });
        };
        // Pairs are compared up to the shorter list; the difference in length has already been
        // reported above.
        for (size_t i = 0; i < std::min(ins.size(), outs.size()); ++i) {
            if (ins[i].size() < 2 || outs[i].size() < 2) continue;
            // y grows upward, so a portal must lead to a smaller y. A pair from (2, 3) to (5, 6)
            // is faulted, and so is one that stays on row 3. Portals that lead down cannot send a
            // piece round in a circle.
            if (ins[i][1] <= outs[i][1])
                fault(LevelFile::kPortalIn, "pair " + std::to_string(i) + " leads from " + at(ins[i][0], ins[i][1]) + " to " +
                                                at(outs[i][0], outs[i][1]) + ", which is not lower");
        }
        // The same test runs for both lists, in both directions: a listed cell must have the
        // portal kind, and a cell of that kind must be listed.
        for (const auto& [key, cells, kind] : {std::tuple{LevelFile::kPortalIn, &ins, static_cast<int>(TilePortalIn)},
                                                std::tuple{LevelFile::kPortalOut, &outs, static_cast<int>(TilePortalOut)}}) {
            std::set<std::pair<int, int>> seen;
            for (const auto& c : *cells) {
                // Short entries and cells off the board are skipped here because checkCellLists()
                // reports them; without the test, bg() would be asked about a cell outside its
                // grid.
                if (c.size() < 2 || !exists(c[0], c[1])) continue;
                if (!seen.insert({c[0], c[1]}).second) fault(key, at(c[0], c[1]) + " is listed twice");
                if (bg(c[0], c[1]) != kind)
                    fault(key, at(c[0], c[1]) + " is cell kind " + std::to_string(bg(c[0], c[1])) + ", expected " + std::to_string(kind));
            }
            for (int y = 0; y < height_; ++y)
                for (int x = 0; x < width_; ++x)
                    if (bg(x, y) == kind && !listed(*cells, x, y))
                        fault(key, "does not list the portal cell " + at(x, y));
        }
    }

    void checkCellLists() {
        // The number beside each list is the least an entry must hold: 3 for x, y and a value, 2
        // for a bare position. Longer entries are accepted.
        const std::pair<const char*, size_t> lists[] = {
            {LevelFile::kBomb, 3},           {LevelFile::kStepOfTreasure, 3}, {LevelFile::kGingerStart, 2},
            {LevelFile::kSpecialEntrance, 2}, {LevelFile::kPortalIn, 2},      {LevelFile::kPortalOut, 2},
        };
        for (const auto& [key, size] : lists) {
            for (const auto& c : LevelFile::cellList(level_, key)) {
                // The order of the tests matters: the length must be known before c[0] and c[1]
                // are read. An entry gets one fault at most, the first that applies.
                if (c.size() < size) {
                    fault(key, "has an entry of " + std::to_string(c.size()) + " numbers, expected " + std::to_string(size));
                } else if (!inside(c[0], c[1])) {
                    fault(key, at(c[0], c[1]) + " is outside the board");
                } else if (!exists(c[0], c[1])) {
                    fault(key, at(c[0], c[1]) + " is not a cell of the board");
                }
            }
        }
    }

    void checkBombs() {
        for (const auto& c : LevelFile::cellList(level_, LevelFile::kBomb)) {
            if (c.size() < 3 || !exists(c[0], c[1])) continue;
            const int x = c[0], y = c[1], b = c[2];
            if (!isStandingBomb(b)) fault(LevelFile::kBomb, at(x, y) + " bomb kind " + std::to_string(b) + " cannot stand on the board");
            const int t = type(x, y);
            // A piece named in the type grid decides alone and must be one of the six colours.
            // Only where that grid says 7 does the treat flag count, so a mouse or a pastry cannot
            // carry a bomb.
            const bool treat = isPieceTileType(t) ? (t >= CandyRed && t <= CandyPink) : candy(x, y) == ItemCandy;
            if (!treat) fault(LevelFile::kBomb, at(x, y) + " holds no treat that could carry a bomb");
        }
    }

    void checkTreasure() {
        // The third number of an entry is how many goods the chest asks for; the position must be
        // a chest and the number at least 1.
        for (const auto& c : LevelFile::cellList(level_, LevelFile::kStepOfTreasure)) {
            if (c.size() < 3 || !exists(c[0], c[1])) continue;
            if (lock(c[0], c[1]) != ObstructTreasure) fault(LevelFile::kStepOfTreasure, at(c[0], c[1]) + " holds no treasure chest");
            if (c[2] < 1) fault(LevelFile::kStepOfTreasure, at(c[0], c[1]) + " needs " + std::to_string(c[2]) + " goods, expected at least 1");
        }
    }

    // Exits sit at the bottom of a column; a pastry stuck above one is carried
    // out, one stuck anywhere else must be swapped across by the player.
    void checkDrops() {
        // Only pastries placed in the type grid are counted, so a pastry in the drop list alone
        // does not justify an exit or a special entrance.
        const int placedDrops = countType(CandyDrop);
        int exits = 0;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                if (bg(x, y) != TileExit) continue;
                ++exits;
                // The bottom row has nothing beneath it, and the y > 0 test lets it pass without
                // looking further.
                if (y > 0 && exists(x, y - 1)) fault(LevelFile::kTileBg, "exit " + at(x, y) + " is not at the bottom of its column");
            }
        }
        if (placedDrops > 0 && exits == 0) fault(LevelFile::kTileBg, "has pastries but no exit (3) to carry them out");
        if (exits > 0 && placedDrops == 0) fault(LevelFile::kTileBg, "has exits but no pastry (13 in \"tile_type\") to use them");
        const auto special = LevelFile::cellList(level_, LevelFile::kSpecialEntrance);
        if (!special.empty() && placedDrops == 0) fault(LevelFile::kSpecialEntrance, "is set but the level has no pastries");
        // Pastries can enter at these cells during play, so each one must be an entrance, and a
        // pastry falling from it must reach an exit just like a placed one.
        for (const auto& c : special) {
            if (c.size() < 2 || !exists(c[0], c[1])) continue;
            if (bg(c[0], c[1]) != TileEntrance) fault(LevelFile::kSpecialEntrance, at(c[0], c[1]) + " is not an entrance");
            expectExitBelow(LevelFile::kSpecialEntrance, c[0], c[1]);
        }
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (exists(x, y) && type(x, y) == CandyDrop) expectExitBelow(LevelFile::kTileType, x, y);
    }

    // A pastry can only be moved sideways by a swap that makes a match, so
    // every pastry should fall onto an exit by itself.
    void expectExitBelow(const char* key, int x, int y) {
        // The key is passed in so that the fault names the list or grid the pastry came from: a
        // special entrance or the type grid.
        auto [restX, restY] = restingCell(x, y);
        if (bg(restX, restY) != TileExit)
            fault(key, "a pastry from " + at(x, y) + " comes to rest at " + at(restX, restY) + ", which is no exit");
    }

    // Where a piece dropped at (x, y) ends up on an empty board: straight
    // down through air gaps and portals, until a hole, a machine or the edge.
    std::pair<int, int> restingCell(int x, int y) const {
        // The start must be a cell of the board, as both callers make sure. Each step goes one
        // down or through a portal, skips gaps, and moves only if the piece could stand in the new
        // cell.
        const auto ins = LevelFile::cellList(level_, LevelFile::kPortalIn);
        const auto outs = LevelFile::cellList(level_, LevelFile::kPortalOut);
        // Faulty portal pairs are reported elsewhere but still walked here, so the step limit is
        // what ends a walk through portals that lead back to each other.
        for (int step = 0; step < kBoardWalkLimit; ++step) {
            // An exit ends the walk even if there are more cells below, because a pastry leaves
            // the board there.
            if (bg(x, y) == TileExit) break;
            int nx = x, ny = y - 1;
            // A portal entrance replaces the step down: a piece on ins[i] goes on at outs[i] and
            // not in the cell beneath it.
            for (size_t i = 0; i < std::min(ins.size(), outs.size()); ++i) {
                if (ins[i].size() >= 2 && outs[i].size() >= 2 && ins[i][0] == x && ins[i][1] == y) {
                    nx = outs[i][0];
                    ny = outs[i][1];
                }
            }
            while (inside(nx, ny) && bg(nx, ny) == TileAir) --ny;
            // Tested before x and y change, so the last good cell is returned. With (3, 4) and (3,
            // 3) as gaps, a piece at (3, 5) goes on to (3, 2); from y = 0 the next row is -1,
            // which does not exist, and it rests there.
            if (!exists(nx, ny) || isMachine(lock(nx, ny))) break;
            x = nx;
            y = ny;
        }
        return {x, y};
    }

    // Holes and gaps above do not count, so the top is the highest real cell of the column and not
    // necessarily the top row of the board.
    bool isTopOfColumn(int x, int y) const {
        for (int above = y + 1; above < height_; ++above)
            if (exists(x, above)) return false;
        return true;
    }

    void checkGingerbread() {
        const auto starts = LevelFile::cellList(level_, LevelFile::kGingerStart);
        // Start cells make sense only when gingerbread men are wanted, either on the goal board or
        // by a customer; the order number is not looked at.
        const bool target = std::any_of(targets_.begin(), targets_.end(),
                                        [](const LevelTarget& t) { return t.kind == KindTreat && t.type == CandyGingerbread; });
        if (!starts.empty() && !target)
            fault(LevelFile::kGingerStart, "is set but no target of gingerbread men (kind 1, type 9) exists");
        for (const auto& c : starts) {
            if (c.size() < 2 || !exists(c[0], c[1])) continue;
            // A man made on the top row has already escaped.
            if (isTopOfColumn(c[0], c[1])) fault(LevelFile::kGingerStart, at(c[0], c[1]) + " is the top of its column");
            // The man replaces a treat, so there must be one, and no obstacle may hold it.
            if (!hasPiece(c[0], c[1]) || lock(c[0], c[1]) != ObstructNone)
                fault(LevelFile::kGingerStart, at(c[0], c[1]) + " holds no free treat to become a gingerbread man");
        }
    }

    void checkTimeBombs() {
        // A level has time bombs if some are placed at the start or if they can arrive later. The
        // step setting must be there in exactly those levels.
        const bool present = countTimeBombs() > 0 || timeBombsCanDrop();
        const bool has = LevelFile::has(level_, LevelFile::kTimeBombStep);
        if (present && !has) fault(LevelFile::kTimeBombStep, "is missing on a level with time bombs");
        if (!present && has) fault(LevelFile::kTimeBombStep, "is set but the level has no time bombs");
        if (!has) return;
        const auto steps = LevelFile::intArray(level_, LevelFile::kTimeBombStep);
        // The length is settled first, because the loop below makes sense only for a pair of move
        // counts.
        if (steps.size() != 2) {
            fault(LevelFile::kTimeBombStep, "has " + std::to_string(steps.size()) + " values, expected 2");
            return;
        }
        for (int s : steps) {
            if (s < LevelChecker::kMinTimeBombMoves)
                fault(LevelFile::kTimeBombStep, std::to_string(s) + " moves is less than " +
                                                    std::to_string(LevelChecker::kMinTimeBombMoves));
        }
    }

    void checkTypeOfDrop() {
        for (int d : drops_) {
            if (d != CandyAdjacentClear && d != CandyMouse && d != CandyTimeBomb && d != CandyDrop)
                fault(LevelFile::kTypeOfDrop, std::to_string(d) + " is not a piece that can drop in (10, 11, 12, 13)");
        }
    }

    void checkMode() {
        const int mode = engine::findInt(level_, LevelFile::kGameMode);
        // Only the ice covers count here; a board that has nothing but grass is still reported as
        // having no cover.
        if (LevelFile::isCoverMode(mode) &&
            countCells([&](int x, int y) { return exists(x, y) && jelly(x, y) >= CoverIce && jelly(x, y) <= CoverIceThrice; }) == 0)
            fault(LevelFile::kTileJelly, "a cover level (mode " + std::to_string(mode) + ") has no cover");
        if (mode == 5 && countCells([&](int x, int y) { return exists(x, y) && jelly(x, y) == CoverGrass; }) == 0)
            fault(LevelFile::kTileJelly, "a dirty-treat level (mode 5) has no grass to clean treats on");
    }

    void checkScore() {
        // The score setting may be left out. If it is there, it needs three rising thresholds:
        // 1000, 1000, 3000 fails because the first two are equal.
        const Value* score = engine::find(level_, LevelFile::kScore);
        if (!score) return;
        const auto s = LevelFile::intArray(level_, LevelFile::kScore);
        if (s.size() != 3) {
            fault(LevelFile::kScore, "has " + std::to_string(s.size()) + " values, expected 3");
            return;
        }
        if (s[0] <= 0) fault(LevelFile::kScore, "the one-star score " + std::to_string(s[0]) + " is not positive");
        if (!(s[0] < s[1] && s[1] < s[2])) fault(LevelFile::kScore, "thresholds do not increase");
    }

    void checkTargets() {
        const char* key = LevelFile::kLevelTarget;
        // The board is won only when a collection completes the last target.
        if (targets_.empty()) {
            fault(key, "has no target, so the level can never be won");
            return;
        }
        // Order 0 is the goal board, 1 and up are the customers, and entries must come sorted by
        // it. The orders 0, 0, 1, 1, 2 give two goal targets and two customers.
        int lastOrder = 0, goalTargets = 0, customers = 0;
        std::map<int, int> foods;
        std::set<std::tuple<int, int, int>> seen;
        std::set<std::pair<int, int>> goalPairs, customerPairs;
        for (size_t i = 0; i < targets_.size(); ++i) {
            const LevelTarget& t = targets_[i];
            const std::string name = "entry " + std::to_string(i) + " (kind " + std::to_string(t.kind) + ", type " +
                                     std::to_string(t.type) + ")";
            if (!isShowableTarget(t.kind, t.type)) fault(key, name + " is not a target the game can show");
            if (t.kind == KindBomb && t.type == BombVert)
                fault(key, name + " never advances: every line bomb is counted as kind 1");
            if (t.num < 1) fault(key, name + " asks for " + std::to_string(t.num));
            if (t.order < lastOrder) fault(key, name + " has order " + std::to_string(t.order) + " after order " + std::to_string(lastOrder));
            // A higher number than any before starts a new customer. The orders 0, 2 report that
            // customer 2 starts after 0, and he is still counted.
            if (t.order > lastOrder) {
                // Customers are served in order from 1; a skipped number is a customer nobody can serve.
                if (t.order != lastOrder + 1)
                    fault(key, name + " starts customer " + std::to_string(t.order) + " after " + std::to_string(lastOrder));
                ++customers;
            }
            // Keeps the highest order so far. In 0, 1, 2, 1, 2 only the second 1 is reported, and
            // the final 2 is not taken for a third customer.
            lastOrder = std::max(lastOrder, t.order);
            if (t.order == 0) {
                ++goalTargets;
                goalPairs.insert({t.kind, t.type});
            } else {
                ++foods[t.order];
                customerPairs.insert({t.kind, t.type});
            }
            // The order is part of the key, so two customers may ask for the same food, while one
            // customer or the goal board may list it once.
            if (!seen.insert({t.order, t.kind, t.type}).second) fault(key, name + " appears twice in order " + std::to_string(t.order));
            checkAchievable(name, t);
        }
        for (const auto& pair : goalPairs) {
            // The goal board takes every such clear first, so the customer would starve.
            if (customerPairs.count(pair))
                fault(key, "(kind " + std::to_string(pair.first) + ", type " + std::to_string(pair.second) +
                               ") is both a goal-board target and a customer's order");
        }
        if (goalTargets > LevelChecker::kMaxGoalTargets)
            fault(key, std::to_string(goalTargets) + " goal-board targets, at most " + std::to_string(LevelChecker::kMaxGoalTargets) + " fit");
        if (customers > LevelChecker::kMaxCustomers)
            fault(key, std::to_string(customers) + " customers, at most " + std::to_string(LevelChecker::kMaxCustomers) + " fit");
        // Foods are counted per customer, one for each entry whatever its number: three entries
        // for customer 1 are three foods in his bubble.
        for (const auto& [order, n] : foods) {
            if (n > LevelChecker::kMaxFoodsPerCustomer)
                fault(key, "customer " + std::to_string(order) + " orders " + std::to_string(n) + " foods, at most " +
                               std::to_string(LevelChecker::kMaxFoodsPerCustomer) + " fit in the bubble");
        }
    }

    void checkAchievable(const std::string& name, const LevelTarget& t) {
        const char* key = LevelFile::kLevelTarget;
        // Used for goods that cannot be replaced during play: the target may ask for no more than
        // the board holds at the start. Each target is held against the full supply on its own.
        auto atMost = [&](int available, const char* what) {
            if (t.num > available)
                fault(key, name + " asks for " + std::to_string(t.num) + " but the board has only " + std::to_string(available) + " " + what);
        };
        if (t.kind == KindTreat) {
            if (t.type >= CandyRed && t.type <= CandyPink) {
                // Certain machines count as a source of their own: 6 and 8 for pink, 7 for purple.
                // With one of them on the board, the colour need not be in the level's list.
                const bool launched = (t.type == CandyPink && (countLock(ObstructMachine6) || countLock(ObstructMachine8))) ||
                                      (t.type == CandyPurple && countLock(ObstructMachine7));
                if (!hasColour(t.type) && !launched) fault(key, name + " asks for a colour the level never brings");
            } else if (t.type == CandyGingerbread) {
                // Start cells are taken as a lasting source of men, so the number is compared with
                // the placed ones only when there are no start cells.
                if (LevelFile::cellList(level_, LevelFile::kGingerStart).empty()) atMost(countGingerbread(), "gingerbread men");
            } else if (t.type == CandyAdjacentClear) {
                if (!biscuitsCanDrop()) atMost(countType(CandyAdjacentClear), "biscuits");
            } else if (t.type == CandyMouse) {
                // One placed mouse is enough to pass; the number asked for is not compared.
                if (countType(CandyMouse) == 0) fault(key, name + " asks for mice but the level places none");
            } else if (t.type == CandyTimeBomb) {
                if (!timeBombsCanDrop()) atMost(countTimeBombs(), "time bombs");
            } else if (t.type == CandyDrop) {
                // New pastries replace delivered ones only for a goal-board target.
                if (t.order != 0) fault(key, name + " pastries can only be a goal-board target");
                if (countType(CandyDrop) == 0) fault(key, name + " asks for pastries but the level places none");
            } else if (!hasColour(t.type) && !drops_.count(t.type) && countType(t.type) == 0) {
                fault(key, name + " asks for a piece the level never brings");
            }
        } else if (t.kind == KindCover) {
            atMost(coverLayers(), "cover layers");
        } else if (t.kind == KindObstacle) {
            switch (t.type) {
            case ObstructCage: atMost(countLock(ObstructCage), "cages"); break;
            // Both forms of coloured ice count, the general value and 120 plus a colour, so
            // countLock() alone would find too few.
            case ObstructColorIce: atMost(countCells([&](int x, int y) { return isColoredIce(lock(x, y)); }), "coloured ices"); break;
            case ObstructChocolate0: {
                // Layers are added up, not cells: one cell of plain chocolate and one coloured ice
                // together allow a target of 2.
                int layers = 0;
                for (int y = 0; y < height_; ++y)
                    for (int x = 0; x < width_; ++x) layers += chocolateLayers(lock(x, y));
                atMost(layers, "chocolate layers");
                break;
            }
            case ObstructTreasure: atMost(countLock(ObstructTreasure), "treasure chests"); break;
            case ObstructColorPieFive: atMost(countLock(ObstructColorPieFive), "five-colour pies"); break;
            case ObstructColorPieSix: atMost(countLock(ObstructColorPieSix), "six-colour pies"); break;
            default: break;
            }
        }
    }

    int coverLayers() const {
        // The cover value itself is used as its number of layers, so the ice covers must keep enum
        // values that match their thickness. Grass is left out because it lies outside that range.
        int layers = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (exists(x, y) && jelly(x, y) >= CoverIce && jelly(x, y) <= CoverIceThrice) layers += jelly(x, y);
        return layers;
    }

    void checkFirstAppearances() {
        struct Element {
            unsigned firstLevel;
            const char* name;
            bool present;
        };
        // Any kind of machine, and either of the two pies, counts as the element being present.
        const bool machines = countCells([&](int x, int y) { return isMachine(lock(x, y)); }) > 0;
        const bool pies = countLock(ObstructColorPieFive) + countLock(ObstructColorPieSix) > 0;
        const bool chests = countLock(ObstructTreasure) > 0;
        const Element elements[] = {{LevelChecker::kFirstMachineLevel, "machines", machines},
                                    {LevelChecker::kFirstColorPieLevel, "colour pies", pies},
                                    {LevelChecker::kFirstTreasureLevel, "treasure chests", chests}};
        // An element is forbidden before its first level and required on that level; later levels
        // may have it or not. If it starts on level 20, a board with it fails on 19 and a board
        // without it fails on 20.
        for (const auto& e : elements) {
            if (number_ < e.firstLevel && e.present)
                fault(LevelFile::kTileLock, std::string("has ") + e.name + ", which the game introduces on level " + std::to_string(e.firstLevel));
            if (number_ == e.firstLevel && !e.present)
                fault(LevelFile::kTileLock, std::string("the message board of this level introduces ") + e.name + ", but it has none");
        }
        // The introducing level also needs the goods list, not just a chest on the board; other
        // levels are not held to this.
        if (number_ == LevelChecker::kFirstTreasureLevel && !LevelFile::has(level_, LevelFile::kStepOfTreasure))
            fault(LevelFile::kStepOfTreasure, "is missing on the level that introduces the treasure chest");
    }

    const ValueMap& level_;
    unsigned number_;
    int width_ = 0, height_ = 0;
    // All five are indexed [y][x] with y from the bottom and have the full board size once
    // readBoard() has succeeded.
    Grid bg_, jelly_, lock_, candy_, types_;
    std::vector<int> colours_;
    std::set<int> drops_;
    std::vector<LevelTarget> targets_;
    std::vector<std::string> faults_;
};

} // namespace

// Builds a new Inspection for each call, so no faults carry over from one level to the next. An
// empty result means that none of the rules was broken.
std::vector<std::string> LevelChecker::check(const ValueMap& level, unsigned levelNumber) {
    return Inspection(level, levelNumber).run();
}
