/*
 * Keeps typed values in a SQLite table with two layers of memory in front of it. Setters go
 * through put into _pending; getters go through lookup, which asks _pending, then _known, then the
 * file, and convert whatever type they find to the one requested. flush writes _pending in one
 * transaction and moves it into _known only after the commit, so _known never runs ahead of the
 * file. The two prepared statements are reused for every read and write, which is why they are
 * reset around each use.
 */
#include "platform/UserDefault.h"

#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/SaveDatabase.h"
#include "platform/SaveStatement.h"
#include "platform/Singletons.h"

#include <sqlite3.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <optional>
#include <string_view>

namespace engine {

namespace {

UserDefault* g_instance = nullptr;

// Accepts the text only if the number uses all of it: "12" parses, while "12abc", " 12" and "+12"
// do not. A value beyond 64 bits is rejected too.
std::optional<int64_t> parseInteger(std::string_view text) {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Same whole-text rule as parseInteger, but also takes fractions and exponents such as "1e3".
// from_chars ignores the locale, so the decimal separator is a point everywhere.
std::optional<double> parseReal(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<int> intFromReal(double value) {
    // NaN would slip through the range comparisons below, since both are false for it, and
    // converting it to int is undefined.
    if (!std::isfinite(value)) return std::nullopt;
    // Truncating before the range check lets 2147483647.9 through as 2147483647, and turns -0.5
    // into 0.
    const double truncated = std::trunc(value);
    if (truncated < static_cast<double>(INT_MIN) || truncated > static_cast<double>(INT_MAX)) return std::nullopt;
    return static_cast<int>(truncated);
}

// Out-of-range values are refused rather than wrapped: 3000000000 gives nullopt, so the caller
// falls back to its default.
std::optional<int> intFromInteger(int64_t value) {
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// to_chars without a precision writes the fewest digits that read back as the same value of type
// Number, so calling it with float or double changes the text. It adds no terminator; the length
// comes from result.ptr.
template <typename Number>
std::string shortestText(Number value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

const char* const kSelect = "SELECT type, value FROM kv WHERE key = ?1";
// ON CONFLICT(key) needs a unique constraint on key; it lets one statement serve both new keys and
// overwrites.
const char* const kUpsert =
    "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

} // namespace

UserDefault* UserDefault::getInstance() {
    if (!g_instance) {
        g_instance = new UserDefault(FileUtils::getInstance()->getWritablePath() + "save.sqlite");
        // After a manual destroyInstance() the old registration is still there
        // and will tear down the new instance just as well.
        if (!Singletons::isRegistered("UserDefault")) Singletons::add("UserDefault", [] { destroyInstance(); });
    }
    return g_instance;
}

// Deleting the instance flushes it through the destructor. The next getInstance() call builds a
// new one, and a call without an instance does nothing.
void UserDefault::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

// The statements are built from the database's handle, so _database must stay declared before
// them. That order also destroys them before this store's reference to the database is released.
UserDefault::UserDefault(const std::string& databasePath)
    : _database(SaveDatabase::shared(databasePath)),
      _select(std::make_unique<SaveStatement>(_database->handle(), kSelect)),
      _upsert(std::make_unique<SaveStatement>(_database->handle(), kUpsert)) {
    if (!_select->isValid() || !_upsert->isValid()) {
        log("UserDefault: cannot prepare statements on %s: %s", _database->path().c_str(),
            _database->lastError().c_str());
    }
}

// The body runs before any member is destroyed, so flush still has its statement and database.
UserDefault::~UserDefault() { flush(); }

const std::string& UserDefault::databasePath() const { return _database->path(); }

// Returns false for a null key or one without a value, leaving the getters to use their default.
// _pending has to be asked first, because _known may still hold the value from before an unflushed
// write. The string_view searches use the maps' transparent comparator and build no temporary
// string.
bool UserDefault::lookup(const char* key, Stored& out) {
    if (!key) return false;
    if (auto it = _pending.find(std::string_view(key)); it != _pending.end()) {
        out = it->second;
        return true;
    }
    if (auto it = _known.find(std::string_view(key)); it != _known.end()) {
        // An entry holding nullopt means the key is already known to be absent, so the file is not
        // asked again.
        if (!it->second) return false;
        out = *it->second;
        return true;
    }
    if (!readFromFile(key, out)) {
        _known.emplace(key, std::nullopt);
        return false;
    }
    _known.emplace(key, out);
    return true;
}

// Fetches one row and settles its type. On success out holds int64_t for Bool and Integer, double
// for Float and Double, and a string otherwise; the getters' std::get calls depend on that
// pairing.
bool UserDefault::readFromFile(const char* key, Stored& out) {
    _select->reset();
    _select->bindText(1, key);
    const int rc = _select->step();
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) log("UserDefault: reading \"%s\" failed: %s", key, _database->lastError().c_str());
        _select->reset();
        return false;
    }
    const int typeCode = static_cast<int>(_select->columnInt64(0));
    const int columnType = _select->columnType(1);
    // The declared type says how the value was written; the column type says
    // what SQLite holds. Trust the column when the two disagree (a file
    // edited by hand), so a read never reinterprets bytes.
    switch (columnType) {
    case SQLITE_INTEGER:
        // An integer column marked Float, for example, comes back as Integer; only a Bool mark is
        // kept.
        out.type = (typeCode == static_cast<int>(Type::Bool)) ? Type::Bool : Type::Integer;
        out.value = _select->columnInt64(1);
        break;
    case SQLITE_FLOAT:
        out.type = (typeCode == static_cast<int>(Type::Float)) ? Type::Float : Type::Double;
        out.value = _select->columnDouble(1);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        out.type = Type::String;
        out.value = _select->columnText(1);
        break;
    // A NULL value counts as no value at all.
    default:
        _select->reset();
        return false;
    }
    // Ends the statement's read so it does not hold a snapshot of the file.
    _select->reset();
    return true;
}

// Gathers the keys first and then resolves each through lookup, so pending writes win over stored
// rows. A key both stored and pending is listed twice, but the second pass just assigns the same
// entry again.
std::map<std::string, UserDefault::Entry> UserDefault::entries() {
    // The inner block ends the listing statement before lookup starts running its own.
    std::vector<std::string> keys;
    {
        SaveStatement all(_database->handle(), "SELECT key FROM kv");
        while (all.step() == SQLITE_ROW) keys.push_back(all.columnText(0));
    }
    for (const auto& [key, value] : _pending) keys.push_back(key);
    std::map<std::string, Entry> result;
    for (const std::string& key : keys) {
        Stored stored;
        if (!lookup(key.c_str(), stored)) continue;
        result[key] = Entry{static_cast<int>(stored.type), getStringForKey(key.c_str())};
    }
    return result;
}

// The last write to a key wins. _known is left alone, so it still describes the file if the flush
// fails.
void UserDefault::put(const char* key, Stored value) {
    if (!key) {
        log("UserDefault: ignoring a write without a key");
        return;
    }
    _pending.insert_or_assign(std::string(key), std::move(value));
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    Stored stored;
    if (!lookup(key, stored)) return defaultValue;
    switch (stored.type) {
    case Type::Bool:
    case Type::Integer:
        return std::get<int64_t>(stored.value) != 0;
    case Type::Float:
    case Type::Double:
        return std::get<double>(stored.value) != 0.0;
    case Type::String: {
        const std::string& text = std::get<std::string>(stored.value);
        if (text == "true") return true;
        if (text == "false") return false;
        // "0" and "0.0" read as false and "2" as true, while "yes" or "TRUE" give the default.
        if (auto number = parseReal(text)) return *number != 0.0;
        return defaultValue;
    }
    }
    return defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    Stored stored;
    if (!lookup(key, stored)) return defaultValue;
    std::optional<int> result;
    switch (stored.type) {
    case Type::Bool:
    case Type::Integer:
        result = intFromInteger(std::get<int64_t>(stored.value));
        break;
    case Type::Float:
    case Type::Double:
        result = intFromReal(std::get<double>(stored.value));
        break;
    case Type::String: {
        const std::string& text = std::get<std::string>(stored.value);
        // "3.9" is not a whole integer, so it goes on to parseReal and reads as 3. "3000000000"
        // parses here but does not fit an int, so result stays empty and the default is returned.
        if (auto whole = parseInteger(text)) {
            result = intFromInteger(*whole);
        } else if (auto real = parseReal(text)) {
            result = intFromReal(*real);
        }
        break;
    }
    }
    return result.value_or(defaultValue);
}

// Shared by the double and float getters. Large integers beyond 2^53 may be rounded on the way to
// double.
double UserDefault::realOf(const Stored& stored, double defaultValue) {
    switch (stored.type) {
    case Type::Bool:
    case Type::Integer:
        return static_cast<double>(std::get<int64_t>(stored.value));
    case Type::Float:
    case Type::Double:
        return std::get<double>(stored.value);
    case Type::String:
        return parseReal(std::get<std::string>(stored.value)).value_or(defaultValue);
    }
    return defaultValue;
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    Stored stored;
    return lookup(key, stored) ? realOf(stored, defaultValue) : defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    Stored stored;
    // A stored float was widened to double exactly, so narrowing it here gives back the same
    // float.
    return lookup(key, stored) ? static_cast<float>(realOf(stored, defaultValue)) : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    Stored stored;
    if (!lookup(key, stored)) return defaultValue;
    switch (stored.type) {
    case Type::Bool:
        return std::get<int64_t>(stored.value) != 0 ? "true" : "false";
    case Type::Integer:
        return std::to_string(std::get<int64_t>(stored.value));
    case Type::Float:
        // Shortest text of the float itself, so 0.1f reads "0.1", not the
        // digits of its widened double.
        return shortestText(static_cast<float>(std::get<double>(stored.value)));
    case Type::Double:
        return shortestText(std::get<double>(stored.value));
    case Type::String:
        return std::get<std::string>(stored.value);
    }
    return defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    put(key, {Type::Bool, int64_t{value ? 1 : 0}});
}

void UserDefault::setIntegerForKey(const char* key, int value) { put(key, {Type::Integer, int64_t{value}}); }

void UserDefault::setFloatForKey(const char* key, float value) {
    // Widened because Stored has no float alternative; the Float type remembers to print it as a
    // float later.
    put(key, {Type::Float, static_cast<double>(value)});
}

void UserDefault::setDoubleForKey(const char* key, double value) { put(key, {Type::Double, value}); }

void UserDefault::setStringForKey(const char* key, const std::string& value) { put(key, {Type::String, value}); }

bool UserDefault::hasKey(const char* key) {
    Stored stored;
    return lookup(key, stored);
}

// Nothing leaves _pending until the commit has succeeded, so every early return keeps the writes
// for another attempt. With nothing pending it returns true without opening a transaction.
bool UserDefault::flush() {
    if (_pending.empty()) return true;
    if (!_upsert->isValid() || !_database->begin()) {
        log("UserDefault: flush of %zu values to %s failed: %s", _pending.size(), _database->path().c_str(),
            _database->lastError().c_str());
        return false;
    }
    for (const auto& [key, stored] : _pending) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        _upsert->reset();
        _upsert->bindText(1, key);
        _upsert->bindInt64(2, static_cast<int64_t>(stored.type));
        if (const auto* whole = std::get_if<int64_t>(&stored.value)) {
            _upsert->bindInt64(3, *whole);
        } else if (const auto* real = std::get_if<double>(&stored.value)) {
            _upsert->bindDouble(3, *real);
        } else {
            _upsert->bindText(3, std::get<std::string>(stored.value));
        }
        const int rc = _upsert->step();
        _upsert->reset();
        if (rc != SQLITE_DONE) {
            log("UserDefault: writing \"%s\" to %s failed: %s", key.c_str(), _database->path().c_str(),
                _database->lastError().c_str());
            // One failed row undoes the rows written before it, keeping the flush all or nothing.
            _database->rollback();
            return false;
        }
    }
    if (!_database->commit()) {
        log("UserDefault: commit of %zu values to %s failed", _pending.size(), _database->path().c_str());
        return false;
    }
    // The committed values now match the file, so later reads find them in memory. Moving them out
    // is harmless because _pending is cleared next.
    for (auto& [key, stored] : _pending) _known.insert_or_assign(key, std::move(stored));
    _pending.clear();
    return true;
}

} // namespace engine
