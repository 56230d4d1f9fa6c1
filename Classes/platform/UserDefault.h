#pragma once
// The key-value store for saved progress and settings, kept in the save
// database ("save.sqlite" in the writable folder).
//
// Writes are kept in memory until flush(), which commits all of them in one
// transaction; once flush() returns they survive kill -9 and power loss, and
// a crash in the middle of a flush leaves either all or none of them. Reads
// see this process's unflushed writes. Destroying the store flushes what is
// still pending, so an orderly shutdown loses nothing.
//
// Each value keeps the type it was written with. Reading it as another type:
// - numbers (bool, int, float, double) convert into each other: a bool reads
//   as 1 or 0, a number reads as a bool when it is not 0, and a float or
//   double reads as an int by truncation (the default when out of int range
//   or not a number);
// - a string reads as a number only when the whole text is one (as a bool:
//   "true"/"false" or a number), otherwise as the default;
// - any number reads as a string in decimal ("true"/"false" for a bool),
//   with as many digits as it takes to read back the same value.
// A key never written reads as the default.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace engine {

class SaveDatabase;
class SaveStatement;

class UserDefault {
public:
    // The process-wide store on FileUtils::getWritablePath() + "save.sqlite".
    static UserDefault* getInstance();
    static void destroyInstance();

    // A store on a file of one's own (tests, tools); shares the connection
    // with any other store opened on the same file.
    explicit UserDefault(const std::string& databasePath);
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0);
    double getDoubleForKey(const char* key, double defaultValue = 0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);

    bool hasKey(const char* key);

    // Every key, stored or still pending, with its type and its value as
    // getStringForKey reads it; in key order. For saving and comparing whole
    // states (session recordings).
    struct Entry {
        int type = 0;  // a Type
        std::string text;
    };
    std::map<std::string, Entry> entries();

    // Makes every write so far durable. On failure the writes stay pending
    // (and readable) for the next flush, and the failure is logged.
    // Returns whether everything is on disk.
    bool flush();

    // Writes not yet flushed; for tests and diagnostics.
    size_t pendingCount() const { return _pending.size(); }
    const std::string& databasePath() const;

    // The stored types; also the numbers kept in the file's "type" column.
    enum class Type : int { Bool = 1, Integer = 2, Float = 3, Double = 4, String = 5 };

private:
    struct Stored {
        Type type = Type::String;
        std::variant<int64_t, double, std::string> value;
    };

    bool lookup(const char* key, Stored& out);
    bool readFromFile(const char* key, Stored& out);
    static double realOf(const Stored& stored, double defaultValue);
    void put(const char* key, Stored value);

    std::shared_ptr<SaveDatabase> _database;
    std::unique_ptr<SaveStatement> _select;
    std::unique_ptr<SaveStatement> _upsert;
    std::map<std::string, Stored, std::less<>> _pending;
    // What the file holds, as far as this process has read or written it
    // (absent keys as nullopt). This process is the file's only writer, and
    // the game reads its settings on every sound and frame, so a value is
    // read from the file at most once.
    std::map<std::string, std::optional<Stored>, std::less<>> _known;
};

} // namespace engine
