// Colour pies: collecting the colours of matches next to them, drawing the
// pieces, completing, and the burst that clears the whole board in a wave.
#include <cmath>

#include "board/MatchFixture.h"
#include "elements/ColorPieWave.h"
#include "platform/ActionInterval.h"
#include "support/GridJson.h"

namespace {

// Plays colour pies through their life on small boards drawn as text. A match is imitated by
// putting a treat beside the pie and its cell into the box's ready-to-remove set;
// ColorPieWave::collectNextToMatch then reads that set and records colours in the pie. The set
// outlives the call, so tests empty it between matches, or old cells would still count. Recording
// and drawing are separate: the state changes at once, the piece appears as the host clock
// advances. A complete pie turns soft, and checkHasColorPieReadyToRemove reports its cell, from
// which the clearing wave starts.
class ColorPieTest : public MatchFixture {
protected:
    // A board drawn as in MatchFixture whose '5' and '6' cells hold a five-
    // or six-piece pie, read from the level file like any level.
    Box* buildWithPies(const std::vector<std::string>& rows) {
        // Splits the picture in two: a pie becomes '.' among the treats, and the other cells
        // become '.' among the locks. "G6K" gives "G.K" and ".6.".
        std::vector<std::string> treats = rows, locks = rows;
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t x = 0; x < rows[r].size(); ++x) {
                const bool pie = rows[r][x] == '5' || rows[r][x] == '6';
                treats[r][x] = pie ? '.' : rows[r][x];
                locks[r][x] = pie ? rows[r][x] : '.';
            }
        // The first row sets the width for the whole grid, so there must be at least one row and
        // the rows must be equally long.
        const int h = int(rows.size()), w = int(rows[0].size());
        auto grid = [&](auto valueOf) { return gridJson(h, w, valueOf); };
        const std::string kinds = "RYBGPK";
        std::string json = makeLevel(
            w, h,
            {{"tile_candy", grid([](int, int) { return 0; })},
             {"tile_type", grid([&](int r, int x) {
                  // A letter's place in kinds is its tile_type, so 'G' gives 3. 'D' gives a drop,
                  // and whatever is left, such as the '.' under a pie, gives 7.
                  size_t at = kinds.find(treats[r][x]);
                  return at != std::string::npos ? int(at) : treats[r][x] == 'D' ? int(CandyDrop) : 7;
              })},
             {"tile_lock", grid([&](int r, int x) {
                  return locks[r][x] == '5' ? int(ObstructColorPieFive) : locks[r][x] == '6' ? int(ObstructColorPieSix) : 0;
              })}});
        box = buildBox(json, ++levelsBuilt);
        // A null box is handed back as it is, for the ASSERT_NE in the test to stop on.
        if (box)
            box->getClearBombPart()->setCycle(recordingCycle());
        return box;
    }

    // x counts columns from the left and y counts rows from the bottom, so the last string of a
    // picture is y 0. In {"G6PY", "RRBR"} the pie is at (1, 1).
    Obstruct* pieAt(int x, int y) const { return at(x, y)->getObstruct(); }

    // Puts a fresh treat on the cell and marks it as being cleared by a match.
    void matchedTreat(int x, int y, CandyType kind) {
        // Tests reuse a cell for several matches, so the treat already there has to go before the
        // new one is placed.
        if (Candy* old = at(x, y)->getCandy())
            old->removeFromParent();
        box->placeCandy(at(x, y), kind);
        box->getReadyToRemoveTiles().insert(at(x, y));
    }

    // Keeps the order of the children, which lets a test check the order in which pieces were
    // added as well as their names.
    std::vector<std::string> pieceNames(Obstruct* pie) const {
        std::vector<std::string> names;
        for (engine::Node* child : pie->getChildren())
            if (child->getName().find("_piece_") != std::string::npos)
                names.push_back(child->getName());
        return names;
    }
};

