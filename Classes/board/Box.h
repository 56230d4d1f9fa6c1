#pragma once
// The board of one level: its cells in row-major order from the bottom row,
// the background every piece is drawn on, and the level's settings the
// clearing cycle reads. Built from the current level's file.
#include <array>
#include <vector>

#include "board/BoardTypes.h"
#include "board/MyTile.h"
#include "platform/Node.h"
#include "platform/Sprite.h"
#include "platform/Value.h"

class BoxScene;
class BoxBg;
class BoxAnalyzePart;
class BoxClearBombPart;
class BoxEffectPart;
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
    // The pre-level boosters: extra moves (the play scene's), a big bomb and
    // a colour bomb placed on random coloured treats.
    void initExtraBooster(bool addMoves, bool bigBomb, bool colorBomb);
    // Shows the candy targets on the grass cells' pieces.
    void initCandyValue();

    // --- matches and their neighbours ----------------------------------------
    // Records the cells next to a cleared cell that the match reaches.
    void addNeighboursToAffectTiles(MyTile* cleared);
    // What a match next to the cell does to it; returns the seconds it takes.
    float affectTile(MyTile* tile);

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
    bool getIsLocked() const { return _isLocked; }
    void setIsLocked(bool v) { _isLocked = v; }
    void lock() { _isLocked = true; }
    void unlock() { _isLocked = false; }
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
    BoxAnalyzePart* _analyzePart = nullptr;      // child
    BoxClearBombPart* _clearBombPart = nullptr;  // child
    BoxEffectPart* _effectPart = nullptr;        // child
};
