/*
 * Finds and reads resource files, and writes the game's own files. Reading turns a name into a
 * full path by trying the search paths under each resource root, and remembers what it found.
 * Writing takes another route: a relative path goes under the writable directory, and the data
 * passes through a temporary file that replaces the target. One mutex guards the roots, search
 * paths, cache and writable path, and the file reads and writes themselves run outside it.
 */
#include "platform/FileUtils.h"

#include "platform/Log.h"
#include "platform/Singletons.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// A static inside a function is built on first use, so the slot is ready whenever getInstance or
// destroyInstance is called.
std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

// Joins path pieces with exactly one '/' between them; empty pieces vanish,
// so the "" search path means the root itself.
std::string joinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    // Two slashes that meet are merged: "a/" and "/b" give "a/b".
    if (a.back() == '/') return b.front() == '/' ? a + b.substr(1) : a + b;
    return b.front() == '/' ? a + b : a + "/" + b;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Gives the directory to sync after a write: "save.dat" gives ".", "/save.dat" gives "/" and
// "/a/save.dat" gives "/a".
std::string parentDirectory(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    if (isDirectory(path)) return true;
    std::string partial;
    std::size_t pos = 0;
    // Creates one level per pass. For "/a/b" the first piece is empty and skipped, then "/a" and
    // "/a/b" are made in turn.
    while (pos <= path.size()) {
        auto next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        partial = path.substr(0, next);
        if (!partial.empty() && !isDirectory(partial)) {
            // EEXIST is let through because something else may have made the directory since the
            // check. If a plain file has that name, the last isDirectory test reports failure.
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        pos = next + 1;
    }
    return isDirectory(path);
}

// A relative XDG_DATA_HOME is ignored. With HOME set to "/h" the result is
// "/h/.local/share/bakery-match3/"; the closing slash matters because writeTarget simply appends
// the file name.
std::string defaultWritablePath() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && isAbsolute(xdg)) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = joinPath(home, ".local/share");
    } else {
        base = "/tmp";
    }
    return withTrailingSlash(joinPath(base, "bakery-match3"));
}

// Writes everything, retrying on EINTR and short writes.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // A short write moves the pointer on and loops: if 4 of 10 bytes go out, the next call
        // offers the remaining 6.
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

FileUtils::FileUtils()
    : _roots{MATCH3_GENERATED_RESOURCES, MATCH3_SOURCE_RESOURCES},
      _searchPaths{"xhdpi", "fonts", "sound", "level", "effect", ""} {}

FileUtils* FileUtils::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new FileUtils());
        Singletons::add("FileUtils", &FileUtils::destroyInstance);
    }
    return slot.get();
}

void FileUtils::destroyInstance() { instanceSlot().reset(); }

void FileUtils::setResourceRoots(const std::vector<std::string>& roots) {
    std::lock_guard<std::mutex> lock(_mutex);
    _roots = roots;
    // Cached paths were found under the old roots, so they are dropped; a change of search paths
    // does the same.
    _cache.clear();
}

std::vector<std::string> FileUtils::getResourceRoots() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _roots;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(_mutex);
    _searchPaths = paths;
    _cache.clear();
}

void FileUtils::addSearchPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    _searchPaths.push_back(path);
    _cache.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _searchPaths;
}