TEST_F(ColorPieTest, SixPiecePieNeedsPurpleAndCountsEachColourOnce) {
    ASSERT_NE(buildWithPies({"RYB", "G6K", "BYR"}), nullptr);
    Obstruct* pie = pieAt(1, 1);
    ASSERT_NE(pie, nullptr);
    EXPECT_EQ(pie->getCollectColors(),
              (std::vector<ColorType>{ColorBlue, ColorRed, ColorPink, ColorYellow, ColorGreen, ColorPurple}));
    EXPECT_TRUE(pie->getIsHard());

    // Five matches of five colours, one of them twice, from different sides.
    const struct { int x, y; CandyType kind; } matches[] = {
        {0, 1, CandyRed}, {1, 0, CandyYellow}, {1, 2, CandyBlue}, {2, 1, CandyRed},
        {2, 1, CandyGreen}, {0, 1, CandyPink},
    };
    int left = 6;
    for (const auto& m : matches) {
        box->getReadyToRemoveTiles().clear();
        // Has to be read before collecting, which changes the state. The second red finds its
        // colour present, so the count runs 5, 4, 3, 3, 2, 1.
        const bool fresh = pie->getPieColorState(ColorType(m.kind)) == Obstruct::PieColorMissing;
        matchedTreat(m.x, m.y, m.kind);
        EXPECT_FLOAT_EQ(ColorPieWave::collectNextToMatch(box, at(1, 1)), 0) << m.kind;
        left -= fresh ? 1 : 0;
        EXPECT_EQ(pie->getPieColorsLeft(), left) << m.kind;
        EXPECT_NE(pie->getPieColorState(ColorType(m.kind)), Obstruct::PieColorMissing);
        EXPECT_TRUE(pie->getIsHard());
        EXPECT_FALSE(isReady(1, 1));
    }
    ASSERT_EQ(left, 1);

    // A purple treat that is not being cleared gives nothing.
    box->getReadyToRemoveTiles().clear();
    matchedTreat(1, 0, CandyPurple);
    // Emptying the set after matchedTreat leaves the purple treat standing beside the pie but no
    // longer being cleared.
    box->getReadyToRemoveTiles().clear();
    EXPECT_FLOAT_EQ(ColorPieWave::collectNextToMatch(box, at(1, 1)), 0);
    EXPECT_EQ(pie->getPieColorsLeft(), 1);

    matchedTreat(1, 0, CandyPurple);
    // The sixth colour is the one that returns a wait, 1.5 instead of 0, and the same call turns
    // the pie soft and marks its own cell for clearing.
    EXPECT_FLOAT_EQ(ColorPieWave::collectNextToMatch(box, at(1, 1)), 1.5f);
    EXPECT_FALSE(pie->getIsHard());
    EXPECT_TRUE(isReady(1, 1)) << "a complete pie waits for the clearing pass";
    // The clock has not moved in this test, so completeness depends on the colours collected, not
    // on the pieces drawn.
    EXPECT_TRUE(pie->checkCollectComplete());
}

TEST_F(ColorPieTest, SwappedMatchNextToThePieGivesItsColourOnce) {
    ASSERT_NE(buildWithPies({"G6PY", "RRBR"}), nullptr);
    // Moves the blue to the right end of the bottom row, leaving reds at (0, 0), (1, 0) and (2,
    // 0), the middle one right under the pie.
    ASSERT_EQ(swap(2, 0, 3, 0), SwapMatched);
    ASSERT_TRUE(isAffected(1, 1)) << "the pie is next to the match";
    // Loops over a copy, so the loop stays valid even if collecting changes the set of affected
    // tiles.
    for (MyTile* tile : std::vector<MyTile*>(box->getAffectTiles().begin(), box->getAffectTiles().end()))
        ColorPieWave::collectNextToMatch(box, tile);
    // Three reds are matched, but the count falls by one, from 6 to 5.
    EXPECT_EQ(pieAt(1, 1)->getPieColorsLeft(), 5);
    EXPECT_EQ(pieAt(1, 1)->getPieColorState(ColorRed), Obstruct::PieColorCollected);
}

