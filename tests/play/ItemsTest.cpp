// The item bar: which items a level offers, picking one, aiming it with the
// finger and using it on the board.
#include "play/PlayFixture.h"

#include <fstream>

#include "elements/Obstruct.h"
#include "elements/TreasureBox.h"
#include "platform/Menu.h"
#include "platform/MenuItemSprite.h"
#include "platform/analytics/Analytics.h"

using namespace engine;

namespace {
// Every item is open from level 8 on.
constexpr unsigned kAllItems = 9;

// Picks items through the scene's own handler and aims with real touches. Pressing and lifting are
// separate helpers, so a test can look at the aim while the finger is still down.
class ItemsTest : public PlayTest {
protected:
    // Empties the purse before filling it, so the tests can compare exact balances. Returns null
    // if the level does not open or start.
    PlayScene* openWithCoins(const std::string& json, unsigned level, unsigned coins) {
        DataManager* data = DataManager::getInstance();
        data->takeCurCoins(data->getCurCoins());
        data->giveCurCoins(coins);
        if (!open(json, level) || !startPlay())
            return nullptr;
        return play;
    }
    // Picks the item the way a tap on the bar does.
    void pick(ToolType tool) { play->useItem(play->getBarItem(tool)); }
    // Leaves the finger down. The aim lasts until lift, a touch ended elsewhere or a cancelled
    // touch.
    void press(const MyTile* tile) {
        const Vec2 p = cellPoint(tile);
        host->touchBegan(p.x, p.y);
    }
    void lift(const MyTile* tile) {
        const Vec2 p = cellPoint(tile);
        host->touchEnded(p.x, p.y);
    }
    // Rows count from the bottom, so (0, 0) is the bottom-left cell.
    MyTile* tile(int x, int y) const { return play->getBox()->getTile(x, y); }
    // The shine is an action running on the piece, so a cell without a piece does not count as
    // shining.
    static bool shines(const MyTile* tile) {
        return tile->getCandy() && tile->getCandy()->getActionByTag(Candy::kTagShine) != nullptr;
    }
    static std::string analyticsLog() {
        std::ifstream in(analytics::Analytics::logPath());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The cell's piece has been taken (it may still be playing its removal).
    static bool gone(const MyTile* tile, const Candy* piece) {
        // An emptied cell is recognised by its type, and one already refilled by holding a
        // different piece.
        return tile->getItemType() == ItemNone || tile->getCandy() != piece;
    }
    unsigned coins() const { return DataManager::getInstance()->getCurCoins(); }
};
} // namespace

// Level 5 opens the first item and level 8 the fourth, after which the count stays at 4. Level 6
// is then played to see two open and two locked items behave.
TEST_F(ItemsTest, EachLevelFromFiveOpensOneMoreItemAndTheOthersStayLocked) {
    const std::pair<int, int> cases[] = {{1, 0}, {4, 0}, {5, 1}, {6, 2}, {7, 3}, {8, 4}, {9, 4}, {120, 4}};
    for (auto [level, open] : cases)
        EXPECT_EQ(PlayScene::unlockedToolsFor(level), open) << "level " << level;

    // On level 6 the row item (tag 2, not above 2) answers; the column item does not.
    ASSERT_NE(openWithCoins(makeLevel(6, 6), 6, 500), nullptr);
    for (int tool = ToolRemoveOne; tool <= ToolRemoveColor; ++tool) {
        MenuItemSprite* item = play->getBarItem(ToolType(tool));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isEnabled(), tool <= 2) << "item " << tool;
        // An open item has at most three children. The lock is an extra one, so more than three
        // means locked.
        EXPECT_EQ(item->getChildren().size() > 3, tool > 2) << "a lock over item " << tool;
    }
    // pick calls the handler directly and so gets past the disabled button. The handler has to
    // refuse a locked item by itself.
    pick(ToolRemoveCol);
    EXPECT_FALSE(play->getItemMode());
    pick(ToolRemoveRow);
    EXPECT_TRUE(play->getItemMode());
    EXPECT_EQ(play->getSelectedTool(), ToolRemoveRow);
    EXPECT_TRUE(play->getBoosterTipsShown());
    EXPECT_NE(play->getChildByTag(PlayScene::kTipsBarTag), nullptr);
    EXPECT_FALSE(play->getBarItem(ToolRemoveOne)->isEnabled()) << "the bar waits while an item is aimed";
    EXPECT_EQ(coins(), 500u) << "picking charges nothing";

    // Cancel: the bar answers again and the banner goes away.
    play->hideBoosterTips();
    host->advance(0.5);
    EXPECT_FALSE(play->getItemMode());
    EXPECT_FALSE(play->getBoosterTipsShown());
    EXPECT_TRUE(play->getBarItem(ToolRemoveOne)->isEnabled());
    // Cancelling turns the bar back on, but it must not open items that the level keeps locked.
    EXPECT_FALSE(play->getBarItem(ToolRemoveCol)->isEnabled());
}

