#pragma once
// The error slot every item balance store call fills in. A value, not an
// exception: callers log it and decide for themselves how to go on.
#include <string>

namespace engine {

struct StoreError {
    // Codes a caller may tell apart; any non-zero code is a failure.
    static constexpr int kNone = 0;
    static constexpr int kInvalidItem = 1;     // empty item id
    static constexpr int kInvalidAmount = 2;   // negative amount
    static constexpr int kInsufficient = 3;    // taking more than the balance
    static constexpr int kOverflow = 4;        // the balance would not fit an int
    static constexpr int kDatabase = 5;        // SQLite refused the read or write
    static constexpr int kInjected = 6;        // failure switched on by a test

    int code = kNone;
    std::string message;

    bool failed() const { return code != kNone; }
    void clear() {
        code = kNone;
        message.clear();
    }
};

} // namespace engine
