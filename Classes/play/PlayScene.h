#pragma once
// The scene that runs one level: the counter with the customers' bubbles,
// the goal board (moves or seconds, score bar with its stars, the targets),
// the board itself, and the buttons. It turns a drag from one cell onto a
// neighbour into an animated swap, counts the moves, shows the score and
// the collections the board reports, and starts play once the target
// message (and a special level's message) has closed.
//
// Spread over PlayScene.cpp (building, buttons, clock, the board's calls),
// PlaySceneSwap.cpp (touches and swaps), PlaySceneScore.cpp (score bar,
// stars, praise, coins) and PlaySceneTargets.cpp (targets, flights, the
// target message and the start of play).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "board/BoxScene.h"
#include "board/LevelFile.h"
#include "elements/MyActionsManager.h"
#include "elements/VisibleArea.h"
#include "elements/Person.h"
#include "elements/ShopCounter.h"
#include "elements/ShopScene.h"
#include "play/HelpLayerDelegate.h"
#include "play/ToolType.h"
#include "platform/Layer.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/Value.h"

namespace engine {
class ClippingNode;
class Label;
class LayerColor;
class Menu;
class MenuItemSprite;
class ProgressTimer;
class Touch;
} // namespace engine

class Box;
class MyTile;
class PQLabelAtlas;

// The dialogs the buttons and the back key open. An empty entry opens the
// game's own dialog; tests put their own in its place.
struct PlayDialogs {
    std::function<engine::Node*(class PlayScene*)> pause;
    std::function<engine::Node*(class PlayScene*)> help;
    std::function<engine::Node*(class PlayScene*)> quit;
};

class PlayScene : public engine::Layer, public BoxScene, public ShopScene, public HelpLayerDelegate {
public:
    // Tags and depths other parts of the game look for.
    static constexpr int kDialogDepth = 25;
    static constexpr int kQuitDialogTag = 54;
    static constexpr int kMenuTag = 105;
    static constexpr int kCoinButtonTag = 10;
    static constexpr int kRingTag = 1;
    static constexpr int kTargetNumberTag = 10;
    static constexpr int kTargetTickTag = 11;
    static constexpr int kBubbleTagBase = 200;
    // The action of a collection flight that calls back when it lands.
    static constexpr int kFlightTag = 0x71;

    // A scene holding a new play scene for the current level; nullptr, with
    // a log line naming the level, when the level cannot be built.
    static engine::Scene* createScene();
    // The same, with the pre-level boosters the player chose handed over.
    static engine::Scene* createScene(const std::array<bool, 3>& boosters);
    ENGINE_CREATE_FUNC(PlayScene)
    bool init() override;
    ~PlayScene() override;

    static void setDialogs(PlayDialogs dialogs);

    void onEnter() override;
    void onExit() override;

    // --- BoxScene -----------------------------------------------------------
    engine::Node* getBoxLayer() override { return this; }
    void onSwapAccepted(int readyToEat) override;
    void setShadowVisible(bool visible) override;
    void checkOrderComplete() override;
    void showPraise(int combo) override { comboEffect(combo); }
    void stopPraiseEffects() override { setPlayComboEffect(false); }
    int getMovesLeft() const override { return _moveLimit; }
    void setMovesLeft(int moves) override;
    float getTimeLeft() const override { return float(_timeLimit); }
    engine::Vec2 getGoalBoardPosition() const override;
    void showLevelComplete() override;
    void showOutOfMoves() override;
    void showLevelFailed(FailType reason) override;

    // --- touches and keys ------------------------------------------------------
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void keyBackClicked() override;
    // A new window shape: what hangs from the visible edges follows them. The
    // board keeps its place, which stays centred between the two bars.
    void onVisibleRectChanged(const engine::Rect& visible) override;
    // The cell under a scene point; nullptr off the board.
    MyTile* tileAt(const engine::Vec2& point) const;

    // --- fitting the screen --------------------------------------------------------
    // A screen too narrow for the goal board or too short for the shop, the
    // goal board, a board of `rows` and the item bar shows the scene
    // smaller, by this factor (1 where everything fits), about the screen's
    // centre. The scene then lays itself out in its own, larger space.
    static float fitScaleFor(const engine::Size& visible, int rows);
    float getFitScale() const { return _fitScale; }
    // The visible area in the scene's own space: what its layout keeps to.
    engine::VisibleScreen screen() const { return VisibleArea::in(this); }
    // Dialogs (colour layers at the dialogs' depth) are drawn at their own
    // size whatever the scene's scale, so they lay themselves out by the
    // visible area as everywhere else (see DialogFit).
    void addChild(engine::Node* child) override;
    void addChild(engine::Node* child, int zOrder) override;
    void addChild(engine::Node* child, int zOrder, int tag) override;

