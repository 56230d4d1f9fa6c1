// Cells: trading pieces, the hit rules, and the points and collection
// events that leave a cell.
#include "BoardFixture.h"
#include "elements/CoverItem.h"
#include "elements/Obstruct.h"

namespace {

// Checks single cells by hitting them directly: most tests build a tiny board from level text,
// call clear() or one of its relatives on a cell, then compare the cell with the events and points
// that hit produced. No refill runs between hits, so an emptied cell stays empty and can be
// checked at once. A collection event is expected just for something the level asks for, so a
// target has to be added before the hit it should count. Treat points also depend on the round
// number held by DataManager, which is shared with the code under test.
class MyTileTest : public BoardTest {};

TEST_F(MyTileTest, IsNearTileOnlyForOrthogonalNeighbours) {
    engine::RefPtr<MyTile> centre = MyTile::create({2, 2}, TileNormal);
    // Near means exactly one step along one axis. (1,1) is one step off on both axes, (4,2) is two
    // steps off on one, and (2,2) is the centre's own place, so all three are refused.
    struct Case { int x, y; bool near; } cases[] = {
        {1, 2, true}, {3, 2, true}, {2, 1, true}, {2, 3, true},
        {1, 1, false}, {3, 3, false}, {2, 2, false}, {4, 2, false}, {2, 0, false},
    };
    for (const Case& c : cases) {
        engine::RefPtr<MyTile> other = MyTile::create({float(c.x), float(c.y)}, TileNormal);
        EXPECT_EQ(centre->isNearTile(other), c.near) << c.x << "," << c.y;
    }
    // A null neighbour is valid input and counts as not near.
    EXPECT_FALSE(centre->isNearTile(nullptr));
}

TEST_F(MyTileTest, TradeSwapsTwoPiecesButNeverWithAnEmptyCell) {
    // The 0 in tile_candy leaves the third cell without a piece, so its type 7 goes unused. Type
    // 13 makes a drop, whose cell carries ItemDrop instead of ItemCandy.
    Box* box = buildBox(makeLevel(3, 1, {{"tile_candy", "[[1,1,0]]"}, {"tile_type", "[[13,2,7]]"}}));
    ASSERT_NE(box, nullptr);
    MyTile* drop = box->getTile(0, 0);
    MyTile* blue = box->getTile(1, 0);
    MyTile* empty = box->getTile(2, 0);
    Candy* dropPiece = drop->getCandy();
    Candy* bluePiece = blue->getCandy();

    // A refused trade must leave both sides alone: had only the item types been exchanged, the
    // empty cell would claim a piece it does not hold.
    blue->trade(empty);
    EXPECT_EQ(blue->getCandy(), bluePiece);
    EXPECT_EQ(blue->getItemType(), ItemCandy);
    EXPECT_EQ(empty->getCandy(), nullptr);
    EXPECT_EQ(empty->getItemType(), ItemNone);

    // The item type has to travel with the piece. After the trade the blue cell holds the drop and
    // must say ItemDrop.
    drop->trade(blue);
    EXPECT_EQ(drop->getCandy(), bluePiece);
    EXPECT_EQ(drop->getItemType(), ItemCandy);
    EXPECT_EQ(blue->getCandy(), dropPiece);
    EXPECT_EQ(blue->getItemType(), ItemDrop);
}

TEST_F(MyTileTest, IceOverATreatLosesItsLayerAndLeavesTheTreat) {
    addTarget(KindObstacle, ObstructIce);
    Box* box = buildBox(makeLevel(3, 3, {{"tile_lock", "[[0,0,0],[0,2,0],[0,0,0]]"}}));
    ASSERT_NE(box, nullptr);
    MyTile* tile = box->getTile(1, 1);
    Candy* treat = tile->getCandy();
    ASSERT_NE(treat, nullptr);

    tile->clear();
    EXPECT_EQ(tile->getObstructType(), ObstructNone);
    EXPECT_EQ(tile->getObstruct(), nullptr);
    EXPECT_EQ(tile->getCandy(), treat);
    EXPECT_EQ(tile->getItemType(), ItemCandy);
    // Event values are text. Kind 3 is KindObstacle and type 2 is the ice, the same number that
    // tile_lock uses for it.
    auto collected = eventsNamed("CollectionSumChanged");
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0].get("collectionKind"), "3");
    EXPECT_EQ(collected[0].get("collectionType"), "2");
    // A score event is sent even though ice is worth 0 points, so listeners cannot take the event
    // itself as a sign that the score rose.
    ASSERT_EQ(eventsNamed("ScoreChanged").size(), 1u);
    EXPECT_EQ(totalScore(), 0);

    // The next hit reaches the treat.
    tile->clear();
    EXPECT_EQ(tile->getItemType(), ItemNone);
    EXPECT_EQ(totalScore(), 10);
}

