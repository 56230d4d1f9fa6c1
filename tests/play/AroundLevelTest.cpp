// The dialogs around a level: the goal dialog and its boosters, the results
// and what they record, the out-of-moves offer, pause, help and quit.
#include "play/AroundFixture.h"

#include "headless/RecordingBridge.h"
#include "meta/BuyLife.h"
#include "meta/PQLabelAtlas.h"
#include "platform/Label.h"
#include "platform/MenuItemToggle.h"
#include "play/BuyBoosterLayer.h"
#include "play/HelpLayer.h"
#include "play/LevelCompleteLayer.h"
#include "play/LevelFailedLayer.h"
#include "play/LevelProgressLayer.h"
#include "play/PauseLayer.h"
#include "play/QuitLayer.h"
#include "play/TargetTipLayer.h"

using namespace engine;

namespace {
// Star thresholds for one, two and three stars. With them 150 earns one star, 250 earns two, and
// 300 earns three because the top threshold counts as reached when it is met exactly.
const std::string kScores = "[100,200,300]";
}

// Runs the same taps on three levels, one for each number of open slots. The stock must still be 3
// after choosing and unchoosing, because boosters are only taken when a level starts.
TEST_F(AroundTest, BoosterSlotsOpenByLevelAndATapChoosesOrUnchooses) {
    struct Case {
        unsigned level;
        // Indexed by the ExtraBooster value, in the order add-move, rect bomb, colour. On level 7
        // {true, true, false} leaves only the colour slot closed.
        std::array<bool, 3> usable;
    };
    for (const Case& c : {Case{3, {true, false, false}}, Case{7, {true, true, false}}, Case{10, {true, true, true}}}) {
        ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}}), c.level), nullptr);
        LevelGoalLayer* goal = openGoal();
        for (int kind = ExtraAddMove; kind <= ExtraColor; ++kind) {
            MenuItemSprite* slot = goal->getToolButton(ExtraBooster(kind));
            EXPECT_EQ(slot->isEnabled(), c.usable[size_t(kind)]) << "level " << c.level << " booster " << kind;
            // A closed slot is tapped as well. The tap must leave it unchosen, so the expectation
            // below is the same flag as for isEnabled.
            tapNode(slot);
            EXPECT_EQ(goal->isChosen(ExtraBooster(kind)), c.usable[size_t(kind)]) << c.level << " " << kind;
            // A closed slot has no tick or stock bubble to compare, so the remaining checks apply
            // to open slots only.
            if (!c.usable[size_t(kind)])
                continue;
            // The tick and the stock bubble take turns on a slot: choosing shows the tick and
            // hides the bubble, and unchoosing brings the bubble back.
            EXPECT_TRUE(slot->getChildByTag(LevelGoalLayer::kTickTag)->isVisible());
            EXPECT_FALSE(slot->getChildByTag(LevelGoalLayer::kBubbleTag)->isVisible());
            tapNode(slot);
            EXPECT_FALSE(goal->isChosen(ExtraBooster(kind))) << "a second tap unchooses";
            EXPECT_TRUE(slot->getChildByTag(LevelGoalLayer::kBubbleTag)->isVisible());
        }
        EXPECT_EQ(data()->getExtraToolNum(ExtraAddMove), 3) << "choosing takes nothing from stock";
    }
}

