// Recorded sessions replay exactly: a level played with touches (cascades,
// bombs, an item) replays headless to the same state checksum and the same pixels;
// a reply from the configuration server is replayed without the server; and
// a damaged line, another format version or a diverging replay stop with a
// message naming the frame.
#include "headless/HeadlessHost.h"
#include "headless/HeadlessReplay.h"
#include "meta/AppLifecycle.h"
#include "meta/GameStateChecksum.h"
#include "meta/NativeEntryPoints.h"
#include "meta/SessionStart.h"
#include "meta/VideoReward.h"
#include "meta/DataManager.h"
#include "headless/RecordingBridge.h"
#include "platform/FileUtils.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/Scene.h"
#include "platform/SessionRecorder.h"
#include "platform/render/FrameRenderer.h"
#include "TouchPlayer.h"
#include "platform/MenuItemSprite.h"
#include "play/PlayScene.h"
#include "play/ToolType.h"
#include "support/LocalHttpServer.h"
#include "support/FileContents.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// The level and the seed also appear as literal text in the spoilt headers of the last test
// ("level 8" and "seed":11), so change them together.
constexpr unsigned kLevel = 8;
constexpr uint32_t kSeed = 11;

// What a recorded run did: partly to show that the session contains enough to be worth replaying,
// partly (frames, pixels) to compare with the replay. The pixels stay empty when the run was made
// without pictures.
struct Played {
    uint64_t frames = 0;
    int moves = 0;
    int bombsMade = 0;
    int longestChain = 0;
    unsigned coinsSpentOnItems = 0;
    std::vector<uint8_t> pixels;
};

std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

void writeLines(const std::string& path, const std::vector<std::string>& all) {
    std::ofstream out(path);
    for (const std::string& line : all) out << line << '\n';
}

class SessionReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        Log::setQuiet(true);
    }
    void TearDown() override {
        // The launch level and the environment variable belong to the whole process. They are
        // reset here because TearDown also runs after a failed ASSERT has left the test early.
        setLaunchLevel(0);
        unsetenv("MATCH3_CONFIG_SERVER");
        // The log was kept quiet during the test; its lines are printed only when something
        // failed.
        if (HasFailure())
            for (const std::string& line : Log::lines()) std::fprintf(stderr, "log: %s\n", line.c_str());
    }

    // Launches the level, plays `moves` swaps with touches (the bot's best
    // move each time) and lets the board settle after each, recording it all.
    Played record(const std::string& path, int moves, bool pictures = true) {
        Played played;
        HeadlessOptions options;
        options.pictures = pictures;
        HeadlessHost host(options);
        host.setLifecycleHandlers(appDidFinishLaunching, appDidEnterBackground, appWillEnterForeground);
        setLaunchLevel(kLevel);
        // Coins for an item; the recording starts from this saved progress.
        DataManager::getInstance()->giveCurCoins(500);
        // The recorder is started before host.launch(), so the launch itself belongs to the
        // recording. The seed given here goes into the header, and the replay deals its board from
        // it.
        SessionRecorder recorder(path, GameStateChecksum::compute, {kSeed, SessionStart::describe(kLevel), 30});
        std::string error;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failure the run simply goes on.
        EXPECT_TRUE(recorder.start(error)) << error;
        host.launch();
        TouchPlayer player(host);
        EXPECT_TRUE(player.waitForPlay());
        // The drag is made in the loop condition, after the count has been checked. If no drag can
        // be made the loop ends early, and played.moves holds only the moves really played.
        for (int move = 0; move < moves && player.drag(); ++move) {
            ++played.moves;
            // Happens after the third move, so a recording of two moves uses no item. The continue
            // skips the waiting below, since useRowItem() lets the board settle itself.
            if (move == 2) {
                player.settle();
                played.coinsSpentOnItems = useRowItem(host, player);
                continue;
            }
            // The last move is caught in the middle, with its effects on screen.
            if (move + 1 == moves)
                host.advance(0.6);
            else
                player.settle();
        }
        played.longestChain = player.longestChain();
        for (const std::string& effect : host.audio().effectsPlayed())
            played.bombsMade += effect.find("bomb_create") != std::string::npos;
        // The host has no renderer when pictures were switched off. The frame is drawn explicitly
        // before it is read, and the replay does the same, so both buffers show the state after
        // the last frame.
        if (host.pictures()) {
            host.pictures()->drawFrame();
            played.pixels = host.pictures()->readFrame();
        }
        played.frames = recorder.framesRecorded();
        EXPECT_TRUE(recorder.finish());
        return played;
    }

    // The row rocket, picked on the bar and aimed with the finger at the
    // cell the next move would start from; the coins it cost.
    static unsigned useRowItem(HeadlessHost& host, TouchPlayer& player) {
        PlayScene* play = player.scene();
        const unsigned before = DataManager::getInstance()->getCurCoins();
        MenuItemSprite* item = play ? play->getBarItem(ToolRemoveRow) : nullptr;
        // The target is worked out on the settled board before the item is picked. If the scene,
        // the item or a possible move is missing, the cost is 0 and the caller's price check
        // fails.
        auto aim = play ? TouchPlayer::bestDrag(*play) : std::nullopt;
        if (!item || !aim) return 0;
        // An item's position is relative to its parent, so it is the parent that converts it to
        // the world position the tap needs.
        host.tap(item->getParent()->convertToWorldSpace(item->getPosition()));
        // A frame is played after each input, so that picking the item, touching the board and
        // lifting the finger are handled one after another.
        host.frame(host.step());
        host.touchBegan(aim->first.x, aim->first.y);
        host.frame(host.step());
        host.touchEnded(aim->first.x, aim->first.y);
        player.settle();
        return before - DataManager::getInstance()->getCurCoins();
    }

    TempDir folder{"match3-replay"};
};

