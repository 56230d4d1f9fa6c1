/*
 * Sells lives and extra moves for coins. Each purchase makes its checks first, then takes the
 * coins, then gives the goods, so a refusal changes nothing.
 */
#include "meta/LifeShop.h"

#include "meta/DataManager.h"
#include "platform/analytics/Analytics.h"

namespace {

void fillLives(DataManager* data) {
    // Lives at or above the limit give zero or less, which must not reach the unsigned cast.
    int missing = data->getLifeLimit() - data->getLifeCount();
    if (missing > 0)
        data->giveLife(static_cast<unsigned>(missing));
}

} // namespace

LifeShopResult LifeShop::raiseLimit() {
    DataManager* data = DataManager::getInstance();
    if (data->getCurCoins() < kRaiseLimitPrice)
        return LifeShopNotEnoughCoins;
    data->takeCurCoins(kRaiseLimitPrice);
    // The limit rises before the filling, so the new slot is filled too: 2 lives of 5 become 6 of
    // 6.
    data->giveLifeLimit(1);
    fillLives(data);
    return LifeShopDone;
}

LifeShopResult LifeShop::refill() {
    DataManager* data = DataManager::getInstance();
    // Checked before the coins, so a player with full lives gets that answer even when short of
    // coins.
    if (data->getLifeCount() >= data->getLifeLimit())
        return LifeShopLivesFull;
    if (data->getCurCoins() < kRefillPrice)
        return LifeShopNotEnoughCoins;
    data->takeCurCoins(kRefillPrice);
    fillLives(data);
    return LifeShopDone;
}

LifeShopResult LifeShop::playOn() {
    DataManager* data = DataManager::getInstance();
    if (data->getCurCoins() < kPlayOnPrice)
        return LifeShopNotEnoughCoins;
    data->takeCurCoins(kPlayOnPrice);
    analytics::Analytics::getInstance()->use("AddMove", 1, static_cast<double>(kPlayOnPrice));
    return LifeShopDone;
}
