/*
 * Exercises file lookup, reading, writing and directory creation against a temporary tree on the
 * real file system. The fixture rebuilds the FileUtils singleton for each of its tests and gives
 * it two resource roots and a writable folder inside that tree, so a result depends on what the
 * test placed there. Input files are created by a helper that bypasses FileUtils, and results are
 * compared with paths, bytes and directory listings on disk. Failure tests also read the engine
 * log, which the fixture empties after configuring the singleton. The tests of default paths
 * discard the configured instance and look at a newly built one.
 */
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/Singletons.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>
#include "support/TempDir.h"

using engine::FileUtils;

namespace {

// The path must contain a slash: the text before the last one becomes the folder to create, so
// ".../xhdpi/a.png" makes ".../xhdpi". Binary mode keeps bytes such as \r\n and NUL unchanged, and
// the temporary stream closes at the end of its statement, so the file is complete when put
// returns.
void put(const std::string& path, const std::string& content) {
    auto slash = path.find_last_of('/');
    std::system(("mkdir -p '" + path.substr(0, slash) + "'").c_str());
    std::ofstream(path, std::ios::binary) << content;
}

// Names come back in readdir order, unsorted, so comparing with an exact list works for folders
// expected to hold a single entry. Hidden names are kept, which lets a leftover dot file show up.
// A folder that cannot be opened gives an empty list.
std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(d);
    }
    return names;
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Destroying first makes getInstance build a new object, so paths and cached lookups from
        // an earlier test cannot answer this one.
        FileUtils::destroyInstance();
        files = FileUtils::getInstance();
        rootA = tmp.path() + "/generated";
        rootB = tmp.path() + "/source";
        writable = tmp.path() + "/writable";
        // Order is priority: within one search path rootA is tried before rootB.
        files->setResourceRoots({rootA, rootB});
        files->setWritablePath(writable);
        // Cleared last, so log expectations cannot be met by messages from the setup above.
        engine::Log::clear();
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    // Members are destroyed after TearDown has run, so the singleton is gone before the object
    // behind its folders is.
    TempDir tmp{"fileutils-test"};
    FileUtils* files = nullptr;
    std::string rootA, rootB, writable;
};

TEST_F(FileUtilsTest, DefaultsPointAtTheBuildResources) {
    // From here on `files` holds the address of a destroyed object, so this test works through
    // `fresh` alone.
    FileUtils::destroyInstance();
    auto* fresh = FileUtils::getInstance();
    EXPECT_EQ(fresh->getResourceRoots(),
              (std::vector<std::string>{MATCH3_GENERATED_RESOURCES, MATCH3_SOURCE_RESOURCES}));
    EXPECT_EQ(fresh->getSearchPaths(),
              (std::vector<std::string>{"xhdpi", "fonts", "sound", "level", "effect", ""}));
    EXPECT_TRUE(engine::Singletons::isRegistered("FileUtils"));
}

// The search path is the outer loop and the root the inner one. For prio.ttf the order is
// rootA/xhdpi, then rootB/xhdpi, which hits before rootA/fonts is reached. The fixture sets no
// search paths, so the default list ending in "" applies.
TEST_F(FileUtilsTest, ResolvesBySearchPathThenRoot) {
    put(rootA + "/xhdpi/both.png", "A");
    put(rootB + "/xhdpi/both.png", "B");
    put(rootB + "/level/level001.txt", "L");
    put(rootA + "/fonts/prio.ttf", "fontsA");
    put(rootB + "/xhdpi/prio.ttf", "xhdpiB");
    put(rootB + "/config.json", "{}");
    put(rootA + "/sub/inner.plist", "p");
    put(tmp.path() + "/elsewhere/abs.txt", "abs");

    struct Case {
        std::string name;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"both.png", rootA + "/xhdpi/both.png"},           // earlier root wins within a search path
        {"level001.txt", rootB + "/level/level001.txt"},   // found under the later root
        {"prio.ttf", rootB + "/xhdpi/prio.ttf"},           // earlier search path beats earlier root
        {"config.json", rootB + "/config.json"},           // the "" search path is the root itself
        {"sub/inner.plist", rootA + "/sub/inner.plist"},   // names may carry folders
        {"missing.png", ""},
        {"", ""},
        {tmp.path() + "/elsewhere/abs.txt", tmp.path() + "/elsewhere/abs.txt"},
        {tmp.path() + "/elsewhere/none.txt", ""},
        {"xhdpi", ""},                                      // directories are not files
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expected) << c.name;
        // Both calls must agree: an empty path from the lookup is its way of saying not found.
        EXPECT_EQ(files->isFileExist(c.name), !c.expected.empty()) << c.name;
    }
}

