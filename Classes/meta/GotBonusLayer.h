#pragma once
// The short celebration after a daily-bonus claim: the title, the day's
// reward with stars and a ring behind it, on a dark veil. Any touch once it
// has grown in, or five seconds, fades it away; the second tap of a double
// tap on Claim does not take it away before it is seen.
#include "platform/LayerColor.h"
#include "meta/OneShot.h"

class GotBonusLayer : public engine::LayerColor {
public:
    static constexpr float kShowTime = 5;
    static constexpr float kFadeTime = 0.3f;
    static constexpr float kGrowTime = 0.3f;

    static GotBonusLayer* create(int day);
    bool init(int day);

    void appear();
    void disappear();
    // Grows `sprite` from nothing to 1.1 times its own scale.
    void showEffect(engine::Node* sprite);

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

private:
    OneShot _leaving;
    bool _grown = false;
};