// Follows the coins through two purchases: 150 pays for the colour pack of three at 120 and leaves
// 30, which is too little for the rect bomb pack at 90.
TEST_F(AroundTest, LargeStocksAreShownAndAnEmptyOneIsBoughtInPacks) {
    data()->setExtraToolNum(ExtraAddMove, 12);
    data()->setExtraToolNum(ExtraColor, 0);
    data()->giveCurCoins(150);
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}}), 10), nullptr);
    LevelGoalLayer* goal = openGoal();
    MenuItemSprite* moves = goal->getToolButton(ExtraAddMove);
    // The number sits inside the bubble, which sits on the slot, hence the two lookups. The cast
    // gives null if the node is of another class, so it is asserted before use.
    auto* number = dynamic_cast<PQLabelAtlas*>(moves->getChildByTag(LevelGoalLayer::kBubbleTag)->getChildByTag(LevelGoalLayer::kNumberTag));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), "12");
    tapNode(moves);
    EXPECT_TRUE(goal->isChosen(ExtraAddMove)) << "a stock above 8 can be chosen";

    MenuItemSprite* color = goal->getToolButton(ExtraColor);
    EXPECT_TRUE(color->getChildByTag(LevelGoalLayer::kAddTag)->isVisible());
    // The longer wait lets the buy dialog slide in. Its button is tapped at its drawn position
    // further down, so it has to be standing still by then.
    tapNode(color, 0.6);
    EXPECT_FALSE(goal->isChosen(ExtraColor));
    // The buy dialog is a child of the play scene, not of the goal dialog that opened it, so it is
    // looked up by tag on the scene.
    auto* buy = dynamic_cast<BuyBoosterLayer*>(play->getChildByTag(BuyBoosterLayer::kTag));
    ASSERT_NE(buy, nullptr) << "an empty stock opens the buy dialog";
    EXPECT_EQ(buy->getKind(), ExtraColor);
    // One second covers both the buy dialog closing and the goal dialog sliding back, which the
    // checks below rely on.
    tapNode(buy->getBuyButton(), 1);
    EXPECT_EQ(data()->getExtraToolNum(ExtraColor), 3);
    EXPECT_EQ(data()->getCurCoins(), 30u);
    EXPECT_EQ(play->getChildByTag(BuyBoosterLayer::kTag), nullptr);
    // 384 is the panel's x when it stands in the middle of the 768-wide screen. Any other value
    // means it is still out of view or moving.
    EXPECT_NEAR(goal->getLayerBG()->getPositionX(), 384, 1) << "the goal dialog is back";
    EXPECT_TRUE(color->getChildByTag(LevelGoalLayer::kBubbleTag)->isVisible());

    // Short of coins, the rect bomb's pack (90) is not bought.
    data()->setExtraToolNum(ExtraRectBomb, 0);
    // The stock was changed directly in the data while the goal dialog was open, so the dialog is
    // told to refresh its slots before the empty one is tapped.
    goal->updateExtraNum();
    tapNode(goal->getToolButton(ExtraRectBomb), 0.6);
    buy = dynamic_cast<BuyBoosterLayer*>(play->getChildByTag(BuyBoosterLayer::kTag));
    ASSERT_NE(buy, nullptr);
    // A refused purchase must leave stock, coins and dialog as they were. The 0.6 s gives a
    // wrongly accepted one time to close the dialog and be noticed.
    tapNode(buy->getBuyButton(), 0.6);
    EXPECT_EQ(data()->getExtraToolNum(ExtraRectBomb), 0);
    EXPECT_EQ(data()->getCurCoins(), 30u);
    EXPECT_NE(play->getChildByTag(BuyBoosterLayer::kTag), nullptr) << "the buy dialog stays open";
}