TEST_F(FileUtilsTest, NamesUnderRootsAreFoundWithoutTheEmptySearchPath) {
    put(rootB + "/plain.txt", "x");
    // With "xhdpi" as the sole search path, no listed folder leads to plain.txt, so a hit shows
    // that the bare roots are tried as well.
    files->setSearchPaths({"xhdpi"});
    EXPECT_EQ(files->fullPathForFilename("plain.txt"), rootB + "/plain.txt");
}

TEST_F(FileUtilsTest, AbsoluteSearchPathsAreUsedAsTheyAre) {
    const std::string extra = tmp.path() + "/photos";
    put(extra + "/head.png", "h");
    put(rootA + "/head.png", "root");
    // The absolute entry is not joined to a root. It stands before "", so its head.png wins over
    // the one directly in rootA.
    files->setSearchPaths({extra, ""});
    EXPECT_EQ(files->fullPathForFilename("head.png"), extra + "/head.png");
}

TEST_F(FileUtilsTest, CacheFollowsPathChangesAndFileChanges) {
    put(rootA + "/xhdpi/a.png", "xhdpi");
    put(rootA + "/effect/a.png", "effect");
    EXPECT_EQ(files->fullPathForFilename("a.png"), rootA + "/xhdpi/a.png");

    // Both copies still exist, so the answer can change only if the cached path for a.png is
    // dropped along with the old search order.
    files->setSearchPaths({"effect", "xhdpi"});
    EXPECT_EQ(files->fullPathForFilename("a.png"), rootA + "/effect/a.png");

    // A cached file that disappears is searched for again.
    ::unlink((rootA + "/effect/a.png").c_str());
    EXPECT_EQ(files->fullPathForFilename("a.png"), rootA + "/xhdpi/a.png");

    // A miss is not remembered.
    EXPECT_EQ(files->fullPathForFilename("late.png"), "");
    put(rootB + "/xhdpi/late.png", "late");
    EXPECT_EQ(files->fullPathForFilename("late.png"), rootB + "/xhdpi/late.png");

    // rootA/xhdpi/a.png is still on disk, so checking that a cached file exists would not be
    // enough here: changing the roots has to invalidate the cache itself.
    files->setResourceRoots({rootB});
    put(rootB + "/xhdpi/a.png", "B");
    EXPECT_EQ(files->fullPathForFilename("a.png"), rootB + "/xhdpi/a.png");
    files->addSearchPath(tmp.path());
    EXPECT_EQ(files->getSearchPaths().back(), tmp.path());
}

TEST_F(FileUtilsTest, ReadsWholeFilesByteForByte) {
    // The explicit length of 9 is needed because the literal has a NUL as its fifth byte, where a
    // plain C string conversion would stop.
    const std::string binary("\x89PNG\0\r\n\x1a\xff", 9);
    put(rootA + "/xhdpi/pic.png", binary);
    put(rootA + "/empty.txt", "");
    std::string big(200000, 'z');
    // A distinct last byte makes a short read visible in the content and not just in the size.
    big[199999] = '!';
    put(rootB + "/sound/big.mp3", big);

    auto data = files->getDataFromFile("pic.png");
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data->begin(), data->end()), binary);

    // An empty file is a successful read: the optional holds an empty string, whereas a missing
    // file leaves the optional itself empty.
    auto empty = files->getStringFromFile("empty.txt");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    EXPECT_EQ(files->getStringFromFile(rootB + "/sound/big.mp3"), big);
}

TEST_F(FileUtilsTest, MissingFileReadsAsNothingWithALogLine) {
    EXPECT_FALSE(files->getDataFromFile("nowhere.plist"));
    EXPECT_FALSE(files->getStringFromFile("nowhere.plist"));
    EXPECT_TRUE(engine::Log::contains("nowhere.plist"));
}

