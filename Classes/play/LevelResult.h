#pragma once
// What a finished level is worth: the state its score reaches and the coins
// an improvement pays. Kept apart from the dialog so the rules read in one
// place and are checked without animations.
#include "meta/LevelState.h"

class LevelResult {
public:
    // The largest reward a single result may pay; anything above it is taken
    // as a broken state rather than paid.
    static constexpr int kMaxReward = 1000;

    // The state a won level records for score s with the level's two upper
    // thresholds (the first star comes with the win itself).
    static LevelState stateForScore(int score, int goodScore, int perfectScore);
    // Coins a state is worth: 1, 3, 5 for one to three stars, else 0.
    static int getCoinByState(LevelState state);
    // The coins paid when a level goes from `before` to `after`: the
    // difference of their worth when it is an improvement, else 0.
    static int rewardFor(LevelState before, LevelState after);
    static int starsOf(LevelState state);
};
