#pragma once
// The screen the bot plays on: the play scene's side of the board's
// interface without any of its pictures. It keeps the moves (or the clock
// of a timed level), counts what the board reports collected into the level
// record, marks the targets complete, and notes how the level ended.
#include "board/BoardTypes.h"
#include "board/BoxScene.h"
#include "platform/Scene.h"
#include "platform/Value.h"

class Box;

enum PlayOutcome {
    // Still being played.
    PlayUnfinished = 0,
    PlayWon = 1,
    // The moves (or the time) ran out before the targets were met.
    PlayOutOfMoves = 2,
    // Lost to a time bomb, a gingerbread man at the top, or too low a score.
    PlayFailed = 3,
    // The bot gave up: the board did not settle, or no move could be found.
    PlayStuck = 4,
};

class BotScene : public engine::Scene, public BoxScene {
public:
    ENGINE_CREATE_FUNC(BotScene)
    ~BotScene() override;

    // Fills the level record for a fresh play of the level, as the play
    // scene does when it is built: targets (capped at what the level
    // places), empty gathered counts, star thresholds, score 0, the first
    // customer's order. A timed level's clock is its "Limit" in seconds;
    // `timeOverride` above 0 replaces it.
    void startLevel(const engine::ValueMap& level, float timeOverride = 0);
    // The board being played; the screen marks its targets complete.
    void attachBox(Box* box);
    Box* getBox() const { return _box; }

    // --- BoxScene ---------------------------------------------------------
    engine::Node* getBoxLayer() override { return this; }
    void onSwapAccepted(int readyToEat) override;
    void checkOrderComplete() override;
    void showPraise(int combo) override;
    int getMovesLeft() const override { return _movesLeft; }
    void setMovesLeft(int moves) override { _movesLeft = moves; }
    float getTimeLeft() const override { return _timeLeft; }
    void showLevelComplete() override;
    void showOutOfMoves() override;
    void showLevelFailed(FailType reason) override;

    // The bot is about to try a swap: a swap the board accepts clears its
    // lines before it reports the move, and those clears count for it.
    void setSwapPending(bool pending) { _swapPending = pending; }

    // --- what happened ------------------------------------------------------
    PlayOutcome getOutcome() const { return _outcome; }
    void setOutcome(PlayOutcome outcome) { _outcome = outcome; }
    bool isFinished() const { return _outcome != PlayUnfinished; }
    FailType getFailType() const { return _failType; }
    bool isTimed() const { return _timed; }
    int getMovesMade() const { return _movesMade; }
    // Scans after the player's swaps that found new lines.
    int getCascades() const { return _cascades; }
    // The moves (or whole seconds) left when the last target was met; -1
    // while the targets are not met.
    int getMovesLeftAtTarget() const { return _movesLeftAtTarget; }
    // Every collection the board reported, counted or not.
    int getCollections() const { return _collections; }

private:
    void onCollection(int kind, int type);
    void onClockTick();

    Box* _box = nullptr;  // a child of this scene
    bool _timed = false;
    bool _observing = false;
    int _movesLeft = 0;
    float _timeLeft = 0;
    int _movesMade = 0;
    int _cascades = 0;
    bool _awaitingPraise = false;
    bool _swapPending = false;
    int _movesLeftAtTarget = -1;
    int _collections = 0;
    PlayOutcome _outcome = PlayUnfinished;
    FailType _failType = FailGeneral;
};
