// The play scene's moves, clock, score bar, touches and keys.
#include "play/PlayFixture.h"

#include "elements/LightRound.h"
#include <cmath>

#include "meta/CommonLayer.h"
#include "platform/Director.h"
#include "platform/Menu.h"
#include "platform/MenuItemSprite.h"
#include "board/BoxAnalyzePart.h"
#include "board/BoxEndPart.h"
#include "play/DialogFit.h"
#include "play/LevelProgressLayer.h"
#include "platform/LayerColor.h"
#include "platform/ProgressTimer.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/SpriteFrameCache.h"
#include "meta/PQLabelAtlas.h"

using namespace engine;

namespace {
// One target as the JSON text that makeLevel() takes for its levelTarget field.
const std::string kRedTarget = R"([{"kind":1,"type":0,"num":200,"order":0}])";

// Stores the score in the data manager before posting the event, so a listener that reads it there
// finds the same number as in the event. The values travel as text, and the collection position is
// a fixed point.
void postScore(int score) {
    DataManager::getInstance()->setCurLevelScore(float(score));
    BoxEvent::post("ScoreChanged", ValueMap{{"score", BoxEvent::intText(score)},
                                           {"collectionPositionX", BoxEvent::floatText(300)},
                                           {"collectionPositionY", BoxEvent::floatText(400)}});
}
} // namespace

// Calls onSwapAccepted() directly, so that the counter is stepped without a real swap or its
// animation. Starting from 7, the first call leaves 6 and the second 5, where the ring appears.
TEST_F(PlayTest, MovesCounterRingsFromFiveAndTheLastMoveEndsOnlyAPlayingBoard) {
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}, {"Limit", "7"}})), nullptr);
    ASSERT_TRUE(startPlay());
    // Looks the ring up anew at each call, since it does not exist until the counter reaches five.
    auto ring = [this] { return dynamic_cast<LightRound*>(play->getMoveLabel()->getChildByTag(PlayScene::kRingTag)); };

    play->onSwapAccepted(1);
    EXPECT_EQ(play->getMoveLabel()->getString(), "6");
    EXPECT_EQ(ring(), nullptr) << "6 moves left do not shine";
    play->onSwapAccepted(1);
    ASSERT_NE(ring(), nullptr);
    EXPECT_TRUE(ring()->getIsShine());
    EXPECT_EQ(play->getBox()->getGameState(), GameStatePlaying);

    // The last move turns a playing board into its last move...
    play->setMoveLimit(1);
    play->onSwapAccepted(1);
    EXPECT_EQ(play->getBox()->getGameState(), GameStateLastMove);
    // The ring stays on the label at zero moves, but no longer shines.
    EXPECT_FALSE(ring()->getIsShine());
    // ...and leaves a board that is already past playing as it is.
    play->getBox()->setGameState(GameStateClearingBombs);
    // The call before used up the limit, so it is set to 1 again to make this one a last move too.
    play->setMoveLimit(1);
    play->onSwapAccepted(1);
    EXPECT_EQ(play->getBox()->getGameState(), GameStateClearingBombs);
}

// With thresholds 100, 200 and 300, a score of 250 passes two at once, and the list records the
// second star before the first. The third is added at the end when 5000 arrives.
TEST_F(PlayTest, StarsComeHighestFirstAndTheBarStopsAtFull) {
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}, {"score", "[100,200,300]"}})), nullptr);
    ASSERT_TRUE(startPlay());
    postScore(250);
    EXPECT_EQ(play->getStarEffectsShown(), (std::vector<int>{2, 1}));
    host->advance(0.3);
    // The bar puts the top threshold at 90 percent, so 250 of 300 gives 250 * 90 / 300 = 75. The
    // 0.3 seconds before let the bar move there.
    EXPECT_NEAR(play->getProgressBar()->getPercentage(), 250 * 90 / 300.0, 0.01);

    postScore(5000);
    host->advance(0.3);
    // The same formula would give 5000 * 90 / 300 = 1500, so the percentage has to be capped at
    // 100.
    EXPECT_FLOAT_EQ(play->getProgressBar()->getPercentage(), 100);
    EXPECT_EQ(play->getStarEffectsShown(), (std::vector<int>{2, 1, 3}));
    // Once full, later scores check no star again.
    play->getStar(0)->setTag(0);
    postScore(6000);
    // 6000 passes all three thresholds, yet the list keeps its three entries even with the first
    // star's tag cleared. The score label goes on following the score.
    EXPECT_EQ(play->getStarEffectsShown().size(), 3u);
    EXPECT_EQ(play->getScoreLabel()->getTargetNumber(), 6000);

    // The star lands on the bar with its sound.
    host->advance(3.5);
    EXPECT_TRUE(effectPlayed("getstar.mp3"));
}

