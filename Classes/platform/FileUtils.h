#pragma once
// Finding and reading the game's resources, and writing the player's files.
//
// Resources live under one or more roots (the generated resources of the
// build, then the text resources of the repository). A name is looked up in
// each search path (relative ones under every root, absolute ones as they
// are), search path by search path in order, then directly under each root.
// Found paths are cached until the roots or search paths change.
//
// Files the game writes go to the writable directory, always atomically: a
// crash or power loss leaves either the old file or the new one, never a
// half-written one.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    void setResourceRoots(const std::vector<std::string>& roots);
    std::vector<std::string> getResourceRoots() const;
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    std::vector<std::string> getSearchPaths() const;

    // Full path of a resource, "" when it is nowhere. An absolute path is
    // returned as it is when the file exists.
    std::string fullPathForFilename(const std::string& name) const;
    // A regular file: absolute paths are checked directly, names resolved.
    bool isFileExist(const std::string& path) const;
    bool isDirectoryExist(const std::string& path) const;

    // Whole-file reads of a resource name or a path; nullopt when the file is
    // missing or unreadable (with a log line naming it).
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& nameOrPath) const;
    std::optional<std::string> getStringFromFile(const std::string& nameOrPath) const;

    // Atomic replacement of the file at `path` (a relative path is taken
    // under the writable directory). false, with a log line, on any failure;
    // the previous content is then untouched.
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path);
    bool writeStringToFile(const std::string& text, const std::string& path);

    // The player's directory, with a trailing '/'; created when first asked.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    // Relative paths below are taken under the writable directory, like the
    // write targets above.
    // true when the file existed and is gone.
    bool removeFile(const std::string& path);
    // Creates the directory and its missing parents; true when it exists.
    bool createDirectory(const std::string& path);
    // A fresh, empty directory "<prefix>-XXXXXX" under the system's temporary
    // directory; "" (with a log line) when none can be made. The caller removes it.
    static std::string createTemporaryDirectory(const std::string& prefix);

private:
    FileUtils();

    std::string searchLocked(const std::string& name) const;
    std::string writeTarget(const std::string& path) const;
    bool writeBytes(const char* data, std::size_t size, const std::string& path);

    mutable std::mutex _mutex;
    std::vector<std::string> _roots;
    std::vector<std::string> _searchPaths;
    mutable std::unordered_map<std::string, std::string> _cache;
    mutable std::string _writablePath;
};

} // namespace engine
