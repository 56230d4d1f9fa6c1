/*
 * Checks how item balances kept in an SQLite file are changed, refused and persisted. Each test
 * opens a store on its own temporary file and passes a StoreError to the calls; a call that works
 * clears that slot, and one that is refused fills in a code and a message. A separate read-only
 * connection looks at the same file while the store is open, so a change counts as durable once
 * that connection sees it. The failure switch is static and therefore outlives a single store, so
 * the fixture turns it off after each test.
 */
#include "platform/ItemBalanceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include "support/TempDir.h"

using engine::ItemBalanceStore;
using engine::StoreError;
namespace fs = std::filesystem;

namespace {

// What another process would read right now: only committed balances.
std::optional<long long> committedBalance(const std::string& path, const std::string& item) {
    sqlite3* db = nullptr;
    // The read-only flag also keeps this check from creating the file when it does not exist.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::optional<long long> result;
    // If the query cannot be prepared, for instance because the table is missing, the result stays
    // empty, just as it does for an item without a row.
    if (sqlite3_prepare_v2(db, "SELECT amount FROM balances WHERE item = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, item.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) result = sqlite3_column_int64(stmt, 0);
    }
    // The statement has to be finalized first, since sqlite3_close refuses to close a connection
    // that still has one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

class ItemBalanceStoreTest : public ::testing::Test {
protected:
    // Done here and not in the test, so an assertion that ends a test early cannot leave the
    // switch on for the next one.
    void TearDown() override { ItemBalanceStore::setFailureForTesting(false); }

    // A failed read returns 0, the same as an item nobody holds, so the error is checked before
    // the value is used.
    int balance(const std::string& item) {
        StoreError error;
        const int value = store->getBalance(item, error);
        EXPECT_FALSE(error.failed()) << error.message;
        return value;
    }

    TempDir dir{"balance-store-test"};
    // Members are initialized in order of declaration: the folder, then the path inside it, then
    // the store that opens the path.
    std::string path = dir.file("save.sqlite");
    std::unique_ptr<ItemBalanceStore> store = std::make_unique<ItemBalanceStore>(path);
};

TEST_F(ItemBalanceStoreTest, UnknownItemsReadZeroWithoutAnError) {
    StoreError error;
    error.code = StoreError::kDatabase;  // a stale slot must be cleared
    EXPECT_EQ(store->getBalance("life_limit", error), 0);
    EXPECT_FALSE(error.failed()) << error.message;
}

TEST_F(ItemBalanceStoreTest, GiveAndTakeAreDurableWhenTheyReturn) {
    StoreError error;
    store->give("currency_coin", 100, error);
    ASSERT_FALSE(error.failed()) << error.message;
    EXPECT_EQ(committedBalance(path, "currency_coin"), 100);

    store->take("currency_coin", 30, error);
    ASSERT_FALSE(error.failed()) << error.message;
    EXPECT_EQ(committedBalance(path, "currency_coin"), 70);

    store->take("currency_coin", 70, error);  // down to exactly nothing is fine
    EXPECT_FALSE(error.failed()) << error.message;
    store->give("life_count", 5, error);
    // Giving zero is allowed and leaves the 5 as it was.
    store->give("life_count", 0, error);
    EXPECT_FALSE(error.failed()) << error.message;

    // The new store is built before the old one is destroyed, so for a moment both have the file
    // open. The balances read next can only come from the file.
    store = std::make_unique<ItemBalanceStore>(path);
    EXPECT_EQ(balance("currency_coin"), 0);
    EXPECT_EQ(balance("life_count"), 5);
}

TEST_F(ItemBalanceStoreTest, RefusedCallsReportWhyAndChangeNothing) {
    StoreError error;
    store->give("currency_coin", 50, error);
    // One below the limit, so giving 2 would pass INT_MAX by exactly one.
    store->give("big", INT_MAX - 1, error);
    ASSERT_FALSE(error.failed()) << error.message;

    struct Case {
        const char* name;
        // give and take have the same signature, so a table row can select either through a member
        // pointer.
        void (ItemBalanceStore::*call)(const std::string&, int, StoreError&);
        const char* item;
        int amount;
        int code;
    };
    const Case cases[] = {
        {"take more than held", &ItemBalanceStore::take, "currency_coin", 51, StoreError::kInsufficient},
        {"take of an unknown item", &ItemBalanceStore::take, "life_count", 1, StoreError::kInsufficient},
        {"negative take", &ItemBalanceStore::take, "currency_coin", -5, StoreError::kInvalidAmount},
        {"negative give", &ItemBalanceStore::give, "currency_coin", -5, StoreError::kInvalidAmount},
        {"give past INT_MAX", &ItemBalanceStore::give, "big", 2, StoreError::kOverflow},
        {"empty item id", &ItemBalanceStore::give, "", 1, StoreError::kInvalidItem},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new slot for each case, so a code left by the previous case cannot satisfy the check.
        StoreError refused;
        (store.get()->*c.call)(c.item, c.amount, refused);
        EXPECT_EQ(refused.code, c.code) << refused.message;
        EXPECT_FALSE(refused.message.empty());
    }
    EXPECT_EQ(balance("currency_coin"), 50);
    EXPECT_EQ(balance("big"), INT_MAX - 1);
    // The refused take must not leave a row behind, not even one with a balance of zero.
    EXPECT_EQ(committedBalance(path, "life_count"), std::nullopt);

    // The slot is cleared by the next call that works.
    store->take("currency_coin", 60, error);
    ASSERT_TRUE(error.failed());
    // Taking 60 from 50 was refused and took nothing, so 50 - 10 = 40 remain after this call.
    store->take("currency_coin", 10, error);
    EXPECT_FALSE(error.failed()) << error.message;
    EXPECT_EQ(balance("currency_coin"), 40);
}

TEST_F(ItemBalanceStoreTest, TheTestingSwitchMakesEveryCallFailWithoutTouchingTheBalances) {
    StoreError error;
    store->give("currency_coin", 20, error);
    ASSERT_FALSE(error.failed());

    ItemBalanceStore::setFailureForTesting(true);
    EXPECT_TRUE(ItemBalanceStore::isFailingForTesting());
    // The real balance is 20, so the 0 shows that a failing read does not pass on a stored value.
    EXPECT_EQ(store->getBalance("currency_coin", error), 0);
    EXPECT_EQ(error.code, StoreError::kInjected);
    store->give("currency_coin", 5, error);
    EXPECT_EQ(error.code, StoreError::kInjected);
    store->take("currency_coin", 5, error);
    EXPECT_EQ(error.code, StoreError::kInjected);
    // This query goes straight to SQLite, past the switch, and shows that neither the give nor the
    // take reached the file.
    EXPECT_EQ(committedBalance(path, "currency_coin"), 20);

    ItemBalanceStore::setFailureForTesting(false);
    EXPECT_EQ(balance("currency_coin"), 20);
}

} // namespace
