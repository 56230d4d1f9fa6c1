/*
 * Ranks a score against two thresholds, highest first, and prices a move from one state to a
 * better one.
 */
#include "play/LevelResult.h"

LevelState LevelResult::stateForScore(int score, int goodScore, int perfectScore) {
    if (score >= perfectScore)
        return LevelStatePerfect;
    if (score >= goodScore)
        return LevelStateGood;
    return LevelStatePassed;
}

int LevelResult::getCoinByState(LevelState state) {
    switch (state) {
    case LevelStatePassed: return 1;
    case LevelStateGood: return 3;
    case LevelStatePerfect: return 5;
    default: return 0;
    }
}

int LevelResult::rewardFor(LevelState before, LevelState after) {
    if (before >= after)
        return 0;
    // Only the gain is paid: from LevelStatePassed to LevelStatePerfect it is 5 - 1 = 4, so
    // replaying cannot earn the lower coins twice.
    const int reward = getCoinByState(after) - getCoinByState(before);
    return reward >= 1 && reward <= kMaxReward ? reward : 0;
}

int LevelResult::starsOf(LevelState state) {
    return state >= LevelStatePassed && state <= LevelStatePerfect ? int(state) - 1 : 0;
}