TEST_F(MyTileTest, MachineCellIsNeverHitAndScoresZero) {
    // The machine is made a target on purpose: the missing collection event then comes from the
    // cell refusing the hit, not from a level that wants nothing.
    addTarget(KindObstacle, ObstructMachine6);
    Box* box = buildBox(makeLevel(3, 3, {{"tile_lock", "[[0,0,0],[0,6,0],[0,0,0]]"},
                                         {"tile_candy", "[[1,1,1],[1,0,1],[1,1,1]]"}}));
    ASSERT_NE(box, nullptr);
    MyTile* tile = box->getTile(1, 1);
    Obstruct* machine = tile->getObstruct();
    ASSERT_NE(machine, nullptr);
    tile->clear();
    EXPECT_EQ(tile->getObstructType(), ObstructMachine6);
    EXPECT_EQ(tile->getObstruct(), machine);
    EXPECT_TRUE(eventsNamed("CollectionSumChanged").empty());
    auto scores = eventsNamed("ScoreChanged");
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].get("score"), "0");
    EXPECT_EQ(DataManager::getInstance()->getCurLevelScore(), 0);
}

TEST_F(MyTileTest, DirtyTreatClearsWithNoPointsAndNoEvent) {
    Box* box = buildBox(makeLevel(1, 1, {{"tile_type", "[[3]]"}}));
    ASSERT_NE(box, nullptr);
    // Green is wanted, so it is dirtyFruit() that keeps the event and the points away; the piece
    // itself is still removed.
    addTarget(KindTreat, CandyGreen);
    MyTile* tile = box->getTile(0, 0);
    tile->getCandy()->dirtyFruit();
    tile->clear();
    EXPECT_EQ(tile->getItemType(), ItemNone);
    EXPECT_TRUE(eventsNamed("CollectionSumChanged").empty());
    EXPECT_EQ(totalScore(), 0);
    EXPECT_EQ(DataManager::getInstance()->getCurLevelScore(), 0);
}

TEST_F(MyTileTest, ClearedTreatReportsItsKindPointsAndPosition) {
    Box* box = buildBox(makeLevel(2, 1, {{"tile_type", "[[4,1]]"}}));
    ASSERT_NE(box, nullptr);
    addTarget(KindTreat, CandyPurple);
    // The round number must be set before the hit, because the points are worked out when the
    // treat is cleared.
    DataManager::getInstance()->setRoundNum(3);
    MyTile* tile = box->getTile(0, 0);
    // The position is read before clear(), since afterwards the cell no longer holds the piece to
    // ask.
    const engine::Vec2 world = tile->getCandy()->getParent()->convertToWorldSpace(tile->getCandy()->getPosition());

    tile->clear();
    box->getTile(1, 0)->clear();  // not a target: points only
    auto collected = eventsNamed("CollectionSumChanged");
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0].get("collectionKind"), "1");
    EXPECT_EQ(collected[0].get("collectionType"), "4");
    EXPECT_EQ(collected[0].get("collectionPositionX"), BoxEvent::floatText(world.x));
    EXPECT_EQ(collected[0].get("collectionPositionY"), BoxEvent::floatText(world.y));
    // Third cascade: 60 points a treat.
    EXPECT_EQ(totalScore(), 120);
    EXPECT_EQ(DataManager::getInstance()->getCurLevelScore(), 120);
}

TEST_F(MyTileTest, VerticalLineBombIsCollectedAsKindFourTypeOne) {
    // The level asks for the horizontal kind while the board holds a vertical bomb, built from the
    // 2 in the bomb entry (x, y, kind). Both line bombs count towards one target, so the event
    // must carry type 1 and not 2. The piece itself still answers BombVert, which means the change
    // is made for the report alone.
    addTarget(KindBomb, BombHorn);
    Box* box = buildBox(makeLevel(2, 1, {{"tile_type", "[[2,2]]"}, {"bomb", "[[0,0,2]]"}}));
    ASSERT_NE(box, nullptr);
    MyTile* tile = box->getTile(0, 0);
    ASSERT_EQ(tile->getCandy()->getBombType(), BombVert);
    EXPECT_EQ(tile->getCandy()->getUpdateBomb(), BombVert);
    tile->clear();
    auto collected = eventsNamed("CollectionSumChanged");
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0].get("collectionKind"), "4");
    EXPECT_EQ(collected[0].get("collectionType"), "1");
    EXPECT_EQ(tile->getItemType(), ItemNone);
    EXPECT_TRUE(effectPlayed("hengshuboom.mp3"));
}