// Uses up the last life with one Start, then tries again without any. The first half also shows
// that chosen boosters leave the stock at Start, and the second that repeated Starts do not pile
// up dialogs.
TEST_F(AroundTest, StartTakesTheLastLifeAndWithNoneOffersLivesOncePerAppearance) {
    // A new installation has five lives, so taking four leaves exactly the one that the first
    // Start spends.
    data()->takeLife(4);
    ASSERT_EQ(data()->getLifeCount(), 1);
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}}), 10), nullptr);
    LevelGoalLayer* goal = openGoal();
    tapNode(goal->getToolButton(ExtraAddMove));
    tapNode(goal->getToolButton(ExtraColor));
    tapNode(goal->getStartButton());
    PlayScene* started = runningPlay();
    ASSERT_NE(started, nullptr);
    ASSERT_NE(started, play) << "Start builds a new play scene";
    EXPECT_EQ(data()->getLifeCount(), 0);
    // The slots read add-move, rect bomb, colour. The first and last were tapped, so their stocks
    // go from 3 to 2 while the rect bomb stays at 3.
    EXPECT_EQ(started->getExtraBoosters(), (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(data()->getExtraToolNum(ExtraAddMove), 2);
    EXPECT_EQ(data()->getExtraToolNum(ExtraRectBomb), 3);
    EXPECT_EQ(data()->getExtraToolNum(ExtraColor), 2);

    // The fixture's helpers work on play, so it has to point at the scene that is now running
    // before openGoal is called again.
    play = started;
    goal = openGoal();
    // Holds a reference for the rest of the test, because goal is called directly below while
    // other dialogs open and close over it.
    RefPtr<LevelGoalLayer> keep(goal);
    tapNode(goal->getStartButton(), 0.6);
    EXPECT_EQ(runningPlay(), started) << "no life, no level";
    auto* lives = dynamic_cast<BuyLife*>(play->getChildByTag(BuyLife::kTag));
    ASSERT_NE(lives, nullptr);
    // Called directly instead of tapped, so a second Start reaches the goal dialog even though the
    // lives dialog is up.
    goal->onStart(nullptr);
    host->advance(0.6);
    int offers = 0;
    // Counts by class because a lookup by tag would return one match and hide a duplicate.
    for (Node* child : play->getChildren())
        offers += dynamic_cast<BuyLife*>(child) != nullptr;
    EXPECT_EQ(offers, 1) << "the lives dialog is offered once";
    lives->onClose(nullptr);
    // Long enough for the lives dialog to leave and the goal dialog to come back. Only after that
    // return may Start make the offer again.
    host->advance(1.2);
    EXPECT_EQ(play->getChildByTag(BuyLife::kTag), nullptr);
    goal->onStart(nullptr);
    host->advance(0.6);
    EXPECT_NE(play->getChildByTag(BuyLife::kTag), nullptr) << "offered again once the goal dialog came back";
}

// The three cases run on the same level and build on each other. 250 pays 3 coins, 150 then pays
// nothing because a better result is stored, and 300 pays 2 more for reaching the perfect state.
TEST_F(AroundTest, TheResultIsStoredWhenTheDialogOpensAndOnlyImprovementsPay) {
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}, {"score", kScores}}), 4), nullptr);
    struct Case {
        int score;
        LevelState state;
        unsigned paid;
        int stars;  // earned this time, whatever was stored before
    };
    // A perfect score exactly gives three stars.
    for (const Case& c : {Case{250, LevelStateGood, 3, 2}, Case{150, LevelStateGood, 0, 1}, Case{300, LevelStatePerfect, 2, 3}}) {
        // Takes a life first so there is room to give one back. The count is read after this, so a
        // win must bring it to lives + 1.
        data()->takeLife(1);
        const int lives = data()->getLifeCount();
        const unsigned coins = data()->getCurCoins();
        // The score has to be in place before the dialog is created, since creation is the moment
        // the result is worked out and stored.
        data()->setCurLevelScore(float(c.score));
        // The reference keeps the dialog alive while it has no parent, both before it is added and
        // after it is removed at the end of the round.
        RefPtr<LevelCompleteLayer> dialog(LevelCompleteLayer::create());
        ASSERT_NE(dialog.get(), nullptr);
        // Nothing has been shown yet, and it is all stored.
        EXPECT_EQ(data()->getCurLevelState(), c.state) << c.score;
        // The coins are read before creation, so the difference is what this win alone paid. Both
        // values are unsigned, which is fine while a win never lowers the balance.
        EXPECT_EQ(data()->getCurCoins() - coins, c.paid) << c.score;
        EXPECT_EQ(data()->getLifeCount(), lives + 1) << "the life comes back";
        play->addChild(dialog.get(), PlayScene::kDialogDepth);
        // Gives the score, the reward and the stars time to play in. Checking earlier could read a
        // label that is still counting or miss a star.
        host->advance(3.5);
        EXPECT_EQ(dialog->getScoreLabel()->getString(), std::to_string(c.score));
        // The reward label shows this win's payment, so the middle case must read "0" and not the
        // total paid on the level.
        EXPECT_EQ(dialog->getRewardLabel()->getString(), std::to_string(c.paid));
        int stars = 0;
        // Reached stars use three consecutive tags, and a star that was not earned has no node, so
        // counting the nodes that exist gives the star count.
        for (int tag = LevelCompleteLayer::kReachedStarTag; tag < LevelCompleteLayer::kReachedStarTag + 3; ++tag)
            stars += dialog->getLayerBG()->getChildByTag(tag) != nullptr;
        EXPECT_EQ(stars, c.stars) << c.score;
        dialog->removeFromParent();
    }
}

// Covers both sides of the end of the level list. Next on level 149 moves on to 150 in the same
// play scene, while Next on 150 has nowhere to go and leads to the map with a message.
TEST_F(AroundTest, NextAfterTheLastLevelGoesToTheMapAndBeforeItOpensTheLastGoal) {
    data()->setFarthest(149);
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}}), 149), nullptr);
    // Opens the result dialog directly, without playing the level to its end.
    play->showLevelComplete();
    auto* dialog = dynamic_cast<LevelCompleteLayer*>(play->getChildByTag(LevelCompleteLayer::kTag));
    ASSERT_NE(dialog, nullptr);
    // The button is tapped where it is drawn, so the dialog has to finish sliding in first.
    host->advance(1.5);
    tapNode(dialog->getNextButton(), 0.6);
    EXPECT_EQ(data()->getCurLevel(), 150u);
    EXPECT_EQ(data()->getFarthest(), 150u);
    auto* goal = dynamic_cast<LevelGoalLayer*>(play->getChildByTag(LevelGoalLayer::kTag));
    ASSERT_NE(goal, nullptr) << "level 150's goal dialog";
    // Closing that goal dialog goes to the map.
    goal->onClose(nullptr);
    // The dialog's closing comes first and the fade to the map starts from it, so the two waits
    // follow each other.
    host->advance(0.6);
    finishFade();
    EXPECT_NE(runningMap(), nullptr);

    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}}), 150), nullptr);
    play->showLevelComplete();
    dialog = dynamic_cast<LevelCompleteLayer*>(play->getChildByTag(LevelCompleteLayer::kTag));
    host->advance(1.5);
    // Set by hand so that the check below can tell whether the way to the map clears it.
    data()->setIsReadyToNextLevel(true);
    tapNode(dialog->getNextButton());
    finishFade();
    EXPECT_NE(runningMap(), nullptr);
    EXPECT_FALSE(data()->getIsReadyToNextLevel());
    // The list was emptied in SetUp, so a size of one shows the message was not repeated. Each
    // entry holds the message text first and the title second.
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown()[0].first, LevelCompleteLayer::kYouWinMessage);
    EXPECT_EQ(MessageBox::shown()[0].second, "You Win");
}

