#pragma once
// Told by the lives dialog once it has gone, and asked to redraw the coin
// and life counters it sits over.
class BuyLifeDelegate {
public:
    virtual ~BuyLifeDelegate() = default;
    virtual void onBuyLifeClosed() = 0;
    virtual void updateCoin() = 0;
    virtual void updateLife() = 0;
};
