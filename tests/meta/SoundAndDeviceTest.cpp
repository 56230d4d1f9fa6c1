/*
 * Checks sound effects, music and device kinds against a recording audio backend and a fixed
 * clock. Sound requests go through DataManager or SoundSwitches, and the backend's lists show what
 * got past the switches and the repeat limit. Since the clock moves only when told to, repeat
 * times are exact to the millisecond. The device tests compare frame sizes with kind numbers and
 * check that the first answer is kept.
 */
#include <memory>

#include "meta/DataManager.h"
#include "meta/DeviceManager.h"
#include "meta/MetaFixture.h"
#include "meta/SoundEffectHelper.h"
#include "meta/SoundSwitches.h"
#include "platform/AudioEngine.h"
#include "platform/Director.h"
#include "platform/RecordingAudioBackend.h"

namespace {

DataManager* data() {
    return DataManager::getInstance();
}

} // namespace

class SoundTest : public MetaTest {
protected:
    void SetUp() override {
        // Must come first, as the host that owns the backend is created there.
        MetaTest::SetUp();
        _audio = &host().audio();
    }
    std::vector<std::string> effects() const { return _audio->effectsPlayed(); }

    // Borrowed from the host, so it would dangle after restart(), which destroys that host.
    engine::RecordingAudioBackend* _audio = nullptr;
};

TEST_F(SoundTest, OneEffectCannotRestartWithinTwentyMilliseconds) {
    data()->playEffect("click.mp3");
    engine::WallClock::advanceMs(10);
    data()->playEffect("click.mp3");
    EXPECT_EQ(effects().size(), 1u);
    engine::WallClock::advanceMs(10);  // exactly 20 ms after the start: still refused
    data()->playEffect("click.mp3");
    EXPECT_EQ(effects().size(), 1u);
    engine::WallClock::advanceMs(10);  // 30 ms
    // The last refused request was only 10 ms ago, yet this one plays: the wait is measured from
    // the last start, and refusals do not extend it.
    data()->playEffect("click.mp3");
    EXPECT_EQ(effects(), (std::vector<std::string>{"click.mp3", "click.mp3"}));

    // Different names do not hold each other up.
    data()->playEffect("fruit_land.mp3");
    data()->playEffect("chocolate_removed.mp3");
    EXPECT_EQ(effects().size(), 4u);
}

TEST_F(SoundTest, EffectsByKind) {
    // Values 1 and 7 have no effect of their own and must stay silent, so five requests give three
    // sounds.
    for (SoundType type : {SoundClick, SoundFruitLand, SoundChocolateRemoved, static_cast<SoundType>(1),
                           static_cast<SoundType>(7)})
        data()->playEffect(type);
    EXPECT_EQ(effects(), (std::vector<std::string>{"click.mp3", "fruit_land.mp3", "chocolate_removed.mp3"}));
}

TEST_F(SoundTest, WithSoundOffNothingPlaysAndTheThrottleIsUntouched) {
    data()->setSoundOn(false);
    data()->playEffect("click.mp3");
    EXPECT_TRUE(effects().empty());
    // Had the refused request been noted, this one would be throttled.
    data()->setSoundOn(true);
    // The clock has not moved since the refused request, so a noted time would certainly block
    // this one.
    data()->playEffect("click.mp3");
    EXPECT_EQ(effects().size(), 1u);
}

TEST_F(SoundTest, MusicFollowsTheSwitch) {
    data()->playMusic("map_bg.mp3", true);
    EXPECT_EQ(_audio->currentMusic(), "map_bg.mp3");
    EXPECT_TRUE(_audio->isMusicLooping());

    data()->setMusicOn(false);
    data()->playMusic("game_bg.mp3", true);
    EXPECT_FALSE(_audio->isMusicPlaying());  // the old track stopped, nothing new
    // The list keeps tracks that really started; the request made with music off must not appear
    // in it.
    EXPECT_EQ(_audio->musicPlayed(), (std::vector<std::string>{"map_bg.mp3"}));

    data()->setMusicOn(true);
    data()->playMusic("game_bg.mp3", false);
    EXPECT_EQ(_audio->currentMusic(), "game_bg.mp3");
    EXPECT_FALSE(_audio->isMusicLooping());
}

TEST(DeviceKinds, ExactFrameSizesOnly) {
    struct Case {
        float w, h;
        unsigned kind;
    };
    // Sizes must match exactly and upright: 720x1280 gives 3, but 1280x720 gives 8, the answer for
    // anything not listed, including an empty frame.
    for (Case c : {Case{1536, 2048, 0}, Case{768, 1024, 1}, Case{1080, 1920, 2}, Case{720, 1280, 3},
                   Case{640, 960, 4}, Case{640, 1136, 5}, Case{750, 1334, 6}, Case{1242, 2208, 7},
                   Case{800, 1280, 8}, Case{1280, 720, 8}, Case{0, 0, 8}}) {
        EXPECT_EQ(DeviceManager::classify({c.w, c.h}), c.kind) << c.w << "x" << c.h;
    }
}

using DeviceTest = MetaTest;

TEST_F(DeviceTest, TheKindIsFoundOnceFromTheFrame) {
    engine::Director::getInstance()->setFrameSize(720, 1280);
    EXPECT_EQ(DeviceManager::getInstance()->getPlatform(), 3u);
    // On its own this size would be kind 4; the second call must still return the 3 found first.
    engine::Director::getInstance()->setFrameSize(640, 960);
    EXPECT_EQ(DeviceManager::getInstance()->getPlatform(), 3u);
}

TEST_F(SoundTest, SwitchesStopAndStartTheMapTune) {
    data()->playMusic("game_bg.mp3", true);
    // Each toggle returns the new state, so false here means music is now off.
    EXPECT_FALSE(SoundSwitches::toggleMusic());
    EXPECT_FALSE(_audio->isMusicPlaying());
    EXPECT_FALSE(data()->isMusicOn());
    EXPECT_TRUE(SoundSwitches::toggleMusic());
    // Switching back on starts the map tune, looping, and does not resume the game track that was
    // playing before.
    EXPECT_EQ(_audio->currentMusic(), "map_bg.mp3");
    EXPECT_TRUE(_audio->isMusicLooping());

    EXPECT_FALSE(SoundSwitches::toggleSound());
    EXPECT_FALSE(data()->isSoundOn());
    EXPECT_TRUE(SoundSwitches::toggleSound());
}
