#pragma once
// The coin purchases of the lives dialog and the out-of-moves offer, kept
// apart from their panels so every screen that sells them applies the same
// prices and the same refusal rules. Nothing is spent unless the cached coin
// count covers the price.
enum LifeShopResult {
    LifeShopDone = 0,
    LifeShopNotEnoughCoins = 1,
    LifeShopLivesFull = 2,
};

class LifeShop {
public:
    static constexpr unsigned kRefillPrice = 100;
    static constexpr unsigned kRaiseLimitPrice = 2000;
    static constexpr unsigned kPlayOnPrice = 50;
    static constexpr int kPlayOnMoves = 5;

    // One more life slot, and every slot filled.
    static LifeShopResult raiseLimit();
    // Lives up to the limit; refused without cost when they already are.
    static LifeShopResult refill();
    // Pays for five more moves and reports the item use; the play scene adds
    // the moves itself.
    static LifeShopResult playOn();
};
