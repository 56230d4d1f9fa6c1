// Mice: after a player's move each mouse eats a wanted treat next to it or
// else trades places with a neighbour; boxed in, it stays.
#include <algorithm>

#include "SpecialFixture.h"

namespace {

class MouseTest : public SpecialFixture {
protected:
    void gathered(int kind, int type, int num) {
        DataManager::getInstance()->getLevelGather().push_back(
            engine::ValueMap{{"order", 0}, {"kind", kind}, {"type", type}, {"num", num}});
    }
};

TEST_F(MouseTest, BoxedInMouseStaysWhereItIs) {
    // The upper mouse: a hole on its left, a mouse below, ice above, a cage
    // on its right. The lower one: stone, ice, and the mouse above. The
    // treats under the obstacles are even wanted.
    Picture p = pic({"YRY", ".MG", "RMB"}, {"...", "#..", "..."}, {".i.", "..c", "s.i"});
    ASSERT_TRUE(buildSpecial(p));
    addTarget(KindTreat, CandyRed);
    addTarget(KindTreat, CandyGreen);
    addTarget(KindTreat, CandyBlue);
    Candy* upper = piece(1, 1);
    Candy* lower = piece(1, 0);
    const std::vector<std::string> before = picture();
    EXPECT_EQ(special->checkMouseTakeAction(), 0.0f);
    EXPECT_FALSE(playerTurn());
    EXPECT_EQ(piece(1, 1), upper);
    EXPECT_EQ(piece(1, 0), lower);
    EXPECT_EQ(picture(), before);
    EXPECT_TRUE(special->getMouseTouchedTiles().empty());
    EXPECT_FALSE(box->getIsLocked()) << "nobody moved, nobody waits";
    EXPECT_TRUE(events.empty());
}

TEST_F(MouseTest, MouseEatsTheOnlyWantedTreatNextToItWithoutPoints) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        int foodX, foodY;
        bool facesRight;
        // Where the mouse rests once the board has refilled.
        int restX, restY;
    };
    // The wanted treat is red; every other neighbour is not.
    const Case cases[] = {
        {"left", {"YBY", "RMG", "BYB"}, 0, 1, false, 0, 1},
        {"right", {"YBY", "GMR", "BYB"}, 2, 1, true, 2, 1},
        {"below", {"YBY", "GMY", "BRB"}, 1, 0, false, 1, 0},
        // Its old cell is empty under it: it falls back.
        {"above", {"YRY", "GMY", "BGB"}, 1, 2, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(buildSpecial(pic(c.pieces)));
        addTarget(KindTreat, CandyRed);
        events.clear();
        Candy* mouse = piece(1, 1);
        engine::RefPtr<Candy> food(piece(c.foodX, c.foodY));
        ASSERT_EQ(food->getCandyType(), CandyRed);
        EXPECT_TRUE(playerTurn()) << "the emptied cell asks for a refill";
        EXPECT_EQ(piece(c.foodX, c.foodY), mouse);
        EXPECT_EQ(at(c.foodX, c.foodY)->getItemType(), ItemCandy);
        EXPECT_EQ(at(1, 1)->getItemType(), ItemNone);
        EXPECT_EQ(at(1, 1)->getCandy(), nullptr);
        EXPECT_EQ(mouse->isFlipX(), c.facesRight);
        EXPECT_EQ(special->getMouseTouchedTiles(), (TileSet{at(1, 1), at(c.foodX, c.foodY)}));
        // The smoke of the meal.
        bool smoke = false;
        for (engine::Node* child : box->getBoxBg()->getChildren())
            smoke = smoke || child->getName() == "mouse_smoke.png";
        EXPECT_TRUE(smoke);
        host->advance(0.55);
        if (c.restX == c.foodX && c.restY == c.foodY) {
            EXPECT_EQ(mouse->getPosition(), box->convertToPosition(c.foodX, c.foodY));
        }
        EXPECT_EQ(food->getParent(), nullptr) << "the eaten treat is gone";
        ASSERT_TRUE(settleTurn(true));
        EXPECT_EQ(piece(c.restX, c.restY), mouse);
        EXPECT_EQ(totalScore(), 0);
        EXPECT_TRUE(eventsNamed("CollectionSumChanged").empty());
        EXPECT_EQ(boardFault(), "");
        box->removeFromParent();
    }
}