TEST_F(MyTileTest, CoverTakesAHitOnlyUnderAPiece) {
    addTarget(KindCover, 1);
    // The first cell has a cover of 3 with a piece on it, the second a cover of 1 with no piece.
    Box* box = buildBox(makeLevel(2, 1, {{"tile_jelly", "[[3,1]]"}, {"tile_candy", "[[1,0]]"}}));
    ASSERT_NE(box, nullptr);
    MyTile* covered = box->getTile(0, 0);
    MyTile* bare = box->getTile(1, 0);

    bare->clear();
    EXPECT_EQ(bare->getCoverType(), CoverIce);
    EXPECT_NE(bare->getCoverItem(), nullptr);
    EXPECT_TRUE(eventsNamed("CollectionSumChanged").empty());

    covered->clear();
    // One hit takes one layer, so the cover built from 3 drops to CoverIceTwice and stays on the
    // cell, while the piece above it goes in the same hit.
    EXPECT_EQ(covered->getCoverType(), CoverIceTwice);
    EXPECT_EQ(covered->getCoverItem()->getName(), "cover_twice_ice.png");
    EXPECT_EQ(covered->getItemType(), ItemNone);
    auto collected = eventsNamed("CollectionSumChanged");
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0].get("collectionKind"), "2");
    EXPECT_EQ(collected[0].get("collectionType"), "1");
    // 10 for the treat in the first round plus 100 for the cover layer; the hit on the bare cell
    // added nothing.
    EXPECT_EQ(totalScore(), 110);
}

TEST_F(MyTileTest, ChocolateFourNeedsFiveHitsEachReportedAsLayerZero) {
    // The target names layer zero because thicker chocolate is reported under that type as well:
    // the lock starts at 17, yet each of the five events says 13. The count of 99 is far more than
    // the five layers can fill.
    addTarget(KindObstacle, ObstructChocolate0, 99);
    Box* box = buildBox(makeLevel(1, 1, {{"tile_lock", "[[17]]"}, {"tile_candy", "[[0]]"}}));
    ASSERT_NE(box, nullptr);
    MyTile* tile = box->getTile(0, 0);
    const ObstructType expected[] = {ObstructChocolate3, ObstructChocolate2, ObstructChocolate1, ObstructChocolate0,
                                     ObstructNone};
    for (int hit = 0; hit < 5; ++hit) {
        tile->clear();
        EXPECT_EQ(tile->getObstructType(), expected[hit]) << "hit " << hit + 1;
        if (hit == 3) {
            EXPECT_EQ(tile->getObstruct()->getName(), "obstruct_chocoolate_0.png");
        }
    }
    auto collected = eventsNamed("CollectionSumChanged");
    ASSERT_EQ(collected.size(), 5u);
    for (const BoardEvent& e : collected)
        EXPECT_EQ(e.get("collectionType"), "13");
    // Each layer pays the points of ObstructChocolate0, 60, however thick the chocolate still is:
    // 5 * 60 = 300.
    EXPECT_EQ(totalScore(), 5 * 60);
    EXPECT_EQ(tile->getObstruct(), nullptr);
}

TEST_F(MyTileTest, ClearBySurroundingOnlyTakesAdjacentClearPieces) {
    addTarget(KindTreat, CandyAdjacentClear);
    Box* box = buildBox(makeLevel(2, 1, {{"tile_type", "[[10,0]]"}}));
    ASSERT_NE(box, nullptr);
    MyTile* special = box->getTile(0, 0);
    MyTile* red = box->getTile(1, 0);
    red->clearBySurrounding();
    EXPECT_EQ(red->getItemType(), ItemCandy);
    special->clearBySurrounding();
    EXPECT_EQ(special->getItemType(), ItemNone);
    EXPECT_EQ(eventsNamed("CollectionSumChanged").size(), 1u);
    // The two calls send two score events between them, although the 80 points belong to the one
    // piece that was taken.
    EXPECT_EQ(eventsNamed("ScoreChanged").size(), 2u);
    EXPECT_EQ(totalScore(), 80);
}