// Creating the result dialog makes exactly one of two bridge calls, depending on the level. Levels
// 10 and 11 sit between rating levels, so a rule such as "from level 9 on" would fail here.
TEST_F(AroundTest, WinsAskForARatingOnTheirLevelsAndShowAnAdvertisementOtherwise) {
    // Puts every level in the list below behind the farthest one.
    data()->setFarthest(30);
    for (auto [level, rates] : {std::pair{9u, true}, std::pair{15u, true}, std::pair{20u, true}, std::pair{25u, true},
                                std::pair{10u, false}, std::pair{11u, false}}) {
        // The bridge keeps a running record of calls, so it is cleared for the counts to belong to
        // this level alone.
        host->bridge().clearCalls();
        data()->setCurLevel(level);
        // No scene is opened and the dialog is not added anywhere: the calls must come from
        // creation itself.
        RefPtr<LevelCompleteLayer> dialog(LevelCompleteLayer::create());
        EXPECT_EQ(host->bridge().callCount("rateNow"), rates ? 1u : 0u) << level;
        EXPECT_EQ(host->bridge().callCount("displayInterstitial"), rates ? 0u : 1u) << level;
    }
}

// Checks the pictures on the panel in both directions: the expected ones appear exactly once and
// the other reasons' pictures are absent.
TEST_F(AroundTest, EachFailureShowsItsReasonAndAnUnknownOneTheGeneralFailure) {
    // Collects the frames of the panel's direct children. Children that are not sprites, such as
    // labels and menus, are passed over.
    auto framesOn = [](Node* panel) {
        std::vector<const SpriteFrame*> frames;
        for (Node* child : panel->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                frames.push_back(sprite->getSpriteFrame());
        return frames;
    };
    // Frames are compared by pointer, which works because sprites made from the same frame name
    // share one frame object.
    auto frame = [](const char* name) { return Sprite::createWithSpriteFrameName(name)->getSpriteFrame(); };
    const std::vector<const char*> reasons = {"level_fail_tips.png", "level_fail_time_bomb.png", "level_fail_gingerbread.png",
                                              "level_fail_score_not_enough.png", "level_fail_heart.png"};
    struct Case {
        // The second case casts 9 to the enum to stand for a reason without a picture of its own.
        // It must fall back to the tips and heart pictures.
        FailType reason;
        std::vector<const char*> shown;
    };
    for (const Case& c : {Case{FailGingerbread, {"level_fail_gingerbread.png"}},
                          Case{FailType(9), {"level_fail_tips.png", "level_fail_heart.png"}}}) {
        RefPtr<LevelFailedLayer> dialog(LevelFailedLayer::create(c.reason));
        ASSERT_NE(dialog.get(), nullptr);
        const auto frames = framesOn(dialog->getLayerBG());
        for (const char* name : reasons) {
            // The std::string makes find compare text. With two char pointers it would compare
            // addresses, which need not match for equal literals.
            const bool wanted = std::find(c.shown.begin(), c.shown.end(), std::string(name)) != c.shown.end();
            EXPECT_EQ(std::count(frames.begin(), frames.end(), frame(name)), wanted ? 1 : 0) << c.reason << " " << name;
        }
    }
}

namespace {
// One move, then the moves are gone with the red target far away.
const std::string kOneMove = makeLevel(6, 6, {{"levelTarget", R"([{"kind":1,"type":0,"num":200,"order":0}])"}, {"Limit", "1"}});
} // namespace

// Brings a level to the point where its moves are gone and the offer to play on is showing.
class OfferTest : public AroundTest {
protected:
    // Plays the single move of kOneMove and waits for the offer. It returns null when the level
    // does not open or start, when the board has no swap, or when no offer appears in time, so
    // callers must assert the result.
    LevelProgressLayer* runOutOfMoves() {
        if (!open(kOneMove, 12) || !startPlay())
            return nullptr;
        // A null first tile means no swap was found. Only a is tested, as both tiles come from the
        // same search.
        auto [a, b] = findSwap(true);
        if (!a)
            return nullptr;
        drag(a, b);
        // The offer comes only after the board has dealt with the last move, which takes a varying
        // time, so this waits for the dialog itself for up to 30 s and then lets it slide in.
        host->advanceUntil([this] { return play->getChildByTag(LevelProgressLayer::kTag) != nullptr; }, 30);
        host->advance(0.8);
        return dynamic_cast<LevelProgressLayer*>(play->getChildByTag(LevelProgressLayer::kTag));
    }
};

// Tries the price of 50 from both sides: 49 coins are refused with a message and nothing is taken,
// and one more coin makes exactly 50, which is accepted and leaves 0.
TEST_F(OfferTest, PlayOnWithExactlyFiftyCoinsAndAfterBeingShortOfThem) {
    data()->giveCurCoins(49);
    LevelProgressLayer* offer = runOutOfMoves();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->getRowCount(), 1);
    tapNode(offer->getPlayOnButton(), 0.6);
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown()[0].first, LevelProgressLayer::kNotEnoughCoins);
    EXPECT_EQ(data()->getCurCoins(), 49u);
    ASSERT_EQ(play->getChildByTag(LevelProgressLayer::kTag), offer) << "the offer stays";

    data()->giveCurCoins(1);
    tapNode(offer->getPlayOnButton());
    // The second tap comes 0.05 s after the first, while the offer is still closing and its button
    // still exists. It must neither charge again nor add moves.
    tapNode(offer->getPlayOnButton());
    EXPECT_EQ(data()->getCurCoins(), 0u) << "charged once";
    host->advance(0.6);
    EXPECT_EQ(play->getChildByTag(LevelProgressLayer::kTag), nullptr);
    // No moves were left, so the limit of 5 is what playing on grants. A second grant from the
    // double tap would show here as 10.
    EXPECT_EQ(play->getMoveLimit(), 5);
    EXPECT_EQ(play->getBox()->getGameState(), GameStatePlaying);
    // The ending noted when the moves ran out has to be cleared as well, or the level would still
    // count as over while the board is playing.
    EXPECT_TRUE(play->getEnding().empty());
    EXPECT_TRUE(host->advanceUntil([this] { return !play->isBoardBusy(); }, 5)) << "the board waits for a move";
}

