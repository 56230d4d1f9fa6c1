// Two swapped pieces of which one or both are bombs, and the links a colour
// bomb draws to what it takes.
#include "board/MatchFixture.h"
#include "elements/BombEffects.h"
#include "elements/BombPatterns.h"

namespace {

// Checks what happens when swapped pieces include bombs, and how the links from a colour bomb are
// drawn. The merge table needs no board; the other tests build one from a picture, turn treats
// into bombs and swap them. SwapMatched means the cells wait in the ready-to-remove set for a
// later clearing pass, while SwapHandled means the swap has started its own timed sequence. Tests
// follow such a sequence by advancing the host clock to just before and just after each step, and
// by reading the calls the fixture recorded.
TEST(BombPairTable, TwoBombsMergeIntoOneBiggerBlast) {
    struct Pair {
        BombType first, second, becomes;
    };
    // BombNone as the result means no merge. The merges of BombRect with another type stand in
    // both orders, since the order of the swap must not matter.
    const Pair pairs[] = {
        {BombHorn, BombRect, BombBigCross},        {BombVert, BombRect, BombBigCross},
        {BombRect, BombHorn, BombBigCross},        {BombRect, BombVert, BombBigCross},
        {BombRect, BombRect, BombBigRect},         {BombBigXCross, BombBigXCross, BombSuperXCross},
        {BombHorn, BombHorn, BombCross},           {BombHorn, BombVert, BombCross},
        {BombVert, BombVert, BombCross},           {BombVert, BombBigXCross, BombDoubleCross},
        {BombBigXCross, BombHorn, BombDoubleCross}, {BombRect, BombBigXCross, BombSuperXCross},
        {BombBigXCross, BombRect, BombSuperXCross},
        // No merge: a plain piece, colour bombs (their own rules), blasts.
        {BombHorn, BombNone, BombNone},            {BombNone, BombRect, BombNone},
        {BombColor, BombHorn, BombNone},           {BombXCross, BombHorn, BombNone},
        {BombCross, BombRect, BombNone},
    };
    for (const Pair& p : pairs)
        EXPECT_EQ(BombPatterns::combine(p.first, p.second), p.becomes) << p.first << " + " << p.second;
}

TEST_F(MatchFixture, ColourBombPairOnAnEmptyBoardHitsSoftObstaclesThenClearsBoth) {
    ASSERT_NE(buildPicture({"RR..", "...."}, {"..ci", "..m."}), nullptr);
    makeBomb(0, 1, BombColor);
    makeBomb(1, 1, BombColor);
    // Recorded calls carry the host's running time, so the moment of the swap is subtracted from
    // them later.
    const double start = host->elapsed();
    ASSERT_EQ(swap(0, 1, 1, 1), SwapHandled);
    EXPECT_EQ(calls.tipsStopped, 1);

    // Apart from the two bombs there are no treats to take, yet the obstacles are still untouched
    // at 2.95 s: the sequence keeps its full length on an empty board.
    host->advance(2.95);
    EXPECT_EQ(at(2, 1)->getObstructType(), ObstructCage);
    EXPECT_EQ(at(3, 1)->getObstructType(), ObstructIce);
    host->advance(0.1);
    EXPECT_EQ(at(2, 1)->getObstructType(), ObstructNone) << "hit at 3.0 s";
    EXPECT_NE(at(3, 1)->getObstructType(), ObstructIce);
    EXPECT_EQ(at(2, 0)->getObstructType(), ObstructMachine6) << "hard obstacles are left alone";
    // At 3.05 s the obstacles have been hit but both bombs remain; they go in a separate step at
    // 3.1 s.
    EXPECT_EQ(bombAt(0, 1), BombColor);
    EXPECT_EQ(bombAt(1, 1), BombColor);
    EXPECT_TRUE(calls.clearTile.empty());

    host->advance(0.1);
    EXPECT_TRUE(isEmpty(0, 1));
    EXPECT_TRUE(isEmpty(1, 1));
    ASSERT_EQ(calls.clearTile.size(), 1u);
    EXPECT_NEAR(calls.clearTile[0].first - start, 3.1, 0.02);
    // The first member of the recorded pair is the time of the call, the second the delay passed
    // with it.
    EXPECT_FLOAT_EQ(calls.clearTile[0].second, 0.0f);
    EXPECT_EQ(calls.tipsAdded, 1);
}

TEST_F(MatchFixture, ColourBombPairTakesTheBoardColourByColour) {
    // Colours in board order: green, then blue; two waves 1.5 s apart, each
    // cell cleared as its star lands 0.5 s after its wave.
    ASSERT_NE(buildPicture({"RRGB", "GBGB"}), nullptr);
    makeBomb(0, 1, BombColor);
    makeBomb(1, 1, BombColor);
    ASSERT_EQ(swap(0, 1, 1, 1), SwapHandled);
    // The clock stops at 0.45, 0.6, 1.95 and 2.05 s, on either side of the landings at 0.5 s for
    // green and 1.5 + 0.5 = 2.0 s for blue.
    host->advance(0.45);
    EXPECT_EQ(emptyCells(), 0);
    host->advance(0.15);
    for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {2, 1}})
        EXPECT_TRUE(isEmpty(x, y)) << "green " << x << "," << y;
    EXPECT_FALSE(isEmpty(1, 0));
    host->advance(1.35);  // 1.95 s
    EXPECT_FALSE(isEmpty(1, 0));
    host->advance(0.1);
    for (auto [x, y] : {std::pair{1, 0}, {3, 0}, {3, 1}})
        EXPECT_TRUE(isEmpty(x, y)) << "blue " << x << "," << y;
    // At 3.15 s the two bombs have gone as well: three greens, three blues and two bombs make the
    // 8 cells.
    host->advance(1.1);
    EXPECT_EQ(emptyCells(), 8);
}

