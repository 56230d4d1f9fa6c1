#pragma once
// The board's match companion: a child of the board that shares its cells.
//
// Matches are found two ways. Right after a swap only the lines through the
// two moved pieces are looked at, and an earned bomb goes where the player
// put a piece. After a cascade the whole board is scanned, every run writes
// its length into its cells, and the bombs are placed inside the runs. Both
// fill the board's ready-to-remove and affected sets and queue the bombs to
// create; the queue is emptied by addGenBomb while the board refills.
#include <vector>

#include "board/BoardTypes.h"
#include "platform/Node.h"
#include "platform/Ref.h"

class Box;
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

class BoxAnalyzePart : public engine::Node {
public:
    // Seconds the board waits for the queued bombs to appear.
    static constexpr float kGenBombDelay = 0.35f;

    static BoxAnalyzePart* create(Box* box);
    bool init(Box* box);
    Box* getBox() const { return _box; }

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

    BoxAnalyzePart() = default;

private:
    // Adds the cells of a run to remove.
    void removeRun(int x, int y, int dx, int dy, int length);
    // How many cells after (x, y), stepping by (dx, dy), match `color`.
    int countMatching(int x, int y, int dx, int dy, ColorType color) const;
    // The across-axis rule shared by rows and columns; (dx, dy) is the run's axis.
    void analyzeAcross(MyTile* tile, int alongCount, int dx, int dy, BombType lineBomb);
    // Pass 1 to 3 of the bomb choice.
    void chooseColorBombs();
    void chooseCrossingBombs();
    void chooseLineBombs();
    MyTile* tileAt(int x, int y) const;

    Box* _box = nullptr;  // the owner; not retained
    std::vector<GenBombEntry> _genBombQueue;
};
