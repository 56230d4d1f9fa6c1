// A board without a move is shuffled into a playable one, or the level is lost.
#include <algorithm>

#include "MatchFixture.h"
#include "platform/Director.h"
#include "platform/Random.h"
#include "support/CaseNames.h"

namespace {

// The play scene as far as a lost level goes.
class FailRecordingScene : public FakeBoxScene {
public:
    ENGINE_CREATE_FUNC(FailRecordingScene)
    void showLevelFailed(FailType reason) override { failures.push_back(reason); }
    std::vector<FailType> failures;
};

class ShuffleTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        recording = FailRecordingScene::create();
        scene->addChild(recording);
        scene = recording;
    }

    Box* build(const std::vector<std::string>& rows, const std::string& colours = "[0,1,2,3,4,5]") {
        Box* built = buildPicture(rows, {}, colours);
        if (built)
            analysis()->setBoardLeaving([this] { ++boardLeft; });
        return built;
    }

    bool shuffleEnds() {
        return host->advanceUntil([this] { return !analysis()->isShuffling(); }, 10);
    }

    static engine::Node* childNamed(engine::Node* parent, const std::string& name) {
        for (engine::Node* child : parent->getChildren())
            if (child->getName() == name)
                return child;
        return nullptr;
    }
    engine::Node* banner() const { return childNamed(recording, "play_scene_shuffle.png"); }
    engine::Node* swirl() const { return childNamed(box->getBoxBg(), "shuffle_effct_round2.png"); }

    std::map<MyTile*, Candy*> pieces() const {
        std::map<MyTile*, Candy*> found;
        for (const auto& tile : box->getContent())
            found[tile.get()] = tile->getCandy();
        return found;
    }

    bool hasReadyMadeLine() {
        scan();
        const bool found = !box->getReadyToRemoveTiles().empty();
        box->getReadyToRemoveTiles().clear();
        return found;
    }

    FailRecordingScene* recording = nullptr;
    int boardLeft = 0;
};

// Colour (x + 2y) mod 6: no colour ever stands in the next column or one
// row away in line, so no swap makes a line. A mouse, a piece cleared by
// neighbours and a gingerbread man (at (4, 0)) stand among the treats.
const std::vector<std::string> kStuckBoard = {"BGPKR", "RYBAP", "PMRYB", "BGPKR", "RYBGP"};

class StuckBoardShuffle : public ShuffleTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(StuckBoardShuffle, MovesOnlyPlainTreatsAndEndsPlayable) {
    engine::Random::seed(GetParam());
    ASSERT_NE(build(kStuckBoard), nullptr);
    treat(4, 0)->changeToGingerBread(ColorPurple);
    const std::map<MyTile*, Candy*> before = pieces();
    const std::vector<MyTile*> fixedCells = {at(1, 2), at(3, 3), at(4, 0)};

    EXPECT_FALSE(analysis()->isHaveAnyMatched());
    EXPECT_TRUE(analysis()->isShuffling());
    EXPECT_TRUE(box->getIsLocked());
    EXPECT_FALSE(box->isTipsTimerRunning());

    // The banner drops in from above the screen to its centre.
    ASSERT_NE(banner(), nullptr);
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    EXPECT_GT(banner()->getPositionY(), screen.height);
    EXPECT_EQ(banner()->getLocalZOrder(), BoxAnalyzePart::kBannerDepth);
    host->advance(1.0);
    EXPECT_NEAR(banner()->getPositionY(), screen.height / 2, 1.0);
    EXPECT_TRUE(box->getIsLocked());

    ASSERT_TRUE(shuffleEnds());
    EXPECT_FALSE(box->getIsLocked());
    EXPECT_TRUE(box->isTipsTimerRunning());
    EXPECT_TRUE(recording->failures.empty());

    // The special pieces kept their cells; the rest are the same pieces in
    // other places, each standing on its cell's centre.
    const std::map<MyTile*, Candy*> after = pieces();
    for (MyTile* cell : fixedCells)
        EXPECT_EQ(after.at(cell), before.at(cell));
    std::vector<Candy*> was, is;
    for (const auto& [cell, piece] : before)
        was.push_back(piece);
    for (const auto& [cell, piece] : after) {
        is.push_back(piece);
        EXPECT_EQ(piece->getPosition(), box->convertToPosition(cell->getX(), cell->getY()));
        EXPECT_EQ(piece->getScale(), 1.0f);
    }
    std::sort(was.begin(), was.end());
    std::sort(is.begin(), is.end());
    EXPECT_EQ(is, was);
    EXPECT_NE(after, before);

