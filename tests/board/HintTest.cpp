// Finding a move on a settled board and the hint the idle board shows.
#include "MatchFixture.h"
#include "board/HintTimer.h"
#include "platform/Random.h"
#include "support/CaseNames.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

struct BombAt {
    int x, y;
    BombType bomb;
};

struct HintCase {
    const char* name;
    std::vector<std::string> rows;  // top row first
    std::vector<std::string> locks;
    std::vector<BombAt> bombs;
    Cells hint;  // empty: no move
};

void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

class HintSearchTest : public MatchFixture, public ::testing::WithParamInterface<HintCase> {
protected:
    TileSet cells(const Cells& list) const {
        TileSet set;
        for (const auto& [x, y] : list)
            set.insert(at(x, y));
        return set;
    }
};

TEST_P(HintSearchTest, FindsTheMoveAndHintsThePiecesToMove) {
    const HintCase& c = GetParam();
    ASSERT_NE(buildPicture(c.rows, c.locks), nullptr);
    if (!c.bombs.empty()) {
        // Without its bombs the board has nothing to play.
        ASSERT_FALSE(analysis()->simulateHaveAnyMatched());
        for (const BombAt& b : c.bombs)
            makeBomb(b.x, b.y, b.bomb);
    }
    const std::map<MyTile*, Candy*> before = [&] {
        std::map<MyTile*, Candy*> pieces;
        for (const auto& tile : box->getContent())
            pieces[tile.get()] = tile->getCandy();
        return pieces;
    }();

    EXPECT_EQ(analysis()->simulateHaveAnyMatched(), !c.hint.empty());
    EXPECT_EQ(box->getReadyToRemoveTiles(), cells(c.hint));
    // The search tries swaps on the data only and puts every piece back.
    for (const auto& tile : box->getContent())
        EXPECT_EQ(tile->getCandy(), before.at(tile.get())) << tile->getX() << "," << tile->getY();
    EXPECT_FALSE(box->getIsLocked());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, HintSearchTest,
    ::testing::Values(
        HintCase{"ColourBombNextToATreatIsTheOnlyMove", {"RGBY", "YBGR"}, {}, {{3, 1, BombColor}}, {{2, 1}, {3, 1}}},
        HintCase{"TwoNeighbouringBombsAreAMove",
                 {"RGBY", "YBGR"},
                 {},
                 {{1, 0, BombHorn}, {1, 1, BombVert}},
                 {{1, 0}, {1, 1}}},
        // The red at (3, 0) moves left: it hops where it stands, not where it would land.
        HintCase{"SwapInARowHintsThePieceToMove", {"YBYB", "RRGR"}, {}, {}, {{0, 0}, {1, 0}, {3, 0}}},
        HintCase{"SwapInAColumnHintsThePieceToMove", {"RBG", "RGB", "YPK", "RYB"}, {}, {}, {{0, 0}, {0, 2}, {0, 3}}},
        HintCase{"NoLinePossible", {"RGBY", "YBGR"}, {}, {}, {}},
        HintCase{"AMouseIsNeverSwapped", {"YBYB", "RRMR"}, {}, {}, {}},
        HintCase{"ACagedPieceIsNeverSwapped", {"YBYB", "RRGR"}, {"....", "...c"}, {}, {}}),
    case_names::ByName());