// The caller must hold _mutex. Search paths are the outer loop, so an earlier search path in the
// second root wins over a later one in the first root. An absolute search path is tried once,
// without the roots.
std::string FileUtils::searchLocked(const std::string& name) const {
    for (const auto& searchPath : _searchPaths) {
        if (isAbsolute(searchPath)) {
            std::string candidate = joinPath(searchPath, name);
            if (isRegularFile(candidate)) return candidate;
            continue;
        }
        for (const auto& root : _roots) {
            std::string candidate = joinPath(joinPath(root, searchPath), name);
            if (isRegularFile(candidate)) return candidate;
        }
    }
    // Last resort: the name directly under each root, whatever search paths have been set.
    for (const auto& root : _roots) {
        std::string candidate = joinPath(root, name);
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    // Absolute names skip the search and the cache, and need no lock.
    if (isAbsolute(name)) return isRegularFile(name) ? name : std::string();

    std::lock_guard<std::mutex> lock(_mutex);
    // A remembered path wins as long as its file exists, even if a file earlier in the search
    // order has appeared since.
    if (auto hit = _cache.find(name); hit != _cache.end()) {
        // A cached file may have been deleted since; then search again.
        if (isRegularFile(hit->second)) return hit->second;
        _cache.erase(hit);
    }
    // Misses are not cached: a file that appears later (a generated
    // resource, a downloaded one) must be found on the next call.
    std::string found = searchLocked(name);
    if (!found.empty()) _cache.emplace(name, found);
    return found;
}

bool FileUtils::isFileExist(const std::string& path) const {
    if (isAbsolute(path)) return isRegularFile(path);
    return !fullPathForFilename(path).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const { return isDirectory(path); }

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& nameOrPath) const {
    std::string path = fullPathForFilename(nameOrPath);
    if (path.empty()) {
        log("FileUtils: file not found: %s", nameOrPath.c_str());
        return std::nullopt;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        log("FileUtils: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    uint8_t buffer[64 * 1024];
    for (;;) {
        std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        data.insert(data.end(), buffer, buffer + got);
        // A short read means the end or an error, and ferror below tells which. A file of exactly
        // 65536 bytes takes a second read that returns 0. An empty file gives an empty vector, not
        // nullopt.
        if (got < sizeof buffer) break;
    }
    if (std::ferror(file.get())) {
        log("FileUtils: cannot read %s", path.c_str());
        return std::nullopt;
    }
    return data;
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& nameOrPath) const {
    auto data = getDataFromFile(nameOrPath);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

// Must not be called with _mutex held, because getWritablePath locks it. Reads do not look in the
// writable directory unless it is among the roots or search paths, so a relative name written here
// may need its full path to be read back.
std::string FileUtils::writeTarget(const std::string& path) const {
    return isAbsolute(path) ? path : getWritablePath() + path;
}

// The target's directory must already exist; it is not created here. On failure the target keeps
// its old content, because only the final rename touches it.
bool FileUtils::writeBytes(const char* data, std::size_t size, const std::string& path) {
    if (path.empty() || path.back() == '/') {
        log("FileUtils: cannot write to '%s': not a file name", path.c_str());
        return false;
    }
    const std::string target = writeTarget(path);
    const std::string directory = parentDirectory(target);
    // The temporary file sits next to the target so that rename() stays
    // within one file system and replaces the target in one step.
    std::string temp = target + ".tmp.XXXXXX";
    // mkstemp fills in the X's in place, so temp then holds the real name used by rename and
    // unlink.
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        log("FileUtils: cannot create a file in %s: %s", directory.c_str(), std::strerror(errno));
        return false;
    }
    // mkstemp makes the file private; the player's files are ordinary ones.
    ::fchmod(fd, 0644);
    // The data is synced before the rename; otherwise a crash could leave the new name pointing at
    // incomplete content.
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    // Saved now because close may overwrite errno.
    int savedErrno = errno;
    // close stands first in the condition so that the descriptor is closed even when writing
    // failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        // With ok still true it was the rename that failed, so its errno is the one to report.
        if (ok) savedErrno = errno;
        ::unlink(temp.c_str());
        log("FileUtils: cannot write %s: %s", target.c_str(), std::strerror(savedErrno));
        return false;
    }
    // The rename is only durable once the directory entry is on disk too.
    int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) {
    return writeBytes(reinterpret_cast<const char*>(data.data()), data.size(), path);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) {
    return writeBytes(text.data(), text.size(), path);
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // The default is worked out on first use. If the directory cannot be made, the path is kept
    // all the same and later writes report their own errors.
    if (_writablePath.empty()) {
        _writablePath = defaultWritablePath();
        if (!makeDirectories(_writablePath.substr(0, _writablePath.size() - 1))) {
            log("FileUtils: cannot create the writable directory %s", _writablePath.c_str());
        }
    }
    return _writablePath;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::string normalized = withTrailingSlash(path);
    // The length check leaves out "/", which would become an empty path without its slash. An
    // empty path is stored as it is and makes the next getWritablePath return to the default.
    if (normalized.size() > 1 && !makeDirectories(normalized.substr(0, normalized.size() - 1))) {
        log("FileUtils: cannot create the writable directory %s", normalized.c_str());
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _writablePath = normalized;
}

bool FileUtils::removeFile(const std::string& path) {
    const std::string target = writeTarget(path);
    if (::unlink(target.c_str()) == 0) return true;
    // A file that was not there returns false without a log line.
    if (errno != ENOENT) log("FileUtils: cannot remove %s: %s", target.c_str(), std::strerror(errno));
    return false;
}

bool FileUtils::createDirectory(const std::string& path) {
    const std::string target = writeTarget(path);
    if (!makeDirectories(target)) {
        log("FileUtils: cannot create directory %s: %s", target.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

std::string FileUtils::createTemporaryDirectory(const std::string& prefix) {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place and creates the directory, so pattern becomes the path
    // returned. It has no closing slash, and removing the directory is left to the caller.
    if (!mkdtemp(pattern.data())) {
        log("FileUtils: cannot create a temporary directory under %s: %s", base.c_str(), std::strerror(errno));
        return {};
    }
    return pattern;
}

} // namespace engine
