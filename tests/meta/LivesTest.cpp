/*
 * Checks the bookkeeping of lives and coins, the countdown text and the shop that sells lives.
 * Balances live in the item store, while the start of the regeneration clock is a decimal string
 * under "lastTime" in the user defaults; tests write both directly, move the wall clock and then
 * ask the data manager. Reading the life count is not passive: it adds the lives earned, holds the
 * count to the limit and writes the result back, so the order of reads and clock moves matters.
 * Coins are also cached in the data manager, and a direct write to the store has to be followed by
 * a reload.
 */
#include "meta/DataManager.h"
#include <fstream>

#include "meta/LifeCountdown.h"
#include "meta/LifeShop.h"
#include "platform/analytics/Analytics.h"
#include "meta/MetaFixture.h"
#include "platform/ItemBalanceStore.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefault.h"

namespace {

constexpr uint64_t kMinute = 60 * 1000;

DataManager* data() {
    return DataManager::getInstance();
}

engine::ItemBalanceStore* items() {
    return engine::ItemBalanceStore::getInstance();
}

// Reads the store itself, past the data manager, so looking at a value neither regenerates lives
// nor tops up the limit. The error is dropped.
int balance(const char* item) {
    engine::StoreError error;
    return items()->getBalance(item, error);
}

// The store is changed by differences, so the amount held decides the call: from 5 to 3 takes 2,
// from 5 to 7 gives 2, and an equal amount does neither. A failed ASSERT leaves only this helper,
// not the test that called it.
void setBalance(const char* item, int amount) {
    engine::StoreError error;
    int held = items()->getBalance(item, error);
    if (held > amount)
        items()->take(item, held - amount, error);
    else if (held < amount)
        items()->give(item, amount - held, error);
    ASSERT_FALSE(error.failed()) << error.message;
}

// The default "0" is also how a clock that never started reads.
std::string lastTime() {
    return engine::UserDefault::getInstance()->getStringForKey("lastTime", "0");
}

void setLastTime(uint32_t ms) {
    engine::UserDefault::getInstance()->setStringForKey("lastTime", std::to_string(ms));
}

std::string analyticsLog() {
    std::ifstream in(analytics::Analytics::logPath());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t countOf(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

} // namespace

// Each test starts with 5 of 5 lives and no clock started; the balances are set after the base
// fixture has prepared the stores.
class LivesTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        setBalance("life_limit", 5);
        setBalance("life_count", 5);
    }
};

// Five is a floor, not a fixed value: 3 and 0 are raised and the store is corrected with them,
// while 7 is left alone.
TEST_F(LivesTest, ALimitBelowFiveIsToppedUpWhenRead) {
    setBalance("life_limit", 3);
    EXPECT_EQ(data()->getLifeLimit(), 5);
    EXPECT_EQ(balance("life_limit"), 5);
    setBalance("life_limit", 0);
    EXPECT_EQ(data()->getLifeLimit(), 5);
    EXPECT_EQ(balance("life_limit"), 5);
    setBalance("life_limit", 7);
    EXPECT_EQ(data()->getLifeLimit(), 7);
}

TEST_F(LivesTest, AClockThatNeverStartedRefillsAtOnce) {
    setBalance("life_count", 1);
    ASSERT_EQ(lastTime(), "0");
    EXPECT_EQ(data()->getLifeCount(), 5);
    EXPECT_EQ(balance("life_count"), 5);
}

TEST_F(LivesTest, RegenerationDropsThePartOfAPeriodAlreadyRun) {
    setBalance("life_count", 2);
    uint32_t start = engine::WallClock::millis32();
    setLastTime(start);
    // A life takes 15 minutes, so 44 minutes hold two whole periods: 2 + 2 = 4 lives. The 14
    // minutes left over are lost, because the clock restarts at the moment of the read.
    engine::WallClock::advanceMs(44 * kMinute);
    uint32_t read = engine::WallClock::millis32();
    EXPECT_EQ(data()->getLifeCount(), 4);
    EXPECT_EQ(balance("life_count"), 4);
    EXPECT_EQ(lastTime(), std::to_string(read));

    // The next life is a full period after that read, not one minute.
    engine::WallClock::advanceMs(14 * kMinute);
    // A read that earns nothing must leave the start where it is. If it moved, the one minute
    // added next would not complete the 15.
    EXPECT_EQ(data()->getLifeCount(), 4);
    EXPECT_EQ(lastTime(), std::to_string(read));
    engine::WallClock::advanceMs(1 * kMinute);
    EXPECT_EQ(data()->getLifeCount(), 5);
    // Many periods later the count still stops at the limit.
    engine::WallClock::advanceMs(600 * kMinute);
    EXPECT_EQ(data()->getLifeCount(), 5);
}

