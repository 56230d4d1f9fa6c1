#pragma once
// The daily-bonus dialog: the five streak days as cells, today's framed, the
// earlier ones ticked, the later ones greyed, and one claim button. Claiming
// pays today's reward once; the button is off for the rest of the day, and a
// second tap (or a tap on a disabled button) pays nothing.
#include "meta/CommonLayer.h"

namespace engine {
class MenuItemSprite;
}

class DailyBonusLayer : public CommonLayer {
public:
    static constexpr int kTag = 16;
    static constexpr int kDays = 5;

    static DailyBonusLayer* create();
    bool init() override;

    // The streak day to show and to claim (see DailyStreak::getBonusNum).
    int getBonusNum();
    void initDailyMenu();
    void onSure(engine::Ref* sender);
    void getReward(int day);
    void appear() { moveToCenter(); }
    void disappear() { onClose(nullptr); }

    void initInner() override;
    void onCloseAnimEnd() override;
    std::string getLayerBGSpriteFrameName() override { return "level_complete_bg.png"; }

    // The reward pictures of a day as one node centred on its origin.
    static engine::Node* createRewardPicture(int day);

    engine::MenuItemSprite* getClaimButton() const { return _claim; }
    engine::MenuItemSprite* getDayCell(int day) const;

private:
    void tick(engine::Node* cell);
    void disableClaim();

    int _day = 1;
    engine::MenuItemSprite* _claim = nullptr;
    engine::MenuItemSprite* _cells[kDays] = {};
};
