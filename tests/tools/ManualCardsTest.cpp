// The help cards' example boards must show the move their words describe:
// no line before the swap, and after it exactly the card's line, of the
// shape the words name.
#include "../../tools/assetgen/src/ManualCards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

using Grid = std::array<std::array<int, assetgen::ManualCard::kSize>, assetgen::ManualCard::kSize>;
// Short name for the board side, used as loop bound and as one-past-the-end mark in runs().
constexpr int kSize = assetgen::ManualCard::kSize;

// One straight line found on a board: its (row, column) cells, and whether it lies along a row or
// down a column.
struct Run {
    std::set<std::pair<int, int>> cells;
    bool across;
};

// Every straight run of three or more equal treats.
std::vector<Run> runs(const Grid& g) {
    // Rows and columns share one scan: across picks which index the inner loop moves along. Equal
    // numbers count whatever their value; none is treated as an empty cell.
    std::vector<Run> out;
    for (int across = 0; across < 2; ++across)
        for (int line = 0; line < kSize; ++line) {
            int start = 0;
            for (int i = 1; i <= kSize; ++i) {
                auto at = [&](int k) { return across ? g[size_t(line)][size_t(k)] : g[size_t(k)][size_t(line)]; };
                // The bound must be tested first, since at(kSize) would read outside the grid.
                if (i < kSize && at(i) == at(start)) continue;
                if (i - start >= 3) {
                    Run run{{}, across == 1};
                    for (int k = start; k < i; ++k) run.cells.insert(across ? std::make_pair(line, k) : std::make_pair(k, line));
                    out.push_back(run);
                }
                start = i;
            }
        }
    return out;
}

// The set merges a cell shared by two runs, so an L of three across and three down gives five
// cells, not six.
std::set<std::pair<int, int>> cellsOf(const std::vector<Run>& found) {
    std::set<std::pair<int, int>> all;
    for (const auto& r : found) all.insert(r.cells.begin(), r.cells.end());
    return all;
}

} // namespace

TEST(ManualCards, EachSwapMakesExactlyTheLineItsWordsDescribe) {
    const auto& cards = assetgen::manualCards();
    // The tests index cards by position, so a changed count has to stop here.
    ASSERT_EQ(cards.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        const auto& card = cards[i];
        SCOPED_TRACE(card.text);
        EXPECT_TRUE(runs(card.kinds).empty()) << "the board before the move already has a line";
        // The row and column distances add up to 1 only for side neighbours; a diagonal gives 2,
        // the same cell 0.
        EXPECT_EQ(std::abs(card.from.row - card.to.row) + std::abs(card.from.col - card.to.col), 1)
            << "the swap is not between neighbours";
        Grid after = card.kinds;
        std::swap(after[size_t(card.from.row)][size_t(card.from.col)], after[size_t(card.to.row)][size_t(card.to.col)]);
        auto found = runs(after);
        std::set<std::pair<int, int>> expected;
        for (const auto& c : card.line) expected.insert({c.row, c.col});
        // Comparing whole sets fails both on a lit cell that is in no run and on an extra run
        // elsewhere.
        EXPECT_EQ(cellsOf(found), expected) << "the swap makes other lines than the one lit";
        size_t longest = 0;
        for (const auto& r : found) longest = std::max(longest, r.cells.size());
        // The card's index fixes its shape, so reordering the cards means reordering these cases.
        switch (i) {
        case 0: EXPECT_TRUE(found.size() == 1 && longest == 3); break;
        case 1: EXPECT_TRUE(found.size() == 1 && longest == 4); break;
        case 2: {
            // an L or a T: one run across and one down, sharing a cell
            ASSERT_EQ(found.size(), 2u);
            EXPECT_NE(found[0].across, found[1].across);
            // Two crossing runs can share at most one cell, so this catches a pair that lies
            // apart.
            std::set<std::pair<int, int>> shared;
            for (const auto& c : found[0].cells)
                if (found[1].cells.count(c)) shared.insert(c);
            EXPECT_EQ(shared.size(), 1u);
            break;
        }
        case 3: EXPECT_TRUE(found.size() == 1 && longest == 5); break;
        }
    }
}

TEST(ManualCards, TheLastCardShowsBonusBombsWithoutAMove) {
    const auto& card = assetgen::manualCards().back();
    EXPECT_EQ(card.reward, assetgen::CardReward::BonusBombs);
    // Equal ends stand for "no move"; the line is still lit although no run exists on the board.
    EXPECT_TRUE(card.from == card.to);
    EXPECT_FALSE(card.line.empty());
    EXPECT_TRUE(runs(card.kinds).empty());
}
