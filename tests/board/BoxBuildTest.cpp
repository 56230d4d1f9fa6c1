// Building a board from its level file.
#include "BoardFixture.h"
#include "board/BoxBg.h"
#include "board/PieceNames.h"
#include "elements/BoxClearBombPart.h"
#include "elements/BoxEffectPart.h"
#include "elements/CoverItem.h"
#include "elements/Obstruct.h"
#include "elements/TreasureBox.h"
#include "platform/Random.h"
#include "platform/RenderTexture.h"

namespace {

// Builds boards from level text and checks what stands on them: treats, covers, obstacles,
// markers, portals, the background and the machines. A test hands makeLevel a size and the
// settings it cares about, passes the text to buildBox and reads the resulting Box back cell by
// cell. Grids in the text start with the top row, while cell coordinates count y from the bottom,
// so expected cells are the written rows turned over. Random numbers come from one shared engine
// generator, which tests of random filling seed before they build. Where treats or ice fly,
// host->advance moves time on until they land.
class BoxBuildTest : public BoardTest {
protected:
    // The longest run of one colour in any row or column.
    static int longestRun(const Box* box) {
        // Cells without a coloured treat read as ColorNone, so a hole or an obstacle breaks a run
        // and never counts as one. A board with no coloured treat gives 0.
        int best = 0;
        auto colorAt = [&](int x, int y) {
            const MyTile* tile = box->getTile(x, y);
            if (!tile || tile->getItemType() != ItemCandy || !tile->getCandy())
                return int(ColorNone);
            return int(tile->getCandy()->getColorType());
        };
        for (int axis = 0; axis < 2; ++axis) {
            int lines = axis ? box->getWidth() : box->getHeight();
            int length = axis ? box->getHeight() : box->getWidth();
            for (int line = 0; line < lines; ++line) {
                int run = 0, last = ColorNone;
                for (int i = 0; i < length; ++i) {
                    int c = axis ? colorAt(line, i) : colorAt(i, line);
                    // A change of colour starts the run afresh at 1, and last is reset for each
                    // line, so the end of one row never joins the start of the next. Red, red,
                    // blue, blue, blue counts 1, 2, 1, 2, 3 and gives a best of 3.
                    run = (c != ColorNone && c == last) ? run + 1 : 1;
                    last = c;
                    if (c != ColorNone)
                        best = std::max(best, run);
                }
            }
        }
        return best;
    }
};

TEST_F(BoxBuildTest, RandomFillingMakesNoReadyMadeLineExceptWithOneColour) {
    for (uint32_t seed : {1u, 7u, 99u, 12345u}) {
        // Seeding before the build makes a filling repeatable, and the seed in the failure message
        // names the one to run again.
        engine::Random::seed(seed);
        Box* box = buildBox(makeLevel(9, 9, {{"numberOfColours", "[0,1,2]"}}));
        ASSERT_NE(box, nullptr);
        EXPECT_LT(longestRun(box), 3) << "seed " << seed;
        for (const auto& tile : box->getContent())
            ASSERT_EQ(tile->getItemType(), ItemCandy);
        box->removeFromParent();
    }
    // With a single colour every draw fails and the last one stands.
    Box* box = buildBox(makeLevel(4, 4, {{"numberOfColours", "[2]"}}), 2);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(longestRun(box), 4);
}

TEST_F(BoxBuildTest, FixedPiecesComeFirstAndMayLineUpAmongThemselves) {
    // Top row: three fixed reds in a line; bottom row: two fixed reds that a
    // random treat at its end must not complete.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        engine::Random::seed(seed);
        Box* box = buildBox(makeLevel(3, 2, {{"numberOfColours", "[0,1]"},
                                             {"tile_type", "[[0,0,0],[0,0,7]]"}}));
        ASSERT_NE(box, nullptr);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(box->getTile(x, 1)->getCandy()->getColorType(), ColorRed);
        // Type 0 is a fixed red and 7 asks for a random treat. The reds at (0, 0) and (1, 0) rule
        // out a third red at (2, 0), and [0,1] leaves yellow as the one other colour, so the
        // result is the same for every seed.
        EXPECT_EQ(box->getTile(2, 0)->getCandy()->getColorType(), ColorYellow) << "seed " << seed;
        box->removeFromParent();
    }
}