TEST_F(SessionReplayTest, APlayedLevelReplaysToTheSameStateAndPixels) {
    const std::string path = folder.file("level.session");
    Played played = record(path, 8);
    // The session is worth replaying: moves made bombs and set off cascades,
    // and an item cleared a row.
    ASSERT_EQ(played.moves, 8);
    EXPECT_GT(played.bombsMade, 0);
    EXPECT_GE(played.longestChain, 2);
    EXPECT_EQ(played.coinsSpentOnItems, unsigned(toolInfo(ToolRemoveRow).price)) << "the row item was used";

    HeadlessReplay replay;
    std::string error;
    // The true asks for a replay with pictures, without which the host would have no renderer to
    // read the pixels from.
    ASSERT_TRUE(replay.open(path, true, error)) << error;
    ASSERT_TRUE(replay.run()) << replay.error();
    EXPECT_FALSE(replay.endedEarly());
    // The same number of frames must be played, or the pixels would be compared at different
    // moments.
    EXPECT_EQ(replay.framesPlayed(), played.frames);
    ASSERT_NE(replay.host().pictures(), nullptr);
    replay.host().pictures()->drawFrame();
    std::vector<uint8_t> pixels = replay.host().pictures()->readFrame();
    ASSERT_EQ(pixels.size(), played.pixels.size());
    // Compared as one condition, so a failure prints this sentence and not the bytes of two
    // pictures.
    EXPECT_TRUE(pixels == played.pixels) << "the last frame's pixels differ";
}

