/*
 * Opens the map's dialogs by tapping their buttons and checks what each one stores, pays, charges
 * and cleans up. Taps go through the host as real touches, and a wait of 0 between two of them
 * imitates a double tap, the case in which a reward or a price could be counted twice. Dialogs are
 * looked up by tag each time, since a closed one is gone and an old pointer to it is no longer
 * good. The bridge, audio backend and message box record what they are asked to do, so the tests
 * read those records instead of real devices.
 */
#include "MapFixture.h"

#include <gmock/gmock.h>

#include "headless/RecordingBridge.h"
#include "meta/BuyLife.h"
#include "meta/DailyBonusLayer.h"
#include "meta/FreeCoinsLayer.h"
#include "meta/GotBonusLayer.h"
#include "meta/NativeEntryPoints.h"
#include "meta/SettingLayer.h"
#include "platform/Label.h"
#include "platform/MenuItemSprite.h"
#include "platform/MenuItemToggle.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/Sprite.h"
#include "platform/TextureCache.h"
#include "platform/WallClock.h"
#include "support/CaseNames.h"

using namespace engine;

namespace {
// Time for a dialog's panel to finish growing or shrinking.
constexpr double kSettle = 0.6;

// The daily bonus's celebration on the running scene, if any.
GotBonusLayer* celebration() {
    // The celebration is a direct child of the scene and is found by its type, so it can be seen
    // even after the dialog that started it has closed. Only that one level is searched.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* found = dynamic_cast<GotBonusLayer*>(child)) return found;
    return nullptr;
}

// The events are walked from the newest back, and the first music start or stop found decides;
// sound effects in between are passed over. A start counts only if it is the named file and loops.
// With no music event at all the answer is false.
bool musicPlaying(HeadlessHost& host, const std::string& file) {
    const auto& events = host.audio().events();
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->kind == RecordingAudioBackend::Kind::StopMusic) return false;
        if (it->kind == RecordingAudioBackend::Kind::PlayMusic) return it->file == file && it->loop;
    }
    return false;
}
} // namespace

TEST_F(MapTest, SettingsSwitchesAreStoredAndSwitchTheMusic) {
    MapScene* map = enterMap();
    ASSERT_TRUE(musicPlaying(host(), "map_bg.mp3"));
    tapNode(map->getTopButton(MapScene::TopSetting), kSettle);
    auto* settings = dynamic_cast<SettingLayer*>(dialog(SettingLayer::kTag));
    ASSERT_NE(settings, nullptr);

    tapNode(settings->getMusicToggle());
    EXPECT_FALSE(data()->isMusicOn());
    EXPECT_FALSE(musicPlaying(host(), "map_bg.mp3"));
    tapNode(settings->getMusicToggle());
    EXPECT_TRUE(data()->isMusicOn());
    EXPECT_TRUE(musicPlaying(host(), "map_bg.mp3"));

    // The sound switch is left off on purpose: it is the value looked for after the restart below.
    tapNode(settings->getSoundToggle());
    EXPECT_FALSE(data()->isSoundOn());
    tapNode(settings->getContactButton());
    EXPECT_EQ(host().bridge().callCount("contact"), 1u);

    EXPECT_TRUE(host().keyBack());
    host().advance(kSettle);
    EXPECT_EQ(dialog(SettingLayer::kTag), nullptr);
    restart();
    EXPECT_FALSE(data()->isSoundOn()) << "the switch survives a restart";
}

// The lives dialog: each way out, what it costs and what it leaves.
struct LivesCase {
    const char* name;
    int coins;
    // Taken one by one from a full count of 5.
    int livesTaken;
    const char* button;  // "limit", "refill" or "close"
    int coinsAfter;
    int livesAfter;
    int limitAfter;
    // False means the dialog must still be open after the tap, as it is when a purchase is
    // refused.
    bool closes;
    // The text of the last message box shown; empty means that none may appear.
    const char* message;
};

// GoogleTest finds this overload by the argument's type and prints the case name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const LivesCase& c, std::ostream* os) { *os << c.name; }

class LivesDialogTest : public MapTest, public ::testing::WithParamInterface<LivesCase> {};

