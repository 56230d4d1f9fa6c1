#pragma once
// One play of one level by the bot: a fresh board on a BotScene in the
// headless host, swaps chosen by the player until the board ends the level.
#include <cstdint>
#include <string>

#include "BotScene.h"

class HeadlessHost;

struct PlayOptions {
    // Game seconds per frame. The board's steps are timers and actions
    // that stay correct under long frames, so a coarse step plays the same
    // game in far fewer frames.
    double step = 0.05;
    // Game seconds the bot waits for the board to settle after a move.
    double settleLimit = 120;
    // Above 0: the clock of the timed modes instead of the level's "Limit"
    // seconds.
    float timeOverride = 0;
    // On a timed level the clock runs while a player looks for a move; the
    // bot waits this long before each swap so the clock means something.
    // The board's own time (the swap, the clears, falls and cascades, and
    // the 0.75 s rest before it takes touches again: about 2 s a move) is
    // on the clock already; this is the player's own part after that,
    // finding a move and dragging it. A player who has not moved 2 s after
    // the pieces landed is shown a hint; the timed levels are made for a
    // player who often sees it before the drag, not for a quick one.
    double thinkSeconds = 2.0;
    // A play that has not ended after this many swaps is given up.
    int moveLimit = 500;
};

struct PlayResult {
    PlayOutcome outcome = PlayUnfinished;
    FailType failType = FailGeneral;
    int movesMade = 0;
    // Moves (timed levels: seconds) left when the last target was met; 0
    // for a play that was not won.
    int movesLeft = 0;
    int cascades = 0;
    int score = 0;
    // Swaps the player expected to clear something that the board refused.
    int refusedSwaps = 0;
    double gameSeconds = 0;
    // Why the play was given up, or why it could not start.
    std::string note;
};

class LevelPlay {
public:
    // Plays `level` (its file found through the resource search path) once.
    // `seed` seeds the game's random source and the player's own.
    static PlayResult play(HeadlessHost& host, unsigned level, uint32_t seed, const PlayOptions& options);
};