TEST_F(ItemsTest, TooFewCoinsPickNothing) {
    // The row item costs 60, so 59 coins are one short.
    ASSERT_NE(openWithCoins(makeLevel(6, 6), kAllItems, 59), nullptr);
    pick(ToolRemoveRow);
    EXPECT_FALSE(play->getItemMode());
    EXPECT_EQ(play->getSelectedTool(), ToolNone);
    EXPECT_EQ(play->getChildByTag(PlayScene::kTipsBarTag), nullptr);
    pick(ToolRemoveOne);  // 40 is affordable
    EXPECT_TRUE(play->getItemMode());
    EXPECT_EQ(coins(), 59u);
}

// Moves one held touch along a row, then to another row, and then cancels it. The item is charged
// on release over an aimed cell, so nothing may be taken here.
TEST_F(ItemsTest, TheAimFollowsTheFingerAndATouchTakenAwayChargesNothing) {
    ASSERT_NE(openWithCoins(makeLevel(6, 6), kAllItems, 500), nullptr);
    pick(ToolRemoveRow);
    press(tile(1, 1));
    // The row item aims at the whole row: six cells on a board six wide, all with y equal to 1.
    ASSERT_EQ(play->getAimedTiles().size(), 6u);
    for (MyTile* t : play->getAimedTiles())
        EXPECT_EQ(t->getY(), 1);
    EXPECT_TRUE(shines(tile(4, 1)));

    Vec2 p = cellPoint(tile(4, 1));
    host->touchMoved(p.x, p.y);
    EXPECT_EQ(play->getAimTile(), tile(1, 1)) << "the same row keeps its aim";
    p = cellPoint(tile(4, 3));
    host->touchMoved(p.x, p.y);
    EXPECT_EQ(play->getAimTile(), tile(4, 3));
    EXPECT_EQ(play->getAimedTiles().front()->getY(), 3);
    // Gives the old row's shine a moment to end before it is checked.
    host->advance(0.2);
    EXPECT_FALSE(shines(tile(4, 1))) << "the old row stops shining";
    EXPECT_TRUE(shines(tile(0, 3)));

    // A cancelled touch clears the aim and leaves the board unlocked, but the item stays picked so
    // the player can aim again.
    host->touchCancelled(p.x, p.y);
    EXPECT_EQ(play->getAimTile(), nullptr);
    EXPECT_TRUE(play->getAimedTiles().empty());
    EXPECT_EQ(coins(), 500u);
    EXPECT_FALSE(play->getBox()->getIsLocked());
    EXPECT_TRUE(play->getItemMode()) << "the item stays picked";
}

TEST_F(ItemsTest, AUseWithNothingAimedChargesNothingAndLeavesTheBoardAlone) {
    // The bottom-left cell is a hole.
    ASSERT_NE(openWithCoins(makeLevel(6, 6, {{"tile_bg", "[[1,1,1,1,1,1],[1,1,1,1,1,1],[1,1,1,1,1,1],"
                                                         "[1,1,1,1,1,1],[1,1,1,1,1,1],[0,1,1,1,1,1]]"}}),
                            kAllItems, 500),
              nullptr);
    // tile_bg lists its rows from the top, so the 0 that opens the last row is cell (0, 0).
    pick(ToolRemoveOne);
    press(tile(0, 0));
    lift(tile(0, 0));
    EXPECT_EQ(coins(), 500u);
    EXPECT_FALSE(play->getBox()->getIsLocked());
    EXPECT_TRUE(play->getItemMode());
    // Aimed, but lifted off the board: nothing is used either.
    press(tile(2, 2));
    // The point (5, 5) is in the screen's corner, off the board, so lifting there drops the aim
    // made on (2, 2).
    host->touchEnded(5, 5);
    EXPECT_EQ(coins(), 500u);
    EXPECT_FALSE(play->getBox()->getIsLocked());
}

