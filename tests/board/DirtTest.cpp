// Dirty treats: a match spreads the dirt to the treats of its lines, which
// then score nothing; grass cleans a dirty treat at the next settle check.
#include "SpecialFixture.h"

namespace {

class DirtTest : public SpecialFixture {};

TEST_F(DirtTest, DirtyTreatSpreadsToItsLineAndTheLineScoresNothing) {
    struct Case {
        const char* what;
        int dirtyX;  // -1: no dirty treat
        int points;
        size_t collected;
    };
    // The swap lines up the bottom row's reds; no entrance, so nothing new
    // comes in to score.
    for (const Case& c : {Case{"clean line", -1, 30, 3}, Case{"dirty at the end", 0, 0, 0},
                          Case{"dirty moved in", 2, 0, 0}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(buildSpecial(withSpareMove(pic({"YBR", "RRB"}))));
        addTarget(KindTreat, CandyRed);
        events.clear();
        // The swap brings the red at (2, 1) down into the row.
        if (c.dirtyX >= 0)
            piece(c.dirtyX, c.dirtyX == 2 ? 1 : 0)->setIsDirty(true);
        Candy* clean = piece(1, 0);
        ASSERT_TRUE(box->trySwap(at(2, 0), at(2, 1)));
        if (c.dirtyX >= 0) {
            // The dirt has spread before the pass clears the row.
            host->advanceUntil([&] { return clean->getIsDirty(); }, 2);
            EXPECT_TRUE(clean->getIsDirty());
        }
        ASSERT_TRUE(settle());
        EXPECT_EQ(totalScore(), c.points);
        EXPECT_EQ(eventsNamed("CollectionSumChanged").size(), c.collected);
        EXPECT_EQ(countKind(CandyRed), 0);
        box->removeFromParent();
    }
}

TEST_F(DirtTest, DirtOnlySpreadsAlongARunOfThreeOfItsOwnColour) {
    // Three reds in the bottom row are cleared; the dirty red above them is
    // no part of the row, and the column it stands in is only two long.
    ASSERT_TRUE(buildSpecial(pic({"YRB", "RRR"})));
    piece(1, 1)->setIsDirty(true);
    for (int x = 0; x < 3; ++x)
        box->addTileToReadyToRemove(at(x, 0));
    box->addTileToReadyToRemove(at(1, 1));
    EXPECT_EQ(box->getMatchedTileByTile(at(1, 1)), TileSet{});
    // The dirty red in the row reaches the other two, and not itself.
    piece(0, 0)->setIsDirty(true);
    EXPECT_EQ(box->getMatchedTileByTile(at(0, 0)), (TileSet{at(1, 0), at(2, 0)}));
}

TEST_F(DirtTest, DirtyTreatLandingOnGrassIsCleanAfterTheNextSettleCheck) {
    struct Case {
        const char* what;
        bool grass;
    };
    for (const Case& c : {Case{"grass", true}, Case{"no grass", false}}) {
        SCOPED_TRACE(c.what);
        // The swap lines up the middle row's reds; the dirty green above
        // them falls onto the cell at (0, 1).
        Picture p = withSpareMove(pic({"GRY", "RBR", "YGB"}));
        if (c.grass)
            p.extra["tile_jelly"] = grassGrid(widened({"...", "g..", "..."}));
        ASSERT_TRUE(buildSpecial(p));
        Candy* dirty = piece(0, 2);
        dirty->setIsDirty(true);
        ASSERT_TRUE(box->trySwap(at(1, 1), at(1, 2)));
        ASSERT_TRUE(settle());
        ASSERT_EQ(piece(0, 1), dirty);
        EXPECT_EQ(dirty->getIsDirty(), !c.grass);
        EXPECT_EQ(boardFault(), "");
        box->removeFromParent();
    }
}

} // namespace