    // The board shows the hint of a real move and no line waits on it.
    const TileSet hint = box->getReadyToRemoveTiles();
    EXPECT_FALSE(hint.empty());
    EXPECT_TRUE(analysis()->simulateHaveAnyMatched());
    EXPECT_EQ(box->getReadyToRemoveTiles(), hint);
    EXPECT_FALSE(hasReadyMadeLine());

    // The banner and the swirl have gone.
    host->advance(2.0);
    EXPECT_EQ(banner(), nullptr);
    EXPECT_EQ(swirl(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Seeds, StuckBoardShuffle, ::testing::Values(1u, 2u, 3u, 4u, 5u),
                         [](const ::testing::TestParamInfo<unsigned>& info) { return "seed" + std::to_string(info.param); });

TEST_F(ShuffleTest, PiecesGatherInTheSwirlBeforeTheyAreDealtOut) {
    ASSERT_NE(build(kStuckBoard), nullptr);
    ASSERT_FALSE(analysis()->isHaveAnyMatched());
    // The visible shuffle starts 0.8 s after the banner; the pieces reach
    // the swirl 0.6 s later.
    host->advance(BoxAnalyzePart::kResortDelay + BoxAnalyzePart::kGatherSeconds + 0.05);
    engine::Node* centre = swirl();
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->getLocalZOrder(), BoxAnalyzePart::kSwirlDepth);
    for (MyTile* cell : analysis()->getResortTiles())
        EXPECT_EQ(cell->getCandy()->getPosition(), centre->getPosition());
    // The mouse never left its cell.
    EXPECT_EQ(at(1, 2)->getCandy()->getPosition(), box->convertToPosition(1, 2));
}

struct UnplayableCase {
    const char* name;
    std::vector<std::string> rows;
};

void PrintTo(const UnplayableCase& c, std::ostream* os) { *os << c.name; }

class UnplayableBoard : public ShuffleTest, public ::testing::WithParamInterface<UnplayableCase> {};

TEST_P(UnplayableBoard, LosesTheLevelOnce) {
    ASSERT_NE(build(GetParam().rows), nullptr);
    EXPECT_FALSE(analysis()->isHaveAnyMatched());
    EXPECT_EQ(recording->failures, std::vector<FailType>{FailGeneral});
    EXPECT_EQ(box->getFailType(), FailGeneral);
    EXPECT_EQ(boardLeft, 1);
    EXPECT_GT(analysis()->getShuffleAttempts(), BoxAnalyzePart::kCheckAttempts);
    // The failure dialog takes over: no banner, no shuffle, the board stays shut.
    EXPECT_EQ(banner(), nullptr);
    EXPECT_FALSE(analysis()->isShuffling());
    host->advance(3.0);
    EXPECT_TRUE(box->getIsLocked());
    EXPECT_EQ(recording->failures.size(), 1u);
    EXPECT_TRUE(box->getReadyToRemoveTiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, UnplayableBoard,
    ::testing::Values(UnplayableCase{"EveryColourOnce", {"RYB", "GPK"}},
                      // Only two movable treats share a colour; the rest never move.
                      UnplayableCase{"TwoTreatsOfOneColour", {"RRMA", "AMYB"}}),
    case_names::ByName());

TEST_F(ShuffleTest, DealingOutGivesUpWhenNoArrangementWorks) {
    ASSERT_NE(build({"RYB", "GPK"}), nullptr);
    box->lock();
    analysis()->goToNewPos(analysis()->getResortTiles());
    EXPECT_EQ(analysis()->getShuffleAttempts(), BoxAnalyzePart::kShuffleAttempts + 1);
    EXPECT_EQ(box->getGameState(), GameStateSettling);
    EXPECT_EQ(recording->failures, std::vector<FailType>{FailGeneral});
    EXPECT_EQ(boardLeft, 1);
}

// Two colours on a 6 x 6 board: random orders almost never avoid a line,
// but the line-avoiding check before the shuffle finds a playable board,
// and the shuffle falls back on it rather than lose the level.
TEST_F(ShuffleTest, FewColoursFallBackOnThePlayableBoardTheCheckFound) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::seed(seed);
        ASSERT_NE(build({"RYRYRY", "YRYRYR", "RYRYRY", "YRYRYR", "RYRYRY", "YRYRYR"}, "[0,1]"), nullptr);
        recording->failures.clear();
        analysis()->startShuffle();
        ASSERT_TRUE(shuffleEnds());
        EXPECT_TRUE(recording->failures.empty());
        EXPECT_FALSE(box->getIsLocked());
        EXPECT_FALSE(hasReadyMadeLine());
        EXPECT_TRUE(analysis()->simulateHaveAnyMatched());
        box->removeFromParent();
    }
}

} // namespace
