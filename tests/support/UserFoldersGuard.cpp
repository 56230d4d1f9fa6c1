// Every test program runs with its own scratch home: HOME and the XDG data,
// cache and config folders point into a fresh temporary folder before any
// test starts, so neither the game's writable folder (its default lives in
// the user's data folder) nor a library's cache (Mesa keeps compiled shaders
// in the cache folder) can reach the user's own folders, whatever a test
// forgets to set. The folder goes away when the program ends.
//
// A test program that starts itself again (the save-crash writer) passes the
// folder on: the child finds MATCH3_TEST_HOME set and uses it, so a child
// killed halfway leaves nothing behind.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

const char* const kScratchVariable = "MATCH3_TEST_HOME";

class UserFoldersGuard {
public:
    UserFoldersGuard() {
        std::string root;
        if (const char* inherited = std::getenv(kScratchVariable); inherited && *inherited) {
            root = inherited;
        } else {
            std::error_code error;
            std::string pattern = (std::filesystem::temp_directory_path(error) / "match3-test-home-XXXXXX").string();
            if (error || !::mkdtemp(pattern.data())) {
                // Better no tests than tests that may write into the user's home.
                std::fprintf(stderr, "cannot make a scratch home folder %s\n", pattern.c_str());
                std::exit(1);
            }
            root = pattern;
            _owned = root;
            ::setenv(kScratchVariable, root.c_str(), 1);
        }
        point("HOME", root + "/home");
        point("XDG_DATA_HOME", root + "/data");
        point("XDG_CACHE_HOME", root + "/cache");
        point("XDG_CONFIG_HOME", root + "/config");
    }
    ~UserFoldersGuard() {
        if (_owned.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(_owned, ignored);
    }
    UserFoldersGuard(const UserFoldersGuard&) = delete;
    UserFoldersGuard& operator=(const UserFoldersGuard&) = delete;

private:
    static void point(const char* variable, const std::string& folder) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        ::setenv(variable, folder.c_str(), 1);
    }

    std::string _owned;
};

const UserFoldersGuard g_guard;

} // namespace