TEST_F(BoxBuildTest, FixedPiecesTakeTheirKindsAndSpecialColours) {
    // Types 9 and 12 may carry a colour as a further digit: 92 is 9 with colour 2, a blue
    // gingerbread man, and 121 is 12 with colour 1, a yellow time bomb. Plain 9 draws its colour
    // from the level's list.
    Box* box = buildBox(makeLevel(4, 2, {{"numberOfColours", "[0,1,2]"},
                                         {"tile_type", "[[13,11,92,121],[10,9,12,7]]"},
                                         {"timeBombStep", "[6,4]"}}));
    ASSERT_NE(box, nullptr);
    MyTile* drop = box->getTile(0, 1);
    EXPECT_EQ(drop->getItemType(), ItemDrop);
    EXPECT_EQ(drop->getCandy()->getCandyType(), CandyDrop);
    EXPECT_EQ(box->getTile(1, 1)->getCandy()->getCandyType(), CandyMouse);
    EXPECT_EQ(box->getMouseCount(), 1);
    Candy* ginger = box->getTile(2, 1)->getCandy();
    EXPECT_EQ(ginger->getCandyType(), CandyGingerbread);
    EXPECT_EQ(ginger->getColorType(), ColorBlue);
    Candy* timeBomb = box->getTile(3, 1)->getCandy();
    EXPECT_EQ(timeBomb->getColorType(), ColorYellow);
    // timeBombStep is a pair: the first number is what a time bomb starts with, the second becomes
    // the board's refill value.
    EXPECT_EQ(timeBomb->getLeftTime(), 6);
    EXPECT_TRUE(timeBomb->getShouldGenTime());
    EXPECT_EQ(box->getTimeBombRefill(), 4);
    EXPECT_EQ(box->getTile(0, 0)->getCandy()->getCandyType(), CandyAdjacentClear);
    EXPECT_EQ(box->getTile(1, 0)->getCandy()->getCandyType(), CandyGingerbread);
    EXPECT_TRUE(isMatchableColor(box->getTile(1, 0)->getCandy()->getColorType()));
    EXPECT_EQ(box->getTile(2, 0)->getCandy()->getCandyType(), CandyTimeBomb);
    EXPECT_TRUE(box->getHasGingerbread());
    EXPECT_EQ(box->getDropsAtStart(), 1);
    EXPECT_EQ(box->getDropsInBox(), 1);
}