// Every neighbour swap of every board is tried with the board's own line
// scan; the search must agree, and its hint must be a line one swap away.
TEST_F(MatchFixture, SearchAgreesWithTryingEverySwap) {
    int withMove = 0, withoutMove = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        engine::Random::seed(seed);
        // Small boards of many colours often have no move at all.
        box = buildBox(makeLevel(4, 4, {{"numberOfColours", "[0,1,2,3,4,5]"}}), 100 + seed);
        ASSERT_NE(box, nullptr);
        bool anySwapClears = false;
        for (const auto& tile : box->getContent()) {
            for (MyTile* other : {at(tile->getX() + 1, tile->getY()), at(tile->getX(), tile->getY() + 1)}) {
                if (!other)
                    continue;
                tile->trade(other);
                scan();
                anySwapClears = anySwapClears || !box->getReadyToRemoveTiles().empty();
                tile->trade(other);
            }
        }
        box->getReadyToRemoveTiles().clear();
        ASSERT_EQ(analysis()->simulateHaveAnyMatched(), anySwapClears) << "seed " << seed;
        (anySwapClears ? withMove : withoutMove)++;
        if (!anySwapClears)
            continue;

        const TileSet hint = box->getReadyToRemoveTiles();
        ASSERT_GE(hint.size(), 3u) << "seed " << seed;
        bool oneSwapAway = false;
        for (MyTile* mover : hint) {
            for (const GridCoord& side : {GridCoord(mover->getX() - 1, mover->getY()),
                                          GridCoord(mover->getX() + 1, mover->getY()),
                                          GridCoord(mover->getX(), mover->getY() - 1),
                                          GridCoord(mover->getX(), mover->getY() + 1)}) {
                MyTile* target = at(side.x, side.y);
                if (!target || hint.count(target))
                    continue;
                mover->trade(target);
                scan();
                const TileSet& cleared = box->getReadyToRemoveTiles();
                bool all = cleared.count(target) > 0;
                for (MyTile* stays : hint)
                    all = all && (stays == mover || cleared.count(stays) > 0);
                oneSwapAway = oneSwapAway || all;
                mover->trade(target);
            }
        }
        EXPECT_TRUE(oneSwapAway) << "seed " << seed;
        box->removeFromParent();
    }
    // Both kinds of board came up, so both answers were checked.
    EXPECT_GT(withMove, 0);
    EXPECT_GT(withoutMove, 0);
}

TEST_F(MatchFixture, LineCheckFindsAnyRunInTheRowOrColumnOfTheCell) {
    ASSERT_NE(buildPicture({"BGRBG", "YGYYY", "KGRPM"}), nullptr);
    // Purple (3, 0): the lines through its row and column are of other colours.
    EXPECT_FALSE(analysis()->isMatchedAtTile(at(3, 0)));
    EXPECT_TRUE(box->getReadyToRemoveTiles().empty());
    // Yellow (0, 1): the run in its row need not contain it.
    EXPECT_TRUE(analysis()->isMatchedAtTile(at(0, 1)));
    EXPECT_EQ(box->getReadyToRemoveTiles(), TileSet({at(2, 1), at(3, 1), at(4, 1)}));
    box->getReadyToRemoveTiles().clear();
    // Green (1, 2): nothing in its row, a run in its column.
    EXPECT_TRUE(analysis()->isMatchedAtTile(at(1, 2)));
    EXPECT_EQ(box->getReadyToRemoveTiles(), TileSet({at(1, 0), at(1, 1), at(1, 2)}));
    // A mouse has no colour to look for.
    EXPECT_FALSE(analysis()->isMatchedAtTile(at(4, 0)));
}

TEST_F(MatchFixture, ReadyMadeLinesAndBombPairsAreFoundOnTheBoardAsItIs) {
    ASSERT_NE(buildPicture({"RGBY", "YBGR"}), nullptr);
    EXPECT_FALSE(analysis()->isMatchedAtCurBox());
    makeBomb(0, 0, BombRect);
    makeBomb(0, 1, BombHorn);
    EXPECT_TRUE(analysis()->isMatchedAtCurBox());

    ASSERT_NE(buildPicture({"RGBY", "GGGR"}), nullptr);
    EXPECT_TRUE(analysis()->isMatchedAtCurBox());
    // A line under a cage is still a line, but the cage keeps it off a free pair.
    ASSERT_NE(buildPicture({"RGBY", "GGGR"}, {"cccc", "cccc"}), nullptr);
    EXPECT_FALSE(analysis()->isMatchedAtCurBox());
}