    // --- moves, clock, score -----------------------------------------------------
    int getMoveLimit() const { return _moveLimit; }
    void setMoveLimit(int moves) { _moveLimit = moves; }
    int getTimeLimit() const { return _timeLimit; }
    void setTimeLimit(int seconds) { _timeLimit = seconds; }
    bool getIsFirstClick() const { return _isFirstClick; }
    void setIsFirstClick(bool v) { _isFirstClick = v; }
    bool isTimedMode() const { return LevelFile::isTimedMode(_gameMode); }
    void updateMoveStep();
    // One tick of the timed modes' clock.
    void updateTime(float dt);
    bool isClockRunning() const { return _clockRunning; }
    void comboEffect(int combo);
    void setPlayComboEffect(bool on) { _playComboEffect = on; }
    void showCoins();
    void hideCoins();
    bool areCoinsShown() const { return _coinsShown; }
    void playOnGame();
    void updateScore(engine::Ref* payload);
    void updateProgressBar();
    void updateCoinUI();
    // Number of cells whose cover has one to three layers.
    int jerryGoal() const;

    // --- targets -------------------------------------------------------------------
    void updateCollectionSum(engine::Ref* payload);
    void updateCollectionNumberMiddle(int kind, int type);
    void updateCollectionNumber(int kind, int type, int order);
    // The target picture of (kind, type) in `parent`, nullptr when none.
    static engine::Sprite* getTargetSprite(engine::Node* parent, int kind, int type);
    void initTargetTips();
    void setGuideAction();
    // Where the pieces a special level's message introduces stand on the
    // screen; empty when the board has none.
    engine::Rect newPieceArea() const;
    void checkIsAnyMatched(float dt);

    // --- buttons -----------------------------------------------------------------
    void onSetting(engine::Ref* sender);
    void onHelp(engine::Ref* sender);
    void onHelpLayerClosed() override;

    // --- pre-level boosters (PlaySceneBoosters.cpp) ---------------------------------
    // The goal dialog's choice, by ExtraBooster; each chosen one leaves the
    // stock here, when the level really starts.
    void setExtraBooster(const std::array<bool, 3>& chosen);
    const std::array<bool, 3>& getExtraBoosters() const { return _extraBoosters; }
    // Flies the chosen boosters onto the board, then opens the target message.
    void addExtraBoosterEffect();
    // A booster's picture pops up at `from` (which moves on past it, so the
    // next one stands beside it) and a star carries it to `to`, a point on
    // the screen.
    void addFlyEffect(float delay, const std::string& picture, engine::Vec2& from, const engine::Vec2& to);

    // --- for the customers, effects and tests -------------------------------------
    Box* getBox() const { return _box; }
    engine::Sprite* getGoalBg() const { return _goalBoard; }
    void addEffectChild(engine::Node* node);
    void setEffectPos(engine::Node* node) const;
    PQLabelAtlas* getMoveLabel() const { return _moveLabel; }
    PQLabelAtlas* getScoreLabel() const { return _scoreLabel; }
    engine::ProgressTimer* getProgressBar() const { return _progressBar; }
    engine::Sprite* getStar(int i) const { return _stars[size_t(i)]; }
    const std::array<float, 3>& getScoreThresholds() const { return _scoreThresholds; }
    // Star effects started, highest first within one score change.
    const std::vector<int>& getStarEffectsShown() const { return _starEffectsShown; }
    bool getIsSwapping() const { return _isSwapping; }
    bool isPlayStarted() const { return _playStarted; }
    // How the board ended the level ("complete", "outOfMoves", "failed"),
    // empty while it is being played. The result dialogs take over here.
    const std::string& getEnding() const { return _ending; }
    engine::Node* getShadowMask() const;
    // A dialog (or the target or special-level message) is open.
    bool isDialogOpen() const;
    // The board is resolving a move, or a swap animation runs.
    bool isBoardBusy() const;

private:
    void initBackground();
    // Scale and place for a new visible size, dialogs included; with
    // `minHeight`, the scene's own space keeps at least that height.
    void applyFit(const engine::Size& visible, float minHeight = 0);
    void fitDialog(engine::Node* child, int zOrder) const;
    // The background pictures and the dimming cover the whole visible area.
    void coverScreen();
    // The visible span the goal board's contents keep to: the screen's,
    // but never wider than the design's, around the goal board.
    engine::VisibleScreen goalScreen() const;
    void initGoalBoard();
    void initButtons();
    void initBoard();
    // Stretches a bottom picture of the background up to the goal board.
    void stretchToGoalBoard(engine::Sprite* bottom) const;
    void initShadowMask();
    void addBanner();
    void initLevelTargets();
    void initLevelProgress();
    void onIdle(float dt);
    void startClock();
    void stopClock();
    // The test's dialog when one is set, else the game's own.
    void openDialog(const std::function<engine::Node*(PlayScene*)>& factory,
                    const std::function<engine::Node*(PlayScene*)>& own, int tag);