TEST_F(BoxBuildTest, CellsGetTheirKindsCoversObstaclesAndMarkers) {
    // The lists are grids of three columns and two rows, top row first. In tile_bg the 0 is
    // therefore cell (1, 1), the 3 is (0, 0) and the 11 is (2, 0).
    Box* box = buildBox(makeLevel(3, 2, {{"tile_bg", "[[1,0,2],[3,4,11]]"},
                                         {"tile_jelly", "[[0,0,4],[1,2,3]]"},
                                         {"tile_lock", "[[12,0,5],[18,0,0]]"},
                                         {"tile_candy", "[[1,0,1],[1,1,1]]"},
                                         {"numberOfColours", "[3]"},
                                         {"Limit", "27"}}));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getRemainingStep(), 27);
    EXPECT_EQ(box->getTile(1, 1)->getTileType(), TileNone);
    EXPECT_EQ(box->getTile(2, 0)->getTileType(), TileAir);
    EXPECT_EQ(box->getTile(0, 0)->getTileType(), TileExit);
    EXPECT_EQ(box->getTile(3, 0), nullptr);
    EXPECT_EQ(box->getTile(0, -1), nullptr);

    EXPECT_EQ(box->getTile(0, 0)->getCoverType(), CoverIce);
    EXPECT_EQ(box->getTile(2, 0)->getCoverItem()->getName(), "cover_thrice_ice.png");
    EXPECT_EQ(box->getTile(2, 1)->getCoverType(), CoverGrass);

    Obstruct* colorIce = box->getTile(0, 1)->getObstruct();
    ASSERT_NE(colorIce, nullptr);
    // Plain 12 takes a colour from the level's list.
    EXPECT_EQ(colorIce->getColorType(), ColorGreen);
    // Picture numbers for coloured ice run one ahead of the level's colour numbers: green is 3 in
    // numberOfColours and 4 in the name.
    EXPECT_EQ(colorIce->getName(), "obstruct_ice_4.png");
    EXPECT_EQ(colorIce->getParent(), box->getBoxBg());
    EXPECT_EQ(colorIce->getLocalZOrder(), Box::kObstructDepth);
    EXPECT_EQ(box->getTile(0, 0)->getObstruct()->getBlockType(), ObstructTreasure);
    EXPECT_TRUE(box->getTile(0, 0)->getObstruct()->getIsHard());
    // A chest without an entry in stepOfTreasure starts at 25.
    EXPECT_EQ(box->getTile(0, 0)->getObstruct()->getTreasureLeft(), 25);

    Candy* piece = box->getTile(1, 0)->getCandy();
    EXPECT_EQ(piece->getParent(), box->getBoxBg());
    EXPECT_EQ(piece->getLocalZOrder(), Box::kCandyDepth);
    EXPECT_EQ(piece->getPosition(), box->convertToPosition(1, 0));
    // Cells are 69 units wide inside a margin of 6, and the position is the cell's centre: 6 +
    // 103.5 = 109.5 across and 6 + 34.5 = 40.5 up.
    EXPECT_EQ(box->convertToPosition(1, 0), engine::Vec2(6 + 1.5f * 69, 6 + 0.5f * 69));
    // The board's rectangle begins at the cells, not at the margin, so the 6 units come off again
    // and (1, 0) lies 103.5 right of the rectangle's origin and 34.5 above it.
    EXPECT_EQ(box->convertToPlayScenePosition(1, 0),
              box->convertToPosition(1, 0) + box->getRect().origin - engine::Vec2(6, 6));

    // The exit's two markers: one on the board, one above it that leaves with the board.
    int marks = 0;
    for (engine::Node* child : box->getBoxBg()->getChildren())
        if (child->getName() == "exitIndict.png") {
            ++marks;
            EXPECT_EQ(child->getLocalZOrder(), Box::kExitMarkDepth);
            // Half a cell is 34.5, so the marker's centre hangs 27.15 below the cell's lower edge.
            // For the bottom row that is y = 40.5 - 61.65 = -21.15, outside the background's own
            // area.
            EXPECT_EQ(child->getPosition(), box->convertToPosition(0, 0) - engine::Vec2(0, 61.65f));
        }
    EXPECT_EQ(marks, 1);
    // Above the pieces and leaving with the board: the exit's lower marker
    // and the chest's display, which stands in the chest's place.
    ASSERT_EQ(box->getMovingDecorations().size(), 2u);
    engine::Node* down = box->getMovingDecorations()[0];
    EXPECT_EQ(down->getName(), "exitIndict_down.png");
    auto* chest = dynamic_cast<TreasureBox*>(box->getMovingDecorations()[1].get());
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(box->getTile(0, 0)->getObstruct()->getTreasureBox(), chest);
    EXPECT_EQ(chest->getTreasureOwenerTile(), box->getTile(0, 0));
    EXPECT_EQ(chest->getShownNum(), 25);
    EXPECT_EQ(chest->getParent(), scene);
    EXPECT_EQ(chest->getLocalZOrder(), TreasureBox::kSceneDepth);
    // The chest is a child of the scene and not of the board, so its place has to be the cell's
    // centre converted to world space. A change to where the board waits must move such
    // decorations with it.
    EXPECT_EQ(chest->getPosition(), box->getBoxBg()->convertToWorldSpace(box->convertToPosition(0, 0)));
    EXPECT_EQ(down->getParent(), scene);
    EXPECT_EQ(down->getPosition(),
              box->getBoxBg()->convertToWorldSpace(box->convertToPosition(0, 0) - engine::Vec2(0, 61.65f)));
    // The board waits one visible width to the right of its place.
    EXPECT_FLOAT_EQ(box->getBoxBg()->getPositionX(), box->getRect().getMidX() + 768);
    EXPECT_EQ(box->getBoxBg()->getParent(), scene);
    EXPECT_EQ(box->getBoxBg()->getLocalZOrder(), Box::kBackgroundDepth);
    EXPECT_NE(box->getAnalyzePart(), nullptr);
    EXPECT_EQ(box->getClearBombPart()->getParent(), box);
    EXPECT_EQ(box->getEffectPart()->getParent(), box);
}