// Follows one life through a loss: giving up neither returns nor takes one, and Retry only opens
// the goal dialog. The life is spent when Start is tapped there.
TEST_F(OfferTest, GivingUpFailsTheLevelAndReplaySpendsANewLife) {
    LevelProgressLayer* offer = runOutOfMoves();
    ASSERT_NE(offer, nullptr);
    const int lives = data()->getLifeCount();
    EXPECT_TRUE(play->areCoinsShown()) << "the offer shows what playing on would spend";
    tapNode(offer->getGiveUpButton(), 1.2);
    EXPECT_FALSE(play->areCoinsShown()) << "the coins stay over the failed dialog";
    auto* failed = dynamic_cast<LevelFailedLayer*>(play->getChildByTag(LevelFailedLayer::kTag));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->getReason(), FailGeneral);
    EXPECT_EQ(play->getChildByTag(LevelProgressLayer::kTag), nullptr);
    EXPECT_EQ(data()->getLifeCount(), lives) << "a lost level gives nothing back";
    host->advance(1);
    tapNode(failed->getRetryButton(), 0.8);
    auto* goal = dynamic_cast<LevelGoalLayer*>(play->getChildByTag(LevelGoalLayer::kTag));
    ASSERT_NE(goal, nullptr);
    // Kept for comparison only. The old scene may be gone once Start has replaced it, so this
    // pointer must not be followed afterwards.
    PlayScene* lost = play;
    tapNode(goal->getStartButton());
    ASSERT_NE(runningPlay(), nullptr);
    EXPECT_NE(runningPlay(), lost);
    // Replay stays on the level that was lost and does not advance to the next one.
    EXPECT_EQ(data()->getCurLevel(), 12u);
    EXPECT_EQ(data()->getLifeCount(), lives - 1);
}

// Leaving the level shows an advertisement, so the number of displayInterstitial calls tells how
// often the button acted.
TEST_F(AroundTest, ButtonsTappedTwiceWhileTheirDialogClosesActOnce) {
    data()->setFarthest(30);
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}}), 5), nullptr);
    struct Case {
        const char* name;
        std::function<CommonLayer*()> make;
        // Receives the dialog as its base class and casts it back without a check, so make and
        // button in one case must use the same dialog class.
        std::function<MenuItem*(CommonLayer*)> button;
    };
    const Case cases[] = {
        {"failed: map", [] { return LevelFailedLayer::create(FailGeneral); },
         [](CommonLayer* d) { return static_cast<LevelFailedLayer*>(d)->getQuitButton(); }},
        {"quit: sure", [] { return QuitLayer::create(); },
         [](CommonLayer* d) { return static_cast<QuitLayer*>(d)->getQuitButton(); }},
    };
    for (const Case& c : cases) {
        // Each round ends on the map, so every case needs a fresh play scene to put its dialog on.
        ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}}), 5), nullptr);
        CommonLayer* dialog = c.make();
        play->addChild(dialog, PlayScene::kDialogDepth, 77);
        host->advance(1.2);
        // Opening the level or the dialog may already have made bridge calls. Clearing here leaves
        // only those caused by the taps.
        host->bridge().clearCalls();
        MenuItem* button = c.button(dialog);
        // The position is worked out once, before the first tap. Afterwards the button moves with
        // its closing dialog, and asking the node again would follow it or touch a node that is
        // gone.
        const Vec2 at = button->convertToWorldSpaceAR(Vec2::ZERO);
        host->tap(at);
        // Short enough for the second tap to land while the dialog is still closing.
        host->advance(0.1);
        host->tap(at);
        EXPECT_EQ(host->bridge().callCount("displayInterstitial"), 1u) << c.name;
        finishFade();
        EXPECT_NE(runningMap(), nullptr) << c.name;
    }
}