    void changeTileWithAnimation();
    void animateSwap(MyTile* a, MyTile* b);
    void afterChangeTile();
    void tileGoback();
    void renewBox();

    void showProgressStarEffect(int star);
    // From and to are points on the screen.
    void flyToTarget(engine::Sprite* picture, const engine::Vec2& fromOnScreen, const engine::Vec2& toOnScreen, int middle,
                     int kind, int type, int order);
    void onUpdateCollectionNum(int middle, int kind, int type, int order);
    void placeGoalTarget(engine::Sprite* picture, int index, int count);
    void addTargetNumber(engine::Sprite* picture, int kind, int type, int num, bool customer);
    void showTick(engine::Sprite* picture);

    Box* _box = nullptr;  // child
    const engine::ValueMap* _level = nullptr;
    MyTile* _firstTile = nullptr;
    MyTile* _secondTile = nullptr;
    bool _isSwapping = false;
    int _moveLimit = 0;
    int _timeLimit = 0;
    // Where the bag stands on the counter, to move it with a new screen.
    float _bagStandX = 0;
    bool _isFirstClick = false;
    int _gameMode = 1;
    int _curLevel = 1;
    int _boxWidth = 0;
    int _boxHeight = 0;
    std::array<float, 3> _scoreThresholds{300, 600, 900};
    float _progressStart = 0;
    float _progressEnd = 90;
    float _progressFull = 100;
    PQLabelAtlas* _moveLabel = nullptr;   // child of the goal board
    PQLabelAtlas* _scoreLabel = nullptr;  // child of the goal board
    engine::Label* _coinLabel = nullptr;
    engine::Sprite* _goalBoard = nullptr;
    engine::Sprite* _progressBg = nullptr;
    engine::ProgressTimer* _progressBar = nullptr;
    std::array<engine::Sprite*, 3> _stars{};
    engine::Sprite* _bag = nullptr;
    engine::Menu* _menu = nullptr;
    engine::Node* _pauseButton = nullptr;
    engine::Node* _helpButton = nullptr;
    engine::Sprite* _bannerStrip = nullptr;
    // The background's top and bottom pictures, on the scene and in the mask.
    std::vector<engine::Sprite*> _upPictures;
    std::vector<engine::Sprite*> _downPictures;
    engine::Rect _laidOutFor;  // the visible area (in the scene's space) laid out for
    engine::Rect _goalLaidOutFor;  // the goal board's span laid out for
    float _fitScale = 1;
    std::vector<engine::Sprite*> _backgrounds;  // the scene's and the mask's
    std::vector<engine::Sprite*> _counterPictures;
    engine::ClippingNode* _shadowMask = nullptr;
    int _flightCounter = 0;
    bool _coinsShown = false;
    int _coinsOnShow = 0;
    bool _playComboEffect = true;
    int _curOrder = 1;
    bool _observing = false;
    bool _clockRunning = false;
    float _clockElapsed = 0;
    bool _playStarted = false;
    std::vector<int> _starEffectsShown;
    std::string _ending;
    std::array<bool, 3> _extraBoosters{};