TEST_F(BoxBuildTest, CellListsFillTheLevelsSpecialSettings) {
    // bomb and stepOfTreasure hold triples of x, y and value; gingerStart and specialEntrance hold
    // pairs of x and y. Here y counts from the bottom, so [0,2,7] means the chest that tile_lock
    // writes first in its top row.
    Box* box = buildBox(makeLevel(3, 3, {{"tile_lock", "[[18,0,0],[0,0,0],[0,0,0]]"},
                                         {"bomb", "[[0,0,4],[1,0,1]]"},
                                         {"stepOfTreasure", "[[0,2,7]]"},
                                         {"gingerStart", "[[1,2],[2,2]]"},
                                         {"levelTarget", "[{\"kind\":1,\"type\":9,\"num\":3,\"order\":0}]"},
                                         {"typeOfDrop", "[13,11,10,8]"},
                                         {"specialEntrance", "[[2,2]]"}}));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTile(0, 0)->getCandy()->getBombType(), BombColor);
    EXPECT_EQ(box->getTile(0, 0)->getCandy()->getColorType(), ColorNone);
    EXPECT_EQ(box->getTile(1, 0)->getCandy()->getBombType(), BombHorn);
    EXPECT_EQ(box->getTile(0, 2)->getObstruct()->getTreasureLeft(), 7);
    ASSERT_EQ(box->getGingerStartTiles().size(), 2u);
    EXPECT_EQ(box->getGingerStartTiles()[1], box->getTile(2, 2));
    // No gingerbread man is placed by tile_type in this level, so the flag has to come from the
    // other settings.
    EXPECT_TRUE(box->getHasGingerbread());
    EXPECT_TRUE(box->getHasGingerbreadTarget());
    EXPECT_TRUE(box->getRandomBombsOn());
    // 13 and 11, the types of the drop and the mouse, are left out of the extra kinds; the rest
    // keep their order.
    EXPECT_EQ(box->getExtraDropKinds(), (std::vector<int>{10, 8}));
    ASSERT_EQ(box->getSpecialEntrances().size(), 1u);
    EXPECT_EQ(box->getSpecialEntrances()[0], box->getTile(2, 2));
    EXPECT_EQ(box->getGameState(), GameStatePlaying);
    EXPECT_EQ(box->getReadyToEat(), 1);
    EXPECT_EQ(box->getGingerStepCount(), 5);
}

TEST_F(BoxBuildTest, BadCellListsAndUnplaceableValuesAreSkippedWithALogLine) {
    // Clearing the log first keeps lines from earlier work from satisfying the text checks at the
    // end.
    engine::Log::clear();
    Box* box = buildBox(makeLevel(3, 3, {{"tile_lock", "[[10,11,25],[0,0,0],[0,0,0]]"},
                                         {"tile_jelly", "[[0,0,0],[7,0,0],[0,0,0]]"},
                                         {"tile_candy", "[[1,1,1],[1,1,1],[1,1,0]]"},
                                         {"bomb", "[[5,5,1],[2,0,1],[1,1,40]]"},
                                         {"stepOfTreasure", "[[1,1,3],[-1,0,2]]"},
                                         {"gingerStart", "[[3,0],[0,0]]"},
                                         {"specialEntrance", "[[0,9]]"}}));
    ASSERT_NE(box, nullptr);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(box->getTile(x, 2)->getObstructType(), ObstructNone) << x;
        EXPECT_EQ(box->getTile(x, 2)->getObstruct(), nullptr);
    }
    EXPECT_EQ(box->getTile(0, 1)->getCoverType(), CoverNone);
    // A refused entry leaves its cell as it was: the treat at (1, 1) is still there and is no
    // bomb, because 40 is not a bomb value.
    EXPECT_EQ(box->getTile(1, 1)->getCandy()->getBombType(), BombNone);
    EXPECT_EQ(box->getTile(2, 0)->getItemType(), ItemNone);
    // One bad entry does not spoil the rest of its list: [3,0] is dropped and [0,0] is kept.
    ASSERT_EQ(box->getGingerStartTiles().size(), 1u);
    EXPECT_TRUE(box->getSpecialEntrances().empty());
    for (const char* text : {"obstacle 10", "obstacle 11", "obstacle 25", "cover 7", "(5, 5) outside",
                             "(2, 0), which holds no treat", "value 40",
                             "(1, 1), which holds no treasure", "(-1, 0) outside", "(3, 0) outside",
                             "(0, 9) outside"})
        EXPECT_TRUE(engine::Log::contains(text)) << text;
}