TEST_F(PlayTest, ScoresThatDoNotRiseFallBackToTheDefaults) {
    unsigned level = 1;
    // The first list drops at its last value and the second falls throughout. In both cases the
    // whole list is replaced, not just the value out of order.
    for (const char* score : {"[100,200,0]", "[300,200,100]"}) {
        ASSERT_NE(open(makeLevel(5, 5, {{"levelTarget", kRedTarget}, {"score", score}}), level++), nullptr) << score;
        EXPECT_EQ(play->getScoreThresholds(), (std::array<float, 3>{300, 600, 900})) << score;
        // The data manager must hold the replacement as well, or the scene and the stored target
        // would disagree about a perfect score.
        EXPECT_EQ(DataManager::getInstance()->getTargetScore(LevelStatePerfect), 900) << score;
    }
}

TEST_F(PlayTest, ASwapThatClearsNothingGoesBackAndCostsNoMove) {
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}, {"Limit", "20"}})), nullptr);
    ASSERT_TRUE(startPlay());
    // Picks neighbours of different colours that line up nothing, so the board has to refuse the
    // swap.
    auto [a, b] = findSwap(false);
    ASSERT_NE(a, nullptr);
    // The pieces themselves are remembered, so the test can tell that these very objects came back
    // to their cells.
    Candy* first = a->getCandy();
    Candy* second = b->getCandy();
    drag(a, b);
    // Read before any frame has passed: the drag alone marks the scene as swapping and the board
    // as busy.
    EXPECT_TRUE(play->getIsSwapping());
    EXPECT_TRUE(play->isBoardBusy());
    EXPECT_TRUE(effectPlayed("fruit_change.mp3"));
    host->advance(0.6);
    EXPECT_FALSE(play->getIsSwapping());
    EXPECT_EQ(a->getCandy(), first);
    EXPECT_EQ(b->getCandy(), second);
    // The cell's ownership and the piece's place on screen are separate, so the piece must also
    // have slid back to its cell's position.
    EXPECT_EQ(first->getPosition(), play->getBox()->convertToPosition(a->getX(), a->getY()));
    EXPECT_EQ(play->getMoveLimit(), 20);
    EXPECT_FALSE(play->getBox()->getIsLocked());
}

TEST_F(PlayTest, AnAcceptedSwapCountsOnceAndRefusesTouchesWhileItRuns) {
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}, {"Limit", "20"}})), nullptr);
    ASSERT_TRUE(startPlay());
    // An accepted swap takes one from this step count as well as from the move limit, so both are
    // compared.
    const int ginger = play->getBox()->getGingerStepCount();
    auto [a, b] = findSwap(true);
    ASSERT_NE(a, nullptr);
    drag(a, b);
    // Long enough for the swap to be accepted and counted, short enough that the board is still
    // locked by what follows.
    host->advance(0.3);
    EXPECT_EQ(play->getMoveLimit(), 19);
    EXPECT_EQ(play->getBox()->getGingerStepCount(), ginger - 1);
    EXPECT_EQ(play->getMoveLabel()->getString(), "19");
    ASSERT_TRUE(play->getBox()->getIsLocked());

    // A second drag while the move runs changes nothing.
    auto [c, d] = findSwap(true);
    // The board is in the middle of a move, so there may be no second matching pair to drag.
    if (c) {
        drag(c, d);
        // The first swap's own animation is over by now, so a true value here would come from the
        // second drag.
        EXPECT_FALSE(play->getIsSwapping());
    }
    ASSERT_TRUE(settle());
    // Checked again after settling, in case the refused drag was counted late.
    EXPECT_EQ(play->getMoveLimit(), 19);
}