// A reading earlier than the stored start counts as a full refill, not as no time passed.
TEST_F(LivesTest, AClockSetBackRefillsToTheLimit) {
    setBalance("life_count", 1);
    setLastTime(engine::WallClock::millis32());
    engine::WallClock::setMs(kStartMs - 5 * kMinute);
    EXPECT_EQ(data()->getLifeCount(), 5);
}

TEST_F(LivesTest, ACountAboveTheLimitIsBroughtDown) {
    setBalance("life_count", 9);
    EXPECT_EQ(data()->getLifeCount(), 5);
    EXPECT_EQ(balance("life_count"), 5);
}

TEST_F(LivesTest, TheClockStartsWhenTheCountFirstDropsBelowTheLimit) {
    data()->takeLife(1);
    uint32_t started = engine::WallClock::millis32();
    EXPECT_EQ(balance("life_count"), 4);
    EXPECT_EQ(lastTime(), std::to_string(started));

    engine::WallClock::advanceMs(5 * kMinute);
    // The count is already below the limit here, so the running period is kept: 5 + 10 minutes
    // complete it although the second life was taken later.
    data()->takeLife(1);
    EXPECT_EQ(balance("life_count"), 3);
    EXPECT_EQ(lastTime(), std::to_string(started));  // not restarted
    engine::WallClock::advanceMs(10 * kMinute);
    EXPECT_EQ(data()->getLifeCount(), 4);  // 15 minutes after the first take
}

TEST_F(LivesTest, TakingSeveralLivesAtTheLimitAlsoStartsTheClock) {
    // An old reading left in the store must not be taken as the start: it
    // would hand every life straight back.
    setLastTime(engine::WallClock::millis32() - 60 * kMinute);
    // The stale start lies four periods back, enough to return all three lives at the next read.
    // Taking from a full count has to overwrite it.
    data()->takeLife(3);
    EXPECT_EQ(lastTime(), std::to_string(engine::WallClock::millis32()));
    EXPECT_EQ(data()->getLifeCount(), 2);
}

TEST_F(LivesTest, GivingLivesAndRaisingTheLimit) {
    setBalance("life_count", 4);
    setLastTime(engine::WallClock::millis32());
    data()->giveLifeLimit(1);
    // The limit is now 6 and the count 4, so two lives are given. Once the limit drops to 5 again,
    // the next read trims the count from 6 to 5.
    data()->giveLife(static_cast<unsigned>(data()->getLifeLimit() - data()->getLifeCount()));
    EXPECT_EQ(data()->getLifeLimit(), 6);
    EXPECT_EQ(data()->getLifeCount(), 6);
    data()->takeLifeLimit(1);
    EXPECT_EQ(data()->getLifeLimit(), 5);
    EXPECT_EQ(data()->getLifeCount(), 5);
}