TEST_F(MatchFixture, ColourBombWithAPlainTreatHandsItsColourToTheClearingPass) {
    ASSERT_NE(buildPicture({"KBYB", "RBGY"}), nullptr);
    makeBomb(0, 0, BombColor);
    float delay = 0;
    ASSERT_EQ(swap(0, 0, 1, 0, &delay), SwapMatched);
    EXPECT_FLOAT_EQ(delay, 0.8f);
    // Now the blue stands at (0, 0) and the colour bomb, defused, at (1, 0).
    EXPECT_EQ(bombAt(1, 0), BombNone);
    // The set holds cells, not treats: the two swapped cells, and (1, 1) and (3, 1) where the
    // other blues stand. The swap itself clears nothing.
    EXPECT_EQ(box->getReadyToRemoveTiles(), TileSet({at(0, 0), at(1, 0), at(1, 1), at(3, 1)}));
}

TEST_F(MatchFixture, ColourBombWithAVertBombTurnsItsColourIntoLineBombsThatGoOffOneByOne) {
    // Blues at (0, 1), (4, 0) and (2, 2).
    ASSERT_NE(buildPicture({"RYBGP", "BGPKR", "PKRYB"}), nullptr);
    makeBomb(0, 1, BombVert);
    makeBomb(0, 0, BombColor);
    const double start = host->elapsed();
    float delay = 0;
    // The swap moves the blue line bomb to (0, 0) and the colour bomb to (0, 1), which is why the
    // checks below look for the blue at (0, 0).
    ASSERT_EQ(swap(0, 0, 0, 1, &delay), SwapHandled);
    EXPECT_FLOAT_EQ(delay, 0.8f);
    EXPECT_EQ(bombAt(4, 0), BombNone) << "the others change 0.4 s later";

    host->advance(0.45);
    EXPECT_TRUE(isEmpty(0, 1)) << "the colour bomb's cell is cleared at 0.4 s";
    for (auto [x, y] : {std::pair{0, 0}, {4, 0}, {2, 2}}) {
        ASSERT_NE(treat(x, y), nullptr);
        // Either direction is accepted, so the test does not depend on which one a treat is given.
        EXPECT_TRUE(bombAt(x, y) == BombHorn || bombAt(x, y) == BombVert) << x << "," << y;
        EXPECT_TRUE(treat(x, y)->getIsClearBySeq());
    }
    // One bomb per step, in board order, from 0.8 s on, 0.2 s apart.
    host->advance(0.45);  // 0.9 s
    EXPECT_TRUE(isEmpty(0, 0));
    // (4, 0) shares the bottom row with (0, 0), so a blast along that row must not take it before
    // its own turn at 1.0 s.
    EXPECT_NE(treat(4, 0), nullptr);
    EXPECT_NE(treat(2, 2), nullptr);
    host->advance(0.2);  // 1.1 s
    EXPECT_EQ(treat(4, 0), nullptr);
    EXPECT_NE(treat(2, 2), nullptr);
    host->advance(0.2);  // 1.3 s
    EXPECT_EQ(treat(2, 2), nullptr);
    // The last bomb went at 1.2 s, but the repair waits one more step: 0.8 + 3 * 0.2 = 1.4 s.
    EXPECT_TRUE(calls.repair.empty());
    host->advance(0.2);
    ASSERT_EQ(calls.repair.size(), 1u);
    EXPECT_NEAR(calls.repair[0].first - start, 1.4, 0.03);
    EXPECT_EQ(calls.shadow, std::vector<bool>({true}));
}

