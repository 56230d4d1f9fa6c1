#pragma once
// The board of one level: its cells in row-major order from the bottom row,
// the background every piece is drawn on, and the level's settings the
// clearing cycle reads. Built from the current level's file.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "board/BoardTypes.h"
#include "board/HintTimer.h"
#include "board/MyTile.h"
#include "platform/Node.h"
#include "platform/RenderTexture.h"
#include "platform/Sprite.h"
#include "platform/Value.h"

class BoxScene;
class BoxBg;
class BoxAnalyzePart;
class BoxClearBombPart;
class BoxEffectPart;
class BoxSpecialPart;
class BoxEndPart;
class Candy;

class Box : public engine::Node {
public:
    // Depths inside the background sprite.
    static constexpr int kCoverDepth = 1;
    static constexpr int kExitMarkDepth = 2;
    static constexpr int kCandyDepth = 3;
    static constexpr int kObstructDepth = 4;
    // Depths in the play scene's layer.
    static constexpr int kBackgroundDepth = -2;
    static constexpr int kExitMarkDownDepth = 9;
    static constexpr int kPortalDepth = 13;
    static constexpr int kFlyingCandyDepth = 19;
    // Seconds the board waits after machines launched.
    static constexpr float kMachineLaunchWait = 0.87f;
    static constexpr float kMachineFlight = 0.85f;

    // The third argument is not used. nullptr when the level cannot be built.
    static Box* create(const engine::Rect& rect, BoxScene* scene, int unused = 0);
    virtual bool init(const engine::Rect& rect, BoxScene* scene, int unused);
    ~Box() override;

    // --- cells and coordinates ----------------------------------------------
    // nullptr outside the board.
    MyTile* getTile(int x, int y) const;
    const std::vector<engine::RefPtr<MyTile>>& getContent() const { return _content; }
    engine::Vec2 convertToPosition(int x, int y) const;
    engine::Vec2 convertToPlayScenePosition(int x, int y) const;
    // Whether a piece of this colour on the cell would make no line of three
    // with the pieces placed so far.
    bool isColorGoodForTile(int color, const MyTile* tile) const;
    // A random entry of the level's colour list.
    CandyType getRandomType() const;
    int getDropsInBox() const;

    // --- set-up called by the play scene ------------------------------------
    // A random cell for a pre-level bomb: a coloured treat that is no
    // gingerbread man and carries no bomb yet, other than `exclude`. Gives
    // up after 1000 draws (nullptr, with a log line) so a board with no such
    // treat cannot hang the start of a level.
    MyTile* drawBoosterTile(const MyTile* exclude = nullptr) const;
    // Shows the candy targets on the grass cells' pieces.
    void initCandyValue();

    // --- matches and their neighbours ----------------------------------------
    // Records the cells next to a cleared cell that the match reaches.
    void addNeighboursToAffectTiles(MyTile* cleared);
    // What a match next to the cell does to it; returns the seconds it takes.
    float affectTile(MyTile* tile);

    // --- one move ---------------------------------------------------------------
    // The play scene's swap: refuses while the board is busy or when the two
    // cells are no neighbours holding free pieces; exchanges the pieces and
    // analyses the swap. A swap that clears nothing is swapped back (the
    // board is free again); otherwise the move runs by itself and the screen
    // hears of it (BoxScene::onSwapAccepted).
    bool trySwap(MyTile* a, MyTile* b);
    // The same in steps, for a screen that animates the exchange: whether
    // the board takes a swap of these cells now; the start of one (the hint
    // stops); then, with the pieces already traded, the analysis: true runs
    // the move and tells the screen. False leaves the board locked: the
    // screen trades the pieces back and calls finishRefusedSwap.
    bool canSwap(MyTile* a, MyTile* b) const;
    void beginSwap();
    bool acceptTradedSwap(MyTile* a, MyTile* b);
    void finishRefusedSwap();
    // The pieces of a and b have been exchanged. True when the swap clears
    // something; the move's chain then runs on its own. False leaves the
    // board locked for the caller to swap back and unlock.
    bool analyzeMatched(MyTile* a, MyTile* b);
    // The chain of one move or cascade, in order.
    void clearAllSurroundings(float delay);
    void genAllObstructWithDelay();
    void checkIsDirtyFruit();
    void clearTile();
    void clearWithDelay(MyTile* tile, float seconds);
    void startToNewRepair(float delay);
    void startCheckFallEnd();
    void checkFallEnd(float dt);
    bool checkIsAllFallEnd() const;
    // The settle check once every piece has landed.
    void haveMore();
    void addTileToReadyToRemove(MyTile* tile);
    // The board-wide scan for runs (the analysis part does the counting).
    void checkRowMatchCount();
    void checkColMatchCount();
    // The cells of the dirty treat's runs of three or more that are being cleared.
    TileSet getMatchedTileByTile(MyTile* tile) const;
    int getComboCount() const { return _comboCount; }
    // The cascade count starts again (an item is used without a swap).
    void setComboCount(int v) { _comboCount = v; }
    // No step of a move is pending: nothing is locked and nothing falls.
    bool isIdle() const;

