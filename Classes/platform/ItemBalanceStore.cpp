/*
 * Reads and changes whole-number balances in the SQLite table "balances" through two statements
 * prepared once per store. A public read or change first goes through rejectUpFront, which clears
 * the error slot and refuses bad input before the database is touched. getBalance and change then
 * share readStored, and give and take are one operation with a different sign. Callers must look
 * at the error slot, since a returned 0 or empty map can also be a valid answer.
 */
#include "platform/ItemBalanceStore.h"

#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/SaveDatabase.h"
#include "platform/SaveStatement.h"
#include "platform/Singletons.h"

#include <sqlite3.h>

#include <climits>

namespace engine {

namespace {

ItemBalanceStore* g_instance = nullptr;
bool g_failForTesting = false;

const char* const kSelect = "SELECT amount FROM balances WHERE item = ?1";
// The stored amount is overwritten, not added to, so ?2 must be the whole new balance. ON
// CONFLICT(item) relies on item being a unique key.
const char* const kUpsert =
    "INSERT INTO balances (item, amount) VALUES (?1, ?2) "
    "ON CONFLICT(item) DO UPDATE SET amount = excluded.amount";

void setError(StoreError& error, int code, std::string message) {
    error.code = code;
    error.message = std::move(message);
}

} // namespace

ItemBalanceStore* ItemBalanceStore::getInstance() {
    if (!g_instance) {
        g_instance = new ItemBalanceStore(FileUtils::getInstance()->getWritablePath() + "save.sqlite");
        // A store can be made again after destroyInstance; the check keeps its clean-up from being
        // registered twice.
        if (!Singletons::isRegistered("ItemBalanceStore")) {
            Singletons::add("ItemBalanceStore", [] { destroyInstance(); });
        }
    }
    return g_instance;
}

void ItemBalanceStore::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

void ItemBalanceStore::setFailureForTesting(bool fail) { g_failForTesting = fail; }

bool ItemBalanceStore::isFailingForTesting() { return g_failForTesting; }

// The database member is declared before the statements, so it exists when they need its handle
// and is released after they are destroyed. A failed preparation is just logged here;
// rejectUpFront then turns later calls away with kDatabase.
ItemBalanceStore::ItemBalanceStore(const std::string& databasePath)
    : _database(SaveDatabase::shared(databasePath)),
      _select(std::make_unique<SaveStatement>(_database->handle(), kSelect)),
      _upsert(std::make_unique<SaveStatement>(_database->handle(), kUpsert)) {
    if (!_select->isValid() || !_upsert->isValid()) {
        log("ItemBalanceStore: cannot prepare statements on %s: %s", _database->path().c_str(),
            _database->lastError().c_str());
    }
}

// Defined here because the header only forward-declares SaveStatement, and unique_ptr needs the
// complete type to delete it.
ItemBalanceStore::~ItemBalanceStore() = default;

const std::string& ItemBalanceStore::databasePath() const { return _database->path(); }

void ItemBalanceStore::reportDatabaseError(const std::string& what, StoreError& error) const {
    setError(error, StoreError::kDatabase, what + ": " + _database->lastError());
}

// Returns true when the call must stop, with the reason in error. The order decides which reason
// is reported: an injected failure hides an empty id, which in turn hides a negative amount.
bool ItemBalanceStore::rejectUpFront(const std::string& itemId, int amount, const char* operation,
                                     StoreError& error) const {
    error.clear();
    if (g_failForTesting) {
        setError(error, StoreError::kInjected, std::string(operation) + " " + itemId + ": failure injected for testing");
        return true;
    }
    if (itemId.empty()) {
        setError(error, StoreError::kInvalidItem, std::string(operation) + ": empty item id");
        return true;
    }
    if (amount < 0) {
        setError(error, StoreError::kInvalidAmount,
                 std::string(operation) + " " + itemId + ": negative amount " + std::to_string(amount));
        return true;
    }
    if (!_select->isValid() || !_upsert->isValid()) {
        setError(error, StoreError::kDatabase, std::string(operation) + " " + itemId + ": store not usable");
        return true;
    }
    return false;
}

// A missing row ends in SQLITE_DONE and counts as a successful read of 0. The value is copied out
// before the second reset because that ends the row; the reset itself keeps the read from staying
// open on the connection after the call.
bool ItemBalanceStore::readStored(const std::string& itemId, int64_t& amount, StoreError& error) {
    _select->reset();
    _select->bindText(1, itemId);
    const int rc = _select->step();
    amount = (rc == SQLITE_ROW) ? _select->columnInt64(0) : 0;
    _select->reset();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        reportDatabaseError("reading " + itemId, error);
        return false;
    }
    return true;
}

