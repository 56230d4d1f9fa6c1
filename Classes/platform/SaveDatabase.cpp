#include "platform/SaveDatabase.h"

#include "platform/Log.h"
#include "platform/SaveStatement.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <system_error>

namespace engine {

namespace {

namespace fs = std::filesystem;

// Two stores may wait briefly for each other's (or a tool's) write lock; a
// save that stays locked longer than this is reported, not waited on forever.
constexpr int kBusyTimeoutMs = 2000;

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS kv ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  value)"
    ";"
    "CREATE TABLE IF NOT EXISTS balances ("
    "  item TEXT PRIMARY KEY NOT NULL,"
    "  amount INTEGER NOT NULL)";

// How a failed open is treated: a damaged file is moved aside and replaced;
// a file we merely cannot reach right now (locked, no permission, full disk)
// is left alone so the player's progress is not thrown away by a hiccup.
enum class Outcome { Ok, Damaged, Unreachable };

struct Attempt {
    sqlite3* db = nullptr;
    Outcome outcome = Outcome::Ok;
    std::string reason;
};

Outcome classify(int rc) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return Outcome::Damaged;
    default:
        return Outcome::Unreachable;
    }
}

Attempt fail(sqlite3* db, Outcome outcome, std::string reason) {
    sqlite3_close_v2(db);
    return {nullptr, outcome, std::move(reason)};
}

Attempt failWithCode(sqlite3* db, int rc, const char* stage) {
    std::string reason = std::string(stage) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return fail(db, classify(rc), std::move(reason));
}

// Runs a one-row pragma and hands back its first column as text.
int pragmaText(sqlite3* db, const char* sql, std::string& out) {
    SaveStatement statement(db, sql);
    if (!statement.isValid()) return statement.prepareResult();
    const int rc = statement.step();
    if (rc == SQLITE_ROW) {
        out = statement.columnText(0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Empty when every table of ours that exists has the columns we use.
std::string foreignTables(sqlite3* db) {
    const struct {
        const char* table;
        const char* probe;
    } tables[] = {
        {"kv", "SELECT key, type, value FROM kv LIMIT 0"},
        {"balances", "SELECT item, amount FROM balances LIMIT 0"},
    };
    for (const auto& t : tables) {
        SaveStatement exists(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
        exists.bindText(1, t.table);
        if (exists.step() != SQLITE_ROW) continue;
        SaveStatement probe(db, t.probe);
        if (!probe.isValid()) return sqlite3_errmsg(db);
    }
    return {};
}

Attempt attemptOpen(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return failWithCode(db, rc, "open");
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // The integrity check reads every page, so garbage bytes, a truncated
    // file and broken b-trees all show up here before anything is written.
    std::string verdict;
    rc = pragmaText(db, "PRAGMA integrity_check", verdict);
    if (rc != SQLITE_OK) return failWithCode(db, rc, "integrity check");
    if (verdict != "ok") return fail(db, Outcome::Damaged, "integrity check: " + verdict);

    if (sqlite3_db_readonly(db, "main") == 1) return fail(db, Outcome::Unreachable, "the file is read-only");

    // A database with tables of our names but other columns belongs to
    // somebody else (or an old layout); it cannot hold our progress. This is
    // checked before anything is written, so the copy moved aside is exactly
    // the file that was found.
    if (std::string problem = foreignTables(db); !problem.empty()) {
        return fail(db, Outcome::Damaged, "unexpected tables: " + problem);
    }

    std::string mode;
    rc = pragmaText(db, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return failWithCode(db, rc, "journal mode");
    if (mode != "wal") {
        // Still durable with a rollback journal and FULL sync, only slower.
        log("save database %s: WAL not available (journal mode %s)", path.c_str(), mode.c_str());
    }
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failWithCode(db, rc, "synchronous");

    rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failWithCode(db, rc, "schema");
    return {db, Outcome::Ok, {}};
}

std::string timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Renames the damaged file (and the WAL that belongs to it) out of the way.
// A stale WAL must never be replayed onto the fresh file that replaces it.
std::string moveAside(const std::string& path) {
    std::string target = path + ".corrupt-" + timestamp();
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec); ++n) {
        target = path + ".corrupt-" + timestamp() + "-" + std::to_string(n);
    }
    fs::rename(path, target, ec);
    if (ec) {
        log("save database %s could not be moved aside: %s", path.c_str(), ec.message().c_str());
        fs::remove(path, ec);
        if (ec) return {};
        return "(deleted)";
    }
    if (fs::exists(path + "-wal", ec)) fs::rename(path + "-wal", target + "-wal", ec);
    fs::remove(path + "-shm", ec);
    return target;
}

std::map<std::string, std::weak_ptr<SaveDatabase>>& openDatabases() {
    static std::map<std::string, std::weak_ptr<SaveDatabase>> databases;
    return databases;
}

std::string normalise(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

} // namespace

std::shared_ptr<SaveDatabase> SaveDatabase::shared(const std::string& path) {
    auto& databases = openDatabases();
    const std::string key = normalise(path);
    if (auto existing = databases[key].lock()) return existing;
    std::shared_ptr<SaveDatabase> database(new SaveDatabase(key));
    databases[key] = database;
    return database;
}

SaveDatabase::SaveDatabase(std::string path) : _path(std::move(path)) { open(); }

SaveDatabase::~SaveDatabase() {
    // close_v2 waits for statements still alive elsewhere instead of failing.
    sqlite3_close_v2(_db);
    auto& databases = openDatabases();
    auto it = databases.find(_path);
    if (it != databases.end() && it->second.expired()) databases.erase(it);
}

void SaveDatabase::open() {
    Attempt attempt = attemptOpen(_path);
    if (attempt.outcome == Outcome::Damaged) {
        _movedAside = moveAside(_path);
        log("save database %s could not be used (%s); moved it to %s and started from defaults", _path.c_str(),
            attempt.reason.c_str(), _movedAside.empty() ? "nowhere" : _movedAside.c_str());
        if (!_movedAside.empty()) attempt = attemptOpen(_path);
    }
    if (attempt.outcome == Outcome::Ok) {
        _db = attempt.db;
        _persistent = true;
        return;
    }
    log("save database %s is unavailable (%s); progress of this session will not be kept", _path.c_str(),
        attempt.reason.c_str());
    sqlite3_open_v2(":memory:", &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (sqlite3_exec(_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        log("save database in memory: %s", sqlite3_errmsg(_db));
    }
}

bool SaveDatabase::exec(const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        log("save database %s: \"%s\" failed: %s", _path.c_str(), sql, message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        return false;
    }
    return true;
}

std::string SaveDatabase::lastError() const { return _db ? sqlite3_errmsg(_db) : "no database"; }

bool SaveDatabase::begin() { return exec("BEGIN IMMEDIATE"); }

bool SaveDatabase::commit() {
    if (exec("COMMIT")) return true;
    rollback();
    return false;
}

void SaveDatabase::rollback() {
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::string SaveDatabase::integrityCheck() const {
    std::string verdict;
    const int rc = pragmaText(_db, "PRAGMA integrity_check", verdict);
    return rc == SQLITE_OK ? verdict : std::string(sqlite3_errstr(rc));
}

} // namespace engine
