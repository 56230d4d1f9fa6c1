/*
 * Checks the audio engine and the message box without sound or dialogs, by reading back what a
 * recording backend, the log and the list of shown messages captured. The audio tests share a
 * fixture that builds a throwaway resource tree and a fresh engine, then compare the recorder's
 * events in call order, so an extra or missing backend call shifts the indexes they look at. The
 * message box tests have no fixture and work on process-wide state, so they clear the shown list
 * at both ends and empty the log before their first message.
 */
#include "platform/AudioEngine.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/Singletons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using namespace engine;
using Kind = RecordingAudioBackend::Kind;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the X's in place, so the pattern has to be a writable array. The
        // returned pointer refers to that array, and root keeps its own copy once SetUp returns.
        char pattern[] = "/tmp/audio-test-XXXXXX";
        root = ::mkdtemp(pattern);
        std::system(("mkdir -p '" + root + "/sound'").c_str());
        for (const char* name : {"click.mp3", "map_bg.mp3", "game_bg.mp3"}) {
            std::ofstream(root + "/sound/" + name) << "ID3";
        }
        // A new FileUtils starts without an earlier test's roots. Only root itself is registered,
        // not its sound folder, yet the tests expect click.mp3 to resolve to root/sound/click.mp3.
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setResourceRoots({root});
        AudioEngine::destroyInstance();
        audio = AudioEngine::getInstance();
        recording = audio->getRecording();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use recording
        // without checking it. TearDown still runs and removes the folder.
        ASSERT_NE(recording, nullptr);
        Log::clear();
    }
    void TearDown() override {
        AudioEngine::destroyInstance();
        FileUtils::destroyInstance();
        std::system(("rm -rf '" + root + "'").c_str());
    }

    std::string root;
    AudioEngine* audio = nullptr;
    // Borrowed from the engine's current backend, never deleted here. Once setBackend has
    // installed another backend, read the new recorder instead of this one.
    RecordingAudioBackend* recording = nullptr;
};