TEST_F(FileUtilsTest, WritesReplaceFilesAndLeaveNoTemporaries) {
    const std::string target = writable + "/config.json";
    ASSERT_TRUE(files->writeStringToFile("first version, rather long", target));
    // The second write has 3 bytes against 26 before, so any tail of the old content would show.
    // The zero in the middle proves that the length comes from the vector and not from a
    // terminator.
    ASSERT_TRUE(files->writeDataToFile({'n', 0, 'w'}, target));
    auto back = files->getDataFromFile(target);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (std::vector<uint8_t>{'n', 0, 'w'}));
    // An exact listing also catches a temporary file left beside the target.
    EXPECT_EQ(listDir(writable), std::vector<std::string>{"config.json"});

    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask removes the file type bits; 0644 lets the owner read and write and everyone else
    // read.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(FileUtilsTest, RelativeWriteTargetsLandInTheWritableDirectory) {
    ASSERT_TRUE(files->writeStringToFile("{}", "config.json"));
    EXPECT_EQ(files->getStringFromFile(writable + "/config.json"), "{}");
    EXPECT_TRUE(files->removeFile("config.json"));
    // The first call already removed the file, so the same call now has nothing to remove and
    // reports false.
    EXPECT_FALSE(files->removeFile("config.json"));
    EXPECT_FALSE(files->isFileExist(writable + "/config.json"));
}

TEST_F(FileUtilsTest, FailedWritesKeepTheOldStateAndSaySo) {
    // Missing folder: nothing is created.
    EXPECT_FALSE(files->writeStringToFile("x", tmp.path() + "/no/such/dir/file.txt"));
    EXPECT_TRUE(engine::Log::contains("no/such/dir"));

    // The target is a non-empty directory: the rename fails, the directory
    // stays, and the temporary file is cleaned away.
    const std::string blocked = writable + "/blocked";
    put(blocked + "/keep.txt", "kept");
    EXPECT_FALSE(files->writeStringToFile("x", blocked));
    EXPECT_EQ(files->getStringFromFile(blocked + "/keep.txt"), "kept");
    EXPECT_EQ(listDir(writable), std::vector<std::string>{"blocked"});

    // A target that ends in a slash names no file, so it is refused.
    EXPECT_FALSE(files->writeStringToFile("x", writable + "/"));
}

TEST_F(FileUtilsTest, WritablePathHasATrailingSlashAndExists) {
    const std::string nested = tmp.path() + "/deep/er/save";
    // None of the three folder levels exists yet, and the path is given without its slash: the
    // setter has to create the levels and the getter has to return the slash.
    files->setWritablePath(nested);
    EXPECT_EQ(files->getWritablePath(), nested + "/");
    EXPECT_TRUE(files->isDirectoryExist(nested));

    EXPECT_TRUE(files->createDirectory(tmp.path() + "/made/two"));
    EXPECT_TRUE(files->isDirectoryExist(tmp.path() + "/made/two"));
    // A relative folder is resolved against the current writable path, which is now `nested`.
    EXPECT_TRUE(files->createDirectory("photos"));
    EXPECT_TRUE(files->isDirectoryExist(nested + "/photos"));
}

TEST_F(FileUtilsTest, DefaultWritablePathFollowsXdgThenHome) {
    // The values are copied into strings because later setenv calls may invalidate the pointers
    // from getenv. hadXdg separates unset from empty, so a variable that was never set stays unset
    // at the end.
    std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    bool hadXdg = std::getenv("XDG_DATA_HOME") != nullptr;

    ::setenv("XDG_DATA_HOME", (tmp.path() + "/xdg").c_str(), 1);
    FileUtils::destroyInstance();
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), tmp.path() + "/xdg/bakery-match3/");
    EXPECT_TRUE(FileUtils::getInstance()->isDirectoryExist(tmp.path() + "/xdg/bakery-match3"));

    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", (tmp.path() + "/home").c_str(), 1);
    // The default is worked out for a new instance, so each change of the environment needs a
    // rebuild before it can be seen.
    FileUtils::destroyInstance();
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(),
              tmp.path() + "/home/.local/share/bakery-match3/");

    if (hadXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    ::setenv("HOME", savedHome.c_str(), 1);
}

// Whatever a test forgets to set, the writable folder it falls back on is a
// scratch one and never the user's own.
TEST(TestProgramFolders, DefaultWritableFolderIsAScratchFolderOutsideTheUsersHome) {
    // The account database gives the real home folder even when HOME points somewhere else.
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    const std::string home = user->pw_dir;
    // With a home of "/" the prefix test below would say nothing useful, so the test is skipped.
    if (home.size() <= 1) GTEST_SKIP() << "this user has no home folder of its own";
    FileUtils::destroyInstance();
    const std::string path = FileUtils::getInstance()->getWritablePath();
    FileUtils::destroyInstance();
    // rfind with position 0 can match only at the start, so 0 means that path begins with the
    // prefix. The added slash keeps /home/ab from counting as inside /home/a.
    EXPECT_NE(path.rfind(home + "/", 0), 0u) << path;
    EXPECT_EQ(path.rfind(std::filesystem::temp_directory_path().string(), 0), 0u) << path;
}

} // namespace
