#pragma once
// The board's bomb companion: a child of the board that shares its cells.
//
// It works out which cells a bomb clears and clears them, decides what two
// swapped bombs (or a colour bomb and a treat) do together, sets off colour
// bombs, runs the one-by-one sequence of bombs, and records the cells each
// blast touched so that treasure chests can collect from them. It keeps no
// board state of its own: a bomb its blast reaches goes back into the
// board's ready-to-remove set and the clearing pass sets it off in turn.
#include <functional>
#include <vector>

#include "board/BoardTypes.h"
#include "board/MyTile.h"
#include "elements/BombPatterns.h"
#include "platform/Geometry.h"
#include "board/BoxPart.h"
#include "platform/Node.h"
#include "platform/Ref.h"
#include "platform/Value.h"

class Box;
class Candy;

// The steps of the board's move cycle that a bomb starts. The board hands
// them over when it is built; a step that was not handed over is logged
// when it is needed, never silently skipped.
struct BombCycle {
    // The board's clearing pass, after `delay` seconds (0: now).
    std::function<void(float delay)> clearTile;
    // The refill after the clearing, after `delay` seconds.
    std::function<void(float delay)> startToNewRepair;
    // The play scene's dimming layer over the board.
    std::function<void(bool visible)> setShadowVisible;
    // The idle hint timer.
    std::function<void()> stopTipsTimer;
    std::function<void()> addTipsTimer;
    // One good flies from a blasted cell into a treasure chest's display.
    std::function<void(MyTile* chest, const engine::Vec2& scenePoint, ColorType color, int index)> addTreasureGood;
};

// What one clearing pass over the ready-to-remove set did.
struct ClearPassResult {
    // The longest wait of a wave started from a burst colour pie (0 without).
    float waveDelay = 0;
    // A colour bomb waiting for the sequence went off in it.
    bool seqColorBombWentOff = false;
};

class BoxClearBombPart : public BoxPart {
public:
    // Seconds of the colour-bomb pair's waves, and of its end.
    static constexpr float kColorPairWaves = 3.0f;
    static constexpr float kColorPairEnd = 3.1f;
    // The board waits this long after a colour bomb with a treat.
    static constexpr float kComboDelay = 0.8f;
    static constexpr float kTurnIntoBombDelay = 0.4f;
    static constexpr float kSeqColorStep = 0.6f;
    static constexpr float kSeqStep = 0.2f;
    static constexpr float kCrazyClearDelay = 0.55f;
    static constexpr float kStarFlight = 0.5f;
    static constexpr float kColorBombAfterSettle = 0.6f;
    // Draws of the level's list before a colour bomb takes the fallback.
    static constexpr int kRandomColorDraws = 1001;

    static BoxClearBombPart* create(Box* box);
    bool init(Box* box);
    void setCycle(BombCycle cycle) { _cycle = std::move(cycle); }

    // --- blasts, one per bomb kind ----------------------------------------------
    virtual void clearRectBomb(MyTile* tile);
    virtual void clearHornBomb(MyTile* tile);
    virtual void clearVertBomb(MyTile* tile);
    virtual void clearColorBomb(MyTile* tile);
    virtual void clearColorBombInCrazy(MyTile* tile);
    virtual void clearBigCrossBomb(MyTile* tile);
    virtual void clearDoubleCrossBomb(MyTile* tile);
    // Nothing: no combination makes one, and a level that places one gets a
    // piece whose blast is empty (the sequence clears it as a plain piece so
    // that it never waits there forever).
    virtual void clearXCrossBomb(MyTile* tile);
    virtual void clearBigXCrossBomb(MyTile* tile);
    virtual void clearSuperXCrossBomb(MyTile* tile);
    virtual void clearCrossBomb(MyTile* tile);
    virtual void clearBigRectBomb(MyTile* tile);

    // --- swaps ----------------------------------------------------------------------
    // The two swapped cells; returns the seconds the board's clearing pass
    // must wait. Sets `handled` when the combination runs the rest of the
    // move by itself.
    virtual float checkColorBomb(MyTile* first, MyTile* second, bool& handled);

