#pragma once
// The board's match companion: a child of the board that shares its cells.
//
// Matches are found two ways. Right after a swap only the lines through the
// two moved pieces are looked at, and an earned bomb goes where the player
// put a piece. After a cascade the whole board is scanned, every run writes
// its length into its cells, and the bombs are placed inside the runs. Both
// fill the board's ready-to-remove and affected sets and queue the bombs to
// create; the queue is emptied by addGenBomb while the board refills.
#include <functional>
#include <vector>

#include "board/BoardTypes.h"
#include "board/BoxPart.h"
#include "platform/Node.h"
#include "platform/Ref.h"

class Box;
class Candy;
class MyTile;

// What a swap turned out to be.
enum SwapVerdict {
    // Nothing lines up: the play scene swaps the pieces back.
    SwapNoMatch = 0,
    // Lines (or a two-bomb combination) to clear through the board's cycle.
    SwapMatched = 1,
    // A colour bomb combination that runs the rest of the move by itself.
    SwapHandled = 2,
};

// One bomb waiting to be created on a cell.
struct GenBombEntry {
    engine::RefPtr<MyTile> tile;
    BombType bombType = BombNone;
    ColorType colorType = ColorNone;
};

class BoxAnalyzePart : public BoxPart {
public:
    // Seconds the board waits for the queued bombs to appear.
    static constexpr float kGenBombDelay = 0.35f;

    static BoxAnalyzePart* create(Box* box);

    // --- after a swap -----------------------------------------------------------
    // The pieces of a and b have already been exchanged. Empties the board's
    // two sets, asks the bomb part about combinations, finds the lines
    // through both moved pieces and sets the board's readyToEat. `delay` gets
    // the seconds a combination asks the clearing pass to wait.
    SwapVerdict analyzeMatched(MyTile* a, MyTile* b, float& delay);
    // The two cells beyond each moved piece along the swap's own axis: a
    // count of 3 when both match it, else 0.
    void checkMatchedWithRightInner(MyTile* left, MyTile* right, int& leftCount, int& rightCount);
    void checkMatchedWithUpInner(MyTile* lower, MyTile* upper, int& lowerCount, int& upperCount);
    // The run through one moved piece across the swap's axis, given the
    // piece's along-axis count.
    void analyzeRowMatchInner(MyTile* tile, int alongCount);
    void analyzeColMatchInner(MyTile* tile, int alongCount);
    // At least two of the four directions hold two pieces of the cell's colour.
    bool checkIsRectBomb(const MyTile* tile) const;

    // --- after a cascade ----------------------------------------------------------
    void resetMatchCounts();
    // Every horizontal run of three or more: into the ready-to-remove set,
    // its length into yMatch. Columns the same way into xMatch.
    void checkRowMatchCount();
    void checkColMatchCount();
    // Chooses the bombs of the runs the scan found.
    void checkAndGenBomb();
    void newCheckAndGenBomb();
    // Zeroes the match counts of the run(s) through the cell.
    void clearMatchedValueAtTile(MyTile* tile);

    // --- the bomb queue -----------------------------------------------------------
    void addReadyToGenBomb(MyTile* tile, BombType bomb, ColorType color);
    float getAddGenBombDelay() const { return _genBombQueue.empty() ? 0.0f : kGenBombDelay; }
    // Creates the queued bombs in order and empties the queue.
    void addGenBomb();
    const std::vector<GenBombEntry>& getGenBombQueue() const { return _genBombQueue; }

    // --- shared rules ---------------------------------------------------------------
    // The colour a cell's piece matches by, ColorNone when it matches nothing.
    static ColorType matchColorOf(const MyTile* tile);
    // The cell goes into the ready-to-remove set and its neighbours into the
    // affected set.
    void addTileToRemove(MyTile* tile);
    // A cleared cell without an obstacle hits the cells around it.
    void addNeighboursToAffect(MyTile* tile);

    // --- possible moves and hints ------------------------------------------------------
    // Finds one swap that clears something and makes its cells the hint
    // (the board's ready-to-remove set), starting the hint timer; without
    // one the shuffle starts and the answer is false.
    bool isHaveAnyMatched();
    bool isHaveAnyMatchedInner();
    // The same search with nothing else: no lock, no timer, no shuffle.
    bool simulateHaveAnyMatched();
    // The pieces of a and b are already exchanged: does a line (or a bomb
    // pair) clear through one of them? Puts what clears into the hint.
    bool isExistMatchedByChangeTwoTilesInner(MyTile* a, MyTile* b);
    // A run of three or more of the cell's colour anywhere in its row, else
    // its column (the run need not contain the cell); the run becomes the hint.
    bool isMatchedAtTile(MyTile* tile);
    // A ready-made line or a ready bomb pair between free neighbours.
    bool isMatchedAtCurBox();
    // Would a piece of this kind at (x, y) complete a line with the two
    // cells below it or the two to its left?
    bool isMatchedForeCandy(CandyType kind, int x, int y) const;

