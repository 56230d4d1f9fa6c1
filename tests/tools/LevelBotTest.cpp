// The level bot: checking level files, the player's choice of swaps on real
// boards, and whole plays of small levels through the real move cycle.
#ifndef MATCH3_HAVE_LEVELBOT

#include <gtest/gtest.h>

TEST(LevelBot, NeedsTheTools) { GTEST_SKIP() << "the level bot is built with MATCH3_BUILD_TOOLS=ON"; }

#else

#include <algorithm>
#include <fstream>
#include <sstream>

#include "BoardView.h"
#include "BotScene.h"
#include "LevelBotCommand.h"
#include "LevelPlay.h"
#include "MoveFinder.h"
#include "TargetNeeds.h"
#include "board/MatchFixture.h"
#include "board/LevelFile.h"
#include "platform/Random.h"
#include "play/LevelTargets.h"
#include "support/TempDir.h"
#include "support/CaseNames.h"

namespace {

// Rows top first, one string per row, each a list of numbers.
std::string gridOf(const std::vector<std::vector<int>>& rows) {
    std::string text = "[";
    for (size_t r = 0; r < rows.size(); ++r) {
        text += r ? ",[" : "[";
        for (size_t x = 0; x < rows[r].size(); ++x)
            text += (x ? "," : "") + std::to_string(rows[r][x]);
        text += "]";
    }
    return text + "]";
}

std::vector<std::vector<int>> filled(int w, int h, int value) {
    return std::vector<std::vector<int>>(size_t(h), std::vector<int>(size_t(w), value));
}

// A w x h level whose top row lets new pieces in, so the board refills.
std::string playableLevel(int w, int h, const std::map<std::string, std::string>& overrides = {}) {
    std::vector<std::vector<int>> bg = filled(w, h, TileNormal);
    bg[0] = std::vector<int>(size_t(w), TileEntrance);
    std::map<std::string, std::string> keys = {
        {"tile_bg", gridOf(bg)}, {"levelTarget", R"([{"kind":1,"type":1,"num":20,"order":0}])"}};
    for (const auto& [key, value] : overrides)
        keys[key] = value;
    return makeLevel(w, h, keys);
}

// An easy level: four colours on a small board and a modest target.
std::string easyLevel(int redTreats, int moves) {
    return playableLevel(6, 6, {{"numberOfColours", "[0,1,2,3]"},
                                {"Limit", std::to_string(moves)},
                                {"levelTarget", "[{\"kind\":1,\"type\":0,\"num\":" + std::to_string(redTreats) +
                                                    ",\"order\":0}]"}});
}

struct CommandRun {
    int code = 0;
    std::string out;
    std::string err;
};

CommandRun runBot(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    CommandRun run;
    run.code = LevelBotCommand::run(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

bool sameSwap(const CandidateMove& move, GridCoord a, GridCoord b) {
    return (move.a == a && move.b == b) || (move.a == b && move.b == a);
}

} // namespace

// --- --validate --------------------------------------------------------------------

struct BadLevelCase {
    const char* name;
    std::map<std::string, std::string> overrides;
    std::vector<std::string> erased;
    // Every one of these must be named in the report.
    std::vector<std::string> keys;
};

void PrintTo(const BadLevelCase& c, std::ostream* os) { *os << c.name; }

class LevelBotValidate : public ::testing::TestWithParam<BadLevelCase> {};

TEST(LevelBotValidateFiles, AGoodFileAndShippedLevelsPass) {
    TempDir dir;
    std::ofstream(dir.file("good.txt")) << playableLevel(5, 5, {{"numberOfColours", "[0,1,2,3]"}});
    CommandRun run = runBot({"--validate", dir.file("good.txt"), "1-3"});
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("good.txt: ok"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("level003: ok"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("4 level(s) checked, 0 with faults"), std::string::npos) << run.out;
}

TEST_P(LevelBotValidate, ReportsEveryFaultWithItsKey) {
    const BadLevelCase& c = GetParam();
    std::string json = playableLevel(5, 5, c.overrides);
    for (const std::string& key : c.erased) {
        const size_t at = json.find("\"" + key + "\":");
        ASSERT_NE(at, std::string::npos);
        // Only plain numbers are erased: their value runs to the next key.
        const size_t next = json.find(",\"", at);
        ASSERT_NE(next, std::string::npos);
        json.erase(at, next + 1 - at);
    }
    TempDir dir;
    std::ofstream(dir.file("bad.txt")) << json;
    std::ofstream(dir.file("good.txt")) << playableLevel(5, 5);
    // A good file after the bad one is still checked: every level is reported.
    CommandRun run = runBot({"--validate", dir.file("bad.txt"), dir.file("good.txt")});
    EXPECT_EQ(run.code, 1) << run.out;
    for (const std::string& key : c.keys)
        EXPECT_NE(run.out.find("\"" + key + "\""), std::string::npos) << "missing " << key << " in:\n" << run.out;
    EXPECT_NE(run.out.find("good.txt: ok"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 level(s) checked, 1 with faults"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LevelBotValidate,
    ::testing::Values(BadLevelCase{"MissingLimit", {}, {"Limit"}, {"Limit"}},
                      BadLevelCase{"LimitTooHigh", {{"Limit", "200"}}, {}, {"Limit"}},
                      BadLevelCase{"TwoFaultsInOneFile",
                                   {{"Limit", "200"}, {"numberOfColours", "[0,1]"}},
                                   {},
                                   {"Limit", "numberOfColours"}},
                      BadLevelCase{"GridTooShort", {{"tile_lock", gridOf(filled(5, 4, 0))}}, {}, {"tile_lock"}},
                      BadLevelCase{"PortalWithoutExit", {{"portalIn", "[[1,1]]"}}, {}, {"portalOut"}}),
    case_names::ByName());

TEST(LevelBotCommandLine, RefusesWhatItCannotRun) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{},
                                               {"--plays", "0", "1"},
                                               {"--step", "fast", "1"},
                                               {"--frobnicate", "1"},
                                               {"3-1"},
                                               {"/no/such/level.txt"}}) {
        CommandRun run = runBot(args);
        EXPECT_EQ(run.code, 2) << ::testing::PrintToString(args);
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
    }
}

// --- the player on real boards ---------------------------------------------------------

class LevelBotPlayer : public MatchFixture {};

TEST_F(LevelBotPlayer, FindsOnlySwapsThatLineUp) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::string> locks;
        size_t moves;
    };
    // Bottom row R R Y R: only moving the yellow right makes a line.
    const std::vector<std::string> board = {"GBPK", "KPBG", "RRYR"};
    for (const Case& c : {Case{"one line", board, {}, 1},
                          Case{"the red is a mouse", {"GBPK", "KPBG", "RRYM"}, {}, 0},
                          Case{"the red is caged", board, {"....", "....", "...c"}, 0}}) {
        ASSERT_TRUE(buildPicture(c.rows, c.locks)) << c.name;
        const std::vector<CandidateMove> moves = MoveFinder::findMoves(BoardView::fromBox(*box));
        ASSERT_EQ(moves.size(), c.moves) << c.name;
        if (c.moves) {
            EXPECT_TRUE(sameSwap(moves[0], {2, 0}, {3, 0})) << c.name;
        }
    }
}

