/*
 * Measures played levels against the designed difficulty. The small functions at the top turn a
 * level number into its allowed win rates, its block's mean and its cap; summarize applies them
 * twice, first to each level by itself and then to each block as a whole. Misses are gathered
 * apart from the block lines and appended after them, so the report reads figures first and
 * complaints second. Levels without plays or outside the shipped range are left out from the
 * start.
 */
#include "DifficultyCurve.h"

#include <cstdio>
#include <map>

#include "LevelStats.h"
#include "play/GuideBoard.h"

namespace {

std::string percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", 100 * share);
    return text;
}

bool isShipped(unsigned level) { return level >= 1 && level <= DifficultyCurve::kLastLevel; }

} // namespace

DifficultyCurve::Band DifficultyCurve::band(unsigned level) {
    if (!isShipped(level))
        return {0, 1};
    if (level <= kTeachingLevels)
        return {0.95, 1};
    return {0.30, 0.97};
}

unsigned DifficultyCurve::blockFirst(unsigned level) {
    // Integer division drops the place inside the block: level 37 gives 11 + 26 / 10 * 10 = 31.
    return level <= kTeachingLevels ? 1 : kTeachingLevels + 1 + (level - kTeachingLevels - 1) / kBlockSize * kBlockSize;
}

double DifficultyCurve::blockTarget(unsigned level) {
    if (!isShipped(level) || level <= kTeachingLevels)
        return 0;
    // Steps between the first and the last block: with 150 levels, 14 blocks and so 13 steps.
    // Level 31 is in block 2, counted from 0, which gives 0.85 - 0.30 * 2 / 13, about 80.4 %.
    const double blocks = double(kLastLevel - kTeachingLevels) / kBlockSize - 1;
    const double block = double(blockFirst(level) - kTeachingLevels - 1) / kBlockSize;
    return kFirstBlockMean + (kLastBlockMean - kFirstBlockMean) * block / blocks;
}

double DifficultyCurve::movesLeftCap(unsigned level) {
    return isShipped(level) && level >= kFirstCappedLevel ? kMovesLeftShareCap : 1;
}

int DifficultyCurve::summarize(const std::vector<LevelStats>& levels, std::vector<std::string>& lines) {
    // Ordered by number, so level misses come out in level order; for a number given twice the
    // later entry counts.
    std::map<unsigned, const LevelStats*> shipped;
    for (const LevelStats& level : levels)
        if (isShipped(level.number()) && level.plays() > 0)
            shipped[level.number()] = &level;
    std::vector<std::string> misses;
    auto miss = [&](const std::string& text) { misses.push_back("  miss: " + text); };

    for (const auto& [number, level] : shipped) {
        const Band allowed = band(number);
        if (level->winRate() < allowed.low || level->winRate() > allowed.high)
            miss(level->name() + " win rate " + percent(level->winRate()) + ", expected " + percent(allowed.low) +
                 " to " + percent(allowed.high));
        if (level->wins() > 0 && level->movesLeftShare() > movesLeftCap(number))
            miss(level->name() + " leaves " + percent(level->movesLeftShare()) + " of its limit at a win, expected at most " +
                 percent(movesLeftCap(number)));
    }

    const LevelStats* previousLast = nullptr;
    for (unsigned first = 1; first <= kLastLevel; first = first == 1 ? kTeachingLevels + 1 : first + kBlockSize) {
        const unsigned last = first == 1 ? kTeachingLevels : first + kBlockSize - 1;
        double wins = 0, share = 0;
        int count = 0;
        const LevelStats* hardest = nullptr;
        for (unsigned n = first; n <= last; ++n) {
            auto found = shipped.find(n);
            if (found == shipped.end())
                continue;
            const LevelStats* level = found->second;
            wins += level->winRate();
            share += level->movesLeftShare();
            ++count;
            // On equal win rates the earlier level stays the hardest.
            if (!hardest || level->winRate() < hardest->winRate())
                hardest = level;
        }
        if (count == 0) {
            // An unplayed block breaks the chain: the block after it has no neighbour to be
            // compared with.
            previousLast = nullptr;
            continue;
        }
        const double mean = wins / count;
        const double target = blockTarget(first);
        char line[256];
        std::snprintf(line, sizeof line, "levels %3u-%3u: %2d played, mean win %s%s, hardest %s (%s), moves left %s of limit",
                      first, last, count, percent(mean).c_str(),
                      target > 0 ? (" (designed " + percent(target) + ")").c_str() : "", hardest->name().c_str(),
                      percent(hardest->winRate()).c_str(), percent(share / count).c_str());
        lines.push_back(line);
        // A partly played block gets its line but is not judged, as a few levels say little about
        // its mean. Past this point each level of the block is in the map, so the `at` calls below
        // cannot throw.
        if (count < int(last - first + 1)) {
            previousLast = nullptr;
            continue;
        }
        if (target > 0 && (mean < target - kBlockMeanTolerance || mean > target + kBlockMeanTolerance))
            miss("levels " + std::to_string(first) + "-" + std::to_string(last) + " mean win " + percent(mean) +
                 ", designed " + percent(target));
        const LevelStats* lastLevel = shipped.at(last);
        // A level that opens with a message board about a new piece lets the
        // player try it gently, so a block ending on one (the treasure's
        // level) has its hard finish the level before.
        const LevelStats* finish = GuideBoard::hasGuide(int(last)) ? shipped.at(last - 1) : lastLevel;
        // Only a strictly lower win rate elsewhere is a miss; a tie with the finish passes.
        if (target > 0 && hardest != finish && hardest->winRate() < finish->winRate())
            miss("levels " + std::to_string(first) + "-" + std::to_string(last) + " end on " + finish->name() + " (" +
                 percent(finish->winRate()) + "), not on their hardest level " + hardest->name());
        const LevelStats* firstLevel = shipped.at(first);
        // Here a tie is a miss, since the new block has to start easier.
        if (target > 0 && previousLast && firstLevel->winRate() <= previousLast->winRate())
            miss(firstLevel->name() + " (" + percent(firstLevel->winRate()) + ") does not start easier than " +
                 previousLast->name() + " (" + percent(previousLast->winRate()) + ")");
        // The first ten levels stand apart: level 11 need not be easier than level 10.
        previousLast = target > 0 ? lastLevel : nullptr;
    }
    lines.insert(lines.end(), misses.begin(), misses.end());
    return int(misses.size());
}