TEST_F(AudioEngineTest, EffectsReachTheBackendWithResolvedPaths) {
    EXPECT_TRUE(Singletons::isRegistered("AudioEngine"));
    unsigned first = audio->playEffect("click.mp3");
    unsigned second = audio->playEffect("click.mp3", true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    audio->stopEffect(first);
    audio->stopEffect(0);  // "nothing is playing" ids are ignored
    audio->preloadEffect("click.mp3");

    const auto& events = recording->events();
    // Five calls give four events: the two plays, the stop of first and the preload. stopEffect(0)
    // leaves no trace.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, Kind::PlayEffect);
    EXPECT_EQ(events[0].file, "click.mp3");
    EXPECT_EQ(events[0].path, root + "/sound/click.mp3");
    EXPECT_FALSE(events[0].loop);
    EXPECT_TRUE(events[1].loop);
    EXPECT_EQ(events[2].kind, Kind::StopEffect);
    EXPECT_EQ(events[2].id, first);
    EXPECT_EQ(events[3].kind, Kind::PreloadEffect);
    EXPECT_EQ(recording->effectsPlayed(), (std::vector<std::string>{"click.mp3", "click.mp3"}));
}

TEST_F(AudioEngineTest, MissingFilesAreSilentLoggedOnceAndStillRecorded) {
    EXPECT_EQ(audio->playEffect("no_such.mp3"), 0u);
    EXPECT_EQ(audio->playEffect("no_such.mp3"), 0u);
    audio->playBackgroundMusic("no_music.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    // The recorder hears of both attempts although both returned id 0, so a test can still see
    // which sound was asked for when the file is absent.
    EXPECT_EQ(recording->effectsPlayed(), (std::vector<std::string>{"no_such.mp3", "no_such.mp3"}));
    EXPECT_EQ(recording->events()[0].path, "");
    EXPECT_EQ(recording->musicPlayed(), std::vector<std::string>{"no_music.mp3"});
    int lines = 0;
    // The bool from the comparison adds 1 for each line naming the file, so two failed plays must
    // add up to a single line.
    for (const auto& line : Log::lines()) lines += line.find("no_such.mp3") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(Log::contains("no_music.mp3"));
}

TEST_F(AudioEngineTest, BackgroundMusicFollowsPlayPauseResumeStop) {
    struct Step {
        const char* what;
        std::function<void()> act;
        bool playing;
        const char* current;
    };
    // The steps run in order on one engine and each starts from the state the previous one left,
    // so reordering them changes the expected values. Pausing keeps the track as current, while
    // stopping forgets it, which is why the last resume has nothing to start.
    const Step steps[] = {
        {"resume with nothing loaded", [&] { audio->resumeBackgroundMusic(); }, false, ""},
        {"play looping", [&] { audio->playBackgroundMusic("map_bg.mp3", true); }, true, "map_bg.mp3"},
        {"pause", [&] { audio->pauseBackgroundMusic(); }, false, "map_bg.mp3"},
        {"pause again", [&] { audio->pauseBackgroundMusic(); }, false, "map_bg.mp3"},
        {"resume", [&] { audio->resumeBackgroundMusic(); }, true, "map_bg.mp3"},
        {"switch track", [&] { audio->playBackgroundMusic("game_bg.mp3", false); }, true, "game_bg.mp3"},
        {"stop", [&] { audio->stopBackgroundMusic(); }, false, ""},
        {"resume after stop", [&] { audio->resumeBackgroundMusic(); }, false, ""},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(audio->isBackgroundMusicPlaying(), step.playing) << step.what;
        EXPECT_EQ(recording->currentMusic(), step.current) << step.what;
    }
    EXPECT_EQ(recording->musicPlayed(), (std::vector<std::string>{"map_bg.mp3", "game_bg.mp3"}));
    // Index 1 is the first play, because the resume with nothing loaded was already recorded as
    // event 0.
    EXPECT_EQ(recording->events()[1].path, root + "/sound/map_bg.mp3");
    EXPECT_TRUE(recording->events()[1].loop);
}

TEST_F(AudioEngineTest, VolumesAreClampedAndCarriedToANewBackend) {
    struct Case {
        float in;
        float out;
    };
    // Values are held to the range 0 to 1: -1 becomes 0 and 3 becomes 1. NaN needs its own row
    // because every ordered comparison with it is false, so a simple min/max clamp could let it
    // through. The last row leaves 0.25 as the volume that the new backend is expected to receive
    // below.
    const Case cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::nanf(""), 0.0f}, {0.25f, 0.25f}};
    for (const auto& c : cases) {
        audio->setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.out) << c.in;
        EXPECT_FLOAT_EQ(recording->events().back().volume, c.out) << c.in;
    }
    audio->setBackgroundMusicVolume(0.75f);

    auto fresh = std::make_unique<RecordingAudioBackend>();
    // Taken before the move, since fresh is null afterwards.
    RecordingAudioBackend* next = fresh.get();
    audio->setBackend(std::move(fresh));
    EXPECT_EQ(audio->getRecording(), next);
    // Installing a backend sends it the two stored volumes and nothing else, music first, so it
    // starts at 0.75 and 0.25 without anyone setting them again.
    ASSERT_EQ(next->events().size(), 2u);
    EXPECT_EQ(next->events()[0].kind, Kind::MusicVolume);
    EXPECT_FLOAT_EQ(next->events()[0].volume, 0.75f);
    EXPECT_EQ(next->events()[1].kind, Kind::EffectsVolume);
    EXPECT_FLOAT_EQ(next->events()[1].volume, 0.25f);

    audio->setBackend(nullptr);  // falls back to a recorder rather than crashing later
    ASSERT_NE(audio->getRecording(), nullptr);
    audio->playEffect("click.mp3");
}

TEST(MessageBoxTest, WithoutABackendMessagesAreLoggedAndKept) {
    MessageBox::setBackend(nullptr);
    MessageBox::clearShown();
    Log::clear();
    MessageBox::show("Not enough coins!");
    MessageBox::show("Check your network", "Oops");
    // The pairs hold the message first and the title second, the order of the arguments, while the
    // log line puts the title in front.
    EXPECT_EQ(MessageBox::shown(),
              (std::vector<std::pair<std::string, std::string>>{{"Not enough coins!", ""},
                                                                {"Check your network", "Oops"}}));
    EXPECT_TRUE(Log::contains("Not enough coins!"));
    EXPECT_TRUE(Log::contains("Oops: Check your network"));
    MessageBox::clearShown();
    EXPECT_TRUE(MessageBox::shown().empty());
}

TEST(MessageBoxTest, ABackendShowsThemUntilHostTeardown) {
    std::vector<std::pair<std::string, std::string>> seen;
    MessageBox::clearShown();
    // The lambda holds a reference to the local seen, so it must be uninstalled before this test
    // returns. The destroyAll call below does that.
    MessageBox::setBackend([&seen](const std::string& m, const std::string& t) { seen.emplace_back(m, t); });
    Log::clear();
    MessageBox::show("Saved", "Photo");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (std::pair<std::string, std::string>{"Saved", "Photo"}));
    // The message is kept in the list with or without a backend, but a backend takes the place of
    // the log line.
    EXPECT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_FALSE(Log::contains("Saved"));

    // The backend captured host state; teardown must drop it.
    Singletons::destroyAll();
    EXPECT_TRUE(MessageBox::shown().empty());
    MessageBox::show("after teardown");
    // The count stays at 1 because the old lambda is no longer called, and the message goes to the
    // log instead.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(Log::contains("after teardown"));
    MessageBox::clearShown();
}

} // namespace