    // --- the shop and the item bar (PlaySceneShop.cpp, PlaySceneItems.cpp) ---------
public:
    // ShopScene: the counter and the customers' queue.
    MyActionsManager* getActionsManager() override { return _actionsManager.get(); }
    engine::Sprite* getBag() override { return _counter.getBag(); }
    void addFoodInTable(const std::string& frameName, const engine::Vec2& worldPosition) override;
    void removeFoodInTable() override;
    const ShopCounter& getCounter() const { return _counter; }
    // One customer per order, index = order - 1.
    const std::vector<engine::RefPtr<Person>>& getCustomers() const { return _customers; }
    // The customer of an order; nullptr when there is none.
    Person* getCustomer(int order) const;
    // The shop's layout: the line its characters stand on, the counter's
    // top edge, and the goal board's top edge for a goal board this tall.
    float getShopFloor() const;
    float shopCounterTop() const;
    float shopCookDistance() const;
    float shopBagStandX(float cook) const;
    // After a new window shape: the cook, the customers and the bag to
    // their places on the new screen.
    void relayoutShop();
    float goalBoardTop(float goalBoardHeight) const;
    // Room the item bar takes above the banner.
    static float itemBarHeight();
    // The height of a picture of the sheets, or `fallback` when none is loaded.
    static float frameHeight(const char* frameName, float fallback);

    // The item bar: tags of the tips banner and its cancel menu.
    static constexpr int kTipsBarTag = 103;
    static constexpr int kTipsMenuTag = 104;
    static constexpr int kTipPictureTag = 15;
    static constexpr int kBoosterBarDepth = 14;
    // How many of the four items a level offers.
    static int unlockedToolsFor(int level);
    void initBoosters();
    // A tap on an item of the bar.
    void useItem(engine::Ref* sender);
    void enterItemUsedMode();
    void exitItemUsedMode();
    void showBoosterTips(ToolType tool);
    void hideBoosterTips();
    // The level has ended: a picked item goes back unused.
    void putItemBack();
    // The aimed pieces stop shining and nothing is aimed any more.
    void stopShineEffect();
    // Plays the item's effect on the aimed cells and queues their clearing;
    // the seconds before the board's clearing pass may run.
    float itemEffectBy(ToolType tool);
    // The board's clearing pass over what the item left, with and without
    // unlocking the board first.
    void clearBox(float dt);
    void clearBox2(float dt);
    bool getItemMode() const { return _itemMode; }
    ToolType getSelectedTool() const { return _selectedTool; }
    int getUnlockedTools() const { return _unlockedTools; }
    MyTile* getAimTile() const { return _aimTile; }
    const std::vector<MyTile*>& getAimedTiles() const { return _aimedTiles; }
    bool getBoosterTipsShown() const { return _boosterTipsShown; }
    engine::Menu* getBoosterBar() const { return _boosterBar; }
    engine::MenuItemSprite* getBarItem(ToolType tool) const;

private:
    void initShop();
    // A customer for `order` with an empty bubble, queued in the shop.
    Person* addOrderCustomer(int order);
    // The cook and the first customers take their places.
    void openShop();
    void startShop();
    void closeShop();

    bool canAim(const MyTile* tile) const;
    // Aims the picked item at `tile` (nullptr clears the aim); `byColor`
    // picks the colour item's cells by colour rather than by kind.
    void aimAt(MyTile* tile, bool byColor);
    // Whether the finger on `tile` still aims at what is aimed now.
    bool sameAim(const MyTile* tile) const;
    bool itemTouchBegan(engine::Touch* touch);
    void itemTouchMoved(engine::Touch* touch);
    void itemTouchEnded(engine::Touch* touch);
    void startSparkle();
    void sparkle();
    float rocketEffect(bool row);
    float spoonEffect();
    float colorEffect();

    engine::Menu* _boosterBar = nullptr;  // child
    engine::Node* _barPrices = nullptr;   // child, the items' prices
    std::vector<engine::MenuItemSprite*> _barItems;     // children of the bar, by record
    std::vector<engine::MenuItemSprite*> _usableItems;  // the unlocked ones
    int _unlockedTools = 4;
    bool _itemMode = false;
    ToolType _toolType = ToolNone;
    ToolType _selectedTool = ToolNone;
    MyTile* _aimTile = nullptr;
    std::vector<MyTile*> _aimedTiles;  // in aiming order
    bool _boosterTipsShown = false;
    int _lastSparkle = -1;
    engine::LayerColor* _dimLayer = nullptr;  // child, darkened while an item is aimed

    engine::RefPtr<MyActionsManager> _actionsManager;
    ShopCounter _counter;
    std::vector<engine::RefPtr<Person>> _customers;
};