TEST_F(MatchFixture, ForeCheckComparesKindsBelowAndToTheLeft) {
    ASSERT_NE(buildPicture({"R...", "RGG.", "RBBY"}), nullptr);
    struct Case {
        CandyType kind;
        int x, y;
        bool completes;
    } cases[] = {
        {CandyRed, 0, 2, true},      // two reds below
        {CandyBlue, 0, 2, false},
        {CandyGreen, 3, 1, true},    // two greens to the left
        {CandyBlue, 3, 0, true},
        {CandyGreen, 2, 2, false},   // one green below, the blue under it ends it
        {CandyYellow, 3, 2, false},  // nothing below
        {CandyRed, 1, 2, false},     // a red only below-left
    };
    for (const Case& c : cases)
        EXPECT_EQ(analysis()->isMatchedForeCandy(c.kind, c.x, c.y), c.completes) << c.kind << " at " << c.x << ","
                                                                                  << c.y;
    // Kinds count, not colours: a red gingerbread man is no red treat.
    treat(0, 1)->changeToGingerBread(ColorRed);
    EXPECT_FALSE(analysis()->isMatchedForeCandy(CandyRed, 0, 2));
}

// --- the idle hint -----------------------------------------------------------------

class HintTimerTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        ASSERT_NE(buildPicture({"YBYB", "RRGR"}), nullptr);
        ASSERT_TRUE(analysis()->simulateHaveAnyMatched());
        box->stopTipsTimer();
    }
    std::vector<std::pair<int, int>> hopping() const {
        std::vector<std::pair<int, int>> found;
        for (const auto& tile : box->getContent())
            if (tile->getCandy() && tile->getCandy()->getActionByTag(Candy::kTagJump))
                found.push_back({tile->getX(), tile->getY()});
        return found;
    }
    const std::vector<std::pair<int, int>> hinted{{0, 0}, {1, 0}, {3, 0}};
};

TEST_F(HintTimerTest, HintedPiecesHopEveryTwoSeconds) {
    HintTimer timer(box);
    timer.start();
    host->advance(1.9);
    EXPECT_TRUE(hopping().empty());
    host->advance(0.2);
    EXPECT_EQ(hopping(), hinted);
    host->advance(1.0);
    EXPECT_TRUE(hopping().empty());
    host->advance(1.0);
    EXPECT_EQ(hopping(), hinted);

    // Starting again puts the next hop a whole interval away.
    host->advance(1.0);
    timer.start();
    host->advance(1.9);
    EXPECT_TRUE(hopping().empty());
    host->advance(0.2);
    EXPECT_EQ(hopping(), hinted);

    timer.stop();
    EXPECT_FALSE(timer.isRunning());
    host->advance(4.0);
    EXPECT_TRUE(hopping().empty());
}

TEST_F(HintTimerTest, HopsWaitWhileTheBoardIsBusyOrTeaching) {
    HintTimer timer(box);
    for (const char* pause : {"locked", "tutorial"}) {
        SCOPED_TRACE(pause);
        timer.start();
        if (std::string(pause) == "locked")
            box->lock();
        else
            box->setIsGuideMode(true);
        host->advance(4.1);
        EXPECT_TRUE(hopping().empty());
        EXPECT_EQ(timer.onTick(), 0);
        // The timer kept running: the hops come back by themselves.
        box->unlock();
        box->setIsGuideMode(false);
        host->advance(2.0);
        EXPECT_EQ(hopping(), hinted);
        host->advance(1.0);
    }
}

TEST_F(MatchFixture, FindingAMoveStartsTheHintAndFreesTheBoard) {
    ASSERT_NE(buildPicture({"YBYB", "RRGR"}), nullptr);
    box->lock();
    EXPECT_TRUE(analysis()->isHaveAnyMatched());
    EXPECT_FALSE(box->getIsLocked());
    EXPECT_TRUE(box->isTipsTimerRunning());
    EXPECT_EQ(box->getReadyToRemoveTiles(), TileSet({at(0, 0), at(1, 0), at(3, 0)}));
}

} // namespace
