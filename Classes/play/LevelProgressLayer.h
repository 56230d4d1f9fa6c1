#pragma once
// The offer when the moves run out before the targets are met: what is
// still missing, five more moves for 50 coins, or giving up (the failed
// dialog follows). Play on's guard is set only once the purchase went
// through, so a player short of coins can come back with more and still
// play on.
#include "meta/CommonLayer.h"
#include "meta/OneShot.h"

class PlayScene;

class LevelProgressLayer : public CommonLayer {
public:
    static constexpr int kTag = 53;
    static constexpr int kPlayOnPrice = 50;
    static constexpr const char* kNotEnoughCoins = "You don't have enough coins. You can get coins here!";

    ENGINE_CREATE_FUNC(LevelProgressLayer)
    bool init() override;

    void onPlayOn(engine::Ref* sender);
    void onGiveUp(engine::Ref* sender);
    void onClose(engine::Ref* sender) override { onGiveUp(sender); }
    void appear() { moveToCenter(); }
    void disappear();
    void moveToCenter() override;

    void initInner() override;
    void onCloseAnimEnd() override {}
    std::string getLayerBGSpriteFrameName() override { return "level_complete_bg.png"; }

    engine::MenuItem* getPlayOnButton() const { return _playOn; }
    engine::MenuItem* getGiveUpButton() const { return _giveUp; }
    // One row per treat target (and the covers in cover levels).
    int getRowCount() const { return _rows; }

private:
    void addRows(engine::Node* inner);
    PlayScene* play() const;

    engine::MenuItem* _playOn = nullptr;
    engine::MenuItem* _giveUp = nullptr;
    int _rows = 0;
    OneShot _done;
};