TEST_F(MyTileTest, ScoreTableFollowsTheCascadeCounter) {
    // The plain treat points fit 5 * n * (n + 1) for round n: 10 in round 1, 30 in round 2, 280 in
    // round 7. Round 12 pays 280 again, so the growth has stopped by then. The adjacent-clear
    // piece and the drop have fixed prices: in round 5 the formula would give 150, but they pay 80
    // and 500.
    struct Case { int round, kind, value, points; } cases[] = {
        {1, ScoreTreat, CandyRed, 10},        {2, ScoreTreat, CandyBlue, 30},
        {7, ScoreTreat, CandyRed, 280},       {12, ScoreTreat, CandyRed, 280},
        {5, ScoreTreat, CandyAdjacentClear, 80}, {5, ScoreTreat, CandyDrop, 500},
        {1, ScoreCover, 1, 100},              {1, ScoreObstacle, ObstructCage, 90},
        {1, ScoreObstacle, ObstructColorIce, 100}, {1, ScoreObstacle, ObstructChocolate0, 60},
        {1, ScoreObstacle, ObstructTreasure, 1000}, {1, ScoreObstacle, ObstructColorPieSix, 1000},
        {1, ScoreObstacle, ObstructIce, 0},   {1, ScoreObstacle, ObstructStone1, 0},
        {1, ScoreBonus, 0, 300},
    };
    for (const Case& c : cases) {
        DataManager::getInstance()->setRoundNum(c.round);
        EXPECT_EQ(MyTile::getScoreAdd(c.kind, c.value), c.points) << c.kind << "/" << c.value << " round " << c.round;
    }
}

// A match reaches the cells around it, but a cage only breaks with its own
// treat and a coloured ice only feels its own colour.
TEST_F(MyTileTest, NeighboursOfAMatchTakeOnlyTheirOwnHits) {
    // Bottom row: blue, blue, red; above them a cage, a red coloured ice and
    // a plain ice.
    Box* box = buildBox(makeLevel(3, 2, {{"tile_type", "[[0,0,0],[2,2,0]]"},
                                         {"tile_lock", "[[1,120,2],[0,0,0]]"}}));
    ASSERT_NE(box, nullptr);
    // Stands in for a match of the whole bottom row, one cell at a time. The red treat at (2,0) is
    // only diagonal to the coloured ice at (1,1), and the treat right under that ice is blue.
    for (int x = 0; x < 3; ++x)
        box->addNeighboursToAffectTiles(box->getTile(x, 0));
    MyTile* cage = box->getTile(0, 1);
    MyTile* colorIce = box->getTile(1, 1);
    MyTile* ice = box->getTile(2, 1);
    // Only the red treat under the red ice may reach it, and it stands
    // under the plain ice.
    EXPECT_EQ(box->getAffectTiles().count(colorIce), 0u);
    // The two obstacles are refused at different points: the coloured ice never enters the set,
    // while the cage does enter and is then left whole by affectTile().
    EXPECT_EQ(box->getAffectTiles().count(cage), 1u);
    // The loop walks a copy, so a change to the box's own set during affectTile() cannot
    // invalidate the iterators.
    for (MyTile* tile : TileSet(box->getAffectTiles()))
        box->affectTile(tile);
    EXPECT_EQ(cage->getObstructType(), ObstructCage);
    EXPECT_EQ(colorIce->getObstructType(), ObstructColorIce);
    EXPECT_EQ(ice->getObstructType(), ObstructNone);

    // A red treat next to the red ice does reach it: it melts to chocolate.
    box->getAffectTiles().clear();
    MyTile* red = box->getTile(1, 0);
    // Changing the colour of the piece built as blue is enough to let the ice above it into the
    // set.
    red->getCandy()->setColorType(ColorRed);
    box->addNeighboursToAffectTiles(red);
    ASSERT_EQ(box->getAffectTiles().count(colorIce), 1u);
    box->affectTile(colorIce);
    EXPECT_EQ(colorIce->getObstructType(), ObstructChocolate0);
    // The chocolate left behind must lose the red colour, as it is no longer tied to one.
    EXPECT_EQ(colorIce->getObstruct()->getColorType(), ColorNone);

    // Its own treat matched breaks the cage and keeps the treat.
    Candy* caged = cage->getCandy();
    // clear() is the hit on the cell itself, unlike affectTile() above, which passes on a
    // neighbour's match and left this same cage standing.
    cage->clear();
    EXPECT_EQ(cage->getObstructType(), ObstructNone);
    EXPECT_EQ(cage->getCandy(), caged);
    EXPECT_EQ(cage->getItemType(), ItemCandy);
}

} // namespace