    // --- falling and refilling ----------------------------------------------------
    // One whole refill: computed step by step, then every piece plays its path.
    void newRepair();
    bool candyFallAndMoveOnce();
    bool candyFallOnce();
    bool newAddNewCandy();
    bool checkCanFall(MyTile* tile);
    bool checkCanFallAndMove(MyTile* tile);
    MyTile* getTileUpper(const MyTile* tile) const;
    MyTile* getTileLower(const MyTile* tile) const;
    // The paired cell of a portal, nullptr when the cell is none.
    MyTile* findPortalIn(const MyTile* portalOut) const;
    MyTile* findPortalOut(const MyTile* portalIn) const;
    bool checkColNeedFall(const MyTile* tile) const;
    bool checkColFirm(const MyTile* tile) const;
    bool checkNeedThroughAir(const MyTile* tile) const;
    std::vector<MyTile*> getAllCanAddEntrance() const;
    CandyType getDropType() const;
    int getDropsWaitToFall() const;
    // Works out this move's drops and mice once; later calls in the same
    // move add nothing. True when drops are to be made.
    bool isShouldGenDrop();
    int getStepIndex() const { return _stepIndex; }
    int getMiceToCreate() const { return _miceToCreate; }
    int getDropsToCreate() const { return _dropsToCreate; }
    // Moves the board has accepted (drop generation counts them).
    int getMoveCount() const { return _moveCount; }

    // --- hints, the board's own mechanics, the end of a level --------------------------
    // The idle hint: the pieces of the hint cells hop every 2 s.
    void addTipsTimer();
    void stopTipsTimer();
    void onTimerTick(float dt);
    bool isTipsTimerRunning() const { return _hintTimer.isRunning(); }
    bool isHaveAnyMatched();
    bool checkSpecialAction();
    bool checkCompleteLevel() const;
    void clearBombInBox();
    void clearTileBySeq();
    void crazyMode(float dt);
    void completeLevel();
    // The treats' celebration of a won level; returns its seconds.
    float celebrate();
    // The board and its decorations leave the screen.
    void moveToOutside();
    // A colour pie next to a match, a chest next to a match: the seconds the
    // board waits for them.
    float collectPieNextToMatch(MyTile* pie);
    float collectTreasureNextToMatch(MyTile* chest);
    // A completed pie in the ready-to-remove set: its cell and the seconds
    // before its wave starts (0: none).
    float checkHasColorPieReadyToRemove(int& x, int& y);
    // Seconds until the last good collected by a chest has landed.
    float getTreasureFlightTime() const;
    // Puts every piece back on its cell's centre, upright and unscaled.
    void resetAllCandysPos();

    // --- machines -------------------------------------------------------------
    // A match was made next to the machine on this cell.
    void machineChanged(MyTile* tile);
    // Launches every full machine; returns the seconds the board must wait
    // (0 when none launched).
    float checkHasMachineLaunch();
    // The end-of-level bonus: machines ignore matches from now on.
    void stopMachines();

