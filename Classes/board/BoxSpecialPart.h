#pragma once
// The board's companion for the pieces that act by themselves once the
// player's move has settled: time bombs count down, gingerbread men climb
// toward the top and new ones appear on their start cells, mice wander and
// eat the treats the level asks for. A child of the board that works through
// the board's cells and public state; the settle check hands it its turn.
//
// Dirty treats are not here: their spreading is a step of the clearing
// chain and their cleaning a step of the settle check, both the board's own.
#include <functional>

#include "board/BoardTypes.h"
#include "board/MyTile.h"
#include "board/BoxPart.h"
#include "platform/Node.h"

class Box;
class Candy;

class BoxSpecialPart : public BoxPart {
public:
    // Seconds the board waits for each mechanic.
    static constexpr float kTimeBombWait = 0.5f;
    static constexpr float kGingerbreadGenWait = 0.5f;
    static constexpr float kGingerbreadClimbWait = 0.2f;
    static constexpr float kMouseWait = 0.45f;
    // Moves between two gingerbread men when nothing else asks for them.
    static constexpr int kGingerStepReset = 5;
    // Bounds of the random picks.
    static constexpr int kGenAttempts = 1000;
    static constexpr int kColorDraws = 1000;
    // The climb: how far the gingerbread man jumps and how it lands.
    static constexpr float kClimbRise = 75.9f;
    static constexpr float kClimbDrop = 6.9f;
    static constexpr float kClimbPhase = 0.15f;
    static constexpr float kClimbDropTime = 0.05f;
    static constexpr float kClimbWobble = 0.05f;
    // The mouse's walk and its meal.
    static constexpr float kMouseMove = 0.5f;
    static constexpr float kMouseEatFrame = 0.12f;
    static constexpr float kMouseSmoke = 0.35f;

    static BoxSpecialPart* create(Box* box);

    // The whole turn, run by the settle check once no line is left. True
    // when it started a refill of its own (or ended the level), so the
    // settle check stops there; false lets the settle check go on.
    bool checkSpecialAction();

    // --- time bombs ------------------------------------------------------------
    // Arms the newcomers and counts the armed ones down; the first to run out
    // loses the level. Seconds to wait (0.5 while any armed one stands).
    float checkTimebomb();

    // --- gingerbread -----------------------------------------------------------
    // Makes new gingerbread men on the start cells when it is time.
    float genGingerBread();
    // A gingerbread man on the top cell of its column escapes and the level
    // is lost. True when any did.
    bool checkGingerGetTop();
    // Every gingerbread man that can climbs one row. Seconds to wait.
    float checkGingerbreadClimb();
    // The highest cell of its column that is a real cell (no hole, no air).
    bool isTopTile(const MyTile* tile) const;
    // How many more gingerbread men the start cells can take.
    int checkGingerbreadEnough() const;
    int getGingerbreadInBox() const;
    // A generation waits for the next settle check (the men climb first).
    bool getGingerGenPending() const { return _gingerGenPending; }
    void setGingerGenPending(bool v) { _gingerGenPending = v; }
    // The gingerbread target has been met.
    bool getGingerCollected() const { return _gingerCollected; }

    // --- mice ------------------------------------------------------------------
    // Every mouse eats a wanted treat next to it, or else trades places with
    // a neighbour. Seconds to wait (0 when no mouse moved).
    float checkMouseTakeAction();
    int getMouseInBox() const;
    // The cells mice reached or left in their last turn.
    const TileSet& getMouseTouchedTiles() const { return _mouseTouched; }

    BoxSpecialPart() = default;

private:
    bool canClimbInto(const MyTile* above) const;
    void climb(MyTile* from, MyTile* to);
    // A colour the start cell can take without making a line; ColorNone
    // when the level's list has no colour at all.
    ColorType drawGingerbreadColor(const MyTile* tile) const;
    bool isMouseCandidate(const MyTile* tile) const;
    void mouseEat(MyTile* mouseTile, MyTile* food);
    void mouseTrade(MyTile* mouseTile, MyTile* other);
    void addMouseSmoke(MyTile* food);

    bool _gingerGenPending = false;
    bool _gingerCollected = false;
    TileSet _mouseTouched;
};