TEST_F(PlayTest, TouchesOffTheBoardSelectNothing) {
    ASSERT_NE(open(makeLevel(5, 5, {{"levelTarget", kRedTarget}})), nullptr);
    const Rect& rect = play->getBox()->getRect();
    // The points lie left of, below, diagonally off, right of and above the board. Those just
    // below zero matter most: dividing -10 by a larger cell size and cutting toward zero would
    // give cell 0, not a miss.
    for (Vec2 point : {rect.origin + Vec2(-10, 10), rect.origin + Vec2(10, -10), rect.origin + Vec2(-60, -60),
                       rect.origin + Vec2(rect.size.width + 5, 10), rect.origin + Vec2(10, rect.size.height + 5)})
        EXPECT_EQ(play->tileAt(point), nullptr) << point.x << "," << point.y;
    // One unit inside the rectangle's origin is cell (0, 0), so cells count from that corner.
    EXPECT_EQ(play->tileAt(rect.origin + Vec2(1, 1)), play->getBox()->getTile(0, 0));
}

TEST_F(PlayTest, BackKeyOpensOneQuitDialogAndNothingWhileBusy) {
    int made = 0;
    // The third maker builds the quit dialog. It refers to a local counter and is kept in static
    // state beyond this test body, so the fixture's TearDown has to clear it before another test
    // runs.
    PlayScene::setDialogs({nullptr, nullptr, [&made](PlayScene*) {
                               ++made;
                               return static_cast<Node*>(LayerColor::create(Color4B(0, 0, 0, 100)));
                           }});
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}})), nullptr);
    // Far too early for play to have started, so the key meets a locked board.
    host->advance(0.2);
    host->keyBack();
    EXPECT_EQ(made, 0) << "the board is still locked";
    ASSERT_TRUE(startPlay());

    auto [a, b] = findSwap(false);
    ASSERT_NE(a, nullptr);
    drag(a, b);
    host->keyBack();
    EXPECT_EQ(made, 0) << "a swap is animating";
    // The refused swap needs this time to go back before the key can work.
    host->advance(0.6);

    // Two presses with no frame between them: the second must find the first one's dialog already
    // in place.
    host->keyBack();
    host->keyBack();
    EXPECT_EQ(made, 1);
    Node* quit = play->getChildByTag(PlayScene::kQuitDialogTag);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->getLocalZOrder(), PlayScene::kDialogDepth);
}