TEST_P(LivesDialogTest, SpendsOnlyWhatItGives) {
    const LivesCase& c = GetParam();
    // The expected remainders count from an empty purse: no launch runs in this test, so no
    // starting coins are added.
    data()->giveCurCoins(unsigned(c.coins));
    // A fresh install reads as full lives; then one at a time, as levels
    // take them, so the regeneration clock runs.
    ASSERT_EQ(data()->getLifeCount(), 5);
    for (int i = 0; i < c.livesTaken; ++i) data()->takeLife(1);
    MapScene* map = enterMap();
    host().advance(3);  // the coin counter settles
    tapNode(map->getTopButton(MapScene::TopLife), kSettle);
    auto* lives = dynamic_cast<BuyLife*>(dialog(BuyLife::kTag));
    ASSERT_NE(lives, nullptr);
    std::string which = c.button;
    // The wait of 0 keeps the dialog in place for the second tap. Closing is asserted on the key
    // itself, because a key nobody took would leave the dialog open.
    if (which == "limit") tapNode(lives->getLimitButton(), 0);
    else if (which == "refill") tapNode(lives->getRefillButton(), 0);
    else ASSERT_TRUE(host().keyBack());
    // A second tap during the way out changes nothing.
    if (which == "refill") tapNode(lives->getRefillButton(), 0);
    host().advance(kSettle);

    EXPECT_EQ(int(data()->getCurCoins()), c.coinsAfter);
    EXPECT_EQ(data()->getLifeCount(), c.livesAfter);
    EXPECT_EQ(data()->getLifeLimit(), c.limitAfter);
    EXPECT_EQ(dialog(BuyLife::kTag) == nullptr, c.closes);
    auto shown = MessageBox::shown();
    // The first of the pair is the message text. In the Refill case an empty text also proves that
    // the second tap was ignored: had it been handled, the now full lives would have brought up
    // the refusal.
    EXPECT_EQ(shown.empty() ? std::string() : shown.back().first, std::string(c.message));
    // The map's labels catch up only some time after the dialog has gone, hence the extra wait. A
    // dialog that stays open leaves nothing new for them to show.
    if (c.closes) {
        host().advance(1.5);
        EXPECT_EQ(map->getLifeCountLabel()->getString(), std::to_string(c.livesAfter));
        EXPECT_EQ(map->getCoinLabel()->getString(), std::to_string(c.coinsAfter));
    }
}

// Raising the limit costs 2000 and fills the lives, so 4 of 5 becomes 6 of 6. A refill costs 100:
// 150 leaves 50, and 99 is refused for one coin with the lives still at 2. When full, 500 coins
// stay untouched although they would cover the price.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, LivesDialogTest,
    ::testing::Values(LivesCase{"RaiseTheLimit", 2000, 1, "limit", 0, 6, 6, true, ""},
                      LivesCase{"Refill", 150, 3, "refill", 50, 5, 5, true, ""},
                      LivesCase{"RefillWhenFull", 500, 0, "refill", 500, 5, 5, false, BuyLife::kLivesFullMessage},
                      LivesCase{"RefillWithoutCoins", 99, 3, "refill", 99, 2, 5, false, ""},
                      LivesCase{"Close", 2000, 1, "close", 2000, 4, 5, true, ""}),
    case_names::ByName());

// A player sent to the lives dialog sees how many lives there are and when
// the next one comes, and the line keeps counting while the dialog is open.
TEST_F(MapTest, LivesDialogTellsTheLivesAndTheTimeToTheNextOne) {
    // The read has to come first, since a clock that never started would hand back a full count
    // later. The first life taken then starts the clock, and the other four leave it running.
    ASSERT_EQ(data()->getLifeCount(), 5);
    for (int i = 0; i < 5; ++i) data()->takeLife(1);
    engine::WallClock::advanceMs(60 * 1000);
    MapScene* map = enterMap();
    tapNode(map->getTopButton(MapScene::TopLife), kSettle);
    auto* lives = dynamic_cast<BuyLife*>(dialog(BuyLife::kTag));
    ASSERT_NE(lives, nullptr);
    ASSERT_NE(lives->getStatusLabel(), nullptr);
    // The dialog's settling time has run as well, but the seconds are rounded up, so a fraction
    // over one minute still reads 14:00.
    EXPECT_EQ(lives->getStatusLabel()->getString(), "Lives 0/5 - next in 14:00");
    // The line is redrawn once a second, so it may stand a second behind.
    host().advance(30);
    EXPECT_THAT(lives->getStatusLabel()->getString(),
                ::testing::AnyOf("Lives 0/5 - next in 13:30", "Lives 0/5 - next in 13:31"));
    // Together with the time before, this passes 15 minutes, so one life has arrived and a new
    // period has begun. Only the start of the text is compared, because the exact second depends
    // on when the count was read.
    host().advance(14 * 60);
    EXPECT_THAT(lives->getStatusLabel()->getString(), ::testing::StartsWith("Lives 1/5 - next in 1"));
    data()->giveLife(4);
    // Longer than the one second between redraws, so the line must have been drawn with the new
    // count.
    host().advance(1.1);
    EXPECT_EQ(lives->getStatusLabel()->getString(), "Lives 5/5 - full");
}