TEST_F(BoxBuildTest, PortalPairsWithAMissingCellAreSkipped) {
    engine::Log::clear();
    // Entries pair up by index. Pair 0 leads to (0, 9), which is off the board, pair 1 joins (1,
    // 2) to (1, 0), and the third entrance has no exit. After skipping, the two lists must still
    // match index for index, so the surviving pair is at 0 in both.
    Box* box = buildBox(makeLevel(3, 3, {{"portalIn", "[[0,2],[1,2],[2,2]]"},
                                         {"portalOut", "[[0,9],[1,0]]"}}));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->getPortalIns().size(), 1u);
    EXPECT_EQ(box->getPortalIns()[0], box->getTile(1, 2));
    EXPECT_EQ(box->getPortalOuts()[0], box->getTile(1, 0));
    EXPECT_TRUE(engine::Log::contains("3 portal entrances but 2 exits"));
    EXPECT_TRUE(engine::Log::contains("portal pair 0 is incomplete"));

    ASSERT_EQ(box->getMovingDecorations().size(), 2u);
    engine::Node* entrance = box->getMovingDecorations()[0];
    engine::Node* exit = box->getMovingDecorations()[1];
    EXPECT_EQ(entrance->getName(), "portal_in.png");
    EXPECT_EQ(entrance->getLocalZOrder(), Box::kPortalDepth);
    const engine::Vec2 inCentre = box->getBoxBg()->convertToWorldSpace(box->convertToPosition(1, 2));
    // Both portal offsets depend on the picture's height. With a picture 100 high the entrance
    // would stand 145 - 69 = 76 above its cell's centre, and the exit 34.5 + 20 = 54.5 above its
    // own.
    EXPECT_FLOAT_EQ(entrance->getPositionY(), inCentre.y + 1.45f * entrance->getContentSize().height - 69);
    const engine::Vec2 outCentre = box->getBoxBg()->convertToWorldSpace(box->convertToPosition(1, 0));
    EXPECT_FLOAT_EQ(exit->getPositionY(), outCentre.y + 34.5f + 0.2f * exit->getContentSize().height);
    ASSERT_EQ(exit->getChildrenCount(), 1u);
    EXPECT_EQ(exit->getChildren()[0]->getName(), "portalOutEffect.plist");

    // Only one of the two lists: no portals at all.
    Box* none = buildBox(makeLevel(3, 3, {{"portalIn", "[[0,2]]"}}), 2);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->getPortalIns().empty());
}

TEST_F(BoxBuildTest, DirtyLevelsSpoilAboutOneTreatInEight) {
    int dirty = 0, total = 0;
    for (uint32_t seed : {3u, 4u, 5u, 6u}) {
        engine::Random::seed(seed);
        // Colour number 6 has to be in the list: it brings in the colourless kind that must stay
        // free of dirt, and without it that check would prove nothing.
        Box* box = buildBox(makeLevel(9, 9, {{"gameModeName", "5"}, {"numberOfColours", "[0,1,2,3,6]"}}), seed);
        ASSERT_NE(box, nullptr);
        for (const auto& tile : box->getContent()) {
            Candy* candy = tile->getCandy();
            ++total;
            if (candy->getIsDirty()) {
                ++dirty;
                EXPECT_NE(candy->getCandyType(), CandyColorless6);
                EXPECT_EQ(candy->getName(), PieceNames::dirtyTreat(candy->getCandyType()));
            }
        }
        box->removeFromParent();
    }
    // Four boards of 81 cells make 324 treats, so whole-number division sets the limits at 16 and
    // 64. One in eight would be about 40, well between them.
    EXPECT_GT(dirty, total / 20);
    EXPECT_LT(dirty, total / 5);
}

TEST_F(BoxBuildTest, LevelThatCannotBeReadBuildsNoBoard) {
    // A level that gives just a width yields null and no half-built board, which is why the other
    // tests assert on the pointer before using it.
    EXPECT_EQ(buildBox("{\"boxWidth\": 3}"), nullptr);
}

TEST_F(BoxBuildTest, BoosterDrawsFindOnlyPlainColouredTreats) {
    // Two plain treats, a gingerbread man and a treat that is a bomb already.
    Box* box = buildBox(makeLevel(4, 1, {{"tile_type", "[[0,1,90,3]]"}}));
    ASSERT_NE(box, nullptr);
    box->getTile(1, 0)->getCandy()->changeToBomb(BombHorn, true);
    // The draw is random, so a single call would show little. Cells 0 and 3 hold the plain treats,
    // and whichever comes first, the other is still left for the second draw.
    for (int draw = 0; draw < 40; ++draw) {
        MyTile* first = box->drawBoosterTile();
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first, box->getTile(1, 0)) << "a bomb is never replaced";
        MyTile* second = box->drawBoosterTile(first);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first) << "the colour bomb avoids the rect bomb's cell";
        EXPECT_NE(second, box->getTile(1, 0));
    }

    engine::Log::clear();
    Box* plain = buildBox(makeLevel(2, 1, {{"tile_type", "[[10,11]]"}}), 2);
    ASSERT_NE(plain, nullptr);
    // Types 10 and 11 have no colour, so nothing qualifies; the caller gets null and must be ready
    // for it.
    EXPECT_EQ(plain->drawBoosterTile(), nullptr);
    EXPECT_TRUE(engine::Log::contains("no coloured treat"));
}