TEST_F(ItemsTest, ARowWithTwoBombsAndADropClearsLeftToRightAndLeavesTheBombsToTheBoard) {
    // Row 2 from the bottom: vertical line bombs at columns 1 and 4, a drop at column 3.
    ASSERT_NE(openWithCoins(makeLevel(6, 6, {{"bomb", "[[1,2,2],[4,2,2]]"},
                                             {"tile_type", "[[7,7,7,7,7,7],[7,7,7,7,7,7],[7,7,7,7,7,7],"
                                                           "[7,7,7,13,7,7],[7,7,7,7,7,7],[7,7,7,7,7,7]]"}}),
                            kAllItems, 500),
              nullptr);
    // Confirms the layout first. The bomb entries give column and row counted from the bottom,
    // while tile_type lists rows from the top, so the 13 in its fourth row of six is cell (3, 2).
    ASSERT_EQ(tile(1, 2)->getCandy()->getBombType(), BombVert);
    ASSERT_EQ(tile(3, 2)->getItemType(), ItemDrop);
    Candy* drop = tile(3, 2)->getCandy();
    // Holds the pieces of columns 0, 2 and 5 in that order, so plain[2] belongs to column 5.
    std::vector<Candy*> plain;
    for (int x : {0, 2, 5})
        plain.push_back(tile(x, 2)->getCandy());
    const int moves = play->getMoveLimit();

    pick(ToolRemoveRow);
    press(tile(0, 2));
    lift(tile(0, 2));
    EXPECT_EQ(coins(), 440u);
    EXPECT_TRUE(play->getBox()->getIsLocked()) << "locked from the charge on";
    EXPECT_FALSE(play->getItemMode());
    // The bombs are handed to the board's own removal pass and not cleared by the rocket, which is
    // why they are in this set at once.
    EXPECT_TRUE(play->getBox()->getReadyToRemoveTiles().count(tile(1, 2)));
    EXPECT_TRUE(play->getBox()->getReadyToRemoveTiles().count(tile(4, 2)));

    // A second use while the first is running is refused and not charged.
    pick(ToolRemoveRow);
    EXPECT_FALSE(play->getItemMode());

    host->advance(0.35);
    EXPECT_FALSE(gone(tile(0, 2), plain[0])) << "nothing goes before the rocket flies";
    host->advance(0.1);  // 0.45 s: the rocket has passed column 0 (0.4 s)
    EXPECT_TRUE(gone(tile(0, 2), plain[0]));
    EXPECT_FALSE(gone(tile(5, 2), plain[2])) << "column 5 goes at 0.73 s";
    host->advance(0.35);  // 0.8 s
    EXPECT_TRUE(gone(tile(2, 2), plain[1]));
    EXPECT_TRUE(gone(tile(5, 2), plain[2]));
    EXPECT_EQ(tile(3, 2)->getCandy(), drop) << "the drop stays";
    EXPECT_EQ(tile(1, 2)->getCandy()->getBombType(), BombVert) << "bombs wait for the board's pass";
    EXPECT_TRUE(play->getBox()->getIsLocked());

    // Once the board has settled the pieces have fallen, so the two bomb columns are searched from
    // bottom to top and not just in row 2.
    ASSERT_TRUE(settle());
    for (int x : {1, 4})
        for (int y = 0; y < 6; ++y)
            EXPECT_FALSE(tile(x, y)->getCandy() && tile(x, y)->getCandy()->getBombType() == BombVert)
                << "the bomb in column " << x << " went off";
    EXPECT_EQ(coins(), 440u) << "charged once";
    EXPECT_EQ(play->getMoveLimit(), moves) << "no move is used";
    EXPECT_NE(analyticsLog().find(R"("event":"use")"), std::string::npos);
    EXPECT_NE(analyticsLog().find("RemoveRow"), std::string::npos);
}

TEST_F(ItemsTest, TheColourItemClearsEveryCellOfTheAimedColour) {
    ASSERT_NE(openWithCoins(makeLevel(6, 6, {{"numberOfColours", "[0,1,2,3]"}}), kAllItems, 500), nullptr);
    MyTile* aim = tile(2, 2);
    const ColorType color = aim->getCandy()->getColorType();
    // Remembers each piece with its cell, because a cell refilled later could hold the same colour
    // again and look untouched.
    std::vector<std::pair<MyTile*, Candy*>> same;
    for (const RefPtr<MyTile>& t : play->getBox()->getContent())
        if (t->getItemType() == ItemCandy && t->getCandy()->getColorType() == color)
            same.emplace_back(t.get(), t->getCandy());
    // Makes sure there are enough cells of the colour for the test to mean something.
    ASSERT_GE(same.size(), 3u);

    pick(ToolRemoveColor);
    press(aim);
    EXPECT_EQ(play->getAimedTiles().size(), same.size());
    for (auto [t, piece] : same)
        EXPECT_TRUE(shines(t));
    lift(aim);
    // The colour item costs 80, taken from 500.
    EXPECT_EQ(coins(), 420u);
    host->advance(0.8);
    for (auto [t, piece] : same)
        EXPECT_TRUE(gone(t, piece)) << "cell (" << t->getX() << ", " << t->getY() << ")";
    ASSERT_TRUE(settle());
    EXPECT_FALSE(play->getBox()->getIsLocked());
}

