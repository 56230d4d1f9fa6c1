#pragma once
// The save file: one SQLite database holding the key-value table and the item
// balance table. Both stores of a process share one connection per file.
//
// Opening never fails. A file that is not a database, fails its integrity
// check or does not have our tables is moved aside as
// "<name>.corrupt-<timestamp>" (with a log line) and a fresh file takes its
// place, so the game starts from defaults instead of refusing to start. If
// even a fresh file cannot be made (no writable folder), the connection lives
// in memory for the session and says so in the log.
//
// The connection runs in WAL mode with synchronous=FULL: every COMMIT has
// reached the disk when it returns, so it survives kill -9 and power loss.
#include <memory>
#include <string>

struct sqlite3;

namespace engine {

class SaveDatabase {
public:
    // The connection already open for `path` in this process, or a new one.
    static std::shared_ptr<SaveDatabase> shared(const std::string& path);

    ~SaveDatabase();
    SaveDatabase(const SaveDatabase&) = delete;
    SaveDatabase& operator=(const SaveDatabase&) = delete;

    const std::string& path() const { return _path; }
    // false when the file could not be used and the data lives in memory only.
    bool isPersistent() const { return _persistent; }
    // Where an unusable file was moved on opening; empty when none was.
    const std::string& movedAsidePath() const { return _movedAside; }

    sqlite3* handle() const { return _db; }
    // Runs SQL without results; on failure logs it and returns false.
    bool exec(const char* sql);
    std::string lastError() const;

    // Write transactions. BEGIN IMMEDIATE takes the write lock up front, so a
    // read-then-write cannot be overtaken by another writer in between.
    bool begin();
    bool commit();
    void rollback();

    // "ok" when PRAGMA integrity_check finds nothing, otherwise its first report.
    std::string integrityCheck() const;

private:
    explicit SaveDatabase(std::string path);
    void open();

    std::string _path;
    std::string _movedAside;
    sqlite3* _db = nullptr;
    bool _persistent = false;
};

} // namespace engine
