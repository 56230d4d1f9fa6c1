#pragma once
// One prepared SQLite statement, finalized with its owner. The stores prepare
// their statements once and reuse them, so a read costs a bind and a step.
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SaveStatement {
public:
    SaveStatement() = default;
    SaveStatement(sqlite3* db, const char* sql);
    ~SaveStatement();
    SaveStatement(const SaveStatement&) = delete;
    SaveStatement& operator=(const SaveStatement&) = delete;
    SaveStatement(SaveStatement&& other) noexcept;
    SaveStatement& operator=(SaveStatement&& other) noexcept;

    bool isValid() const { return _stmt != nullptr; }
    // The SQLite result code of preparing the statement.
    int prepareResult() const { return _prepareResult; }

    // Clears bindings and the previous run; call before binding anew.
    void reset();
    void bindText(int index, std::string_view text);
    void bindInt64(int index, int64_t value);
    void bindDouble(int index, double value);

    // Returns the SQLite code: SQLITE_ROW, SQLITE_DONE or an error.
    int step();

    // Column accessors for the current row; `index` counts from 0.
    int columnType(int index) const;
    int64_t columnInt64(int index) const;
    double columnDouble(int index) const;
    std::string columnText(int index) const;

private:
    sqlite3_stmt* _stmt = nullptr;
    int _prepareResult = 0;
};

} // namespace engine