// Pins down when each dialog lets go, to within 0.04 s either way. Anyone changing a closing
// animation has to change endsAt with it.
TEST_F(AroundTest, ClosingDialogsHandOverAtTheirOwnMoment) {
    data()->setFarthest(30);
    struct Case {
        const char* name;
        std::function<CommonLayer*()> make;
        std::function<void(CommonLayer*)> close;
        // Chooses what handing over means: the running play scene has been replaced, or the dialog
        // has been removed from a level that is kept.
        bool leavesTheLevel;
        // Seconds from the close call to the hand-over. Within the quit dialog alone the two ways
        // out differ: 0.41 for leaving and 0.5 for continuing.
        double endsAt;
    };
    const Case cases[] = {
        {"quit: sure", [] { return QuitLayer::create(); },
         [](CommonLayer* d) { static_cast<QuitLayer*>(d)->onSure(nullptr); }, true, 0.41},
        {"quit: continue", [] { return QuitLayer::create(); },
         [](CommonLayer* d) { static_cast<QuitLayer*>(d)->onClose(nullptr); }, false, 0.5},
        {"failed: map", [] { return LevelFailedLayer::create(FailGeneral); },
         [](CommonLayer* d) { d->onClose(nullptr); }, true, 0.5},
        {"goal: close", [] { return LevelGoalLayer::create(); },
         [](CommonLayer* d) { d->onClose(nullptr); }, false, 0.5},
    };
    for (const Case& c : cases) {
        ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}}), 5), nullptr);
        CommonLayer* dialog = c.make();
        play->addChild(dialog, PlayScene::kDialogDepth, 77);
        host->advance(1.2);
        c.close(dialog);
        // When the level is left, play is only compared, because the scene may already be freed.
        // It is followed only in the cases where the scene stays.
        auto handedOver = [&] {
            return c.leavesTheLevel ? runningPlay() != play
                                    : play->getChildByTag(77) == nullptr;
        };
        // With endsAt 0.41 the first check falls at 0.37 s and the second at 0.45 s. With 0.5 they
        // fall at 0.46 s and 0.54 s.
        host->advance(c.endsAt - 0.04);
        EXPECT_FALSE(handedOver()) << c.name << ": not before " << c.endsAt << " s";
        host->advance(0.08);
        EXPECT_TRUE(handedOver()) << c.name << ": by " << c.endsAt << " s";
        // Lets a scene change finish before the next case opens its own level.
        finishFade();
    }
}

// Uses a timed level of 30 seconds, so that a clock left running behind the help dialog shows up
// as lost time.
TEST_F(AroundTest, HelpPagesWrapAndATimedClockRunsOnOnceTheyClose) {
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}, {"gameModeName", "2"}, {"Limit", "30"}})), nullptr);
    ASSERT_TRUE(startPlay());
    ASSERT_TRUE(play->isClockRunning());
    play->onHelp(nullptr);
    auto* help = dynamic_cast<HelpLayer*>(play->getChildByTag(HelpLayer::kTag));
    ASSERT_NE(help, nullptr);
    host->advance(0.6);
    // Read with the dialog open. The page taps and the 3 s wait that follow must not change it.
    const int seconds = play->getTimeLimit();
    // Four taps lead from page 1 to page 5, the last. The fifth tap, below, wraps round to page 1.
    for (int i = 0; i < 4; ++i)
        tapNode(help->getNextButton());
    EXPECT_EQ(help->getPage(), 5);
    EXPECT_EQ(help->getCounter()->getString(), "5/5");
    tapNode(help->getNextButton());
    EXPECT_EQ(help->getPage(), 1);
    EXPECT_EQ(help->getCounter()->getString(), "1/5");
    // The pages are children of the panel tagged with their page numbers, and only the current one
    // is visible.
    EXPECT_TRUE(help->getLayerBG()->getChildByTag(1)->isVisible());
    EXPECT_FALSE(help->getLayerBG()->getChildByTag(5)->isVisible());
    host->advance(3);
    EXPECT_EQ(play->getTimeLimit(), seconds) << "the clock waits while the player reads";
    host->keyBack();
    host->advance(1);
    EXPECT_EQ(play->getChildByTag(HelpLayer::kTag), nullptr);
    EXPECT_TRUE(play->isClockRunning());
    // 3.05 s pass after the back key but the clock loses only 2, because it stays stopped until
    // the dialog has closed.
    host->advance(2.05);
    EXPECT_EQ(play->getTimeLimit(), seconds - 2);
}