// The second tap of a double tap on Claim lands on the celebration while it
// grows in: it stays; a tap once it is shown takes it away.
TEST_F(MapTest, TheBonusCelebrationOutlastsADoubleTap) {
    MapScene* map = enterMap();
    tapNode(map->getTopButton(MapScene::TopDailyBonus), kSettle);
    auto* bonus = dynamic_cast<DailyBonusLayer*>(dialog(DailyBonusLayer::kTag));
    ASSERT_NE(bonus, nullptr);
    // The position is taken once, while the button still exists. The later taps use the bare point
    // and so reach whatever lies on top there by then.
    const Vec2 claim = bonus->getClaimButton()->convertToWorldSpaceAR(Vec2::ZERO);
    host().tap(claim);
    // Short enough that the celebration is still growing when the second tap arrives. The 0.5
    // seconds after it would be enough for a wrongly accepted tap to show.
    host().advance(0.1);
    ASSERT_NE(celebration(), nullptr);
    host().tap(claim);
    host().advance(0.5);
    ASSERT_NE(celebration(), nullptr) << "the double tap's second touch took it away at once";
    host().tap(claim);
    host().advance(GotBonusLayer::kFadeTime + 0.1);
    EXPECT_EQ(celebration(), nullptr);
}

TEST_F(MapTest, DailyBonusPaysOncePerDay) {
    MapScene* map = enterMap();
    unsigned before = data()->getCurCoins();
    tapNode(map->getTopButton(MapScene::TopDailyBonus), kSettle);
    auto* bonus = dynamic_cast<DailyBonusLayer*>(dialog(DailyBonusLayer::kTag));
    ASSERT_NE(bonus, nullptr);
    MenuItemSprite* claim = bonus->getClaimButton();
    // Three claims follow with no time between them: a tap, a direct call of the handler and
    // another tap. Together they may pay 10 coins once.
    tapNode(claim, 0);
    // Straight away, before the button is disabled under the finger.
    bonus->onSure(claim);
    tapNode(claim, 0);
    EXPECT_EQ(data()->getCurCoins(), before + 10);
    host().advance(kSettle);
    EXPECT_EQ(dialog(DailyBonusLayer::kTag), nullptr);
    host().advance(6);  // the celebration fades by itself
    EXPECT_EQ(celebration(), nullptr);

    tapNode(map->getTopButton(MapScene::TopDailyBonus), kSettle);
    bonus = dynamic_cast<DailyBonusLayer*>(dialog(DailyBonusLayer::kTag));
    ASSERT_NE(bonus, nullptr);
    EXPECT_FALSE(bonus->getClaimButton()->isEnabled());
    // The direct call goes round the disabled button, so the handler itself has to refuse a second
    // claim on the same day.
    bonus->onSure(bonus->getClaimButton());
    EXPECT_EQ(data()->getCurCoins(), before + 10);
    EXPECT_TRUE(host().keyBack());
    host().advance(kSettle);

    setDate(2024, 3, 6);
    tapNode(map->getTopButton(MapScene::TopDailyBonus), kSettle);
    bonus = dynamic_cast<DailyBonusLayer*>(dialog(DailyBonusLayer::kTag));
    ASSERT_NE(bonus, nullptr);
    EXPECT_TRUE(bonus->getClaimButton()->isEnabled());
    // Read before the tap, so the check is on the one bomb gained and not on how many a new player
    // owns.
    int bombs = data()->getExtraToolNum(ExtraRectBomb);
    tapNode(bonus->getClaimButton(), 0);
    EXPECT_EQ(data()->getExtraToolNum(ExtraRectBomb), bombs + 1) << "day 2 pays a big bomb";
}

