#pragma once
// The difficulty the shipped levels are designed to: what share of plays the
// bot should win on each level, and how many moves a won play may have left.
// The report, the CSV file and the plot measure the levels against it.
//
//   - levels 1-10 teach the basics and are won almost always;
//   - from level 11 the levels come in blocks of ten that grow harder toward
//     their last level (the one before, when the last opens with a message
//     board about a new piece); the next block starts easier again, and the blocks'
//     mean win rate falls steadily from 85 % (11-20) to 55 % (141-150);
//   - no level after the first ten is a wall or a walk-over;
//   - past level 20 a won play has at most a quarter of its moves left, so a
//     player feels the limit.
#include "meta/DataManager.h"

#include <string>
#include <vector>

class LevelStats;

class DifficultyCurve {
public:
    struct Band {
        double low = 0;
        double high = 1;
    };

    static constexpr unsigned kTeachingLevels = 10;
    static constexpr unsigned kBlockSize = 10;
    static constexpr unsigned kLastLevel = DataManager::kLastLevel;
    static constexpr double kFirstBlockMean = 0.85;
    static constexpr double kLastBlockMean = 0.55;
    // How far a block's mean may stray from its target ("about").
    static constexpr double kBlockMeanTolerance = 0.05;
    static constexpr double kMovesLeftShareCap = 0.25;
    static constexpr unsigned kFirstCappedLevel = 21;

    // The win rates a level may have; 0 to 1 for a level outside 1-150.
    static Band band(unsigned level);
    // The mean win rate of the level's block; 0 for the first ten levels
    // and for levels outside 1-150.
    static double blockTarget(unsigned level);
    // The most moves left at a win, as a share of "Limit"; 1 where no cap holds.
    static double movesLeftCap(unsigned level);
    // First and last level of the block holding `level` (from level 11).
    static unsigned blockFirst(unsigned level);

    // One line per block of the shipped levels found in `levels`, then one
    // line per rule a level or a block misses; the number of misses.
    static int summarize(const std::vector<LevelStats>& levels, std::vector<std::string>& lines);
};