TEST_F(ColorPieTest, FivePiecePieIgnoresPurpleAndColourlessNeighbours) {
    ASSERT_NE(buildWithPies({"RYB", "G5K", "BYR"}), nullptr);
    Obstruct* pie = pieAt(1, 1);
    matchedTreat(0, 1, CandyPurple);
    matchedTreat(1, 0, CandyMouse);
    EXPECT_FLOAT_EQ(ColorPieWave::collectNextToMatch(box, at(1, 1)), 0);
    EXPECT_EQ(pie->getPieColorsLeft(), 5);
    // Four of the five colours, so the pie must still be incomplete after the loop; the green that
    // follows is the fifth and brings the 1.5.
    for (CandyType kind : {CandyBlue, CandyRed, CandyPink, CandyYellow}) {
        box->getReadyToRemoveTiles().clear();
        matchedTreat(2, 1, kind);
        ColorPieWave::collectNextToMatch(box, at(1, 1));
    }
    EXPECT_FALSE(pie->checkCollectComplete());
    box->getReadyToRemoveTiles().clear();
    matchedTreat(1, 2, CandyGreen);
    EXPECT_FLOAT_EQ(ColorPieWave::collectNextToMatch(box, at(1, 1)), 1.5f);
    // Other obstacles never collect.
    Obstruct* ice = Obstruct::create(ObstructIce);
    ice->addCollectColor(ColorRed);
    // An obstacle with no colours to collect must not pass as complete just because none is
    // missing.
    EXPECT_TRUE(ice->getCollectColors().empty());
    EXPECT_FALSE(ice->checkCollectComplete());
}

TEST_F(ColorPieTest, PiecesAppearWhenTheDropLands) {
    ASSERT_NE(buildWithPies({"RYB", "G6K", "BYR"}), nullptr);
    Obstruct* pie = pieAt(1, 1);
    // The spatula and the drop are added beside the pie, as children of its parent, while finished
    // pieces are children of the pie itself.
    engine::Node* board = pie->getParent();
    auto effectsOnBoard = [&] {
        int n = 0;
        for (engine::Node* child : board->getChildren())
            n += child->getName() == "color_pie_tool.png" || child->getName() == "color_pie_drop.png";
        return n;
    };
    matchedTreat(0, 1, CandyRed);
    ColorPieWave::collectNextToMatch(box, at(1, 1));
    EXPECT_FALSE(pie->getColorEffectReady());
    EXPECT_EQ(effectsOnBoard(), 2);
    host->advance(0.5);
    // A colour collected while the spatula works is drawn with the first.
    box->getReadyToRemoveTiles().clear();
    matchedTreat(2, 1, CandyPink);
    ColorPieWave::collectNextToMatch(box, at(1, 1));
    EXPECT_EQ(effectsOnBoard(), 2) << "one effect at a time";
    EXPECT_EQ(pie->getPieColorState(ColorPink), Obstruct::PieColorCollected);
    EXPECT_TRUE(pieceNames(pie).empty());

    host->advance(0.85);  // 1.35 s: the drop has not landed yet
    EXPECT_TRUE(pieceNames(pie).empty());
    // Now at 1.45 s, so the landing falls between 1.35 and 1.45 s after the red match. Pink,
    // collected at 0.5 s, gets no run of its own.
    host->advance(0.1);
    EXPECT_TRUE(pie->getColorEffectReady());
    // Drawn in the pie's own order: red before pink.
    EXPECT_EQ(pieceNames(pie),
              (std::vector<std::string>{"color_pie_six_piece_0.png", "color_pie_six_piece_5.png"}));
    EXPECT_EQ(pie->getPieColorState(ColorPink), Obstruct::PieColorDrawn);
    EXPECT_EQ(effectsOnBoard(), 0);
}