TEST_F(BoxBuildTest, CandyValueMarksTargetTreatsOnGrass) {
    Box* box = buildBox(makeLevel(3, 1, {{"tile_type", "[[2,2,4]]"}, {"tile_jelly", "[[4,0,4]]"}}));
    ASSERT_NE(box, nullptr);
    // The target sits in the shared DataManager and not in the level text, and it has to be there
    // before initCandyValue marks the treats. Type 2 is blue: (0, 0) is blue on grass, (1, 0) is
    // blue without grass, and (2, 0) is purple on grass.
    DataManager::getInstance()->setCandyTarget({engine::ValueMap{{"candyType", 2}, {"candyNum", 5}}});
    // The first settle check that follows may shuffle this moveless board,
    // so the pieces are followed rather than their cells.
    Candy* onGrass = box->getTile(0, 0)->getCandy();
    Candy* plain = box->getTile(1, 0)->getCandy();
    Candy* other = box->getTile(2, 0)->getCandy();
    box->initCandyValue();
    EXPECT_EQ(onGrass->getCandyAdd(), 1);
    EXPECT_TRUE(onGrass->getValueBoard()->isVisible());
    EXPECT_EQ(plain->getCandyAdd(), 0);  // no grass
    EXPECT_EQ(other->getCandyAdd(), 0);  // not a target
    EXPECT_TRUE(box->getIsLocked()) << "the first settle check holds the board";
}

TEST_F(BoxBuildTest, BackgroundFramesCellsAndHoles) {
    // A ring of cells around a hole, with an air cell in a corner.
    Box* box = buildBox(makeLevel(3, 3, {{"tile_bg", "[[11,1,1],[1,0,1],[1,1,1]]"},
                                         {"tile_candy", "[[0,1,1],[1,0,1],[1,1,1]]"}}));
    ASSERT_NE(box, nullptr);
    BoxBg* bg = box->getBgLayer();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getParent(), box->getBoxBg());
    // The margin of 6 on both sides gives 12 + 207 + 1 = 220 across and 219 up; the extra unit is
    // in the width alone.
    EXPECT_EQ(box->getBoxBg()->getContentSize(), engine::Size(12 + 3 * 69 + 1, 12 + 3 * 69));
    EXPECT_FALSE(bg->isPresent(0, 2));
    EXPECT_FALSE(bg->isPresent(1, 1));
    EXPECT_EQ(bg->openSides(0, 0), BoxBg::OpenLeft | BoxBg::OpenDown);
    // A side is open when the neighbour is off the board, a hole or an air cell. For (0, 1) these
    // are the board's edge on the left, the hole at (1, 1) on the right and the air cell at (0, 2)
    // above.
    EXPECT_EQ(bg->openSides(0, 1), BoxBg::OpenLeft | BoxBg::OpenRight | BoxBg::OpenUp);
    EXPECT_EQ(bg->getTile(2, 2)->getTileBg()->getName(), "bgColor_0.png");
    EXPECT_EQ(bg->getTile(1, 2)->getTileBg()->getName(), "bgColor_1.png");
    EXPECT_EQ(bg->getTile(1, 1)->getTileBg(), nullptr);

    std::vector<std::string> names = bg->pieceNames();
    auto count = [&](const std::string& name) { return std::count(names.begin(), names.end(), name); };
    EXPECT_EQ(count("bg_2_left_down.png"), 1);
    EXPECT_EQ(count("bg_3_d.png"), 1);       // (0, 1): only its lower neighbour joins
    EXPECT_EQ(count("bg_2_right_down.png"), 1);
    // The hole in the middle has four inner corners; the air cell one more.
    for (const char* corner : {"bg_null_left_up.png", "bg_null_left_down.png", "bg_null_right_up.png"})
        EXPECT_EQ(count(corner), 1) << corner;
    // One belongs to the hole. The other belongs to the air cell at (0, 2), whose present
    // neighbours are on its right and below it.
    EXPECT_EQ(count("bg_null_right_down.png"), 2);
    // Seven cells, plus the filler where (0, 1) and (1, 2) meet only
    // diagonally across the holes.
    EXPECT_EQ(count("bgColor_1.png") + count("bgColor_0.png"), 7 + 1);
    EXPECT_EQ(BoxBg::borderFrameName(BoxBg::OpenLeft | BoxBg::OpenRight | BoxBg::OpenUp | BoxBg::OpenDown),
              "bg_4.png");
}