TEST_F(MapTest, AVideoWatchedWhileTheDialogIsClosedCanStillBeClaimed) {
    MapScene* map = enterMap();
    // Called as the Java side would, with null for the environment and the class. No dialog exists
    // at this moment, so the finished video has to be remembered until one is opened.
    Java_com_brevimont_Plumquest_Plumquest2_completeRewardVideo(nullptr, nullptr);
    host().advance(3);
    unsigned before = data()->getCurCoins();
    tapNode(map->getTopButton(MapScene::TopFreeCoins), kSettle);
    auto* free = dynamic_cast<FreeCoinsLayer*>(dialog(FreeCoinsLayer::kTag));
    ASSERT_NE(free, nullptr);
    EXPECT_TRUE(free->getClaimButton()->isVisible());
    EXPECT_FALSE(free->getGoButton()->isVisible());
    // The first tap pays and swaps Claim for Go, so the second finds Go under the finger. Go
    // ignores taps for a short pause after a claim, which is why no video may start here.
    tapNode(free->getClaimButton(), 0);
    tapNode(free->getClaimButton(), 0);
    EXPECT_EQ(data()->getCurCoins(), before + unsigned(data()->getVideoCoins()));
    EXPECT_TRUE(free->getGoButton()->isVisible());
    EXPECT_EQ(host().bridge().callCount("showRewardedVideo"), 0u)
        << "the second tap of the double tap landed on Go and started a video";
    host().advance(FreeCoinsLayer::kGoPauseAfterClaim + 0.1);
    tapNode(free->getGoButton(), 0);
    EXPECT_EQ(host().bridge().callCount("showRewardedVideo"), 1u) << "Go works again a moment later";
}

TEST_F(MapTest, WaitingForAVideoGivesUpAfterFiveSecondsAndCleansUp) {
    // Every request for a video is answered with no, so Go can only start waiting and trying
    // again.
    host().bridge().setAnswer("showRewardedVideo", false);
    MapScene* map = enterMap();
    tapNode(map->getTopButton(MapScene::TopFreeCoins), kSettle);
    auto* free = dynamic_cast<FreeCoinsLayer*>(dialog(FreeCoinsLayer::kTag));
    ASSERT_NE(free, nullptr);
    tapNode(free->getGoButton(), 0);
    tapNode(free->getGoButton(), 0);
    EXPECT_EQ(host().bridge().callCount("showDialog"), 1u) << "Go while waiting is ignored";
    // Just past the limit of five seconds, by when the wait must have ended by itself and taken
    // the indicator down.
    host().advance(5.1);
    EXPECT_EQ(host().bridge().callCount("hideDialog"), 1u);
    auto shown = MessageBox::shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().second, FreeCoinsLayer::kUnavailableTitle);

    // Closing while waiting takes the host's indicator down too.
    tapNode(free->getGoButton(), 0);
    // Without a wait in progress the check below would prove nothing: closing takes the indicator
    // down only because polling is still on.
    ASSERT_TRUE(free->isPolling());
    EXPECT_TRUE(host().keyBack());
    host().advance(kSettle);
    EXPECT_EQ(dialog(FreeCoinsLayer::kTag), nullptr);
    // One call comes from the wait that ran out and one from closing the dialog during the second
    // wait.
    EXPECT_EQ(host().bridge().callCount("hideDialog"), 2u);
}

TEST_F(MapTest, AVideoThatPlaysStopsTheWaitAndPaysOnClaim) {
    // The answers are used up one per request: the tap gets the first no, a retry the second, and
    // the next retry gets the yes that ends the wait. All of this fits into the 1.1 seconds after
    // the tap.
    host().bridge().setAnswers("showRewardedVideo", {false, false, true});
    MapScene* map = enterMap();
    tapNode(map->getTopButton(MapScene::TopFreeCoins), kSettle);
    auto* free = dynamic_cast<FreeCoinsLayer*>(dialog(FreeCoinsLayer::kTag));
    ASSERT_NE(free, nullptr);
    tapNode(free->getGoButton(), 1.1);
    EXPECT_FALSE(free->isPolling());
    EXPECT_EQ(host().bridge().callCount("hideDialog"), 1u);
    // The dialog is open this time, so Claim has to appear at once, without reopening.
    Java_com_brevimont_Plumquest_Plumquest2_completeRewardVideo(nullptr, nullptr);
    EXPECT_TRUE(free->getClaimButton()->isVisible());
}