TEST_F(ColorPieTest, CircleActionGoesRoundClockwiseFromTheTop) {
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    const engine::Vec2 centre(100, 200);
    // Four steps plus one: each move lasts 1 / 5 s.
    node->runAction(Obstruct::getCircleAction(1.0f, 4, 10, centre));
    // The angle grows by 90 degrees a step from the top, with y pointing up: right, bottom, left,
    // top. The top is where the circle is counted from, so the first move already ends at the
    // right.
    const engine::Vec2 expected[] = {{110, 200}, {100, 190}, {90, 200}, {100, 210}};
    for (const engine::Vec2& point : expected) {
        host->advance(0.2);
        EXPECT_NEAR(node->getPositionX(), point.x, 1e-3);
        EXPECT_NEAR(node->getPositionY(), point.y, 1e-3);
    }
    host->advance(0.2);
    EXPECT_NEAR(node->getPositionX(), 110, 1e-3) << "the extra step starts a second lap";
}

TEST_F(ColorPieTest, CompletePieBurstsAndTheBoardClearsInAWave) {
    ASSERT_NE(buildWithPies({"RYBGPKR", "6YBGPKD", "BGPKRYB"}), nullptr);
    addTarget(KindObstacle, ObstructColorPieSix);
    Obstruct* pie = pieAt(0, 1);
    // The -1 values show whether the call wrote a cell: they stay while the pie is incomplete and
    // become (0, 1) once it bursts.
    int x = -1, y = -1;
    // Not complete: no burst, even when the pie's cell is in the set.
    box->getReadyToRemoveTiles().insert(at(0, 1));
    EXPECT_FLOAT_EQ(ColorPieWave::checkHasColorPieReadyToRemove(box, x, y), 0);
    EXPECT_EQ(x, -1);

    // Fills the pie directly, without matches, so no drawing effect has to finish first.
    for (ColorType c : pie->getCollectColors())
        pie->addCollectColor(c);
    ASSERT_TRUE(pie->checkCollectComplete());
    EXPECT_FLOAT_EQ(ColorPieWave::checkHasColorPieReadyToRemove(box, x, y), 0.75f);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 1);
    EXPECT_TRUE(pie->isShaking());
    // Holds a reference, so that the ring can still be asked for its parent after it has left the
    // scene.
    engine::RefPtr<engine::Node> ring;
    for (engine::Node* child : scene->getChildren())
        if (child->getName() == "color_pie_round.png")
            ring = child;
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->getLocalZOrder(), 19);
    EXPECT_EQ(ring->getPosition(), box->convertToPlayScenePosition(0, 1));

    // What the board then does: every cell but the drop's, in a wave.
    for (const auto& tile : box->getContent())
        if (tile->getItemType() != ItemDrop)
            box->getReadyToRemoveTiles().insert(tile.get());
    const ClearPassResult pass = bombs()->clearReadyTiles(at(0, 1));
    // The checks fit 0.1 s a column after the first: column 1 clears at once, column 2 at 0.1 s,
    // column 6 at 0.5 s.
    EXPECT_FLOAT_EQ(pass.waveDelay, 0.5f) << "six columns away";
    EXPECT_EQ(at(0, 1)->getObstructType(), ObstructNone) << "the soft pie takes the hit at once";
    EXPECT_FALSE(eventsNamed("CollectionSumChanged").empty());
    EXPECT_GE(totalScore(), 1000);
    EXPECT_TRUE(isEmpty(1, 2)) << "next to the pie: at once";
    EXPECT_FALSE(isEmpty(2, 0));
    host->advance(0.11);
    EXPECT_TRUE(isEmpty(2, 0));
    EXPECT_FALSE(isEmpty(6, 0));
    // Brings the clock to 0.51 s after the pass, just beyond the longest wave delay.
    host->advance(0.4);
    EXPECT_TRUE(isEmpty(6, 0));
    EXPECT_EQ(at(6, 1)->getItemType(), ItemDrop) << "drops stay";
    host->advance(1.5);
    EXPECT_EQ(ring->getParent(), nullptr) << "the ring goes when it has grown";
}

} // namespace