TEST_F(LevelBotPlayer, TwoBombsSideBySideAreAMoveWithoutALine) {
    ASSERT_TRUE(buildPicture({"GPBK", "KBGP", "RYGY"}));
    makeBomb(0, 0, BombHorn);
    makeBomb(1, 0, BombRect);
    const std::vector<CandidateMove> moves = MoveFinder::findMoves(BoardView::fromBox(*box));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_TRUE(moves[0].combination);
    EXPECT_TRUE(sameSwap(moves[0], {0, 0}, {1, 0}));
}

// The player's rule must be the board's: on random boards every pair it
// calls a move is one the board's own swap analysis accepts, and no other.
TEST_F(LevelBotPlayer, AgreesWithTheBoardsSwapAnalysis) {
    int accepted = 0;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        engine::Random::seed(seed);
        box = buildBox(makeLevel(7, 7, {{"numberOfColours", "[0,1,2,3]"}}), seed);
        ASSERT_TRUE(box);
        BoardView view = BoardView::fromBox(*box);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                for (GridCoord other : {GridCoord(x + 1, y), GridCoord(x, y + 1)}) {
                    if (!view.isInside(other))
                        continue;
                    bool combination = false;
                    const bool mine = MoveFinder::isAccepted(view, {x, y}, other, combination);
                    const bool boards = swap(x, y, other.x, other.y) != SwapNoMatch;
                    at(x, y)->trade(at(other.x, other.y));
                    EXPECT_EQ(mine, boards) << "seed " << seed << " (" << x << "," << y << ")-(" << other.x << ","
                                            << other.y << ")";
                    accepted += mine;
                }
            }
        }
    }
    // Random boards of four colours always offer a few moves.
    EXPECT_GT(accepted, 6);
}

