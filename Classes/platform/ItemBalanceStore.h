#pragma once
// Integer balances per item id ("currency_coin", "life_count", ...), kept in
// the save database next to the key-value store.
//
// Every call is one transaction and is durable when it returns. Failures are
// reported through the StoreError slot (cleared at the start of each call),
// never thrown; a failed give or take changes nothing.
#include "platform/StoreError.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace engine {

class SaveDatabase;
class SaveStatement;

class ItemBalanceStore {
public:
    // The process-wide store on FileUtils::getWritablePath() + "save.sqlite".
    static ItemBalanceStore* getInstance();
    static void destroyInstance();

    // A store on a file of one's own (tests, tools).
    explicit ItemBalanceStore(const std::string& databasePath);
    ~ItemBalanceStore();
    ItemBalanceStore(const ItemBalanceStore&) = delete;
    ItemBalanceStore& operator=(const ItemBalanceStore&) = delete;

    // The balance; an id never given reads 0 without an error. On failure
    // 0 and the error.
    int getBalance(const std::string& itemId, StoreError& error);
    // A negative amount, or a balance that would pass INT_MAX, is an error.
    void give(const std::string& itemId, int amount, StoreError& error);
    // Taking more than the balance, or a negative amount, is an error.
    void take(const std::string& itemId, int amount, StoreError& error);

    // Every item's balance, by id; empty and the error on failure.
    std::map<std::string, int> balances(StoreError& error);

    // While on, every call of every store fails with StoreError::kInjected
    // and touches nothing, so callers' error paths can be exercised.
    static void setFailureForTesting(bool fail);
    static bool isFailingForTesting();

    const std::string& databasePath() const;

private:
    bool rejectUpFront(const std::string& itemId, int amount, const char* operation, StoreError& error) const;
    // Reads the stored balance inside the current transaction.
    bool readStored(const std::string& itemId, int64_t& amount, StoreError& error);
    // Adds or takes `amount` in one durable transaction; a take below 0 or a
    // balance past INT_MAX is refused and rolled back.
    void change(const std::string& itemId, int amount, bool taking, StoreError& error);
    void reportDatabaseError(const std::string& what, StoreError& error) const;

    std::shared_ptr<SaveDatabase> _database;
    std::unique_ptr<SaveStatement> _select;
    std::unique_ptr<SaveStatement> _upsert;
};

} // namespace engine
