#pragma once
// The lives dialog: raise the life limit by one (2000 coins, which also
// refills), refill the lives (100 coins), or close. A purchase the coins
// cannot cover spends nothing and leaves the dialog open; refilling full
// lives says so. Either way out ends with the delegate told and the dialog
// removed.
#include "meta/CommonLayer.h"

class BuyLifeDelegate;

class BuyLife : public CommonLayer {
public:
    static constexpr int kTag = 21;
    static constexpr const char* kLivesFullMessage = "You life is full!";

    static BuyLife* create();
    bool init() override;

    void setBuyLifeDelegate(BuyLifeDelegate* delegate) { _delegate = delegate; }

    void onAddLimitLife(engine::Ref* sender);
    void onFillLife(engine::Ref* sender);

    void appear() { moveToCenter(); }
    void disappear() { onClose(nullptr); }

    void initInner() override;
    void onCloseAnimEnd() override;
    std::string getLayerBGSpriteFrameName() override { return "buy_life_bg.png"; }

    engine::MenuItem* getLimitButton() const { return _limit; }
    engine::MenuItem* getRefillButton() const { return _refill; }

private:
    void afterPurchase();

    BuyLifeDelegate* _delegate = nullptr;
    engine::MenuItem* _limit = nullptr;
    engine::MenuItem* _refill = nullptr;
};
