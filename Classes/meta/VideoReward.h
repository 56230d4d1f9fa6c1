#pragma once
// The reward-video coins: a finished video is remembered ("VideoState" 1)
// until the player claims it, across restarts, and the claim pays the
// amount current at that moment.
#include <string>

class VideoReward {
public:
    // The host reported a finished video.
    static void markWatched();
    static bool isWaitingForClaim();
    // Pays the current video amount and clears the pending reward; returns
    // the coins paid (0 when nothing was waiting).
    static int claim();
    // "and earn %d %s ." with "coin" or "coins".
    static std::string earnText(int coins);
};