// Here the limit of 4 is in seconds. The test follows the clock through its three conditions:
// stopped before play starts, running during play, and held while a dialog is up.
TEST_F(PlayTest, TimedLevelCountsSecondsHoldsForDialogsAndEnds) {
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}, {"gameModeName", "2"}, {"Limit", "4"}})), nullptr);
    EXPECT_EQ(play->getMoveLabel()->getString(), "4");
    // The counter's sign says what it counts, and the failed dialog names
    // the clock: both pictures exist, none is a stand-in.
    SpriteFrame* timeSign = SpriteFrameCache::getInstance()->getSpriteFrameByName("time.png");
    ASSERT_NE(timeSign, nullptr);
    ASSERT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("level_fail_out_of_time.png"), nullptr);
    bool timeSigned = false;
    // The sign is a sibling of the counter label. It is recognised by sharing the cached frame
    // object, not by a name.
    for (Node* child : play->getMoveLabel()->getParent()->getChildren())
        if (auto* sign = dynamic_cast<Sprite*>(child))
            timeSigned = timeSigned || sign->getSpriteFrame() == timeSign;
    EXPECT_TRUE(timeSigned) << "a timed level's counter reads Time";
    host->advance(2);
    EXPECT_EQ(play->getTimeLimit(), 4) << "the clock waits for play to start";
    ASSERT_TRUE(startPlay());
    EXPECT_TRUE(play->isClockRunning());
    // Slightly more than a second, so that rounding in the frame steps cannot leave the tick just
    // short.
    host->advance(1.01);
    EXPECT_EQ(play->getMoveLabel()->getString(), "3");

    // A dialog holds the clock; a swap made meanwhile costs no second.
    Node* dialog = LayerColor::create(Color4B(0, 0, 0, 100));
    // A plain layer is enough to hold the clock when it is added at the dialog depth.
    play->addChild(dialog, PlayScene::kDialogDepth);
    auto [a, b] = findSwap(true);
    ASSERT_NE(a, nullptr);
    drag(a, b);
    host->advance(3);
    // Three seconds and one matching swap have passed since the counter read 3. Either of them, if
    // counted, would have lowered it.
    EXPECT_EQ(play->getTimeLimit(), 3);
    EXPECT_EQ(play->getMoveLabel()->getString(), "3");
    // With the layer gone the clock runs again, and the remaining seconds bring the ending.
    dialog->removeFromParent();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(host->advanceUntil([this] { return !play->getEnding().empty(); }, 30));
    EXPECT_EQ(play->getTimeLimit(), 0);
}

TEST_F(PlayTest, TheClockRunningOutWhileTheBoardWaitsStillEndsTheLevel) {
    ASSERT_NE(open(makeLevel(6, 6, {{"levelTarget", kRedTarget}, {"gameModeName", "4"}, {"Limit", "30"}})), nullptr);
    // startPlay() is no use here, since it waits until the board is free. This stops at a moment
    // when play has started but the board still holds a lock.
    ASSERT_TRUE(host->advanceUntil([this] { return play->isPlayStarted() && play->getBox()->getLockCount() > 0; }, 20));
    // The clock's last second comes during the board's wait after a settle.
    play->setTimeLimit(1);
    // Called by hand so that 1 - 1 = 0 falls while the lock is held. The state must change at
    // once, and the ending must still follow when the lock is gone.
    play->updateTime(1);
    EXPECT_EQ(play->getBox()->getGameState(), GameStateLastMove);
    EXPECT_TRUE(host->advanceUntil([this] { return !play->getEnding().empty(); }, 30));
}

TEST_F(PlayTest, ALevelThatCannotBeBuiltMakesNoSceneAndSaysWhich) {
    // The object is never closed, so the level's text cannot be parsed.
    EXPECT_EQ(open("{\"boxWidth\": 3", 42), nullptr);
    EXPECT_TRUE(Log::contains("level 42")) << "the log names the level";
}

namespace {
// Where a node is drawn on the screen.
Rect onScreen(const Node* node) {
    // The bounding box is in the parent's space, so its two opposite corners go through the
    // parent's transform, which brings in any scaling above the node. The node must have a parent.
    const Rect box = node->getBoundingBox();
    const Node* parent = node->getParent();
    const Vec2 low = parent->convertToWorldSpace(box.origin);
    const Vec2 high = parent->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()));
    // Taking the lower value and the absolute difference keeps the size positive if a transform
    // swaps the corners.
    return Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x), std::fabs(high.y - low.y));
}
bool inside(const Rect& inner, const Rect& outer) {
    // Half a unit of tolerance, so that rounding after scaling does not count as sticking out.
    constexpr float slack = 0.5f;
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}
bool apart(const Rect& a, const Rect& b) {
    // Rectangles that merely touch count as apart, because the comparisons include equality.
    return a.getMaxX() <= b.getMinX() || b.getMaxX() <= a.getMinX() || a.getMaxY() <= b.getMinY() || b.getMaxY() <= a.getMinY();
}
} // namespace

