#pragma once
// The board's end-of-level companion: a child of the board that shares its
// cells.
//
// It decides whether the level is won, sets off the bombs left on the board,
// turns the moves left into bonus bombs (in batches that go off one by one
// while the board refills between them), makes the treats celebrate, slides
// the board off the screen and hands the result to the play scene. The
// board's settle check orders these steps by its game state; this part only
// carries them out and gives the board back its settle check when a bonus
// step that ran from a timer has finished the bonus.
#include <functional>
#include <vector>

#include "board/BoardTypes.h"
#include "platform/Geometry.h"
#include "board/BoxPart.h"
#include "platform/Node.h"
#include "platform/Ref.h"

class Box;
class Candy;
class MyTile;

class BoxEndPart : public BoxPart {
public:
    // Random cells tried for one bonus piece before the bonus gives up.
    static constexpr int kBonusPickTries = 500;
    // The bonus converts one piece per step.
    static constexpr float kBonusStep = 0.2f;
    // A batch waits this long (its last star has landed) before going off.
    static constexpr float kBatchWait = 1.0f;
    static constexpr float kStarFlight = 0.5f;
    static constexpr float kStarScale = 0.4f;
    static constexpr float kStarSpin = 720;
    static constexpr int kBonusEffectDepth = 13;
    // Column x celebrates after x times this.
    static constexpr float kCelebratePerColumn = 0.05f;
    static constexpr float kCelebrateHop = 0.55f;
    static constexpr float kMinCelebrate = 1.0f;
    static constexpr float kSlideOutDelay = 2.0f;
    static constexpr float kSlideOutSeconds = 0.4f;
    static constexpr float kCompleteDialogDelay = 2.5f;
    static constexpr float kGingerbreadFailWait = 2.0f;
    static constexpr float kTimeBombFailWait = 2.2f;

    static BoxEndPart* create(Box* box);

    // The play scene has marked the targets met and, in the cover modes,
    // every cover has been cleared as well.
    bool checkCompleteLevel() const;

    // Sets off every bomb on the board through the board's clearing pass.
    void clearBombInBox();
    // A bomb the clearing pass can take off the board: not under a hard
    // obstacle (nothing reaches it there) and not a kind that sweeps nothing.
    static bool isRemovableBomb(const MyTile* tile);
    bool hasRemovableBombs() const;

    // One step of the end-of-level bonus: takes one move and turns a random
    // treat into a bomb, or, with no moves left, sets the last batch off or
    // ends the bonus (GameStateSettling). Called from the settle check, it
    // leaves the rest of the settle check to its caller.
    void crazyMode(float dt);
    // The star has landed on the piece: 300 points and a random line or
    // area bomb that waits for the one-by-one sequence.
    void onCrazyModeChangeBomb(Candy* piece);
    // Cells converted in the batch that has not gone off yet.
    const std::vector<engine::RefPtr<MyTile>>& getBonusBatch() const { return _batch; }

    // Decides and opens the result: the celebration and the complete (or
    // not-enough-score) dialog, the out-of-moves offer, or the failure.
    void completeLevel();
    // Every treat hops, column by column; returns the seconds it takes.
    float celebrate();
    // The background and everything that moves with the board slide off to
    // the right and hide.
    void moveToOutside();

    // Where the stars of the bonus set off: the play scene's goal board.
    engine::Vec2 getBonusSource() const;

    BoxEndPart() = default;

private:
    // The next bonus step from a timer; when it ends the bonus it hands the
    // board back to its settle check.
    void scheduleBonusStep(float delay);
    // A random treat the bonus may convert, nullptr after the tries.
    MyTile* pickBonusTile() const;
    bool isBonusCandidate(const MyTile* tile) const;
    void launchBonusStar(MyTile* tile);
    void startBatch();
    void showResult();
    void failLevel(FailType reason);
    bool isTimedMode() const;

    std::vector<engine::RefPtr<MyTile>> _batch;
    // The final result has been decided; later calls only log.
    bool _resultDecided = false;
};