    // --- the board's passes -----------------------------------------------------------
    // Sets the bomb on the cell off by its kind (the clearing pass's table).
    void clearBombByType(MyTile* tile);
    // The clearing pass over the ready-to-remove set: plain cells are
    // cleared, bombs without an obstacle go off, and the cells they reach are
    // handled in turn until nothing new is added. During a colour pie's
    // wave (`waveCentre` set) every cell is cleared after its distance from
    // the pie.
    ClearPassResult clearReadyTiles(MyTile* waveCentre = nullptr);
    // One step of the one-by-one sequence of bombs; reschedules itself until
    // no piece waits, then hands the board back to the refill.
    virtual void clearTileBySeq();
    bool isSequenceRunning() const { return _sequenceRunning; }
    // Colour bombs hit earlier that wait for the board to settle.
    std::vector<MyTile*> checkHasColorBomb() const;
    // Sets each of them off with a random colour; the board's clearing pass
    // follows after the returned seconds.
    float clearColorBombAfterHaveMore(const std::vector<MyTile*>& tiles);

    // --- forwarded to the board -----------------------------------------------------
    MyTile* getTile(int x, int y) const;
    CandyType getRandomType() const;
    // style false: a straight lightning; true: a star flight.
    void genLightning(MyTile* from, MyTile* to, bool style);
    void genLightning(MyTile* from, MyTile* to) { genLightning(from, to, true); }
    void newGenLightning(MyTile* from, MyTile* to);
    // A random plain colour for a colour bomb.
    ColorType getRandomColor() const;

    // --- timed call-backs -------------------------------------------------------------
    void onClearColorBombEnd(MyTile* tile);
    void onClearTileAfterDelay(MyTile* tile);
    void onClear(MyTile* tile);
    void onColorEffect();
    void onRemoveFromParent(engine::Node* node);
    // One link of the colour-bomb pair: {"FirstTile", "TargetTile"}.
    void addClearAllEffect(MyTile* firstTile, MyTile* targetTile);
    // The end of the colour-bomb pair: {"FirstTile", "SecondTile"}.
    void onClearAllEffctEnd(MyTile* firstTile, MyTile* secondTile);
    // The colour-bomb burst at a cell, after `delay` seconds.
    void addColorBombEffect(float delay, MyTile* tile);

    // --- what the last blast touched --------------------------------------------------
    void clearBombedArrays();
    void addToBombedArrays(MyTile* tile);
    const std::vector<MyTile*>& getBombedTiles() const { return _bombedTiles; }
    const std::vector<ColorType>& getBombedColors() const { return _bombedColors; }
    void checkSpecialBombAction();
    void checkTreasureCollect();
    // Sends at most five goods from the recorded cells in the chest's row
    // and column, nearest first; returns how many were sent.
    int findBombedTileForTreasure(MyTile* chest);

    // --- the hit rule -----------------------------------------------------------------
    void hitTile(MyTile* tile, BombWalk walk);

    int getBoxWidth() const { return _boxWidth; }
    int getBoxHeight() const { return _boxHeight; }

    BoxClearBombPart() = default;

private:
    // Empties the bombed arrays, records and clears the bomb's own cell.
    void beginBlast(MyTile* tile);
    // Walks the pattern of a blast from the bomb's cell.
    void blast(MyTile* tile, BombType pattern);
    // The plain treats of the pair's waves, by colour in board order.
    void startColorPair(MyTile* first, MyTile* second);
    float startColorWithTreat(MyTile* bombTile, MyTile* treatTile, bool& handled);
    // A bomb on the cell that has not had its turn in this sequence.
    bool waitsForSequence(const MyTile* tile) const;
    void markForSequence(MyTile* tile);
    engine::Vec2 treatPosition(const MyTile* tile) const;

    int _boxWidth = 0;
    int _boxHeight = 0;
    const std::vector<engine::RefPtr<MyTile>>* _content = nullptr;  // the board's
    TileSet* _readyToRemoveTiles = nullptr;                          // the board's
    std::vector<MyTile*> _bombedTiles;
    std::vector<ColorType> _bombedColors;
    BombCycle _cycle;
    bool _sequenceRunning = false;
    // Pieces that already had their turn in the running sequence: a bomb
    // that could not leave its cell (under an obstacle) is not picked again.
    std::vector<engine::RefPtr<Candy>> _seqSpent;
};