// Opens a full 9 by 9 board at several window widths and compares the drawn rectangles of its
// parts. Two cases change the window under a running scene, so fitting must work at opening and
// again on a resize.
TEST_F(PlayTest, EveryPortraitishWindowShowsTheGoalBoardTheBoardAndTheBarsWhole) {
    struct Case {
        const char* name;
        float width, height;
        bool resized;  // opened at the design size, then the window changes
    };
    const Case cases[] = {
        {"design size", 768, 1136, false}, {"narrow", 560, 1136, false}, {"very narrow", 480, 1136, false},
        {"wide", 1400, 1136, false},       {"made narrow", 480, 1136, true}, {"made wide", 1400, 1136, true},
    };
    // Numbers count up from 30 so that each case builds its own level.
    unsigned level = 30;
    for (const Case& c : cases) {
        host->replayWindowSize(c.resized ? 768 : c.width, c.resized ? 1136 : c.height);
        ASSERT_NE(open(makeLevel(9, 9, {{"levelTarget", kRedTarget}}), level++), nullptr) << c.name;
        if (c.resized) {
            host->advance(0.5);  // the scene is running
            host->replayWindowSize(c.width, c.height);
        }
        // Once the board has come in.
        ASSERT_TRUE(startPlay()) << c.name;
        // Read after any resize, so the parts are measured against the window as it now is.
        const Rect visible(Director::getInstance()->getVisibleOrigin(), Director::getInstance()->getVisibleSize());
        if (c.width == 768) {
            EXPECT_FLOAT_EQ(play->getFitScale(), 1) << "the design size needs no fitting";
        }
        const Rect goal = onScreen(play->getGoalBg());
        const Rect board = onScreen(play->getBox()->getBoxBg());
        // Joins the bar's items into one rectangle. The loop relies on the tool types from
        // ToolRemoveRow to ToolRemoveColor having consecutive values.
        Rect bar = onScreen(play->getBarItem(ToolRemoveOne));
        for (int tool = ToolRemoveRow; tool <= ToolRemoveColor; ++tool)
            bar = bar.unionWithRect(onScreen(play->getBarItem(ToolType(tool))));
        auto* menu = dynamic_cast<Menu*>(play->getChildByTag(PlayScene::kMenuTag));
        ASSERT_NE(menu, nullptr);
        std::vector<Rect> buttons;
        // The coin button shares this menu but is not in the foot row, so it is left out and two
        // corner buttons remain.
        for (Node* item : menu->getChildren())
            if (item->getTag() != PlayScene::kCoinButtonTag)
                buttons.push_back(onScreen(item));
        ASSERT_EQ(buttons.size(), 2u);
        for (const Rect& part : {goal, board, bar, buttons[0], buttons[1]})
            EXPECT_TRUE(inside(part, visible)) << c.name << ": whole on the screen";
        EXPECT_GE(goal.getMinY(), board.getMaxY() - 1) << c.name << ": the board stays under the goal board";
        // The board's background may reach into the bar by its margin, plus one unit for rounding.
        EXPECT_GE(board.getMinY(), bar.getMaxY() - 1 - BoardGeometry::kMargin) << c.name;
        for (const Rect& button : buttons) {
            EXPECT_TRUE(apart(button, bar)) << c.name << ": the bar leaves the corner buttons room";
            // The centres may differ by less than half the bar's height, which still reads as one
            // row.
            EXPECT_LT(std::fabs(button.getMidY() - bar.getMidY()), bar.size.height / 2) << c.name << ": one row at the foot";
        }
        // Puts the design size back, so that no case leaves its window to what runs next.
        host->replayWindowSize(768, 1136);
    }
}

