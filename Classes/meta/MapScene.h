#pragma once
// The level map: a tall picture of 17 background pieces that scrolls with
// the finger (with inertia, a limited overshoot and a spring back), the 150
// level buttons laid along a winding road with their numbers and stars, the
// cook marker at the farthest open level, and a top bar with the lives and
// coin counters and the buttons of the map's dialogs.
//
// Coming back from a level it awards the stars just earned, opens the next
// level with a small celebration and, when the results asked for it, goes
// straight on to that level.
#include "meta/BuyLifeDelegate.h"
#include "meta/LevelState.h"
#include "platform/Layer.h"

#include <cstdint>
#include <vector>

namespace engine {
class Label;
class Menu;
class MenuItem;
class MenuItemSprite;
class Scene;
class Sprite;
} // namespace engine
class PQMenu;

class MapScene : public engine::Layer, public BuyLifeDelegate {
public:
    static constexpr unsigned kLevelCount = 150;
    static constexpr int kBackgroundPieces = 17;
    static constexpr float kBottomOffset = -40;
    static constexpr float kStopThreshold = 0.5f;
    static constexpr float kInertiaDecay = 0.95f;
    static constexpr float kBounceStep = 0.2f;
    static constexpr float kMaxOverscroll = 40;
    static constexpr float kDragToSpeed = 0.5f;
    static constexpr uint32_t kInertiaGateMs = 20;
    static constexpr float kMarkerScale = 1.33f;
    static constexpr int kDialogZOrder = 25;
    // Dialog tags on the scene; 18 and 19 are kept for dialogs to come.
    static constexpr int kGoalDialogTag = 15;
    static constexpr int kTopMenuTag = 11;
    static constexpr int kSettingTag = 12;
    static constexpr int kDailyBonusTag = 1;
    static constexpr int kStarTags[3] = {11, 12, 13};

    static engine::Scene* createScene(bool unused = false);
    static MapScene* create(bool unused = false);
    ~MapScene() override;
    bool init() override;

    void onEnter() override;
    // The stars just earned and the opening of the next level, once the
    // scene is fully on screen.
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;
    // A new window shape: the map takes the new width and the bars keep to
    // the new edges.
    void onVisibleRectChanged(const engine::Rect& visible) override;

    // --- BuyLifeDelegate ---
    void onBuyLifeClosed() override {}
    void updateCoin() override { updateCoinUI(); }
    void updateLife() override;

    // --- buttons ---
    void onPlay(engine::Ref* button);
    void showDailyBonus(engine::Ref* sender = nullptr);
    void onSetting(engine::Ref* sender = nullptr);
    void showFreeCoins(engine::Ref* sender = nullptr);
    void onBuyLife(engine::Ref* sender = nullptr);
    void keyBackClicked() override;

    // --- timers and animation ends ---
    void updateLifeUI(float dt);
    void onCookAnimFinished(engine::Node* button);
    void onCookAnimFinished2(engine::Node* button);
    void onPlayCoinEffect();
    void onCoinAnimFinished(engine::Node* coin);
    void onAddPhotoCoins();

    void updateCoinUI();
    void updateLevelState(LevelState state, int level);
    void showStarEffectAt(engine::Node* button);
    void showLightEffect(engine::Node* button);
    bool checkCanShowLayer() const;
    bool isVisibleInWorld(engine::Node* button) const;
    bool isOnTopBg(const engine::Vec2& point) const;
    void addPhotoTips();
    void addBanner();
    void allHide();
    void allAppear(float delay);

