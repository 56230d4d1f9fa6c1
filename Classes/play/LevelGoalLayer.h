#pragma once
// The dialog before a level: its number, the stars already earned, its
// targets, the three pre-level boosters (each unlocked from a level on, with
// its stock, chosen by a tap and bought three at a time when none is left),
// Start and close. Start spends a life and hands the chosen boosters to a new
// play scene; with no life left it offers the lives dialog instead, once
// each time the dialog comes back.
//
// It opens over the map and, from the result dialogs, over a play scene.
#include <array>
#include <functional>

#include "meta/BuyLifeDelegate.h"
#include "meta/CommonLayer.h"
#include "meta/ExtraBooster.h"

namespace engine {
class MenuItemSprite;
}
class MapScene;
class PlayScene;

class LevelGoalLayer : public CommonLayer, public BuyLifeDelegate {
public:
    static constexpr int kTag = 15;
    static constexpr int kInnerTag = 1;
    // Booster slots by ExtraBooster: menu tags and the first level they
    // can be chosen on.
    static constexpr int kToolTags[3] = {5, 6, 7};
    static constexpr unsigned kFirstLevels[3] = {3, 7, 10};
    static constexpr int kAddTag = 8;
    static constexpr int kTickTag = 9;
    static constexpr int kBubbleTag = 10;
    static constexpr int kNumberTag = 12;
    // The stars on the panel: the empty ones, and those already earned.
    static constexpr int kEmptyStarTag = 2;
    static constexpr int kFullStarTag = 20;

    static LevelGoalLayer* create();
    bool init() override;
    ~LevelGoalLayer() override;

    // Runs instead of the dialog removing itself when it closes.
    void setOnCloseSelector(std::function<void()> callback) { _onClose = std::move(callback); }

    void onStart(engine::Ref* sender);
    void onClose(engine::Ref* sender) override;
    void onSelectTools(engine::Ref* sender);
    void appear(float delay);
    void disappear();
    void moveToCenter() override;
    void updateExtraNum();
    void showBuyBoosterLayer(ExtraBooster kind);
    void onShowBuyLife();

    // --- BuyLifeDelegate ---
    void onBuyLifeClosed() override { appear(0); }
    void updateCoin() override;
    void updateLife() override;

    void initInner() override;
    void onCloseAnimEnd() override;
    std::string getLayerBGSpriteFrameName() override { return "level_complete_bg.png"; }

    bool isChosen(ExtraBooster kind) const { return _chosen[size_t(kind)]; }
    const std::array<bool, 3>& getChosen() const { return _chosen; }
    engine::MenuItemSprite* getToolButton(ExtraBooster kind) const { return _tools[size_t(kind)]; }
    engine::MenuItemSprite* getStartButton() const { return _start; }
    bool isBusy() const { return _busy; }

private:
    void addStars();
    void addTargets();
    void addTools();
    void setBusyFor(float seconds);
    MapScene* mapBehind() const;
    PlayScene* playBehind() const;

    std::array<bool, 3> _chosen{};
    std::array<engine::MenuItemSprite*, 3> _tools{};
    engine::MenuItemSprite* _start = nullptr;
    engine::Sprite* _inner = nullptr;
    std::function<void()> _onClose;
    bool _busy = false;
    int _busyRound = 0;
    bool _askedLives = false;
};