TEST_F(PlayTest, OnANarrowScreenTheFittedSceneStillSwapsAndItsDialogsFitAndDimIt) {
    host->replayWindowSize(480, 1136);
    ASSERT_NE(open(makeLevel(9, 9, {{"levelTarget", kRedTarget}})), nullptr);
    // Makes sure the scene really is scaled down, as otherwise the conversions below would prove
    // nothing.
    ASSERT_LT(play->getFitScale(), 1);
    ASSERT_TRUE(startPlay());
    // A finger on the cells where they are drawn moves them.
    auto [a, b] = findSwap(true);
    ASSERT_NE(a, nullptr);
    // cellPoint() answers in the scene's own space, which no longer matches the screen once the
    // scene is scaled. drag() would touch the wrong places, so the points are converted and the
    // touches sent by hand.
    const Vec2 from = play->convertToWorldSpace(cellPoint(a)), to = play->convertToWorldSpace(cellPoint(b));
    host->touchBegan(from.x, from.y);
    host->touchMoved(to.x, to.y);
    host->touchEnded(to.x, to.y);
    EXPECT_TRUE(play->getIsSwapping() || play->isBoardBusy()) << "the swap started";
    ASSERT_TRUE(settle());

    // Effects placed by the screen's edges keep to them on the smaller scene:
    // the bonus stars leave from the same place on the screen as on any
    // other, the shuffle banner comes down from above the screen.
    const Rect shown(Director::getInstance()->getVisibleOrigin(), Director::getInstance()->getVisibleSize());
    const Vec2 source = play->convertToWorldSpace(play->getBox()->getEndPart()->getBonusSource());
    EXPECT_NEAR(source.x, shown.getMidX(), 0.5f);
    // The source sits 85 percent of the way up the visible area: with a height of 1136 and an
    // origin at 0 that is 965.6. A point left in unconverted scene space would miss it.
    EXPECT_NEAR(source.y, shown.getMinY() + 0.85f * shown.size.height, 0.5f);
    play->getBox()->getAnalyzePart()->addShuffleBanner();
    Node* banner = nullptr;
    // The banner is found by its node name, which is that of its picture.
    for (Node* child : play->getChildren())
        if (child->getName() == "play_scene_shuffle.png")
            banner = child;
    ASSERT_NE(banner, nullptr);
    // Its lower edge must lie at or above the top of the screen, allowing one unit for rounding.
    EXPECT_GE(onScreen(banner).getMinY(), shown.getMaxY() - 1) << "it starts out of sight";

    play->showOutOfMoves();
    auto* offer = dynamic_cast<LayerColor*>(play->getChildByTag(LevelProgressLayer::kTag));
    ASSERT_NE(offer, nullptr);
    host->advance(1);
    const Rect visible(Director::getInstance()->getVisibleOrigin(), Director::getInstance()->getVisibleSize());
    // The offer is both a LayerColor and a CommonLayer. The dimming is checked through the first
    // type, the panel is reached through the second.
    auto* panel = dynamic_cast<CommonLayer*>(offer)->getLayerBG();
    EXPECT_TRUE(inside(onScreen(panel), visible)) << "the panel is whole";
    // The dialog's dimming reaches every edge of the screen, at its opacity.
    Rect dimmed = onScreen(offer);
    // The offer's own area shrinks with the scene, so up to four bands, tagged from kBandTag on,
    // fill out the rest. Their rectangles are joined to the offer's.
    for (Node* child : offer->getChildren())
        if (auto* band = dynamic_cast<LayerColor*>(child); band && child->getTag() >= DialogFit::kBandTag &&
                                                            child->getTag() < DialogFit::kBandTag + 4) {
            // A band with a different opacity would show as a stripe beside the dialog's own
            // dimming.
            EXPECT_EQ(band->getOpacity(), offer->getOpacity());
            dimmed = dimmed.unionWithRect(onScreen(band));
        }
    // Without this, equal opacities of zero would pass although nothing is dimmed.
    EXPECT_GT(offer->getOpacity(), 0);
    // The order of arguments is the reverse of the panel's check: here the screen must lie within
    // the dimmed area.
    EXPECT_TRUE(inside(visible, dimmed));
}