TEST_F(MouseTest, MouseNeverEatsWhatTheLevelDoesNotAskForAndTradesPlacesInstead) {
    struct Case {
        const char* what;
        bool redWanted;
        bool redGathered;
    };
    for (const Case& c : {Case{"no target", false, false}, Case{"target already met", true, true}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(buildSpecial(pic({"YBY", "RMG", "BYB"})));
        if (c.redWanted)
            addTarget(KindTreat, CandyRed, 3);
        if (c.redGathered)
            gathered(KindTreat, CandyRed, 3);
        events.clear();
        Candy* mouse = piece(1, 1);
        std::vector<Candy*> around = {piece(0, 1), piece(1, 0), piece(1, 2), piece(2, 1)};
        EXPECT_TRUE(playerTurn());
        // The mouse stands on one neighbour's cell and that piece on the
        // mouse's old cell; nothing was eaten.
        Candy* swapped = piece(1, 1);
        ASSERT_NE(swapped, nullptr);
        ASSERT_NE(swapped, mouse);
        const auto it = std::find(around.begin(), around.end(), swapped);
        ASSERT_NE(it, around.end());
        const std::pair<int, int> cells[] = {{0, 1}, {1, 0}, {1, 2}, {2, 1}};
        const auto [mx, my] = cells[it - around.begin()];
        EXPECT_EQ(piece(mx, my), mouse);
        EXPECT_EQ(mouse->isFlipX(), mx == 2);
        EXPECT_EQ(countKind(CandyRed), 1);
        EXPECT_EQ(countKind(CandyMouse), 1);
        host->advance(0.55);
        EXPECT_EQ(mouse->getPosition(), box->convertToPosition(mx, my));
        EXPECT_EQ(swapped->getPosition(), box->convertToPosition(1, 1));
        EXPECT_TRUE(events.empty());
        ASSERT_TRUE(settleTurn(true));
        EXPECT_EQ(boardFault(), "");
        box->removeFromParent();
    }
}

TEST_F(MouseTest, EveryMouseActsOnceAMoveAndOnlyAfterAPlayersMove) {
    // A column of one: the mouse can only go down, and having gone down
    // once it stays for this move.
    Picture p = withSpareMove(pic({".M.", ".Y.", ".B."}, {"#.#", "#.#", "#.#"}));
    ASSERT_TRUE(buildSpecial(p));
    Candy* mouse = piece(1, 2);
    EXPECT_EQ(special->getMouseInBox(), 1);
    EXPECT_FALSE(special->checkSpecialAction()) << "not a player's move";
    EXPECT_EQ(piece(1, 2), mouse);
    EXPECT_TRUE(playerTurn());
    EXPECT_EQ(piece(1, 1), mouse);
    EXPECT_EQ(kindAt(1, 2), CandyYellow);
    EXPECT_EQ(kindAt(1, 0), CandyBlue);
    EXPECT_EQ(special->getMouseTouchedTiles(), (TileSet{at(1, 2), at(1, 1)}));
    ASSERT_TRUE(settleTurn(true));
    EXPECT_EQ(piece(1, 1), mouse);
}

TEST_F(MouseTest, MouseClearedNextToAMatchComesBackWithTheNextMovesRefill) {
    // The swap lines up three reds next to the mouse; new pieces enter at
    // the top row.
    Picture p = pic({"YBGY", "GYRB", "MRBR", "BGYG"}, {"EEEE", "....", "....", "...."});
    ASSERT_TRUE(buildSpecial(p));
    ASSERT_EQ(box->getMouseCount(), 1);
    ASSERT_TRUE(playMove(at(2, 1), at(2, 2)));
    EXPECT_EQ(countKind(CandyMouse), 0) << "the match next to it took the mouse";
    EXPECT_EQ(box->getMiceToCreate(), 0) << "it comes back with the next move, not this one";
    // Any move brings it back.
    ASSERT_TRUE(playAnyMove());
    ASSERT_TRUE(settle());
    EXPECT_EQ(countKind(CandyMouse), 1);
    EXPECT_EQ(boardFault(), "");
}

} // namespace