TEST_F(LevelBotPlayer, PrefersTheMoveThatServesATarget) {
    // Top: moving the green down lines up three blues. Bottom: moving the
    // yellow right lines up three reds.
    ASSERT_TRUE(buildPicture({"BBGYP", "PYBGY", "GPYKG", "RRYRK"}));
    const BoardView view = BoardView::fromBox(*box);
    const GridCoord blueA{2, 3}, blueB{2, 2}, redA{2, 0}, redB{3, 0};

    TargetNeeds blue;
    blue.add(KindTreat, CandyBlue, 10);
    std::vector<CandidateMove> ranked = MoveFinder::rank(view, blue);
    ASSERT_GE(ranked.size(), 2u);
    EXPECT_TRUE(sameSwap(ranked[0], blueA, blueB));
    EXPECT_EQ(ranked[0].served, 3);
    EXPECT_EQ(ranked[0].cleared, 3);
    EXPECT_TRUE(std::any_of(ranked.begin(), ranked.end(), [&](const auto& m) { return sameSwap(m, redA, redB); }));

    TargetNeeds red;
    red.add(KindTreat, CandyRed, 10);
    ranked = MoveFinder::rank(view, red);
    EXPECT_TRUE(sameSwap(ranked[0], redA, redB));

    // A target already met asks for nothing.
    TargetNeeds met;
    met.add(KindTreat, CandyBlue, 0);
    EXPECT_FALSE(met.wants(KindTreat, CandyBlue));
}

TEST_F(LevelBotPlayer, ALineOfFourBeatsALineOfThree) {
    // Top: the green down makes four blues (a bomb). Bottom: three reds.
    ASSERT_TRUE(buildPicture({"BBGBP", "PYBGY", "GPYKG", "RRYRK"}));
    const std::vector<CandidateMove> ranked = MoveFinder::rank(BoardView::fromBox(*box), TargetNeeds{});
    ASSERT_FALSE(ranked.empty());
    EXPECT_TRUE(sameSwap(ranked[0], {2, 3}, {2, 2}));
    EXPECT_EQ(ranked[0].bombsMade, 1);
    EXPECT_EQ(ranked[0].cleared, 4);
}

