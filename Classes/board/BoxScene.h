#pragma once
// What the board needs from the screen it plays on. The play scene
// implements it; board tests use a small fake. Kept narrow on purpose so the
// board never depends on the play scene's own classes.
//
// Everything but getBoxLayer has a default that does nothing (or answers
// "nothing left"), so a screen that only shows a board — a benchmark, a
// preview — need not care about moves, praise or dialogs.
#include "board/BoardTypes.h"
#include "platform/Geometry.h"

namespace engine {
class Node;
}

class BoxScene {
public:
    virtual ~BoxScene() = default;
    // The node that holds the board's background (at depth -2) and the
    // things that float above the board: exit markers, portals, flying
    // treats, effects. Its space is the play scene's space.
    virtual engine::Node* getBoxLayer() = 0;

    // --- during a move ----------------------------------------------------
    // A swap was accepted: the screen counts the move and tells the
    // customers which kind the player took (readyToEat).
    virtual void onSwapAccepted(int readyToEat) { (void)readyToEat; }
    // The dimming layer over everything but the board, shown while pieces
    // are cleared and falling.
    virtual void setShadowVisible(bool visible) { (void)visible; }
    // Asked at every settle check: when the customers' current order is
    // complete the screen queues the customer's reaction.
    virtual void checkOrderComplete() {}
    // The move has settled after `combo` scans that found lines.
    virtual void showPraise(int combo) { (void)combo; }
    // The end-of-level bonus starts: no more praise from here on.
    virtual void stopPraiseEffects() {}

    // --- what the player has left -----------------------------------------
    virtual int getMovesLeft() const { return 0; }
    virtual void setMovesLeft(int moves) { (void)moves; }
    // Seconds left in the timed modes.
    virtual float getTimeLeft() const { return 0; }
    // Where the goal board (the moves counter) sits in the board layer's
    // space: the end-of-level bonus sends its stars from there.
    virtual engine::Vec2 getGoalBoardPosition() const { return engine::Vec2(384, 965); }

    // --- the end of a level -----------------------------------------------
    // The targets are met and the board has finished its bonus.
    virtual void showLevelComplete() {}
    // Moves ran out without the targets: the offer of more moves.
    virtual void showOutOfMoves() {}
    // The level is lost for this reason.
    virtual void showLevelFailed(FailType reason) { (void)reason; }
};
