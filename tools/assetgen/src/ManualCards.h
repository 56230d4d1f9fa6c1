#pragma once
// The help cards' example boards: the treats before the move, the swap the
// card's arrow shows and the line that swap makes. The card painter draws
// these, and the generator's tests play the swap to prove each card shows
// exactly the move its words describe.
#include <array>
#include <string>
#include <vector>

namespace assetgen {

struct CardCell {
    int row, col;
    bool operator==(const CardCell&) const = default;
};

enum class CardReward { None, Striped, Wrapped, SprinkleBall, BonusBombs };

struct ManualCard {
    static constexpr int kSize = 5;
    std::string text;
    std::array<std::array<int, kSize>, kSize> kinds;  // rows top to bottom, treat colours 0-5
    CardCell from, to;                                  // the swap; from == to: no swap shown
    std::vector<CardCell> line;                         // the cells the line fills after the swap
    CardReward reward;
};

inline const std::vector<ManualCard>& manualCards() {
    static const std::vector<ManualCard> cards = {
        {"Swap two treats next to each other to make a line of three of the same kind.",
         {{{2, 0, 3, 1, 4}, {4, 1, 5, 2, 3}, {0, 0, 3, 5, 1}, {5, 2, 0, 4, 2}, {1, 4, 2, 5, 3}}},
         {3, 2}, {2, 2}, {{2, 0}, {2, 1}, {2, 2}}, CardReward::None},
        {"Line up four to bake a striped treat: it clears a whole row or column.",
         {{{2, 0, 3, 5, 4}, {4, 3, 5, 2, 3}, {1, 1, 4, 1, 0}, {5, 2, 1, 4, 2}, {0, 4, 2, 5, 3}}},
         {3, 2}, {2, 2}, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}, CardReward::Striped},
        {"Match in an L or T shape for a wrapped treat that blasts everything around it.",
         {{{2, 0, 5, 1, 4}, {4, 5, 3, 5, 3}, {1, 0, 5, 2, 0}, {3, 2, 5, 4, 2}, {0, 4, 1, 3, 1}}},
         {0, 2}, {1, 2}, {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {3, 2}}, CardReward::Wrapped},
        {"Line up five for a sprinkle ball: swap it with a treat to clear every treat of that colour.",
         {{{2, 0, 5, 1, 4}, {4, 1, 0, 2, 5}, {3, 3, 1, 3, 3}, {5, 2, 3, 4, 2}, {0, 4, 2, 5, 1}}},
         {3, 2}, {2, 2}, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}, CardReward::SprinkleBall},
        {"Reach the targets before the moves run out. Moves left become bonus bombs!",
         {{{2, 0, 5, 1, 4}, {4, 1, 0, 2, 5}, {3, 5, 1, 0, 3}, {5, 2, 3, 4, 2}, {0, 4, 2, 5, 1}}},
         {0, 0}, {0, 0}, {{1, 1}, {2, 3}, {3, 0}}, CardReward::BonusBombs},
    };
    return cards;
}

} // namespace assetgen