TEST_F(LevelBotPlayer, TargetsAreCappedAtWhatTheLevelPlaces) {
    // 3 x 3 cells with 1 + 2 + 3 cover layers and a chocolate of five layers
    // next to a coloured ice.
    const std::string level = playableLevel(
        3, 3,
        {{"tile_jelly", gridOf({{0, 0, 0}, {1, 2, 3}, {0, 0, 0}})},
         {"tile_lock", gridOf({{0, 0, 0}, {0, 0, 0}, {17, 121, 0}})},
         {"levelTarget", R"([{"kind":2,"type":1,"num":30,"order":0},{"kind":3,"type":13,"num":40,"order":0},
                            {"kind":1,"type":0,"num":50,"order":0}])"}});
    LevelLoad load = LevelFile::parse(level, "capped.txt");
    ASSERT_TRUE(load.ok()) << load.error;
    EXPECT_EQ(LevelTargets::getLevelObjectNum(*load.config, KindCover, 1), 6);
    EXPECT_EQ(LevelTargets::getLevelObjectNum(*load.config, KindObstacle, ObstructChocolate0), 6);
    EXPECT_EQ(LevelTargets::getLevelObjectNum(*load.config, KindObstacle, ObstructColorIce), 1);
    EXPECT_EQ(LevelTargets::getLevelObjectNum(*load.config, KindTreat, CandyRed), 0);
    EXPECT_EQ(LevelTargets::coverGoal(*load.config), 3);

    BotScene* bot = BotScene::create();
    bot->startLevel(*load.config, 60);
    DataManager* data = DataManager::getInstance();
    EXPECT_EQ(data->getLevelTargetNum(0, KindCover, 1), 6);
    EXPECT_EQ(data->getLevelTargetNum(0, KindObstacle, ObstructChocolate0), 6);
    EXPECT_EQ(data->getLevelTargetNum(0, KindTreat, CandyRed), 50);
    EXPECT_EQ(data->getLevelGatherNum(0, KindTreat, CandyRed), 0);
}

// --- whole plays ---------------------------------------------------------------------

class LevelBotPlay : public BoardTest {};

TEST_F(LevelBotPlay, AnEasyLevelEndsInAWin) {
    useLevel(easyLevel(10, 30));
    const PlayResult result = LevelPlay::play(*host, 1, 7, PlayOptions{});
    ASSERT_EQ(result.outcome, PlayWon) << result.note;
    EXPECT_GE(result.movesMade, 1);
    EXPECT_GT(result.movesLeft, 0);
    EXPECT_LE(result.movesLeft + result.movesMade, 30);
    EXPECT_GE(result.score, 300);  // the one-star score of a level without "score"
    EXPECT_GE(DataManager::getInstance()->getLevelGatherNum(0, KindTreat, CandyRed), 10);
    EXPECT_EQ(result.refusedSwaps, 0);
}

TEST_F(LevelBotPlay, ATargetOutOfReachRunsOutOfMoves) {
    useLevel(easyLevel(1000, 5));
    const PlayResult result = LevelPlay::play(*host, 1, 3, PlayOptions{});
    EXPECT_EQ(result.outcome, PlayOutOfMoves) << result.note;
    EXPECT_EQ(result.movesMade, 5);
    EXPECT_EQ(result.movesLeft, 0);
    EXPECT_GE(result.cascades, 0);
    EXPECT_EQ(result.refusedSwaps, 0);
}

TEST(LevelBotReport, PlaysAFileAndReportsItsFigures) {
    TempDir dir;
    std::ofstream(dir.file("easy.txt")) << easyLevel(10, 30);
    std::ofstream(dir.file("hard.txt")) << easyLevel(1000, 5);
    CommandRun run = runBot({"--plays", "3", dir.file("easy.txt"), dir.file("hard.txt")});
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::map<std::string, std::string> rows;
    while (std::getline(lines, line))
        rows[line.substr(0, line.find(' '))] = line;
    ASSERT_TRUE(rows.count("easy.txt")) << run.out;
    ASSERT_TRUE(rows.count("hard.txt")) << run.out;
    // name, plays, win%, moves left, cascades, cascades per move, moves, score, lost, failed, stuck
    std::istringstream easy(rows["easy.txt"]), hard(rows["hard.txt"]);
    std::string name, winRate;
    int plays = 0, lost = 0, failed = 0, stuck = 0;
    double movesLeft = 0, cascades = 0, perMove = 0, moves = 0, score = 0;
    easy >> name >> plays >> winRate >> movesLeft >> cascades >> perMove >> moves >> score >> lost >> failed >> stuck;
    EXPECT_EQ(plays, 3);
    EXPECT_EQ(winRate, "100.0%");
    EXPECT_GT(movesLeft, 0);
    EXPECT_NEAR(perMove * moves, cascades, 0.01 + 0.01 * cascades);
    hard >> name >> plays >> winRate >> movesLeft >> cascades >> perMove >> moves >> score >> lost >> failed >> stuck;
    EXPECT_EQ(winRate, "0.0%");
    EXPECT_EQ(movesLeft, 0);
    EXPECT_EQ(moves, 5);
    EXPECT_EQ(lost, 3);
    EXPECT_EQ(stuck, 0);
    EXPECT_NE(run.out.find("6 plays in"), std::string::npos) << run.out;
}

#endif