// The first machine counts the matches made next to it, then launches four
// pink treats onto four different cells whose treats were not pink.
TEST_F(BoxBuildTest, TypeSixMachineFillsUpShakesAndLaunchesFourPinkTreats) {
    Box* box = buildBox(makeLevel(5, 5, {{"tile_lock", "[[0,0,0,0,0],[0,0,0,0,0],[0,0,6,0,0],[0,0,0,0,0],[0,0,0,0,0]]"},
                                         {"tile_candy", "[[1,1,1,1,1],[1,1,1,1,1],[1,1,0,1,1],[1,1,1,1,1],[1,1,1,1,1]]"},
                                         {"numberOfColours", "[0,1,5]"}}));
    ASSERT_NE(box, nullptr);
    MyTile* cell = box->getTile(2, 2);
    Obstruct* machine = cell->getObstruct();
    ASSERT_NE(machine, nullptr);
    // The visible treats show how full the machine is: one at a count of 0, two at 1 and all four
    // at 2. The third match adds no treat but starts the shaking.
    const auto& treats = machine->getMachineCandies();
    ASSERT_EQ(treats.size(), 4u);
    auto visible = [&] {
        int n = 0;
        for (engine::Sprite* treat : treats)
            n += treat->isVisible();
        return n;
    };
    EXPECT_EQ(treats[0]->getName(), "fruit_5_0.png");
    EXPECT_FLOAT_EQ(treats[0]->getScale(), 0.5f);
    EXPECT_EQ(visible(), 1);
    EXPECT_FLOAT_EQ(box->checkHasMachineLaunch(), 0);

    box->machineChanged(cell);
    EXPECT_EQ(visible(), 2);
    box->machineChanged(cell);
    EXPECT_EQ(visible(), 4);
    EXPECT_FALSE(machine->isShaking());
    box->machineChanged(cell);
    EXPECT_EQ(machine->getInfluencedCount(), 3);
    EXPECT_TRUE(machine->isShaking());
    // A full machine ignores further matches, so the count stays at 3 until the launch resets it.
    box->machineChanged(cell);
    EXPECT_EQ(machine->getInfluencedCount(), 3);

    std::vector<Candy*> before;
    for (const auto& tile : box->getContent())
        before.push_back(tile->getCandy());
    // The return value is how long the board must wait for the launch, and 0 when no machine is
    // ready. Launching also empties the machine at once, before the treats have landed.
    EXPECT_FLOAT_EQ(box->checkHasMachineLaunch(), Box::kMachineLaunchWait);
    EXPECT_EQ(machine->getInfluencedCount(), 0);
    EXPECT_EQ(visible(), 1);
    EXPECT_FALSE(machine->isShaking());

    std::vector<MyTile*> hit;
    for (size_t i = 0; i < box->getContent().size(); ++i) {
        MyTile* tile = box->getContent()[i].get();
        // At launch a target's kind is pink already while its picture and colour are still the old
        // ones. Testing the earlier colour leaves out treats that were pink before. The machine's
        // own cell has no treat, so the null check must come first.
        if (tile->getCandy() && tile->getCandy()->getCandyType() == CandyPink && before[i]->getColorType() != ColorPink)
            hit.push_back(tile);
    }
    ASSERT_EQ(hit.size(), 4u);
    // Their pictures change when the treats land.
    for (MyTile* tile : hit)
        EXPECT_NE(tile->getCandy()->getColorType(), ColorPink);
    host->advance(1.0);
    for (MyTile* tile : hit) {
        Candy* now = tile->getCandy();
        // Content is stored row by row from the bottom, so x + y * 5 finds the earlier piece. Its
        // pointer is compared and not followed, because landing has put a new piece in its place.
        EXPECT_NE(now, before[tile->getX() + tile->getY() * 5]);
        EXPECT_EQ(now->getColorType(), ColorPink);
        EXPECT_EQ(tile->getItemType(), ItemCandy);
        EXPECT_EQ(now->getParent(), box->getBoxBg());
    }
    host->advance(1.0);
    // Treats in flight are children of the scene and not of the board, so one that was never
    // removed would show up here.
    for (engine::Node* child : scene->getChildren())
        EXPECT_EQ(dynamic_cast<Candy*>(child), nullptr) << "a flying treat was left behind";
    EXPECT_FLOAT_EQ(box->checkHasMachineLaunch(), 0);
}