// On a window much narrower than the game, a map dialog is shown smaller
// about the screen's middle: its whole panel, close button included, stays
// on screen; on a window of the game's shape it keeps its own size.
TEST_F(MapTest, MapDialogsFitANarrowWindow) {
    Director* director = Director::getInstance();
    const Size frame = director->getFrameSize();
    // The second width keeps the height and gives a shape of 500 to 1136, so a frame 1136 high
    // becomes 500 wide. The map is entered again for each width, after the frame is set, so that
    // it is laid out for that window.
    for (float width : {frame.width, frame.height * 500 / 1136}) {
        SCOPED_TRACE("window " + std::to_string(int(width)) + " wide");
        director->setFrameSize(width, frame.height);
        MapScene* map = enterMap();
        tapNode(map->getTopButton(MapScene::TopSetting), kSettle);
        auto* settings = dynamic_cast<CommonLayer*>(dialog(SettingLayer::kTag));
        ASSERT_NE(settings, nullptr);
        Sprite* panel = settings->getLayerBG();
        // Two opposite corners of the panel are converted from its own coordinates to the world,
        // which brings in any scale of the dialog around it. They can then be compared with the
        // visible area directly.
        const Vec2 low = panel->convertToWorldSpace(Vec2::ZERO);
        const Vec2 high = panel->convertToWorldSpace(Vec2(panel->getContentSize().width, panel->getContentSize().height));
        const float left = director->getVisibleOrigin().x;
        const float right = left + director->getVisibleSize().width;
        EXPECT_GE(low.x, left);
        EXPECT_LE(high.x, right);
        EXPECT_NEAR((low.x + high.x) / 2, (left + right) / 2, 1) << "in the middle of the screen";
        if (width == frame.width) {
            EXPECT_FLOAT_EQ(settings->getScale(), 1);
        }
        EXPECT_TRUE(host().keyBack());
        host().advance(kSettle);
    }
    // The director is shared by the whole process, so the frame goes back to its first size for
    // the tests that follow.
    director->setFrameSize(frame.width, frame.height);
}

// The lives and free-coins dialogs and the map itself each take their own
// sheet out of the picture cache when they go, so it is not held for the
// rest of the game.
TEST_F(MapTest, DialogsAndTheMapGiveBackTheirSheetsWhenTheyGo) {
    // Only looks the sheet up by the name of its picture file; asking does not load it.
    auto cached = [](const char* sheet) {
        return TextureCache::getInstance()->getTextureForKey(TextureHelper::pictureFile(sheet)) != nullptr;
    };
    MapScene* map = enterMap();
    host().advance(3);
    struct Opened {
        int which;
        int tag;
        const char* sheet;
    };
    for (Opened opened : {Opened{MapScene::TopLife, BuyLife::kTag, "buyLife"},
                          Opened{MapScene::TopFreeCoins, FreeCoinsLayer::kTag, "purchase"}}) {
        SCOPED_TRACE(opened.sheet);
        tapNode(map->getTopButton(opened.which), kSettle);
        ASSERT_NE(dialog(opened.tag), nullptr);
        // Checked while the dialog is open, since a sheet that was never loaded would pass the
        // check after closing as well.
        EXPECT_TRUE(cached(opened.sheet));
        ASSERT_TRUE(host().keyBack());
        host().advance(kSettle + 0.1);
        ASSERT_EQ(dialog(opened.tag), nullptr);
        EXPECT_FALSE(cached(opened.sheet));
    }
    // Closing the dialogs must not have taken the map's own sheet with theirs, as the map is still
    // drawn from it.
    EXPECT_TRUE(cached("map"));
    // An empty scene replaces the map, and the short advance lets the change take effect. The map
    // pointer is not used after this.
    host().runScene(Scene::create());
    host().advance(0.1);
    EXPECT_FALSE(cached("map"));
}