TEST_F(MatchFixture, ColourBombWithAColourlessPieceIsAnOrdinarySwap) {
    ASSERT_NE(buildPicture({"MR", "YB"}), nullptr);
    makeBomb(1, 1, BombColor);
    EXPECT_EQ(swap(0, 1, 1, 1), SwapNoMatch);
    // The bomb has moved to (0, 1) and is still armed, unlike after a swap with a coloured treat,
    // which defuses it.
    EXPECT_EQ(bombAt(0, 1), BombColor);
    EXPECT_TRUE(box->getReadyToRemoveTiles().empty());
}

TEST_F(MatchFixture, StarFliesAlongItsCurveAndLightsTheTreatItReaches) {
    ASSERT_NE(buildPicture({"RYB", "GPK", "BRY"}), nullptr);
    const engine::Vec2 from = box->convertToPosition(0, 0), to = box->convertToPosition(2, 1);
    // The landing flash is added to the treat as a child, so a higher count after the flight shows
    // that it was lit.
    const size_t childrenBefore = treat(2, 1)->getChildrenCount();
    bombs()->newGenLightning(at(0, 0), at(2, 1));
    engine::Node* star = nullptr;
    for (engine::Node* child : box->getBoxBg()->getChildren())
        if (child->getName() == "starFlight")
            star = child;
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getLocalZOrder(), BombEffects::kLinkDepth);
    EXPECT_EQ(star->getPosition(), from);
    // Keeps the star alive after it is removed, so its position and its missing parent can still
    // be read.
    engine::RefPtr<engine::Node> hold(star);
    host->advance(0.51);
    EXPECT_NEAR(star->getPositionX(), to.x, 0.01);
    EXPECT_NEAR(star->getPositionY(), to.y, 0.01);
    EXPECT_GT(treat(2, 1)->getChildrenCount(), childrenBefore) << "the landing flash";
    host->advance(0.15);
    EXPECT_EQ(star->getParent(), nullptr);

    // Half-way along the path, turned a quarter to the left.
    const engine::Vec2 control = BombEffects::starControlPoint(engine::Vec2(0, 0), engine::Vec2(10, 0));
    EXPECT_FLOAT_EQ(control.x, 0);
    EXPECT_FLOAT_EQ(control.y, 5);
}

TEST_F(MatchFixture, LightningPointsAtItsTargetAndLeavesASpark) {
    ASSERT_NE(buildPicture({"RYB", "GPK"}), nullptr);
    bombs()->genLightning(at(0, 0), at(0, 1), false);
    engine::Sprite* bolt = nullptr;
    for (engine::Node* child : box->getBoxBg()->getChildren())
        if (child->getName() == "lightning.png")
            bolt = dynamic_cast<engine::Sprite*>(child);
    ASSERT_NE(bolt, nullptr);
    // Positive rotation is clockwise and an unturned bolt points right, so a target one row up
    // needs -90.
    EXPECT_FLOAT_EQ(bolt->getRotation(), -90.0f) << "straight up is a quarter turn counter-clockwise";
    EXPECT_EQ(bolt->getBlendFunc(), (engine::BlendFunc{engine::blend::ONE, engine::blend::ONE_MINUS_SRC_ALPHA}));
    engine::RefPtr<engine::Sprite> hold(bolt);
    host->advance(0.25);
    // The bolt has already left the board at 0.25 s; the held reference still shows the scale it
    // ended with.
    EXPECT_FLOAT_EQ(bolt->getScaleY(), 0.6f);
    EXPECT_EQ(bolt->getParent(), nullptr);
    bool spark = false;
    // Both the name and the place must fit, so a spark anywhere but on the target cell does not
    // count.
    for (engine::Node* child : box->getBoxBg()->getChildren())
        spark |= child->getName() == "disappear.plist" && child->getPosition() == box->convertToPosition(0, 1);
    EXPECT_TRUE(spark);
}

} // namespace