// Switches the music off and on from the pause dialog, then leaves through its quit button.
TEST_F(AroundTest, PauseMusicSwitchStopsTheTuneAndStartsTheLevelsAgain) {
    data()->setMusicOn(true);
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}})), nullptr);
    ASSERT_TRUE(startPlay());
    const std::string tune = data()->getLastPlayedBg();
    // rfind with position 0 can only match at the start, so this tests that the tune's name begins
    // with game_bg_.
    ASSERT_EQ(tune.rfind("game_bg_", 0), 0u);
    play->onSetting(nullptr);
    auto* pause = dynamic_cast<PauseLayer*>(play->getChildByTag(PauseLayer::kTag));
    ASSERT_NE(pause, nullptr);
    host->advance(0.8);
    tapNode(pause->getMusicToggle());
    EXPECT_FALSE(data()->isMusicOn());
    EXPECT_FALSE(host->audio().isMusicPlaying());
    // Empties the record of played music, so that the list checked below holds only what switching
    // back on starts.
    host->audio().clear();
    tapNode(pause->getMusicToggle());
    EXPECT_TRUE(data()->isMusicOn());
    EXPECT_TRUE(host->audio().isMusicPlaying());
    EXPECT_EQ(host->audio().musicPlayed(), std::vector<std::string>{tune}) << "the level's tune, from its start";
    EXPECT_TRUE(host->audio().isMusicLooping());

    // Quit from the pause dialog asks again, with the one quit tag.
    tapNode(pause->getQuitButton(), 0.6);
    EXPECT_NE(dynamic_cast<QuitLayer*>(play->getChildByTag(PlayScene::kQuitDialogTag)), nullptr);
    EXPECT_EQ(play->getChildByTag(PauseLayer::kTag), nullptr);
}

// Starts a level with all three boosters and checks them at three moments: taken from stock at
// creation, placed in order as the flights begin, and on the board when the target message opens.
TEST_F(AroundTest, ChosenBoostersFlyInOrderOneBesideTheOtherBeforeTheTargets) {
    const std::string level = makeLevel(7, 7, {{"levelTarget", kRedTarget}, {"Limit", "20"}});
    // The file is written here instead of through open() because the scene has to be created with
    // boosters. The temporary stream closes at the end of the statement, so the level is complete
    // before it is read.
    std::ofstream(levelDir + "level010.txt") << level;
    data()->setCurLevel(10);
    Scene* scene = PlayScene::createScene({true, true, true});
    ASSERT_NE(scene, nullptr);
    host->runScene(scene);
    // The fixture's helpers use play, which open() would otherwise have set. The play layer is the
    // scene's first child.
    play = dynamic_cast<PlayScene*>(scene->getChildren().front());
    EXPECT_EQ(data()->getExtraToolNum(ExtraRectBomb), 2) << "taken from stock as the level starts";
    EXPECT_TRUE(data()->getHasShowExtraGuide(10));

    // The flights begin once the board has finished coming in, so all times below are measured
    // from this delay.
    const float enter = play->getBox()->getComeEffectDelay();
    host->advance(enter + 0.05);
    // The pictures waiting to pop up, in the order they were placed.
    std::vector<std::pair<std::string, float>> pictures;
    // Children of equal depth keep the order in which they were added, so this list also gives the
    // order of placing. Depth 13 separates the booster pictures from the scene's other sprites.
    for (Node* child : play->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (!sprite || child->getLocalZOrder() != 13 || !sprite->getSpriteFrame())
            continue;
        for (const char* name : {"extra_effect_add5.png", "bomb_color_0.png"})
            if (sprite->getSpriteFrame() == Sprite::createWithSpriteFrameName(name)->getSpriteFrame())
                pictures.emplace_back(name, sprite->getPositionX());
        // The rect bomb's colour is not fixed by the level, so a frame in any of the six colours
        // counts as the same picture.
        for (int color = 0; color < 6; ++color)
            if (sprite->getSpriteFrame() ==
                Sprite::createWithSpriteFrameName("bomb_rect_" + std::to_string(color) + ".png")->getSpriteFrame())
                pictures.emplace_back("rect", sprite->getPositionX());
    }
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures[0].first, "extra_effect_add5.png");
    EXPECT_EQ(pictures[1].first, "rect");
    EXPECT_EQ(pictures[2].first, "bomb_color_0.png");
    // The x positions must rise in the same order, which rules out pictures stacked on one spot.
    EXPECT_LT(pictures[0].second, pictures[1].second);
    EXPECT_LT(pictures[1].second, pictures[2].second);

    auto tips = [this] {
        for (Node* child : play->getChildren())
            if (dynamic_cast<TargetTipLayer*>(child))
                return true;
        return false;
    };
    // With the 0.05 s already waited this is 2.65 s after the flights start, and the next step
    // makes it 2.75 s. The message at 2.7 s falls between the two.
    host->advance(2.6);
    EXPECT_FALSE(tips());
    // The level's 20 moves plus 5 from the booster, which must have landed before the target
    // message opens.
    EXPECT_EQ(play->getMoveLimit(), 25);
    host->advance(0.1);
    EXPECT_TRUE(tips()) << "the target message opens 2.7 s after the flights start";
    int rect = 0, color = 0;
    for (const RefPtr<MyTile>& tile : play->getBox()->getContent()) {
        const Candy* piece = tile->getCandy();
        // A cell can be without a piece, so the pointer is tested first. The result is 0 or 1 and
        // is added to the count.
        rect += piece && piece->getBombType() == BombRect;
        color += piece && piece->getBombType() == BombColor;
    }
    EXPECT_EQ(rect, 1);
    EXPECT_EQ(color, 1);
}

