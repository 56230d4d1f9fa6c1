#pragma once
// Buys a pack of three of one pre-level booster for coins, opened from the
// goal dialog when the booster's stock is empty. The goal dialog comes back
// with the new stock whether the player bought or closed.
#include "meta/CommonLayer.h"
#include "meta/ExtraBooster.h"

class LevelGoalLayer;

class BuyBoosterLayer : public CommonLayer {
public:
    static constexpr int kTag = 19;
    static constexpr int kPackSize = 3;

    static BuyBoosterLayer* create(ExtraBooster kind, LevelGoalLayer* goal);
    bool init(ExtraBooster kind, LevelGoalLayer* goal);
    static int getExtraBoosterPrice(ExtraBooster kind);

    void onSure(engine::Ref* sender);
    void onClose(engine::Ref* sender) override;

    void initInner() override;
    void onCloseAnimEnd() override { removeFromParent(); }
    std::string getLayerBGSpriteFrameName() override { return "pause_bg_small.png"; }

    engine::MenuItem* getBuyButton() const { return _buy; }
    ExtraBooster getKind() const { return _kind; }

private:
    void backToGoal();

    ExtraBooster _kind = ExtraAddMove;
    engine::RefPtr<LevelGoalLayer> _goal;
    engine::MenuItem* _buy = nullptr;
};