    // --- touches: scrolling ---
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // --- what tests and tools look at ---
    engine::Layer* getMapLayer() const { return _mapLayer; }
    PQMenu* getLevelMenu() const { return _levelMenu; }
    // nullptr for a level without a place on the map.
    engine::MenuItemSprite* getLevelButton(unsigned level) const;
    engine::Node* getMarker() const { return _marker; }
    engine::MenuItem* getTopButton(int which) const;
    engine::Node* getPhotoButton() const { return _photo; }
    engine::Label* getLifeCountLabel() const { return _lifeCount; }
    engine::Label* getLifeTimeLabel() const { return _lifeTime; }
    engine::Label* getCoinLabel() const { return _coinCount; }
    engine::Node* getComingSoon() const { return _comingSoon; }
    float getMapScale() const { return _mapScale; }
    float getMapHeight() const { return _mapHeight; }
    float getMinY() const;
    float getMaxY() const;
    bool isDragging() const { return _dragging; }
    bool hasInertia() const { return _inertia; }
    float getSpeed() const { return _speed; }
    // The y that centres a level's button (the scroll on entry).
    float scrollForLevel(unsigned level) const;
    int getShownCoins() const { return _shownCoins; }

    // Names of the top-bar buttons for getTopButton().
    enum TopButton { TopLife = 0, TopCoin, TopSetting, TopFreeCoins, TopDailyBonus };

private:
    // The state of the level last chosen, as it was before it was played; it
    // outlives the map so the new map made on return can award the stars.
    struct Choice {
        unsigned level = 0;
        LevelState state = LevelStateLocked;
    };
    static Choice& choice();

    void buildBackground();
    void buildLevelButtons();
    void buildTopBar();
    // The marker's endless pulse around markerScale().
    void pulseMarker();
    // Where the pieces, buttons and bars stand for the current visible area.
    void placeBackground();
    void placeLevelButtons();
    void placeTopBar();
    engine::Node* buildMarker();
    engine::Vec2 markerPlaceFor(engine::Node* button) const;
    // The marker's size: kMarkerScale, smaller on a map narrowed with its window.
    float markerScale() const;
    // The scale a top-bar item rests at between its pops and swells.
    float restingScale(const engine::Node* item) const;
    void numberButton(engine::MenuItemSprite* button, unsigned level, float scale);
    void placeStars(engine::Node* button, LevelState state, float base, bool award);
    void openNextLevel(unsigned farthest);
    void openDialog(engine::Node* dialog, int tag);
    void addAmbientEffects();
    void showCoins(int shown);
    void flyCoins(int count, float firstDelay, float stagger, bool curve);
    void swellCoinPanel();
    void openPhotoScene();
    void moveMapTo(float y);

    engine::Layer* _mapLayer = nullptr;
    PQMenu* _levelMenu = nullptr;
    std::vector<engine::MenuItemSprite*> _levelButtons;  // by level - 1; nullptr without a place
    engine::Node* _marker = nullptr;
    engine::Node* _comingSoon = nullptr;
    engine::Node* _photo = nullptr;
    engine::Menu* _topMenu = nullptr;
    engine::MenuItem* _topButtons[5] = {};
    engine::Node* _lifePanel = nullptr;
    engine::Node* _coinPanel = nullptr;
    engine::Label* _lifeCount = nullptr;
    engine::Label* _lifeTime = nullptr;
    engine::Label* _coinCount = nullptr;
    engine::Node* _highlight = nullptr;
    std::vector<engine::Node*> _pieces;
    std::vector<engine::Vec2> _places;  // the level buttons' places on the unscaled map
    engine::Sprite* _topBar = nullptr;
    engine::Sprite* _banner = nullptr;

    engine::Size _winSize;
    engine::Vec2 _visibleOrigin;
    engine::Size _visibleSize;
    float _mapScale = 1;
    float _mapHeight = 0;
    float _topBarHeight = 0;
    float _bannerHeight = 0;
    float _dailyScale = 1;  // the daily-bonus button is drawn smaller on most screens
    // The lives and coin panels and the photo button shrink with a window
    // narrower than the design, so the three still fit side by side.
    float _barScale = 1;
    int _shownCoins = 0;

    bool _returnShown = false;
    bool _dragging = false;
    bool _inertia = false;
    bool _bouncing = false;
    bool _touchOnPhoto = false;
    bool _photoFirstMove = false;
    engine::Vec2 _lastPoint;
    uint32_t _lastMoveMs = 0;
    float _speed = 0;
};