// Records a launch that gets its configuration over a real local connection, then stops the server
// and replays. The file can then only come from the recording.
TEST_F(SessionReplayTest, TheConfigurationReplyIsReplayedWithoutTheServer) {
    LocalHttpServer server;
    ASSERT_TRUE(server.start());
    const std::string body = R"({"served": "by the test"})";
    server.setRoute("/match3bak/vk1.7.json", 200, {"QVX: 77"}, body);
    // Has to be set before the launch, which sends the request.
    setenv("MATCH3_CONFIG_SERVER", server.baseUrl().c_str(), 1);
    const std::string path = folder.file("config.session");
    {
        HeadlessHost host;
        host.setLifecycleHandlers(appDidFinishLaunching, appDidEnterBackground, appWillEnterForeground);
        // A real network: the reply comes from the server on its own thread.
        HttpClient::getInstance()->setBackend(nullptr);
        SessionRecorder recorder(path, GameStateChecksum::compute, {kSeed, "launch", 30});
        std::string error;
        ASSERT_TRUE(recorder.start(error)) << error;
        host.launch();
        // Frames at a real pace until the reply has come over the network.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The reply comes in on another thread but is delivered in a frame, so frames must keep
        // running while the loop waits. The short sleep lets the server work, and the deadline
        // keeps a lost reply from hanging the test.
        while (HttpClient::getInstance()->inFlightCount() > 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no reply";
            host.frame(host.step());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Leaves the game some frames to act on the reply and write the file that is checked next.
        host.advance(0.5);
        ASSERT_EQ(server.requestCount("/match3bak/vk1.7.json"), 1);
        ASSERT_EQ(readText(host.writableDir() + "config.json"), body);
        ASSERT_TRUE(recorder.finish());
    }
    // Both the server and its address are gone before the replay starts, so no request could be
    // answered from outside.
    server.stop();
    unsetenv("MATCH3_CONFIG_SERVER");
    // The searched text stops after the server's base address, with the route still to follow, so
    // it holds whatever port the server was given.
    EXPECT_NE(readText(path).find("\"http\":[{\"req\":1,\"url\":\"" + server.baseUrl()), std::string::npos);

    HeadlessReplay replay;
    std::string error;
    ASSERT_TRUE(replay.open(path, false, error)) << error;
    ASSERT_TRUE(replay.run()) << replay.error();
    EXPECT_EQ(readText(replay.host().writableDir() + "config.json"), body);
}

TEST_F(SessionReplayTest, HostAnswersAndReportsComeFromTheRecording) {
    const std::string path = folder.file("host.session");
    float bannerHeight = 0;
    {
        HeadlessHost host;
        host.setLifecycleHandlers(appDidFinishLaunching, appDidEnterBackground, appWillEnterForeground);
        // This phone has a banner; the replaying host has none.
        host.bridge().setAnswer("getBannerHeight", 90);
        SessionRecorder recorder(path, GameStateChecksum::compute, {kSeed, "launch", 30});
        std::string error;
        ASSERT_TRUE(recorder.start(error)) << error;
        host.launch();
        host.advance(0.5);
        // Half a second is 30 frames, counted from 0, so this report falls into frame 30. That is
        // the frame the last check of this test names once the report has been taken out.
        Java_com_brevimont_Plumquest_Plumquest2_completeRewardVideo(nullptr, nullptr);
        host.enterBackground();
        host.advance(0.5);
        host.enterForeground();
        host.advance(0.5);
        bannerHeight = DataManager::getInstance()->getBannerHeight();
        // A height above 0 gives the later comparison its meaning: a replay that ignored the
        // recorded answer could otherwise match by accident.
        ASSERT_GT(bannerHeight, 0);
        ASSERT_TRUE(VideoReward::isWaitingForClaim());
        ASSERT_TRUE(recorder.finish());
    }
    {
        HeadlessReplay replay;
        std::string error;
        ASSERT_TRUE(replay.open(path, false, error)) << error;
        ASSERT_TRUE(replay.run()) << replay.error();
        // The replaying host was never told a height, so the value must come from the answers in
        // the recording.
        EXPECT_FLOAT_EQ(DataManager::getInstance()->getBannerHeight(), bannerHeight);
        EXPECT_TRUE(VideoReward::isWaitingForClaim());
    }
    // Without the host's report the watched video is missing from the state.
    std::vector<std::string> all = lines(path);
    for (std::string& line : all) {
        auto at = line.find("{\"report\":\"completeRewardVideo\",\"value\":0}");
        // 42 is the length of the text searched for. A harmless event takes its place and not an
        // empty gap, so the line can still be read and the replay stops at the differing state,
        // not at a damaged line.
        if (at != std::string::npos) line.replace(at, 42, "{\"dms\":0}");
    }
    writeLines(path, all);
    HeadlessReplay replay;
    std::string error;
    ASSERT_TRUE(replay.open(path, false, error)) << error;
    EXPECT_FALSE(replay.run());
    EXPECT_NE(replay.error().find("diverges at frame 30: state checksum"), std::string::npos) << replay.error();
}

TEST_F(SessionReplayTest, APictureTheHostHandsOverTravelsWithItsReport) {
    const std::string path = folder.file("picture.session");
    // The bytes 1 and 2 may not stand unescaped in a JSON string, and 0xff is never valid UTF-8,
    // so the picture survives only if the recording encodes it properly. There is no zero byte,
    // which would cut the literal short.
    const std::string picture = "not really a JPEG, but bytes \x01\x02\xff all the same";
    const std::string where = "Plumquest2/image/newPhoto.jpg";
    {
        HeadlessHost host;
        SessionRecorder recorder(path, GameStateChecksum::compute, {kSeed, "launch", 30});
        std::string error;
        ASSERT_TRUE(recorder.start(error)) << error;
        host.runScene(Scene::create());
        host.advance(0.2);
        // As the desktop's album does: the picture is left in the game's
        // folder and reported from work queued for the main thread.
        const std::string file = host.writableDir() + where;
        // The work runs in a later frame, so it takes copies of the path and the picture. The
        // nameless stream closes at the end of its statement, which makes the file complete before
        // albumEnd is called.
        MainThreadQueue::instance().post([file, picture] {
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
            std::ofstream(file, std::ios::binary) << picture;
            Java_com_brevimont_Plumquest_Plumquest2_albumEnd(nullptr, nullptr, 1);
        });
        host.advance(0.2);
        ASSERT_TRUE(recorder.finish());
    }
    const std::string text = readText(path);
    // The recording names the file relative to the writable folder. The replaying host has another
    // folder, and the last check finds the picture there under the same relative path.
    EXPECT_NE(text.find("\"q\":[{\"report\":\"albumEnd\",\"value\":1,\"files\":{\"" + where), std::string::npos);

    HeadlessReplay replay;
    std::string error;
    ASSERT_TRUE(replay.open(path, false, error)) << error;
    ASSERT_TRUE(replay.run()) << replay.error();
    EXPECT_EQ(readText(replay.host().writableDir() + where), picture);
}

// Spoils one good recording in several ways. Where a file can already be refused from its header,
// open() fails; otherwise it opens and run() stops at the frame concerned.
TEST_F(SessionReplayTest, BrokenOrDivergingRecordingsStopWithTheirFrame) {
    const std::string path = folder.file("good.session");
    record(path, 2, false);
    const std::vector<std::string> good = lines(path);
    // The cases below reach up to element 31, so the recording must be long enough for them.
    ASSERT_GT(good.size(), 40u);

    struct Case {
        const char* name;
        std::function<void(std::vector<std::string>&)> spoil;
        bool opens;
        std::string message;
    };
    const std::vector<Case> cases{
        {"damaged line",
         [](std::vector<std::string>& all) { all[31] = all[31].substr(0, all[31].size() / 2); },
         true, "line 32: damaged (frame 30)"},
        {"another version",
         [](std::vector<std::string>& all) {
             // 11 is the length of the text replaced. If the header no longer contained it, find()
             // would give npos and replace() would throw, so the case cannot pass without spoiling
             // anything. The two header cases below work the same way.
             auto at = all[0].find("\"version\":1");
             all[0].replace(at, 11, "\"version\":2");
         },
         false, "line 1: recorded in format version 2; this build plays version 1"},
        {"not a recording", [](std::vector<std::string>& all) { all[0] = "{\"hello\": 1}"; }, false,
         "not a session recording"},
        {"unknown start",
         [](std::vector<std::string>& all) {
             // The expected message begins with the file's name, which the loop makes from the
             // case's name, so renaming the case means changing the message too.
             auto at = all[0].find("\"start\":\"level 8\"");
             all[0].replace(at, 17, "\"start\":\"level 0\"");
         },
         false, "unknown start.session starts with \"level 0\", which this host cannot start"},
        // Another seed deals another board: the first checksum differs.
        {"diverging",
         [](std::vector<std::string>& all) {
             // The header stays valid, so the file opens; the difference shows only when the state
             // is compared, which already happens at frame 0.
             auto at = all[0].find("\"seed\":11");
             all[0].replace(at, 9, "\"seed\":12");
         },
         true, "line 2: the replay diverges at frame 0: state checksum"},
        {"lost frame", [](std::vector<std::string>& all) { all.erase(all.begin() + 5); }, true,
         "line 6: damaged: frame 5 where frame 4 comes next"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that the damage does not add up.
        std::vector<std::string> spoilt = good;
        c.spoil(spoilt);
        const std::string broken = folder.file(std::string(c.name) + ".session");
        writeLines(broken, spoilt);
        HeadlessReplay replay;
        std::string error;
        bool opened = replay.open(broken, false, error);
        EXPECT_EQ(opened, c.opens) << error;
        if (opened) {
            EXPECT_FALSE(replay.run());
            // From here on the error holds whichever message applies, from open() or from run(),
            // and one check serves both kinds of case.
            error = replay.error();
        }
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

} // namespace