    // --- the shuffle --------------------------------------------------------------------
    static constexpr int kCheckAttempts = 1000;
    static constexpr int kShuffleAttempts = 2000;
    static constexpr int kPickLimit = 1000;
    static constexpr int kBannerDepth = 25;
    static constexpr int kSwirlDepth = 13;
    static constexpr float kResortDelay = 0.8f;
    static constexpr float kGatherSeconds = 0.6f;
    static constexpr float kChangeDelay = 0.8f;
    static constexpr float kScatterSeconds = 0.6f;
    static constexpr float kSettleDelay = 0.85f;
    static constexpr float kSwirlSeconds = 0.6f;
    static constexpr float kSwirlTurn = 600.0f;
    static constexpr float kBannerMove = 1.0f;
    static constexpr float kBannerHold = 0.5f;

    // A cell whose piece a shuffle may move.
    bool candyCanResort(const MyTile* tile) const;
    // The movable cells in content order.
    std::vector<MyTile*> getResortTiles() const;
    // No move left: make sure a playable board exists, then show the banner
    // and shuffle the pieces on screen.
    void startShuffle();
    // Shuffles the pieces' data until the board has a move and no ready-made
    // line. False when it gave up, the level then fails.
    bool checkGameOverInner();
    // The visible shuffle: the pieces gather at the screen's centre...
    void resortTilesInner();
    // ...are given new cells at random...
    void randomChangeTiles(const std::vector<MyTile*>& cells);
    // ...until the arrangement is playable, then fly to them.
    void goToNewPos(const std::vector<MyTile*>& cells);
    void onAfterGoToNewPos();
    // The "shuffle" banner that drops in from above the screen.
    void addShuffleBanner();
    bool isShuffling() const { return _shuffling; }
    int getShuffleAttempts() const { return _shuffleAttempts; }
    // How the board leaves the screen when no playable board exists.
    void setBoardLeaving(std::function<void()> leave) { _boardLeaving = std::move(leave); }

    BoxAnalyzePart() = default;

private:
    // The move search; `simulate` leaves the lock, the timer and the
    // shuffle alone.
    bool findMove(bool simulate);
    bool isBombPair(const MyTile* a, const MyTile* b) const;
    // The run a swap of a and b would clear, as hopping pieces: the moving
    // piece is shown where it stands now.
    void pointHintAtMovingPiece(MyTile* a, MyTile* b);
    // One pass of the data shuffle that avoids lines below and to the left.
    void shuffleAvoidingLines(const std::vector<MyTile*>& cells);
    // Exchanges the pieces of the cells in a random order; returns that order.
    std::vector<MyTile*> permute(const std::vector<MyTile*>& cells);
    bool isPlayableArrangement();
    // Puts back the playable arrangement the check found, when the pieces
    // are still the same ones.
    bool restorePlayableArrangement(const std::vector<MyTile*>& cells);
    void flyToCells(const std::vector<MyTile*>& cells);
    void failNoPlayableBoard(bool settle);

    // Adds the cells of a run to remove.
    void removeRun(int x, int y, int dx, int dy, int length);
    // Removes every run of three or more along the rows (dx = 1) or the
    // columns (dy = 1).
    void removeRunsAlong(int dx, int dy);
    // How many cells after (x, y), stepping by (dx, dy), match `color`.
    int countMatching(int x, int y, int dx, int dy, ColorType color) const;
    // The across-axis rule shared by rows and columns; (dx, dy) is the run's axis.
    void analyzeAcross(MyTile* tile, int alongCount, int dx, int dy, BombType lineBomb);
    // Pass 1 to 3 of the bomb choice.
    void chooseColorBombs();
    void chooseCrossingBombs();
    void chooseLineBombs();
    MyTile* tileAt(int x, int y) const;

    std::vector<GenBombEntry> _genBombQueue;
    int _shuffleAttempts = 0;
    bool _shuffling = false;
    std::function<void()> _boardLeaving;
    // The playable arrangement checkGameOverInner found, piece by cell. Not
    // owned: the cells hold the pieces, and a piece is only ever compared
    // against the ones still on the cells before it is used.
    std::vector<std::pair<MyTile*, Candy*>> _playable;
};