// Start must build the new scene before it takes anything. If building fails, the life, the chosen
// booster and the running scene all stay as they were.
TEST_F(AroundTest, ALevelThatCannotBeBuiltKeepsThePlayerAndTheLife) {
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}}), 3), nullptr);
    LevelGoalLayer* goal = openGoal();
    tapNode(goal->getToolButton(ExtraAddMove));
    // The level's file breaks between the dialog opening and Start.
    std::ofstream(levelDir + "level004.txt") << "{\"boxWidth\": 3}";
    // The goal dialog was opened for level 3. Moving the current level to 4 makes Start read the
    // broken file.
    data()->setCurLevel(4);
    const int lives = data()->getLifeCount();
    Log::clear();
    // The full second leaves time for the goal dialog to slide away and return.
    tapNode(goal->getStartButton(), 1);
    EXPECT_EQ(runningPlay(), play);
    EXPECT_EQ(data()->getLifeCount(), lives);
    EXPECT_EQ(data()->getExtraToolNum(ExtraAddMove), 3);
    EXPECT_TRUE(Log::contains("could not be built"));
    EXPECT_NEAR(goal->getLayerBG()->getPositionX(), 384, 1) << "the goal dialog comes back";
}

TEST_F(AroundTest, TheWinDancersStandWholeOnThePanelsTopEdge) {
    // The ordinary screen, and one so short that a dancer at full size
    // would lose its head above the panel.
    for (float windowHeight : {1136.0f, 1040.0f}) {
        // The window is resized before the level opens, so the scene and the dialog are laid out
        // for the new height.
        host->replayWindowSize(768, windowHeight);
        ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}}), windowHeight > 1100 ? 21 : 22), nullptr);
        play->showLevelComplete();
        auto* dialog = dynamic_cast<LevelCompleteLayer*>(play->getChildByTag(LevelCompleteLayer::kTag));
        ASSERT_NE(dialog, nullptr);
        host->advance(2.5);
        // The panel's box is in the dialog's coordinates, and the dancers are children of the
        // dialog too, so their positions can be compared directly.
        const float panelTop = dialog->getLayerBG()->getBoundingBox().getMaxY();
        const float screenTop = Director::getInstance()->getVisibleOrigin().y + Director::getInstance()->getVisibleSize().height;
        int dancers = 0;
        for (Node* child : dialog->getChildren()) {
            auto* person = dynamic_cast<Person*>(child);
            // Figures that are present but hidden are not held to the layout.
            if (!person || !person->isVisible())
                continue;
            ++dancers;
            EXPECT_NEAR(person->getPositionY(), panelTop, 12) << windowHeight << ": the feet on the panel's edge";
            EXPECT_LE(person->getFigureBox().getMaxY(), screenTop) << windowHeight << ": the head on the screen";
            // Shrinking a dancer is a way to fit it on the short screen, so a minimum height keeps
            // the two checks above from passing with a figure reduced to almost nothing.
            EXPECT_GT(person->getFigureBox().getMaxY() - person->getPositionY(), 60) << windowHeight;
        }
        // Without this the test would pass when no dancer was shown at all.
        EXPECT_GT(dancers, 0) << windowHeight;
        dialog->removeFromParent();
    }
}