TEST_F(BoxBuildTest, IceMachineCoversItsTargetsAndFrozenMachinesNeverLaunch) {
    Box* box = buildBox(makeLevel(3, 3, {{"tile_lock", "[[9,0,0],[0,0,0],[0,0,6]]"},
                                         {"tile_candy", "[[0,1,1],[1,1,1],[1,1,0]]"}}));
    ASSERT_NE(box, nullptr);
    MyTile* iceMachine = box->getTile(0, 2);
    MyTile* frozen = box->getTile(2, 0);
    for (int i = 0; i < 3; ++i) {
        box->machineChanged(iceMachine);
        box->machineChanged(frozen);
    }
    // The bonus freezes machines; here only one of them.
    ASSERT_TRUE(frozen->getObstruct()->isShaking());
    frozen->getObstruct()->setCanBeInfluenced(false);
    EXPECT_FALSE(frozen->getObstruct()->isShaking());
    // Both machines are full, but the wait comes from the ice machine alone. The frozen one keeps
    // its count of 3, which shows that it did not launch.
    EXPECT_FLOAT_EQ(box->checkHasMachineLaunch(), Box::kMachineLaunchWait);
    EXPECT_EQ(frozen->getObstruct()->getInfluencedCount(), 3);

    int iced = 0;
    for (const auto& tile : box->getContent())
        if (tile->getObstructType() == ObstructIce) {
            ++iced;
            // The target's treat is gone from the cell as soon as the launch happens, so the board
            // cannot use it while the ice is still on its way. The ice's position is checked after
            // time has moved on.
            EXPECT_EQ(tile->getItemType(), ItemNone);
            EXPECT_NE(tile->getObstruct(), nullptr);
        }
    EXPECT_EQ(iced, 4);
    host->advance(1.0);
    for (const auto& tile : box->getContent()) {
        if (tile->getObstructType() == ObstructIce) {
            EXPECT_EQ(tile->getObstruct()->getPosition(), box->convertToPosition(tile->getX(), tile->getY()));
        }
    }
}

} // namespace

// With drawing available the background is one picture instead of its pieces.
class BoxBuildPicturesTest : public BoxBuildTest {
protected:
    // Asks the host for drawing, which the base fixture leaves off. This is a request and no
    // guarantee, so a test here has to check host->pictures() and skip without it.
    HeadlessOptions options() const override {
        HeadlessOptions withPictures;
        withPictures.pictures = true;
        return withPictures;
    }
};

TEST_F(BoxBuildPicturesTest, BackgroundIsDrawnIntoOnePicture) {
    if (!host->pictures()) GTEST_SKIP() << "no GL context on this machine";
    Box* box = buildBox(makeLevel(3, 3, {{"tile_bg", "[[1,1,1],[1,0,1],[1,1,1]]"},
                                         {"tile_candy", "[[1,1,1],[1,0,1],[1,1,1]]"}}));
    ASSERT_NE(box, nullptr);
    engine::RenderTexture* picture = box->getBgPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(box->getBoxBg()->getTexture(), picture->getTexture());
    EXPECT_EQ(box->getBoxBg()->getContentSize(), engine::Size(12 + 3 * 69 + 1, 12 + 3 * 69));
    // The pieces are still built (for their layout), but no longer drawn one by one.
    ASSERT_NE(box->getBgLayer(), nullptr);
    // Without drawing the layer is a child of the board's background. Here it is detached so that
    // it is not drawn a second time, but the box still holds it.
    EXPECT_EQ(box->getBgLayer()->getParent(), nullptr);
    EXPECT_FALSE(box->getBgLayer()->pieceNames().empty());

    const std::vector<uint8_t> rgba = picture->readPixels();
    const int width = 12 + 3 * 69 + 1, height = 12 + 3 * 69;
    ASSERT_EQ(rgba.size(), size_t(width) * height * 4);
    // The centre of cell (0, 0), counted from the top row as the pixels are.
    const int x = 6 + 34, row = height - 1 - (6 + 34);
    // The picture is 220 by 219 with four bytes a pixel. x is 40 and row is 219 - 1 - 40 = 178, so
    // the alpha byte is at (178 * 220 + 40) * 4 + 3 = 156803.
    EXPECT_GT(rgba[(size_t(row) * width + x) * 4 + 3], 0) << "the cell is drawn";
}