TEST_F(ItemsTest, TheSpoonEatsOneTreatAndTheBoardRefills) {
    // 40 coins are exactly the spoon's price, so the balance must end at 0.
    ASSERT_NE(openWithCoins(makeLevel(6, 6), kAllItems, 40), nullptr);
    Candy* eaten = tile(3, 3)->getCandy();
    pick(ToolRemoveOne);
    press(tile(3, 3));
    EXPECT_FALSE(shines(tile(3, 3))) << "the spoon's cell does not shine";
    lift(tile(3, 3));
    EXPECT_EQ(coins(), 0u);
    host->advance(0.45);
    // At this point the treat is only marked for removal. The board takes it away and refills the
    // cell while settling.
    EXPECT_TRUE(play->getBox()->getReadyToRemoveTiles().count(tile(3, 3)));
    ASSERT_TRUE(settle());
    EXPECT_NE(tile(3, 3)->getCandy(), eaten);
    EXPECT_TRUE(tile(3, 3)->hasPiece()) << "refilled";
}

TEST_F(ItemsTest, ARocketThroughAChestSendsItTheFirstFiveTreatsOfTheLine) {
    // An 8-wide board with a chest in row 5 (from the bottom), column 2.
    ASSERT_NE(openWithCoins(makeLevel(8, 6, {{"tile_lock", "[[0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0],"
                                                           "[0,0,18,0,0,0,0,0],[0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0]]"}}),
                            kAllItems, 500),
              nullptr);
    // tile_lock lists rows from the top, so the 18 in the fourth of its six rows is cell (2, 2).
    MyTile* chest = tile(2, 2);
    ASSERT_EQ(chest->getObstructType(), ObstructTreasure);
    TreasureBox* display = chest->getObstruct()->getTreasureBox();
    ASSERT_NE(display, nullptr);
    const int before = display->getPendingNum();

    pick(ToolRemoveRow);
    press(tile(6, 2));
    lift(tile(6, 2));
    // The rocket has not started yet, so a drop in the number now would mean the chest was served
    // when the item was used.
    host->advance(0.3);
    EXPECT_EQ(display->getPendingNum(), before) << "the goods leave as the rocket passes";
    host->advance(0.6);
    // The row has eight cells and one is the chest, which leaves seven treats. Only five of them
    // count against the chest.
    EXPECT_EQ(display->getPendingNum(), before - 5) << "seven treats on the line, five goods";
}

// With no ordinary treat in the row the rocket has nothing to clear itself. The bombs must still
// wait: untouched at 0.5 s and gone by 0.7 s.
TEST_F(ItemsTest, ARowOfBombsAloneStillWaitsForTheRocketBeforeTheyGoOff) {
    ASSERT_NE(openWithCoins(makeLevel(4, 5, {{"bomb", "[[0,0,2],[1,0,2],[2,0,2],[3,0,2]]"}}), kAllItems, 500), nullptr);
    Candy* bomb = tile(2, 0)->getCandy();
    ASSERT_EQ(bomb->getBombType(), BombVert);
    pick(ToolRemoveRow);
    press(tile(2, 0));
    lift(tile(2, 0));
    host->advance(0.5);
    EXPECT_FALSE(gone(tile(2, 0), bomb)) << "the clearing pass waits for the rocket";
    host->advance(0.2);
    EXPECT_TRUE(gone(tile(2, 0), bomb));
}

// A three-second timed level runs out with an item picked but not aimed. The target of 99 is far
// away, so the clock is what ends the level.
TEST_F(ItemsTest, TheClockRunningOutWhileAnItemIsPickedPutsTheItemBack) {
    const char* target = R"([{"kind":1,"type":0,"num":99,"order":0}])";
    ASSERT_NE(openWithCoins(makeLevel(6, 6, {{"levelTarget", target}, {"gameModeName", "2"}, {"Limit", "3"}}), kAllItems, 500),
              nullptr);
    pick(ToolRemoveRow);
    ASSERT_TRUE(play->getBoosterTipsShown());
    // Waits for the ending itself, as the exact moment depends on when the clock started, and then
    // gives the banner time to leave.
    ASSERT_TRUE(host->advanceUntil([this] { return !play->getEnding().empty(); }, 30));
    host->advance(0.5);
    EXPECT_FALSE(play->getItemMode());
    EXPECT_FALSE(play->getBoosterTipsShown()) << "the tips banner goes with the item";
    auto* cancel = dynamic_cast<Menu*>(play->getChildByTag(PlayScene::kTipsMenuTag));
    ASSERT_NE(cancel, nullptr);
    // The cancel menu stays in the scene after the banner has gone, so it has to be disabled or it
    // could still take taps.
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_EQ(coins(), 500u) << "the item was not used";
}
