#pragma once
// The bot's player: every swap of two neighbouring pieces that the board
// would accept, each scored by what it clears and by how much of it the
// level's targets still want.
#include <cstdint>
#include <random>
#include <vector>

#include "BoardView.h"
#include "TargetNeeds.h"

struct CandidateMove {
    GridCoord a;
    GridCoord b;
    // Two bombs, or a colour bomb with a coloured piece: clears without a line.
    bool combination = false;
    // Cells the move clears by itself (before any cascade; an estimate for
    // combinations).
    int cleared = 0;
    // Things among the cleared cells and their neighbours that an active
    // target still wants.
    int served = 0;
    // Bombs the move's own lines make.
    int bombsMade = 0;
    double score = 0;
};

class MoveFinder {
public:
    // Weights of the score: a target served outweighs any number of plain
    // treats a single swap can clear, a bomb made is worth a few treats.
    static constexpr double kServedWeight = 10;
    static constexpr double kBombMadeWeight = 3;
    static constexpr double kBombSetOffWeight = 2;
    static constexpr double kObstacleHitWeight = 1;
    static constexpr double kUnderDropWeight = 2;
    // Moves near the bottom leave more pieces above to fall into new lines.
    static constexpr double kLownessWeight = 0.5;

    // Every accepted swap, horizontal pairs first (rows from the bottom,
    // columns from the left), then vertical pairs; unscored.
    static std::vector<CandidateMove> findMoves(const BoardView& view);
    static void score(CandidateMove& move, const BoardView& view, const TargetNeeds& needs);
    // Every accepted swap, scored, best first.
    static std::vector<CandidateMove> rank(const BoardView& view, const TargetNeeds& needs);

    // Whether the swap of a and b clears something; the view is put back
    // as it was.
    static bool isAccepted(BoardView& view, const GridCoord& a, const GridCoord& b, bool& combination);
    // The run lengths through a cell: along its row and along its column.
    static int rowRun(const BoardView& view, const GridCoord& at);
    static int columnRun(const BoardView& view, const GridCoord& at);
};

// Chooses among the ranked moves: the best, ties broken at random with the
// bot's own random source (the game's stays untouched, so a seed gives the
// same boards whatever the player does).
class MovePicker {
public:
    explicit MovePicker(uint32_t seed) : _random(seed) {}
    // The ranked moves reordered so that equal best scores come in random
    // order; the rest keep their rank.
    std::vector<CandidateMove> order(std::vector<CandidateMove> ranked);

private:
    std::mt19937 _random;
};