    // --- state ------------------------------------------------------------------
    const engine::Rect& getRect() const { return _rect; }
    BoxScene* getLayer() const { return _scene; }
    engine::Node* getSceneLayer() const;
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    engine::Sprite* getBoxBg() const { return _boxBg.get(); }
    BoxBg* getBgLayer() const { return _bgLayer.get(); }
    // The background drawn into one picture; nullptr without drawing.
    engine::RenderTexture* getBgPicture() const { return _bgPicture.get(); }
    bool getIsLocked() const { return _isLocked; }
    void setIsLocked(bool v) { _isLocked = v; }
    void lock() { _isLocked = true; }
    void unlock() { _isLocked = false; }
    // Counted locks: every newLock needs its newUnlock before the board is
    // free again. The name only says who asked.
    void newLock(const std::string& name);
    void newUnlock(const std::string& name);
    int getLockCount() const { return _lockCount; }
    GameState getGameState() const { return _gameState; }
    void setGameState(GameState v) { _gameState = v; }
    int getScore() const { return _score; }
    void setScore(int v) { _score = v; }
    int getRemainingStep() const { return _remainingStep; }
    void setRemainingStep(int v) { _remainingStep = v; }
    TileSet& getReadyToRemoveTiles() { return _readyToRemoveTiles; }
    void setReadyToRemoveTiles(const TileSet& v) { _readyToRemoveTiles = v; }
    TileSet& getAffectTiles() { return _affectTiles; }
    bool getIsTargetComplete() const { return _isTargetComplete; }
    void setIsTargetComplete(bool v) { _isTargetComplete = v; }
    bool getIsGuideMode() const { return _isGuideMode; }
    void setIsGuideMode(bool v) { _isGuideMode = v; }
    bool getPlayerMove() const { return _playerMove; }
    void setPlayerMove(bool v) { _playerMove = v; }
    int getReadyToEat() const { return _readyToEat; }
    void setReadyToEat(int v) { _readyToEat = v; }
    float getComeEffectDelay() const { return _comeEffectDelay; }
    void setComeEffectDelay(float v) { _comeEffectDelay = v; }
    int getNotMatchNum() const { return _notMatchNum; }
    void setNotMatchNum(int v) { _notMatchNum = v; }
    int getGingerStepCount() const { return _gingerStepCount; }
    void setGingerStepCount(int v) { _gingerStepCount = v; }
    ComeType getComeType() const { return _comeType; }
    void setComeType(ComeType v) { _comeType = v; }
    FailType getFailType() const { return _failType; }
    void setFailType(FailType v) { _failType = v; }

    const std::vector<int>& getColours() const { return _colours; }
    const std::vector<int>& getExtraDropKinds() const { return _extraDropKinds; }
    std::vector<int>& getRespawnQueue() { return _respawnQueue; }
    const std::vector<MyTile*>& getPortalIns() const { return _portalIns; }
    const std::vector<MyTile*>& getPortalOuts() const { return _portalOuts; }
    const std::vector<MyTile*>& getSpecialEntrances() const { return _specialEntrances; }
    const std::vector<MyTile*>& getGingerStartTiles() const { return _gingerStartTiles; }
    bool getHasGingerbread() const { return _hasGingerbread; }
    bool getHasGingerbreadTarget() const { return _hasGingerbreadTarget; }
    int getTimeBombRefill() const { return _timeBombRefill; }
    bool getRandomBombsOn() const { return _randomBombsOn; }
    int getMouseCount() const { return _mouseCount; }
    int getDropsAtStart() const { return _dropsAtStart; }
    const std::vector<engine::RefPtr<engine::Node>>& getMovingDecorations() const { return _movingDecorations; }
    // A gingerbread man was cleared since the flag was last reset.
    bool getGingerbreadCleared() const { return _gingerbreadCleared; }
    void setGingerbreadCleared(bool v) { _gingerbreadCleared = v; }

    BoxAnalyzePart* getAnalyzePart() const { return _analyzePart; }
    BoxClearBombPart* getClearBombPart() const { return _clearBombPart; }
    BoxEffectPart* getEffectPart() const { return _effectPart; }
    BoxSpecialPart* getSpecialPart() const { return _specialPart; }
    BoxEndPart* getEndPart() const { return _endPart; }

    // Puts a new piece on a cell's centre in the background (depth 3) and
    // makes it the cell's piece.
    Candy* placeCandy(MyTile* tile, CandyType kind, BombType bomb = BombNone, bool dirty = false);

