/*
 * Wraps one sqlite3_stmt: the constructor compiles the SQL, the bind calls fill its parameters,
 * step() runs it and the column readers take values from the current row. A failed prepare leaves
 * the handle null, which step() answers with SQLITE_MISUSE. Moving empties the source, so each
 * handle is finalized once.
 */
#include "platform/SaveStatement.h"

#include <sqlite3.h>

#include <utility>

namespace engine {

SaveStatement::SaveStatement(sqlite3* db, const char* sql) {
    // PERSISTENT tells SQLite that the statement will be kept and reused; -1 reads the SQL up to
    // its terminator.
    _prepareResult = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &_stmt, nullptr);
    if (_prepareResult != SQLITE_OK) {
        sqlite3_finalize(_stmt);
        _stmt = nullptr;
    }
}

SaveStatement::~SaveStatement() { sqlite3_finalize(_stmt); }

SaveStatement::SaveStatement(SaveStatement&& other) noexcept
    : _stmt(std::exchange(other._stmt, nullptr)), _prepareResult(other._prepareResult) {}

SaveStatement& SaveStatement::operator=(SaveStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(_stmt);
        _stmt = std::exchange(other._stmt, nullptr);
        _prepareResult = other._prepareResult;
    }
    return *this;
}

void SaveStatement::reset() {
    sqlite3_reset(_stmt);
    // sqlite3_reset keeps the old bindings; without this a parameter left unbound would reuse its
    // last value instead of NULL.
    sqlite3_clear_bindings(_stmt);
}

void SaveStatement::bindText(int index, std::string_view text) {
    // A default-constructed view has no data pointer, which SQLite would store
    // as NULL; an empty text must stay an empty text.
    const char* data = text.data() ? text.data() : "";
    // TRANSIENT makes SQLite copy the text, so the caller's buffer may go before step().
    sqlite3_bind_text(_stmt, index, data, static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SaveStatement::bindInt64(int index, int64_t value) { sqlite3_bind_int64(_stmt, index, value); }

void SaveStatement::bindDouble(int index, double value) { sqlite3_bind_double(_stmt, index, value); }

int SaveStatement::step() {
    if (!_stmt) return SQLITE_MISUSE;
    return sqlite3_step(_stmt);
}

int SaveStatement::columnType(int index) const { return sqlite3_column_type(_stmt, index); }

int64_t SaveStatement::columnInt64(int index) const { return sqlite3_column_int64(_stmt, index); }

double SaveStatement::columnDouble(int index) const { return sqlite3_column_double(_stmt, index); }

std::string SaveStatement::columnText(int index) const {
    const auto* text = sqlite3_column_text(_stmt, index);
    // Asked after the text, because fetching the text may convert the value and change its byte
    // count.
    const int size = sqlite3_column_bytes(_stmt, index);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : std::string();
}

} // namespace engine