TEST_F(LivesTest, FirstStartGrantsAreMadeOnceAndReloadTheCoinCache) {
    setBalance("currency_coin", 7);
    setBalance("life_limit", 9);
    setBalance("life_count", 2);
    int announced = 0;
    engine::NotificationCenter::getInstance()->addObserver(this, "CoinNumberChanged",
                                                           [&](engine::Ref*) { ++announced; });
    // What was held is replaced, not added to: 7 coins become 100, a limit of 9 becomes 5 and 2
    // lives become 5.
    data()->initLifeWhenFirstLaunch();
    EXPECT_EQ(balance("currency_coin"), 100);
    EXPECT_EQ(balance("life_limit"), 5);
    EXPECT_EQ(balance("life_count"), 5);
    EXPECT_EQ(data()->getCurCoins(), 100u);
    EXPECT_TRUE(engine::Log::contains("Life Limit=9"));
    // The starting coins are a gift like any other: announced, and reported
    // to analytics as a bonus of 100 from source 1.
    EXPECT_EQ(announced, 2);  // the old coins taken, the 100 given
    EXPECT_EQ(countOf(analyticsLog(), "\"amount\":100,\"source\":1"), 1u) << analyticsLog();

    // Later launches grant nothing, but still reload the cached count from
    // the store (which may have been changed underneath it).
    data()->takeCurCoins(40);
    data()->takeLife(1);
    restart();
    engine::StoreError error;
    // This goes to the store behind the data manager's back: 100 - 40 + 3 = 63. A cache that was
    // not reloaded would miss the 3.
    items()->give("currency_coin", 3, error);
    data()->initLifeWhenFirstLaunch();
    EXPECT_EQ(balance("currency_coin"), 63);
    EXPECT_EQ(balance("life_count"), 4);
    EXPECT_EQ(data()->getCurCoins(), 63u);
    EXPECT_EQ(countOf(analyticsLog(), "\"event\":\"bonus\""), 1u) << analyticsLog();
    // The observer holds a reference to a local counter, so it must be removed before the test
    // returns.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

TEST_F(LivesTest, StoreFailuresReadAsNoLives) {
    data()->takeLife(1);  // the clock is running
    engine::Log::clear();
    // The switch is static and outlives any one object, so it is turned off again below. The final
    // balance of 4 shows that the failed read returned 0 without writing it to the store.
    engine::ItemBalanceStore::setFailureForTesting(true);
    EXPECT_EQ(data()->getLifeCount(), 0);
    EXPECT_TRUE(engine::Log::contains("DataManagerLives.cpp function:getLifeCount line:"));
    EXPECT_TRUE(engine::Log::contains("DataManagerLives.cpp function:getLifeLimit line:"));
    engine::ItemBalanceStore::setFailureForTesting(false);
    EXPECT_EQ(balance("life_count"), 4);
}

TEST_F(LivesTest, CountdownText) {
    EXPECT_EQ(LifeCountdown::read().timeText, "Full");
    data()->takeLife(1);
    // 61.5 of 900 seconds have run and 838.5 are left. The text rounds up to 839, which is 13:59.
    engine::WallClock::advanceMs(61 * 1000 + 500);
    LifeCountdown shown = LifeCountdown::read();
    EXPECT_EQ(shown.livesText, "4");
    EXPECT_FALSE(shown.full);
    EXPECT_EQ(shown.timeText, "13:59");

    struct Case {
        uint32_t elapsedMs;
        const char* text;
    };
    for (Case c : {Case{0, "15:00"}, Case{999, "15:00"}, Case{1000, "14:59"}, Case{899000, "00:01"},
                   Case{900000, "00:00"}, Case{5000000, "00:00"}}) {
        // Rounding up keeps 15:00 on show until a whole second has run, and times past the period
        // stay at 00:00. In the wrap check below, the start is 1,000 ms before the wrap and the
        // reading 59,000 ms after it: 60,000 ms in unsigned arithmetic, so 14:00.
        EXPECT_EQ(LifeCountdown::timeToNextLife(1000000 + c.elapsedMs, 1000000), c.text) << c.elapsedMs;
    }
    // Across the wrap of the 32-bit clock.
    EXPECT_EQ(LifeCountdown::timeToNextLife(59000, 0xFFFFFFFFu - 999), "14:00");
}

TEST_F(LivesTest, LifeShopPricesAndRefusals) {
    setBalance("life_count", 4);
    setLastTime(engine::WallClock::millis32());
    setBalance("currency_coin", 1999);
    // The balance was written straight to the store, so the cached count has to be loaded before
    // the shop looks at it. 1999 is one coin short of the price.
    data()->initCurCoins();
    EXPECT_EQ(LifeShop::raiseLimit(), LifeShopNotEnoughCoins);
    EXPECT_EQ(data()->getLifeLimit(), 5);

    data()->giveCurCoins(1);
    EXPECT_EQ(LifeShop::raiseLimit(), LifeShopDone);
    EXPECT_EQ(data()->getLifeLimit(), 6);
    // Raising the limit also fills the lives: 4 becomes 6, not 5.
    EXPECT_EQ(data()->getLifeCount(), 6);
    EXPECT_EQ(data()->getCurCoins(), 0u);
    EXPECT_EQ(balance("currency_coin"), 0);

    // Full lives: refused before the price is even looked at.
    data()->giveCurCoins(150);
    EXPECT_EQ(LifeShop::refill(), LifeShopLivesFull);
    EXPECT_EQ(data()->getCurCoins(), 150u);
    data()->takeLife(2);
    // A refill costs 100 however many lives are missing: 150 - 100 = 50. The next attempt, with 50
    // coins, is refused and leaves the count at 5.
    EXPECT_EQ(LifeShop::refill(), LifeShopDone);
    EXPECT_EQ(data()->getLifeCount(), 6);
    EXPECT_EQ(data()->getCurCoins(), 50u);
    data()->takeLife(1);
    EXPECT_EQ(LifeShop::refill(), LifeShopNotEnoughCoins);
    EXPECT_EQ(data()->getLifeCount(), 5);

    EXPECT_EQ(LifeShop::playOn(), LifeShopDone);  // exactly 50
    EXPECT_EQ(data()->getCurCoins(), 0u);
    EXPECT_EQ(LifeShop::playOn(), LifeShopNotEnoughCoins);
    std::ifstream log(analytics::Analytics::logPath());
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("\"event\":\"use\""), std::string::npos);
    EXPECT_NE(text.find("\"item\":\"AddMove\",\"amount\":1,\"price\":50"), std::string::npos) << text;
}