    Box() = default;

protected:
    // The construction chain, in its fixed order.
    void initTiles();
    void initCandysByType();
    void initCandys();
    void initBomb();
    void initTreasureStep();
    void initGingerStartTiles();
    void initSpecialDrop();
    void initSpecialEntrance();
    void initTimeBombStep();
    void initTimeBombInBox();
    void initPortal();
    void initDrop();

private:
    void initBackground();
    void installBombCycle();
    void afterSwapAccepted();
    // The per-move bookkeeping when the board accepts a swap.
    void startMoveBookkeeping();
    // Hands a piece from one cell to the next one along its fall.
    void handOver(MyTile* from, MyTile* to);
    void startPath(Candy* piece);
    bool isMoved(const MyTile* tile) const;
    void markMoved(MyTile* tile);
    // What enters at entrance E in this step.
    void addNewCandyAt(MyTile* entrance);
    CandyType drawOrdinaryKind();
    // Bombs the clearing pass can still take off the board.
    bool isRemovableBomb(const MyTile* tile) const;
    size_t indexOf(const MyTile* tile) const { return size_t(tile->getX() + tile->getY() * _width); }
    // A cell list entry naming a cell of the board, else nullptr and a log
    // line naming the key.
    MyTile* cellFromList(const std::vector<int>& entry, const char* key, size_t needed) const;
    // Adds a node to the play scene's layer at the world place of a point of
    // the background, as something that moves with the board.
    void addDecoration(engine::Node* node, const engine::Vec2& boardPoint, int depth);
    void launchFromMachine(MyTile* machine, std::vector<MyTile*>& chosen);
    MyTile* pickLaunchTarget(const std::vector<MyTile*>& chosen, ColorType refused) const;
    void launchIce(MyTile* machine, MyTile* target);
    void launchCandy(MyTile* machine, MyTile* target, CandyType kind);
    void addLandingMarker(MyTile* target);

    engine::Rect _rect;
    BoxScene* _scene = nullptr;  // the screen that owns the board
    const engine::ValueMap* _config = nullptr;
    int _width = 0;
    int _height = 0;
    std::vector<engine::RefPtr<MyTile>> _content;
    engine::RefPtr<engine::Sprite> _boxBg;
    engine::RefPtr<BoxBg> _bgLayer;
    // The background drawn into one picture when drawing is available; kept
    // for as long as the sprite shows its texture.
    engine::RefPtr<engine::RenderTexture> _bgPicture;
    bool _isLocked = false;
    int _lockCount = 0;
    GameState _gameState = GameStatePlaying;
    int _score = 0;
    int _remainingStep = 0;
    TileSet _readyToRemoveTiles;
    TileSet _affectTiles;
    bool _isTargetComplete = false;
    bool _isGuideMode = false;
    bool _playerMove = false;
    int _readyToEat = 1;
    float _comeEffectDelay = 0;
    std::vector<int> _colours;
    std::vector<int> _extraDropKinds;
    std::vector<int> _respawnQueue;
    int _notMatchNum = 0;
    std::vector<MyTile*> _portalIns;
    std::vector<MyTile*> _portalOuts;
    std::vector<MyTile*> _specialEntrances;
    std::vector<MyTile*> _gingerStartTiles;
    int _gingerStepCount = 5;
    bool _hasGingerbread = false;
    bool _hasGingerbreadTarget = false;
    int _timeBombStart = 0;
    int _timeBombRefill = 0;
    bool _hasTimeBombStep = false;
    bool _randomBombsOn = false;
    int _mouseCount = 0;
    int _dropsAtStart = 0;
    std::vector<engine::RefPtr<engine::Node>> _movingDecorations;  // on the scene layer
    FailType _failType = FailGeneral;
    ComeType _comeType = ComeSlide;
    bool _gingerbreadCleared = false;
    bool _observing = false;
    // The move cycle.
    int _comboCount = 1;
    bool _firstPass = true;
    MyTile* _pieTile = nullptr;
    bool _fallCheckRunning = false;
    bool _bonusStarted = false;
    HintTimer _hintTimer{this};
    // The refill.
    int _stepIndex = 0;
    float _entryDelay = 0;
    std::vector<MyTile*> _waitingTiles;
    std::vector<MyTile*> _movedTiles;
    std::vector<char> _movedFlags;  // by cell index
    bool _moveCounted = false;      // this move's drops and mice are worked out
    int _dropsToCreate = 0;
    int _miceToCreate = 0;
    int _miceMissing = 0;
    int _moveCount = 0;
    BoxAnalyzePart* _analyzePart = nullptr;      // child
    BoxClearBombPart* _clearBombPart = nullptr;  // child
    BoxEffectPart* _effectPart = nullptr;        // child
    BoxSpecialPart* _specialPart = nullptr;      // child
    BoxEndPart* _endPart = nullptr;              // child
};
