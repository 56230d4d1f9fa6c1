#pragma once
// The lives dialog: raise the life limit by one (2000 coins, which also
// refills), refill the lives (100 coins), or close. A purchase the coins
// cannot cover spends nothing and leaves the dialog open; refilling full
// lives says so. Between the buttons a line tells the lives and the time to
// the next one, so a player sent here without lives knows how long to wait.
// Either way out ends with the delegate told and the dialog removed.
#include "meta/CommonLayer.h"

#include <string>

namespace engine {
class Label;
}
class BuyLifeDelegate;

class BuyLife : public CommonLayer {
public:
    static constexpr int kTag = 21;
    static constexpr const char* kLivesFullMessage = "You life is full!";

    static BuyLife* create();
    ~BuyLife() override;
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
    engine::Label* getStatusLabel() const { return _status; }
    // "Lives 2/5 - next in 14:59", or "Lives 5/5 - full".
    static std::string statusText();

private:
    void afterPurchase();
    void updateStatus(float dt);

    BuyLifeDelegate* _delegate = nullptr;
    engine::MenuItem* _limit = nullptr;
    engine::MenuItem* _refill = nullptr;
    engine::Label* _status = nullptr;
};
