/*
 * Tests the download of the game's configuration against a small HTTP server on this machine,
 * using the real curl transport. A test sets a route, calls fetch and then looks at the free coin
 * count taken from the QVX header and at the body saved on disk. Failed fetches are told apart
 * from good ones by a count of 200 and an unchanged file. The header and number parsing is also
 * tested directly, without any network.
 */
#include <chrono>
#include <climits>
#include <fstream>
#include <thread>

#include "meta/ConfigManager.h"
#include "meta/DataManager.h"
#include "meta/MetaFixture.h"
#include "platform/CurlHttpBackend.h"
#include "platform/HttpClient.h"
#include "support/FileContents.h"
#include "support/LocalHttpServer.h"

namespace {

constexpr const char* kPath = "/match3bak/vk1.7.json";

DataManager* data() {
    return DataManager::getInstance();
}

} // namespace

class ConfigManagerTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        // Started before baseUrl() is asked for below, since the configuration manager needs the
        // address of a running server.
        ASSERT_TRUE(_server.start());
        // The real transport: these replies come over a socket.
        engine::HttpClient::getInstance()->setBackend(std::make_unique<engine::CurlHttpBackend>());
        // The default copy shipped with the game.
        std::filesystem::create_directories(writable() + "res");
        std::ofstream(writable() + "res/config.json") << R"({"default": true})";
        engine::FileUtils::getInstance()->setResourceRoots({writable() + "res"});
        ConfigManager::getInstanse()->setServer(_server.baseUrl());
    }

    void TearDown() override {
        // Some tests have already stopped the server themselves, so stop() gets called a second
        // time here.
        _server.stop();
        MetaTest::TearDown();
    }

    // Sends one fetch and runs the main thread until its reply was handled.
    void fetch() {
        // Replies are handled on the main thread, so the loop drains its queue until nothing is in
        // flight, pausing 2 ms per round. After 20 seconds the ASSERT gives up, but it leaves only
        // this helper: the calling test continues and meets its own checks.
        ConfigManager::getInstanse()->update();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (engine::HttpClient::getInstance()->inFlightCount() > 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no reply";
            engine::MainThreadQueue::instance().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::string savedConfig() const { return readText(ConfigManager::getInstanse()->getConfigFilename()); }

    LocalHttpServer _server;
};

TEST_F(ConfigManagerTest, TheQvxHeaderSetsTheFreeCoinsAndTheBodyIsKept) {
    // On the wire this is "QVX: 250\r\n": the value is a blank, 250 and a
    // carriage return, and reads as 250.
    _server.setRoute(kPath, 200, {"QVX: 250"}, R"({"v": 1})");
    // Emptied so that the date found afterwards must have been set by the fetch.
    data()->setCurDate("");
    fetch();
    EXPECT_EQ(_server.requestCount(kPath), 1);
    EXPECT_EQ(data()->getFreeCoinsCount(), 250u);
    EXPECT_EQ(data()->getCurDate(), "2024-03-05");
    EXPECT_EQ(savedConfig(), R"({"v": 1})");

    _server.setRoute(kPath, 200, {}, R"({"v": 2})");
    fetch();
    // A good reply without the header means 0 free coins, which isSendCoins refuses. That differs
    // from a failed fetch, which gives 200.
    EXPECT_EQ(data()->getFreeCoinsCount(), 0u);
    EXPECT_FALSE(data()->isSendCoins());
    EXPECT_EQ(savedConfig(), R"({"v": 2})");
}

TEST_F(ConfigManagerTest, FailuresFallBackTo200AndKeepTheSavedBody) {
    _server.setRoute(kPath, 200, {"QVX: 30"}, "first body");
    fetch();
    ASSERT_EQ(data()->getFreeCoinsCount(), 30u);

    _server.setRoute(kPath, 500, {"QVX: 40"}, "server error page");
    fetch();
    // Neither the header's 40 nor the error page is used when the status is 500.
    EXPECT_EQ(data()->getFreeCoinsCount(), 200u);
    EXPECT_EQ(savedConfig(), "first body");

    // A reply over the size cap is a failure too, not a truncated body.
    _server.setRoute(kPath, 200, {"QVX: 50"}, std::string(ConfigManager::kMaxBodyBytes + 1, 'x'));
    // The count is already 200 from the failure before. Setting it to 1 proves that this failure
    // sets it again.
    data()->setFreeCoinsCount(1);
    fetch();
    EXPECT_EQ(data()->getFreeCoinsCount(), 200u);
    EXPECT_EQ(savedConfig(), "first body");

    _server.stop();
    data()->setFreeCoinsCount(1);
    fetch();
    EXPECT_EQ(data()->getFreeCoinsCount(), 200u);
    EXPECT_EQ(savedConfig(), "first body");
}

TEST_F(ConfigManagerTest, NoNetworkAtFirstLaunchLeavesTheDefaultCopy) {
    _server.stop();
    // Runs before setupConfigFile, so the failed fetch must not leave a file behind that would
    // keep the default copy out.
    fetch();
    ConfigManager::getInstanse()->setupConfigFile();
    EXPECT_EQ(data()->getFreeCoinsCount(), 200u);
    EXPECT_EQ(savedConfig(), R"({"default": true})");

    // A body received later survives the next launch's set-up.
    ASSERT_TRUE(ConfigManager::getInstanse()->saveResponse2File("received"));
    restart();
    ConfigManager::getInstanse()->setupConfigFile();
    EXPECT_EQ(savedConfig(), "received");
}

TEST_F(ConfigManagerTest, WithoutAConfiguredServerAFetchCountsAsFailed) {
    ConfigManager::getInstanse()->setServer("");
    unsetenv("MATCH3_CONFIG_SERVER");
    data()->setFreeCoinsCount(3);
    // Called directly, not through fetch(): without an address nothing is sent, and the fallback
    // to 200 is in place when update() returns.
    ConfigManager::getInstanse()->update();
    EXPECT_EQ(data()->getFreeCoinsCount(), 200u);
    EXPECT_EQ(engine::HttpClient::getInstance()->inFlightCount(), 0u);

    setenv("MATCH3_CONFIG_SERVER", "config.example.com/", 1);
    EXPECT_EQ(ConfigManager::getInstanse()->getRequestUrl(), "https://config.example.com/match3bak/vk1.7.json");
    unsetenv("MATCH3_CONFIG_SERVER");
}

TEST(ConfigHeaderParsing, LinesNamesAndValues) {
    // Lines are split at the line feed alone, so values keep their carriage return. The status
    // line, the blank line and "broken line" have no colon and are dropped, which leaves three
    // names: QVX, X-Note and the empty one.
    std::string raw = "HTTP/1.1 200 OK\r\nQVX: 250\r\nX-Note: a: b\r\nqvx: 999\r\n\r\n:empty\nbroken line\n";
    ConfigManager::HeaderMap headers = ConfigManager::parseResponseHeader(std::vector<char>(raw.begin(), raw.end()));
    EXPECT_EQ(headers.at("QVX"), " 250\r");          // first of the repeated name, case aside
    EXPECT_EQ(headers.at("x-note"), " a: b\r");     // everything after the first ':'
    EXPECT_EQ(headers.at(""), "empty");
    EXPECT_EQ(headers.count("broken line"), 0u);
    EXPECT_EQ(headers.size(), 3u);

    struct Case {
        const char* text;
        unsigned long value;
    };
    // Leading blanks and tabs are skipped and reading stops at the first character that is no
    // digit. A minus sign gives 0 instead of wrapping round to a huge number, and a value too
    // large stops at ULONG_MAX.
    for (Case c : {Case{" 250\r", 250}, Case{"\t\t17abc", 17}, Case{"", 0}, Case{"abc", 0}, Case{" -5", 0},
                   Case{"99999999999999999999999", ULONG_MAX}}) {
        EXPECT_EQ(ConfigManager::str2UnsignedLong(c.text), c.value) << c.text;
    }
    EXPECT_EQ(ConfigManager::splitString("a\n\nb", "\n"), (std::vector<std::string>{"a", "", "b"}));
    // 4294967296 is 2 to the power of 32, one more than 32 bits can hold.
    EXPECT_EQ(ConfigManager::unsignedLong2Str(4294967296ul), "4294967296");
}
