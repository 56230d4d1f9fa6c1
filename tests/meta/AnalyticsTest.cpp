/*
 * Exercises the analytics library from outside: calls go in through Analytics and the results are
 * read back from its log file, from getConfigParam or from a counting delegate. Online parameters
 * come from a file the tests write themselves, and a value becomes visible after
 * updateOnlineConfig or after start in a new run. A refresh callback takes one more step, since it
 * waits for the main loop hook and is then delivered when the main thread queue is drained.
 */
#include <cjson/cJSON.h>

#include <fstream>
#include <sstream>

#include "meta/MetaFixture.h"
#include "platform/analytics/Analytics.h"

using analytics::Analytics;

namespace {

struct Event {
    std::string name;
    std::string json;
};

// Every line of the log must be a JSON object with an event name.
std::vector<Event> readEvents() {
    std::ifstream in(Analytics::logPath());
    std::vector<Event> events;
    std::string line;
    while (std::getline(in, line)) {
        cJSON* object = cJSON_Parse(line.c_str());
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so compiles
        // only in functions returning void.
        EXPECT_TRUE(cJSON_IsObject(object)) << line;
        const cJSON* name = cJSON_GetObjectItemCaseSensitive(object, "event");
        EXPECT_TRUE(cJSON_IsString(name)) << line;
        // A line without an event name is still added, with an empty name, so the number of events
        // equals the number of lines. The text is copied out here because cJSON_Delete frees the
        // memory valuestring points to.
        events.push_back({cJSON_IsString(name) ? name->valuestring : "", line});
        cJSON_Delete(object);
    }
    return events;
}

// Lives on the stack of the test that registers it by address, so a pending callback has to be
// delivered or withdrawn before the test returns.
class CountingDelegate : public analytics::OnlineConfigDelegate {
public:
    void onUpdateFinished() override { ++finished; }
    int finished = 0;
};

} // namespace

using AnalyticsTest = MetaTest;

TEST_F(AnalyticsTest, EveryCallIsOneJsonLine) {
    Analytics* a = Analytics::getInstance();
    a->start("0123456789abcdef01234567", "desktop");
    a->startLevel("12");
    a->failLevel("12");
    a->finishLevel("12");
    a->bonus(25, 1);
    a->use("AddMove", 1, 50);
    a->buy("ExtraColor", 3, 120);
    a->applicationDidEnterBackground();
    a->applicationWillEnterForeground();

    std::vector<Event> events = readEvents();
    std::vector<std::string> names;
    for (const Event& e : events)
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"start", "startLevel", "failLevel", "finishLevel", "bonus", "use", "buy",
                                               "enterBackground", "enterForeground"}));
    // Fatal, since the checks below index up to events[5].
    ASSERT_EQ(events.size(), 9u);
    // The searched text spans two neighbouring fields, so it also fixes their order and the
    // absence of blanks between them.
    EXPECT_NE(events[0].json.find("\"appKey\":\"0123456789abcdef01234567\",\"channel\":\"desktop\""),
              std::string::npos);
    EXPECT_NE(events[1].json.find("\"level\":\"12\""), std::string::npos);
    EXPECT_NE(events[5].json.find("\"item\":\"AddMove\",\"amount\":1,\"price\":50"), std::string::npos);
    // This is 10:00 UTC on 5 March 2024 in milliseconds, so the check holds only while the clock
    // is fixed at that moment.
    EXPECT_NE(events[0].json.find("\"ms\":1709632800000"), std::string::npos) << events[0].json;

    // Text with quotes or new lines stays on its line.
    a->use("odd \"name\"\nsecond line", 1, 1);
    // Nine events from above plus this one. An unescaped line break would give eleven lines, two
    // of them broken JSON.
    EXPECT_EQ(readEvents().size(), 10u);
}

TEST_F(AnalyticsTest, OnlineParametersComeFromTheOperatorsFile) {
    Analytics* a = Analytics::getInstance();
    EXPECT_EQ(a->getConfigParam("videoCoins"), "");
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // the library reads it.
    std::ofstream(Analytics::paramsPath()) << R"({"videoCoins": "9", "ratio": 0.5, "flag": true})";
    EXPECT_EQ(a->getConfigParam("videoCoins"), "");  // not before a refresh
    a->updateOnlineConfig(nullptr);
    // Values come back as text whatever their JSON type: "9" unchanged, 0.5 as "0.5" and true as
    // "1".
    EXPECT_EQ(a->getConfigParam("videoCoins"), "9");
    EXPECT_EQ(a->getConfigParam("ratio"), "0.5");
    EXPECT_EQ(a->getConfigParam("flag"), "1");

    // A broken edit keeps what was read before.
    std::ofstream(Analytics::paramsPath()) << R"({"videoCoins": )";
    a->updateOnlineConfig(nullptr);
    EXPECT_EQ(a->getConfigParam("videoCoins"), "9");

    // The next run reads the file when the library starts.
    std::ofstream(Analytics::paramsPath()) << R"({"videoCoins": "4"})";
    restart();
    Analytics::getInstance()->start("k", "c");
    EXPECT_EQ(Analytics::getInstance()->getConfigParam("videoCoins"), "4");
}

TEST_F(AnalyticsTest, RefreshCallBacksArriveOnTheMainLoopOnceHooked) {
    Analytics* a = Analytics::getInstance();
    CountingDelegate intro;
    a->updateOnlineConfig(&intro);
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(intro.finished, 0);  // no hook yet

    // The refresh requested before the hook existed was kept, not lost: the count goes from 0 to 1
    // without a second updateOnlineConfig.
    a->installMainLoopHook();
    EXPECT_EQ(intro.finished, 0);  // delivered by the loop, not inside the call
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(intro.finished, 1);

    a->updateOnlineConfig(&intro);
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(intro.finished, 2);

    // A withdrawn delegate and a torn-down library call nobody.
    CountingDelegate gone;
    a->updateOnlineConfig(&gone);
    a->cancelUpdate(&gone);
    a->updateOnlineConfig(&intro);
    // gone was withdrawn by hand, while intro still has a refresh pending. Draining after the
    // instance is destroyed shows that work already queued does not reach a delegate any more, so
    // intro stays at 2.
    Analytics::destroyInstance();
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(gone.finished, 0);
    EXPECT_EQ(intro.finished, 2);
}