int ItemBalanceStore::getBalance(const std::string& itemId, StoreError& error) {
    if (rejectUpFront(itemId, 0, "get", error)) return 0;
    int64_t amount = 0;
    if (!readStored(itemId, amount, error)) return 0;
    if (amount < INT_MIN || amount > INT_MAX) {
        setError(error, StoreError::kOverflow, "get " + itemId + ": stored balance " + std::to_string(amount) +
                                                   " does not fit an int");
        return 0;
    }
    return static_cast<int>(amount);
}

std::map<std::string, int> ItemBalanceStore::balances(StoreError& error) {
    std::map<std::string, int> result;
    // "all" gets past the empty-id check and fills the error message; no row is looked up by it.
    if (rejectUpFront("all", 0, "list", error)) return result;
    SaveStatement all(_database->handle(), "SELECT item, amount FROM balances");
    int rc = SQLITE_ROW;
    while ((rc = all.step()) == SQLITE_ROW) {
        const int64_t amount = all.columnInt64(1);
        if (amount < INT_MIN || amount > INT_MAX) continue;
        result[all.columnText(0)] = static_cast<int>(amount);
    }
    if (rc != SQLITE_DONE) {
        reportDatabaseError("listing balances", error);
        // Rows read before the failure are dropped, so a partial list cannot pass for the full
        // one.
        result.clear();
    }
    return result;
}

void ItemBalanceStore::give(const std::string& itemId, int amount, StoreError& error) {
    if (rejectUpFront(itemId, amount, "give", error)) return;
    change(itemId, amount, false, error);
}

void ItemBalanceStore::take(const std::string& itemId, int amount, StoreError& error) {
    if (rejectUpFront(itemId, amount, "take", error)) return;
    change(itemId, amount, true, error);
}

void ItemBalanceStore::change(const std::string& itemId, int amount, bool taking, StoreError& error) {
    const char* operation = taking ? "take" : "give";
    const std::string what = std::string(operation) + " " + std::to_string(amount) + " of " + itemId;
    // The check and the write share one write transaction, so the balance
    // cannot move between reading it and storing the new one.
    if (!_database->begin()) {
        reportDatabaseError(what, error);
        return;
    }
    int64_t held = 0;
    if (!readStored(itemId, held, error)) {
        _database->rollback();
        return;
    }
    // Computed in 64 bits, so a held 2147483647 plus 1 becomes 2147483648 and meets the INT_MAX
    // check instead of wrapping around. Taking 5 from a held 3 gives -2 and is refused. Giving 0
    // to an unknown id still writes a row with 0.
    const int64_t updated = taking ? held - amount : held + amount;
    if (taking && updated < 0) {
        _database->rollback();
        setError(error, StoreError::kInsufficient, what + ": balance is only " + std::to_string(held));
        return;
    }
    if (updated > INT_MAX) {
        _database->rollback();
        setError(error, StoreError::kOverflow, what + ": balance " + std::to_string(held) + " would overflow");
        return;
    }
    _upsert->reset();
    _upsert->bindText(1, itemId);
    _upsert->bindInt64(2, updated);
    const int rc = _upsert->step();
    _upsert->reset();
    if (rc != SQLITE_DONE) {
        // The message is built before the rollback, which runs on the same database and could
        // replace its last error.
        reportDatabaseError(what, error);
        _database->rollback();
        return;
    }
    if (!_database->commit()) reportDatabaseError(what, error);
}

} // namespace engine
