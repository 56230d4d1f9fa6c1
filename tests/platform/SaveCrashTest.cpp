// Saved progress has to survive the process being killed at any moment: a
// writer process keeps saving and reports each round it has flushed, and we
// kill it with SIGKILL at random times and check what is on disk.
#include "platform/ItemBalanceStore.h"
#include "platform/UserDefault.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include "support/FileContents.h"
#include "support/TempDir.h"

extern char** environ;

using engine::ItemBalanceStore;
using engine::StoreError;
using engine::UserDefault;
namespace fs = std::filesystem;

namespace {

const char* const kDatabaseVariable = "MATCH3_SAVE_WRITER_DB";
const char* const kPipeVariable = "MATCH3_SAVE_WRITER_FD";
const char* const kWriterTest = "SaveCrashTest.DISABLED_WriterProcess";

constexpr int kKills = 60;
constexpr int64_t kStartingGems = 1'000'000'000;

int64_t triangle(int64_t n) { return n * (n + 1) / 2; }

// Everything a round writes is a function of the round number, so the parent
// can tell which round the file holds and whether it holds all of it.
std::string padding(int round) { return std::string(500 + round % 1500, static_cast<char>('a' + round % 26)); }
std::string lastTime(int round) { return std::to_string(static_cast<uint32_t>(round) * 7919u); }

[[noreturn]] void runWriter(const std::string& path, int reportFd) {
    UserDefault store(path);
    ItemBalanceStore balances(path);
    StoreError error;
    int round = store.getIntegerForKey("round", 0);
    // A kill between the flush and the balance calls leaves the last round
    // unpaid; finish it so the balances again follow the round number.
    const int64_t coins = balances.getBalance("currency_coin", error);
    if (coins == triangle(round - 1) && coins != triangle(round)) balances.give("currency_coin", round, error);
    else if (coins != triangle(round)) _exit(7);
    const int64_t gems = balances.getBalance("gems", error);
    const int64_t taken = kStartingGems - gems;
    if (taken == triangle(round - 1) && taken != triangle(round)) balances.take("gems", round, error);
    else if (taken != triangle(round)) _exit(8);
    if (error.failed()) _exit(9);
    for (;;) {
        ++round;
        store.setIntegerForKey("round", round);
        store.setIntegerForKey("triple", round * 3);
        store.setIntegerForKey("curLevel", round % 150 + 1);
        store.setStringForKey("lastTime", lastTime(round));
        store.setStringForKey("padding", padding(round));
        if (!store.flush()) _exit(3);
        balances.give("currency_coin", round, error);
        if (error.failed()) _exit(4);
        balances.take("gems", round, error);
        if (error.failed()) _exit(5);
        // One short write to a pipe is atomic, so the parent never sees half
        // a number.
        const std::string line = std::to_string(round) + "\n";
        if (write(reportFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(6);
    }
}

// Runs only inside the writer process started by the test below.
TEST(SaveCrashTest, DISABLED_WriterProcess) {
    const char* path = std::getenv(kDatabaseVariable);
    const char* fd = std::getenv(kPipeVariable);
    if (!path || !fd) GTEST_SKIP() << "only runs as the writer of KilledWriterNeverLosesAFlushedRound";
    runWriter(path, std::atoi(fd));
}

std::string integrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
            const int rc = sqlite3_step(stmt);
            verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                                       : sqlite3_errmsg(db);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return verdict;
}

class WriterProcess {
public:
    WriterProcess(const std::string& databasePath, const std::string& logPath) {
        int fds[2];
        if (pipe(fds) != 0) return;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        _readFd = fds[0];

        // Everything the child needs is prepared here: between fork and exec
        // only async-signal-safe calls are allowed.
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) environment.emplace_back(*e);
        environment.push_back(std::string(kDatabaseVariable) + "=" + databasePath);
        environment.push_back(std::string(kPipeVariable) + "=" + std::to_string(fds[1]));
        std::vector<char*> envp;
        for (auto& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string filter = std::string("--gtest_filter=") + kWriterTest;
        std::string alsoDisabled = "--gtest_also_run_disabled_tests";
        std::string self = "/proc/self/exe";
        char* argv[] = {self.data(), filter.data(), alsoDisabled.data(), nullptr};

        _pid = fork();
        if (_pid == 0) {
            const int devNull = open("/dev/null", O_WRONLY);
            const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(devNull, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
            execve(self.c_str(), argv, envp.data());
            _exit(127);
        }
        close(fds[1]);
    }
    ~WriterProcess() {
        kill();
        if (_readFd >= 0) close(_readFd);
    }

    bool started() const { return _pid > 0; }

    // Waits up to `timeout` for at least one more report; false if none came.
    bool awaitReport(std::chrono::milliseconds timeout) {
        const size_t before = _reports;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (_reports == before && std::chrono::steady_clock::now() < deadline) {
            pollfd p{_readFd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) <= 0) continue;
            if (!readAvailable()) break;
        }
        return _reports > before;
    }

    // SIGKILL, then collects every report the writer made before it died.
    // Returns the exit status as waitpid gives it.
    int kill() {
        if (_pid <= 0) return _status;
        ::kill(_pid, SIGKILL);
        waitpid(_pid, &_status, 0);
        _pid = -1;
        while (readAvailable()) {
        }
        return _status;
    }

    int lastReported() const { return _last; }

private:
    // Reads what is in the pipe; false at end of file.
    bool readAvailable() {
        char buffer[4096];
        const ssize_t n = read(_readFd, buffer, sizeof buffer);
        if (n <= 0) return false;
        _pendingText.append(buffer, static_cast<size_t>(n));
        size_t newline;
        while ((newline = _pendingText.find('\n')) != std::string::npos) {
            _last = std::stoi(_pendingText.substr(0, newline));
            _pendingText.erase(0, newline + 1);
            ++_reports;
        }
        return true;
    }

    pid_t _pid = -1;
    int _readFd = -1;
    int _status = 0;
    int _last = -1;
    size_t _reports = 0;
    std::string _pendingText;
};

// Checks the file against the last round a writer reported as flushed and
// the round the file held at the previous check. Returns the round it holds.
int expectConsistentSave(const std::string& path, int reported, int held) {
    UserDefault store(path);
    ItemBalanceStore balances(path);
    const int round = store.getIntegerForKey("round", 0);
    // The report comes after the round's last write, so the file holds that
    // round, or the next one if the kill came after its flush. A writer
    // killed before reporting may still have left a round on disk; the next
    // one goes on from there, so that round counts as written too.
    const int written = std::max(reported, held);
    EXPECT_GE(round, written);
    EXPECT_LE(round, written + 1);
    if (round == 0) {
        // Killed before its first flush: nothing of the round may be there.
        for (const char* key : {"round", "triple", "curLevel", "lastTime", "padding"}) EXPECT_FALSE(store.hasKey(key));
    } else {
        EXPECT_EQ(store.getIntegerForKey("triple"), round * 3);
        EXPECT_EQ(store.getIntegerForKey("curLevel"), round % 150 + 1);
        EXPECT_EQ(store.getStringForKey("lastTime"), lastTime(round));
        EXPECT_TRUE(store.getStringForKey("padding") == padding(round)) << "padding of round " << round;
    }

    StoreError error;
    const int64_t coins = balances.getBalance("currency_coin", error);
    EXPECT_FALSE(error.failed()) << error.message;
    const int64_t gems = balances.getBalance("gems", error);
    EXPECT_FALSE(error.failed()) << error.message;
    // Coins are given after the flush and gems taken after the coins, each in
    // its own transaction, so each may lag the keys by at most that round.
    const int64_t roundsPaid = coins == triangle(round) ? round : round - 1;
    EXPECT_EQ(coins, triangle(roundsPaid)) << "round " << round;
    const int64_t gemsTaken = kStartingGems - gems == triangle(roundsPaid) ? roundsPaid : roundsPaid - 1;
    EXPECT_EQ(kStartingGems - gems, triangle(gemsTaken)) << "round " << round;
    if (round == reported) {
        EXPECT_EQ(roundsPaid, round) << "the reported round was fully paid";
        EXPECT_EQ(gemsTaken, round) << "the reported round was fully taken";
    }
    return round;
}

TEST(SaveCrashTest, KilledWriterNeverLosesAFlushedRound) {
    TempDir dir{"save-crash-test"};
    const std::string path = dir.file("save.sqlite");
    const std::string childLog = dir.file("writer.log");
    {
        ItemBalanceStore balances(path);
        StoreError error;
        balances.give("gems", static_cast<int>(kStartingGems), error);
        ASSERT_FALSE(error.failed()) << error.message;
    }

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    int reported = 0;
    int held = 0;
    int killedMidStartup = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        WriterProcess writer(path, childLog);
        ASSERT_TRUE(writer.started());
        // Most kills land while rounds are being written; some land while
        // the writer is still opening (and recovering) the file.
        if (random() % 5 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
            ++killedMidStartup;
        } else {
            ASSERT_TRUE(writer.awaitReport(std::chrono::seconds(10)))
                << "the writer made no progress; its log:\n" << readText(childLog);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
        }
        const int status = writer.kill();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself (status " << status << "); its log:\n" << readText(childLog);
        if (writer.lastReported() >= 0) reported = writer.lastReported();

        ASSERT_EQ(integrityOf(path), "ok") << "after kill " << kill;
        const int round = expectConsistentSave(path, reported, held);
        if (::testing::Test::HasFailure()) {
            FAIL() << "after kill " << kill << ", reported " << reported << ", held " << held << ", file holds "
                   << round;
        }
        held = round;
    }
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
    EXPECT_GT(reported, kKills) << "the writer should get through several rounds per run";
    RecordProperty("rounds", reported);
    RecordProperty("killedMidStartup", killedMidStartup);
}

} // namespace
