/*
 * Checks the key-value store and the item balance store, which keep their data in one SQLite file
 * and share a connection to it. Setters of the key-value store only change memory; flush, or
 * destroying the store, commits the values to the kv table, from where a later store on the same
 * path reads them. Most tests therefore close one store and open another, or look at the file
 * through a separate connection. The last part feeds the stores files and folders they cannot use,
 * and expects a working session each time.
 */
#include "platform/FileUtils.h"
#include "platform/ItemBalanceStore.h"
#include "platform/Log.h"
#include "platform/SaveDatabase.h"
#include "platform/Singletons.h"
#include "platform/UserDefault.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <variant>
#include <vector>
#include "support/FileContents.h"
#include "support/TempDir.h"

using engine::ItemBalanceStore;
using engine::SaveDatabase;
using engine::StoreError;
using engine::UserDefault;
namespace fs = std::filesystem;

namespace {

// Finds the files set aside by recovery. rfind with position 0 matches only at the start of the
// name, so the live save.sqlite is not counted. A "-wal" companion is left out, which keeps the
// result at one entry for each rescued database.
std::vector<std::string> corruptCopies(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("save.sqlite.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

// Reads a value the way another process would: through its own connection,
// seeing only what has been committed.
std::optional<std::string> committedText(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    // Opened read-only without the create flag, so looking at a save can never make the file that
    // a test expects to be absent.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::optional<std::string> result;
    // A missing file, a missing table and a missing key all end as nullopt, so the result alone
    // does not tell them apart.
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // The text belongs to the statement and dies with it, so it is copied into the string
        // before sqlite3_finalize.
        if (sqlite3_step(stmt) == SQLITE_ROW) result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one. Finalizing a null statement after a failed prepare does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

class UserDefaultTest : public ::testing::Test {
protected:
    // Each call builds a separate store on the same file, owned by the caller, so letting go of
    // one and opening the next plays a restart of the game.
    std::unique_ptr<UserDefault> open() { return std::make_unique<UserDefault>(path); }

    // Must stay declared before path, whose initializer calls dir.file().
    TempDir dir{"save-store-test"};
    std::string path = dir.file("save.sqlite");
};

TEST_F(UserDefaultTest, FlushedValuesSurviveReopenWithTheirTypes) {
    {
        auto store = open();
        store->setBoolForKey("musicOn", false);
        store->setIntegerForKey("curLevel", 37);
        // The smallest int, written as a subtraction because 2147483648 on its own does not fit an
        // int.
        store->setIntegerForKey("negative", -2147483647 - 1);
        store->setFloatForKey("bHeight", 93.25f);
        // The sum is 0.30000000000000004 as a double. Saving it with too few digits would give
        // back 0.3 and fail the exact comparison below.
        store->setDoubleForKey("precise", 0.1 + 0.2);
        // Larger than the largest int, so text that took a detour through an integer would come
        // back changed.
        store->setStringForKey("lastTime", "4294967295");
        store->setStringForKey("empty", "");
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(store->pendingCount(), 0u);
    }
    auto store = open();
    EXPECT_FALSE(store->getBoolForKey("musicOn", true));
    EXPECT_EQ(store->getIntegerForKey("curLevel", 1), 37);
    EXPECT_EQ(store->getIntegerForKey("negative"), -2147483647 - 1);
    EXPECT_EQ(store->getFloatForKey("bHeight"), 93.25f);
    EXPECT_EQ(store->getDoubleForKey("precise"), 0.1 + 0.2);
    EXPECT_EQ(store->getStringForKey("lastTime", "0"), "4294967295");
    EXPECT_TRUE(store->hasKey("empty"));
    // A stored empty string is a value, so the fallback must not replace it.
    EXPECT_EQ(store->getStringForKey("empty", "fallback"), "");
}

TEST_F(UserDefaultTest, WritesStayInMemoryUntilFlushedButReadBackAtOnce) {
    auto store = open();
    store->setStringForKey("lastSendDate", "2024-03-09");
    EXPECT_EQ(store->getStringForKey("lastSendDate"), "2024-03-09");
    EXPECT_TRUE(store->hasKey("lastSendDate"));
    // The store already answers for the key, but the second connection finds nothing, which proves
    // that the value is only pending.
    EXPECT_EQ(committedText(path, "lastSendDate"), std::nullopt);

    ASSERT_TRUE(store->flush());
    EXPECT_EQ(committedText(path, "lastSendDate"), "2024-03-09");

    // A later write replaces the committed one only for this process until
    // the next flush.
    store->setStringForKey("lastSendDate", "2024-03-10");
    EXPECT_EQ(store->getStringForKey("lastSendDate"), "2024-03-10");
    EXPECT_EQ(committedText(path, "lastSendDate"), "2024-03-09");
}

// Surviving power loss cannot be shown by a test, only the settings that
// give it: WAL with a synced commit (synchronous=FULL is 2).
TEST_F(UserDefaultTest, CommitsAreSyncedWritesAheadOfTheFile) {
    auto store = open();
    // Asked on the stores' shared connection, because synchronous is a setting of each connection
    // and another one would report its own value.
    sqlite3* db = SaveDatabase::shared(path)->handle();
    auto pragma = [db](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string text;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            // SQLite turns the number 2 into the text "2" here. If a step fails the text stays
            // empty, and the comparison below fails with it.
            text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
        return text;
    };
    EXPECT_EQ(pragma("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(pragma("PRAGMA synchronous"), "2");
}

TEST_F(UserDefaultTest, OrderlyShutdownFlushesWhatIsPending) {
    // The temporary store is destroyed at the end of this statement, and nothing calls flush, so
    // the value can only reach the file through the destructor.
    open()->setIntegerForKey("VideoState", 1);
    EXPECT_EQ(open()->getIntegerForKey("VideoState"), 1);
}

TEST_F(UserDefaultTest, MissingKeysReadAsTheirDefaults) {
    auto store = open();
    EXPECT_FALSE(store->hasKey("farthest"));
    EXPECT_TRUE(store->getBoolForKey("isFirstLaunched", true));
    EXPECT_FALSE(store->getBoolForKey("isFirstLaunched"));
    EXPECT_EQ(store->getIntegerForKey("extraTool0", 3), 3);
    EXPECT_EQ(store->getFloatForKey("bHeight", 1.5f), 1.5f);
    EXPECT_EQ(store->getDoubleForKey("d", -4.0), -4.0);
    EXPECT_EQ(store->getStringForKey("lastDailyBonus", "0"), "0");
    // A null key reads as a missing one, and a write to it is dropped without leaving anything
    // pending.
    EXPECT_FALSE(store->hasKey(nullptr));
    EXPECT_EQ(store->getIntegerForKey(nullptr, 8), 8);
    store->setIntegerForKey(nullptr, 1);
    EXPECT_EQ(store->pendingCount(), 0u);
}

// Each row: how the value is written and what each reader answers. The
// defaults below are odd values, so a fallback is told apart from a conversion.
struct Conversion {
    // Also serves as the key in the store, so it must be different in each row.
    const char* name;
    std::function<void(UserDefault&, const char*)> write;
    bool asBool;
    int asInt;
    double asDouble;
    const char* asString;
};

// A bool has no odd value to spare, so an expected false can be either a conversion or this
// fallback.
const bool kBoolDefault = false;
const int kIntDefault = -99;
const double kDoubleDefault = -0.5;
const char* const kStringDefault = "default";

std::vector<Conversion> conversions() {
    // Numbers are cut towards zero for int: -2.75 reads as -2. A value beyond the int range, such
    // as 1e12, gives the default instead. Text counts as a number only if all of it is one, so "12
    // apples" falls back everywhere but as a string. 0.1f reads as a double with its float
    // rounding still in it, but prints as the short "0.1".
    return {
        {"bool true", [](UserDefault& s, const char* k) { s.setBoolForKey(k, true); }, true, 1, 1.0, "true"},
        {"bool false", [](UserDefault& s, const char* k) { s.setBoolForKey(k, false); }, false, 0, 0.0, "false"},
        {"int 42", [](UserDefault& s, const char* k) { s.setIntegerForKey(k, 42); }, true, 42, 42.0, "42"},
        {"int 0", [](UserDefault& s, const char* k) { s.setIntegerForKey(k, 0); }, false, 0, 0.0, "0"},
        {"float 0.1", [](UserDefault& s, const char* k) { s.setFloatForKey(k, 0.1f); }, true, 0,
         static_cast<double>(0.1f), "0.1"},
        {"double -2.75", [](UserDefault& s, const char* k) { s.setDoubleForKey(k, -2.75); }, true, -2, -2.75,
         "-2.75"},
        {"double 1e12", [](UserDefault& s, const char* k) { s.setDoubleForKey(k, 1e12); }, true, kIntDefault, 1e12,
         "1e+12"},
        {"string 17", [](UserDefault& s, const char* k) { s.setStringForKey(k, "17"); }, true, 17, 17.0, "17"},
        {"string 3.5", [](UserDefault& s, const char* k) { s.setStringForKey(k, "3.5"); }, true, 3, 3.5, "3.5"},
        {"string true", [](UserDefault& s, const char* k) { s.setStringForKey(k, "true"); }, true, kIntDefault,
         kDoubleDefault, "true"},
        {"string words", [](UserDefault& s, const char* k) { s.setStringForKey(k, "12 apples"); }, kBoolDefault,
         kIntDefault, kDoubleDefault, "12 apples"},
        {"string huge", [](UserDefault& s, const char* k) { s.setStringForKey(k, "99999999999"); }, true,
         kIntDefault, 99999999999.0, "99999999999"},
    };
}

void expectConversion(UserDefault& store, const Conversion& c, const char* phase) {
    SCOPED_TRACE(std::string(c.name) + " " + phase);
    EXPECT_EQ(store.getBoolForKey(c.name, kBoolDefault), c.asBool);
    EXPECT_EQ(store.getIntegerForKey(c.name, kIntDefault), c.asInt);
    EXPECT_EQ(store.getDoubleForKey(c.name, kDoubleDefault), c.asDouble);
    // The expected double and the default are narrowed the same way as the store's answer, so the
    // comparison can be exact. -0.5 has no rounding in either type.
    EXPECT_EQ(store.getFloatForKey(c.name, static_cast<float>(kDoubleDefault)), static_cast<float>(c.asDouble));
    EXPECT_EQ(store.getStringForKey(c.name, kStringDefault), c.asString);
}

TEST_F(UserDefaultTest, ReadingAsAnotherTypeConvertsOrFallsBackToTheDefault) {
    {
        auto store = open();
        // All rows are written before any is read, so a row that overwrote another one's key would
        // be noticed.
        for (const auto& c : conversions()) c.write(*store, c.name);
        // Pending values must convert exactly as saved ones do, so the same table is checked on
        // both sides of the flush.
        for (const auto& c : conversions()) expectConversion(*store, c, "before flush");
        ASSERT_TRUE(store->flush());
    }
    // The file has to keep the written type, not just the value.
    auto store = open();
    for (const auto& c : conversions()) expectConversion(*store, c, "after reopen");
}

TEST_F(UserDefaultTest, ANewWriteReplacesTheTypeToo) {
    {
        auto store = open();
        store->setIntegerForKey("k", 5);
        ASSERT_TRUE(store->flush());
        store->setStringForKey("k", "five");
        ASSERT_TRUE(store->flush());
    }
    auto store = open();
    EXPECT_EQ(store->getStringForKey("k"), "five");
    // "five" is not a number, so the default 7 comes back. A 5 would mean that the earlier integer
    // had survived the second write.
    EXPECT_EQ(store->getIntegerForKey("k", 7), 7);
}

TEST(UserDefaultSingleton, LivesInTheWritableFolderAndClosesWithTheOtherSingletons) {
    TempDir dir{"save-store-test"};
    // Asking for the writable folder before setting it would make the
    // default one in the user's home: set it first.
    engine::FileUtils::getInstance()->setWritablePath(dir.path());

    UserDefault::getInstance()->setIntegerForKey("curLevel", 12);
    // Without this flush the value would still be pending, and committedText below would not find
    // it.
    UserDefault::getInstance()->flush();
    StoreError error;
    ItemBalanceStore::getInstance()->give("currency_coin", 100, error);
    ASSERT_FALSE(error.failed()) << error.message;
    EXPECT_TRUE(engine::Singletons::isRegistered("UserDefault"));
    EXPECT_TRUE(engine::Singletons::isRegistered("ItemBalanceStore"));

    const std::string file = dir.file("save.sqlite");
    EXPECT_EQ(UserDefault::getInstance()->databasePath(), file);
    EXPECT_EQ(ItemBalanceStore::getInstance()->databasePath(), file);
    EXPECT_EQ(committedText(file, "curLevel"), "12");

    // Both stores share one connection; closing it checkpoints the WAL and
    // removes it, which is how we see that the teardown really closed it.
    engine::Singletons::destroyAll();
    EXPECT_FALSE(fs::exists(file + "-wal"));

    // Set again before a store is next asked for, because a newly made FileUtils would otherwise
    // lead it to the default folder.
    engine::FileUtils::getInstance()->setWritablePath(dir.path());
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("curLevel"), 12);
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("curLevel"), 12);
    EXPECT_EQ(ItemBalanceStore::getInstance()->getBalance("currency_coin", error), 100);

    // Both stores let go of the file before dir deletes the folder at the end of the test.
    UserDefault::destroyInstance();
    ItemBalanceStore::destroyInstance();
    // The folder goes with this test; the next user starts from the defaults.
    engine::FileUtils::destroyInstance();
}

// --- save files that cannot be used ---------------------------------------

void writeGarbage(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    // A fixed formula gives the same bytes on every run: 13, then 7932 & 0xff = 252, and so on.
    // They do not begin with the header that SQLite looks for.
    for (int i = 0; i < 8192; ++i) out.put(static_cast<char>((i * 7919 + 13) & 0xff));
}

void writeTruncatedDatabase(const std::string& path) {
    {
        UserDefault store(path);
        // 400 values of 300 characters are at least 120000 bytes, enough to fill many pages, so
        // cutting the file in half removes pages that are in use.
        for (int i = 0; i < 400; ++i) {
            const std::string key = "key" + std::to_string(i);
            store.setStringForKey(key.c_str(), std::string(300, static_cast<char>('a' + i % 26)));
        }
        ASSERT_TRUE(store.flush());
    }
    // With no WAL left, everything is in the main file, and the pages cut off below cannot be
    // restored from the log.
    ASSERT_FALSE(fs::exists(path + "-wal"));
    fs::resize_file(path, fs::file_size(path) / 2);
}

void writeForeignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // A valid database that even has a kv table, but with the columns name and payload. Checking
    // the table name alone would accept it.
    sqlite3_exec(db, "CREATE TABLE kv (name TEXT, payload BLOB); INSERT INTO kv VALUES ('x', 'y');", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
}

struct BrokenFile {
    const char* name;
    void (*make)(const std::string& path);
    // A fragment to look for in the log. The first two are parts of SQLite's own messages for a
    // file that is no database and for a corrupt one.
    const char* reasonInLog;
};

TEST(SaveFileRecovery, AnUnusableFileIsMovedAsideAndTheGameStartsFromDefaults) {
    const BrokenFile cases[] = {
        {"garbage bytes", writeGarbage, "not a database"},
        {"truncated database", writeTruncatedDatabase, "malformed"},
        {"somebody else's tables", writeForeignDatabase, "unexpected tables"},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.name);
        TempDir dir{"save-store-test"};
        const std::string path = dir.file("save.sqlite");
        broken.make(path);
        // Read before a store opens the path, since opening it replaces the file.
        const std::string original = readText(path);
        // Drops what the earlier cases logged, so a message of theirs cannot satisfy the checks
        // below.
        engine::Log::clear();
        {
            UserDefault store(path);
            // The truncated database was written with a key1, so finding it would mean that part
            // of the old content was still used.
            EXPECT_FALSE(store.hasKey("key1"));
            EXPECT_EQ(store.getIntegerForKey("curLevel", 1), 1);
            StoreError error;
            // A second store opens the path while the first is in use. It has to join the fresh
            // file and not set it aside again, which the count of one copy confirms.
            EXPECT_EQ(ItemBalanceStore(path).getBalance("currency_coin", error), 0);
            EXPECT_FALSE(error.failed()) << error.message;
            store.setIntegerForKey("curLevel", 4);
            EXPECT_TRUE(store.flush());
        }
        const auto copies = corruptCopies(dir.path());
        // Asserted, because the checks below read copies[0].
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(readText(copies[0]) == original) << "the copy holds the bytes that were found";
        EXPECT_TRUE(engine::Log::contains("moved it to " + copies[0])) << "log line names the copy";
        EXPECT_TRUE(engine::Log::contains(broken.reasonInLog));
        // The fresh file is a working save from now on.
        EXPECT_EQ(UserDefault(path).getIntegerForKey("curLevel"), 4);
        EXPECT_EQ(corruptCopies(dir.path()).size(), 1u);
    }
}

TEST(SaveFileRecovery, AnUnreachableFolderKeepsTheSessionInMemory) {
    TempDir dir{"save-store-test"};
    const std::string path = dir.file("missing/folder/save.sqlite");
    engine::Log::clear();
    UserDefault store(path);
    // The warning has to come when the store opens, before anything is written.
    EXPECT_TRUE(engine::Log::contains("will not be kept"));
    store.setIntegerForKey("curLevel", 9);
    store.flush();
    // Still answered after the flush, so pending values must not be lost when there is no file to
    // take them.
    EXPECT_EQ(store.getIntegerForKey("curLevel"), 9);
    StoreError error;
    ItemBalanceStore balances(path);
    balances.give("currency_coin", 5, error);
    EXPECT_EQ(balances.getBalance("currency_coin", error), 5);
    EXPECT_FALSE(SaveDatabase::shared(path)->isPersistent());
    // The store must not create the missing folders by itself.
    EXPECT_FALSE(fs::exists(dir.file("missing")));
}

} // namespace
