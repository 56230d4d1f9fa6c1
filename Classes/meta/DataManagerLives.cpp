// Coins and lives: the balances of the item balance store and the life
// regeneration clock.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "meta/DataManager.h"
#include "meta/NumberText.h"
#include "platform/ItemBalanceStore.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/StoreError.h"
#include "platform/UserDefault.h"
#include "platform/WallClock.h"
#include "platform/analytics/Analytics.h"

using engine::ItemBalanceStore;
using engine::StoreError;

namespace {

constexpr const char* kCoinItem = "currency_coin";
constexpr const char* kLifeItem = "life_count";
constexpr const char* kLifeLimitItem = "life_limit";

// The store's own error first, then where in the game it happened, so a log
// reader can find the operation that went on regardless.
void logStoreError(const StoreError& error, const char* function, int line) {
    engine::log("item balance store error %d: %s", error.code, error.message.c_str());
    engine::log("%s function:%s line:%d", __FILE_NAME__, function, line);
}

int toAmount(unsigned count) {
    return static_cast<int>(std::min<unsigned>(count, INT_MAX));
}

} // namespace

#define STORE_BALANCE(item) storeBalance(item, __func__, __LINE__)
#define STORE_GIVE(item, amount) storeGive(item, amount, __func__, __LINE__)
#define STORE_TAKE(item, amount) storeTake(item, amount, __func__, __LINE__)

int DataManager::storeBalance(const char* item, const char* function, int line) {
    StoreError error;
    int balance = ItemBalanceStore::getInstance()->getBalance(item, error);
    if (error.failed()) {
        logStoreError(error, function, line);
        return 0;
    }
    return balance;
}

void DataManager::storeGive(const char* item, int amount, const char* function, int line) {
    StoreError error;
    ItemBalanceStore::getInstance()->give(item, amount, error);
    if (error.failed())
        logStoreError(error, function, line);
}

void DataManager::storeTake(const char* item, int amount, const char* function, int line) {
    StoreError error;
    ItemBalanceStore::getInstance()->take(item, amount, error);
    if (error.failed())
        logStoreError(error, function, line);
}

// --- coins -------------------------------------------------------------------------

void DataManager::giveCurCoins(unsigned amount) {
    analytics::Analytics::getInstance()->bonus(static_cast<double>(amount), 1);
    STORE_GIVE(kCoinItem, toAmount(amount));
    _curCoins = static_cast<unsigned>(std::min<uint64_t>(uint64_t(_curCoins) + amount, UINT_MAX));
    engine::NotificationCenter::getInstance()->postNotification("CoinNumberChanged");
}

void DataManager::takeCurCoins(unsigned amount) {
    STORE_TAKE(kCoinItem, toAmount(amount));
    // Callers check the price first; should one not, the count stops at 0
    // instead of wrapping round to billions.
    _curCoins = amount > _curCoins ? 0 : _curCoins - amount;
    engine::NotificationCenter::getInstance()->postNotification("CoinNumberChanged");
}

int DataManager::getCurCoinsFromDatanbase() {
    return STORE_BALANCE(kCoinItem);
}

void DataManager::initCurCoins() {
    _curCoins = static_cast<unsigned>(std::max(0, getCurCoinsFromDatanbase()));
}

// --- lives -----------------------------------------------------------------------------

int DataManager::getLifeLimit() {
    int limit = STORE_BALANCE(kLifeLimitItem);
    if (limit >= kMinLifeLimit)
        return limit;
    STORE_GIVE(kLifeLimitItem, kMinLifeLimit - std::max(0, limit));
    return kMinLifeLimit;
}

void DataManager::giveLifeLimit(unsigned count) {
    STORE_GIVE(kLifeLimitItem, toAmount(count));
}

void DataManager::takeLifeLimit(unsigned count) {
    STORE_TAKE(kLifeLimitItem, toAmount(count));
}

uint32_t DataManager::getLastCutLifeTime() {
    std::string text = engine::UserDefault::getInstance()->getStringForKey("lastTime", "0");
    return static_cast<uint32_t>(std::min<unsigned long>(NumberText::readUnsigned(text), UINT32_MAX));
}

void DataManager::storeLastCutLifeTime(uint32_t now) {
    auto* store = engine::UserDefault::getInstance();
    store->setStringForKey("lastTime", NumberText::fromUnsigned(now));
    store->flush();
}

int DataManager::getLifeCount() {
    int count = STORE_BALANCE(kLifeItem);
    int limit = getLifeLimit();
    long long target = count;
    if (count < limit) {
        uint32_t last = getLastCutLifeTime();
        if (last == 0) {
            // A clock that never started (or a wiped key-value store) refills.
            target = limit;
        } else {
            uint32_t now = engine::WallClock::millis32();
            // Unsigned difference: a clock set back reads as a very long wait.
            uint32_t elapsed = now - last;
            if (elapsed >= kLifePeriodMs) {
                // The part of a period already run is dropped on purpose: the
                // next life comes a full period after this read.
                storeLastCutLifeTime(now);
                target = static_cast<long long>(count) + elapsed / kLifePeriodMs;
            }
        }
    }
    target = std::min<long long>(target, limit);
    if (target > count)
        STORE_GIVE(kLifeItem, static_cast<int>(target - count));
    else if (target < count)
        STORE_TAKE(kLifeItem, static_cast<int>(count - target));
    return static_cast<int>(target);
}

void DataManager::giveLife(unsigned count) {
    STORE_GIVE(kLifeItem, toAmount(count));
}

void DataManager::takeLife(unsigned count) {
    int limit = getLifeLimit();
    int before = STORE_BALANCE(kLifeItem);
    STORE_TAKE(kLifeItem, toAmount(count));
    int after = STORE_BALANCE(kLifeItem);
    // The clock starts when the count first drops below the limit and keeps
    // running while it stays below, so taking more lives later does not push
    // the next one further away. Comparing before and after (rather than
    // looking for exactly limit - 1) also starts it when several lives go at
    // once.
    if (before >= limit && after < limit)
        storeLastCutLifeTime(engine::WallClock::millis32());
}

void DataManager::initLifeWhenFirstLaunch() {
    engine::logDebug("Life Limit=%d", getLifeLimit());
    if (getIsFirstLaunched()) {
        // The grant goes through the ordinary coin and life operations, so
        // the 100 starting coins are a gift like any other: reported to
        // analytics and announced to the coin counters.
        takeCurCoins(static_cast<unsigned>(std::max(0, getCurCoinsFromDatanbase())));
        giveCurCoins(kFirstStartCoins);
        takeLifeLimit(static_cast<unsigned>(std::max(0, STORE_BALANCE(kLifeLimitItem))));
        giveLifeLimit(kMinLifeLimit);
        takeLife(static_cast<unsigned>(std::max(0, STORE_BALANCE(kLifeItem))));
        giveLife(kFirstStartLives);
    }
    initCurCoins();
}
