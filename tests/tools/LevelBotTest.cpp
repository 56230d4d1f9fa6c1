// The level bot: checking level files, the player's choice of swaps on real
// boards, and whole plays of small levels through the real move cycle.
#ifndef MATCH3_HAVE_LEVELBOT

#include <gtest/gtest.h>

// Keeps one test by this suite name in builds without the tools, so a test run shows a skip with
// its reason instead of silently having no level bot tests.
TEST(LevelBot, NeedsTheTools) { GTEST_SKIP() << "the level bot is built with MATCH3_BUILD_TOOLS=ON"; }

#else

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>

#include "BoardView.h"
#include "BotScene.h"
#include "CurvePlot.h"
#include "DifficultyCurve.h"
#include "LevelStats.h"
#include "PlayPool.h"
#include "LevelBotCommand.h"
#include "LevelPlay.h"
#include "MoveFinder.h"
#include "TargetNeeds.h"
#include "board/MatchFixture.h"
#include "board/LevelFile.h"
#include "platform/Random.h"
#include "platform/render/PictureDecoder.h"
#include "play/LevelTargets.h"
#include "support/TempDir.h"
#include "support/CaseNames.h"

namespace {

// Rows top first, one string per row, each a list of numbers.
std::string gridOf(const std::vector<std::vector<int>>& rows) {
    // The separator goes in front of an element unless it is the first, so no trailing comma
    // appears, which JSON would refuse. {{1,2},{3,4}} becomes [[1,2],[3,4]], and an empty list of
    // rows becomes [].
    std::string text = "[";
    for (size_t r = 0; r < rows.size(); ++r) {
        text += r ? ",[" : "[";
        for (size_t x = 0; x < rows[r].size(); ++x)
            text += (x ? "," : "") + std::to_string(rows[r][x]);
        text += "]";
    }
    return text + "]";
}

// The outer vector holds h rows of w cells, so a cell is reached as [row][x] with row 0 at the
// top, the order gridOf writes out.
std::vector<std::vector<int>> filled(int w, int h, int value) {
    return std::vector<std::vector<int>>(size_t(h), std::vector<int>(size_t(w), value));
}

// A w x h level whose top row lets new pieces in, so the board refills.
std::string playableLevel(int w, int h, const std::map<std::string, std::string>& overrides = {}) {
    std::vector<std::vector<int>> bg = filled(w, h, TileNormal);
    bg[0] = std::vector<int>(size_t(w), TileEntrance);
    std::map<std::string, std::string> keys = {
        {"tile_bg", gridOf(bg)}, {"levelTarget", R"([{"kind":1,"type":1,"num":20,"order":0}])"}};
    // Runs after the defaults are in the map, so a caller's tile_bg or levelTarget replaces the
    // one set here. Replacing tile_bg also drops the entrance row unless the caller supplies one.
    for (const auto& [key, value] : overrides)
        keys[key] = value;
    return makeLevel(w, h, keys);
}

// An easy level: four colours on a small board and a modest target.
std::string easyLevel(int redTreats, int moves) {
    // The target counts pieces of type 0, the colour the tests read back as CandyRed. With 10 to
    // gather in 30 moves the level is won, and with 1000 in 5 moves it is out of reach. The tests
    // below use both ends.
    return playableLevel(6, 6, {{"numberOfColours", "[0,1,2,3]"},
                                {"Limit", std::to_string(moves)},
                                {"levelTarget", "[{\"kind\":1,\"type\":0,\"num\":" + std::to_string(redTreats) +
                                                    ",\"order\":0}]"}});
}

// What one run of the command leaves behind. In these tests code 0 means the run went through,
// even if levels were lost; 1 means a level had faults; 2 means the command line was refused.
struct CommandRun {
    int code = 0;
    std::string out;
    std::string err;
};

// Runs the command inside the test process with string streams in place of the console, so the
// exit code and both outputs can be checked without starting a program.
CommandRun runBot(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    CommandRun run;
    run.code = LevelBotCommand::run(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// A swap has no direction, and the finder may name its two cells in either order, so both orders
// count as equal.
bool sameSwap(const CandidateMove& move, GridCoord a, GridCoord b) {
    return (move.a == a && move.b == b) || (move.a == b && move.b == a);
}

} // namespace

// --- --validate --------------------------------------------------------------------

struct BadLevelCase {
    const char* name;
    std::map<std::string, std::string> overrides;
    // Keys cut out of the finished text. Overrides can add or replace a value but cannot remove a
    // key that makeLevel writes by itself, so a missing key needs this second way.
    std::vector<std::string> erased;
    // Every one of these must be named in the report.
    std::vector<std::string> keys;
};

// googletest finds this by argument lookup and prints the case's name in failure messages; without
// it the struct would be shown as raw bytes.
void PrintTo(const BadLevelCase& c, std::ostream* os) { *os << c.name; }

class LevelBotValidate : public ::testing::TestWithParam<BadLevelCase> {};

TEST(LevelBotValidateFiles, AGoodFileAndShippedLevelsPass) {
    TempDir dir;
    std::ofstream(dir.file("good.txt")) << playableLevel(5, 5, {{"numberOfColours", "[0,1,2,3]"}});
    // The range 1-3 stands for three shipped levels, so with the file the summary must count 4.
    // Files and ranges may be mixed in one call.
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
        // A key that stands last in the object has no following key to find. The test then stops
        // here instead of erasing with a bad length.
        ASSERT_NE(next, std::string::npos);
        // Erases from the key's opening quote up to and including the comma, so
        // \"Limit\":20,\"next\" leaves \"next\" and the text is still valid JSON. The fault
        // reported is then the missing key and not a syntax error.
        json.erase(at, next + 1 - at);
    }
    TempDir dir;
    std::ofstream(dir.file("bad.txt")) << json;
    std::ofstream(dir.file("good.txt")) << playableLevel(5, 5);
    // A good file after the bad one is still checked: every level is reported.
    CommandRun run = runBot({"--validate", dir.file("bad.txt"), dir.file("good.txt")});
    // One faulty level is enough for exit code 1, even though the good file beside it passes.
    EXPECT_EQ(run.code, 1) << run.out;
    for (const std::string& key : c.keys)
        EXPECT_NE(run.out.find("\"" + key + "\""), std::string::npos) << "missing " << key << " in:\n" << run.out;
    EXPECT_NE(run.out.find("good.txt: ok"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 level(s) checked, 1 with faults"), std::string::npos) << run.out;
}

// TwoFaultsInOneFile shows that checking goes on after the first fault in a level. GridTooShort
// gives four rows to a board five high. PortalWithoutExit sets portalIn, but the fault must be
// named under portalOut, the key that lacks its partner.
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

// The cases are no level at all, zero plays, a step that is no number, an unknown option, a range
// running backwards and a file that does not exist. A missing file therefore counts as a bad
// command line (2), unlike a file that exists but is faulty (1).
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
    // The first case proves that the swap exists. The other two change just the cell at (3,0), by
    // putting a mouse there or by caging the red, and the move must vanish, so neither may be
    // treated as a free red.
    for (const Case& c : {Case{"one line", board, {}, 1},
                          Case{"the red is a mouse", {"GBPK", "KPBG", "RRYM"}, {}, 0},
                          Case{"the red is caged", board, {"....", "....", "...c"}, 0}}) {
        ASSERT_TRUE(buildPicture(c.rows, c.locks)) << c.name;
        const std::vector<CandidateMove> moves = MoveFinder::findMoves(BoardView::fromBox(*box));
        // Stops the test on a wrong count, because moves[0] is read below and an empty list would
        // have no such element.
        ASSERT_EQ(moves.size(), c.moves) << c.name;
        if (c.moves) {
            EXPECT_TRUE(sameSwap(moves[0], {2, 0}, {3, 0})) << c.name;
        }
    }
}

TEST_F(LevelBotPlayer, TwoBombsSideBySideAreAMoveWithoutALine) {
    ASSERT_TRUE(buildPicture({"GPBK", "KBGP", "RYGY"}));
    // The bombs are made after the picture is built, on cells that already hold pieces. The
    // picture itself offers no swap that lines up three, so the single move found can come only
    // from the pair of bombs.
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
        // The seed fixes the random pieces, so a disagreement named in a failure message can be
        // produced again on the same board.
        engine::Random::seed(seed);
        box = buildBox(makeLevel(7, 7, {{"numberOfColours", "[0,1,2,3]"}}), seed);
        ASSERT_TRUE(box);
        // One view serves the whole board. It stays true to the box only because the loop below
        // puts back each pair it swaps.
        BoardView view = BoardView::fromBox(*box);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                // Looking only right and up visits each neighbouring pair once. A 7 x 7 board has
                // 7 * 6 * 2 = 84 such pairs, and the isInside check drops those that would reach
                // past the last column or row.
                for (GridCoord other : {GridCoord(x + 1, y), GridCoord(x, y + 1)}) {
                    if (!view.isInside(other))
                        continue;
                    bool combination = false;
                    const bool mine = MoveFinder::isAccepted(view, {x, y}, other, combination);
                    const bool boards = swap(x, y, other.x, other.y) != SwapNoMatch;
                    // Puts the two pieces back after the board's own swap. Without this the next
                    // pair would be judged by the finder on the old layout and by the board on a
                    // changed one.
                    at(x, y)->trade(at(other.x, other.y));
                    EXPECT_EQ(mine, boards) << "seed " << seed << " (" << x << "," << y << ")-(" << other.x << ","
                                            << other.y << ")";
                    // The bool counts as 0 or 1. The total guards the test itself: if both sides
                    // refused every pair they would agree throughout and prove nothing.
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
    // Coordinates count y up from the bottom, while the picture lists its rows from the top. {2,3}
    // is thus the third letter of the first string, the green, and {2,0} the yellow of the last
    // string.
    const GridCoord blueA{2, 3}, blueB{2, 2}, redA{2, 0}, redB{3, 0};

    TargetNeeds blue;
    blue.add(KindTreat, CandyBlue, 10);
    // Ten blues are wanted and this swap clears three, so served and cleared are both 3. The red
    // swap clears as many pieces but serves nothing; it must rank lower yet stay in the list.
    std::vector<CandidateMove> ranked = MoveFinder::rank(view, blue);
    ASSERT_GE(ranked.size(), 2u);
    EXPECT_TRUE(sameSwap(ranked[0], blueA, blueB));
    EXPECT_EQ(ranked[0].served, 3);
    EXPECT_EQ(ranked[0].cleared, 3);
    EXPECT_TRUE(std::any_of(ranked.begin(), ranked.end(), [&](const auto& m) { return sameSwap(m, redA, redB); }));

    TargetNeeds red;
    red.add(KindTreat, CandyRed, 10);
    // Board and view are the same as before and only the needs have changed, so the new first
    // place can come from the target alone.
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
    // With no needs at all neither move serves a target, so what the swap clears and makes has to
    // decide: four pieces and one bomb against three pieces and none.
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
    // The target asks for 30 covers but the grid holds 1 + 2 + 3 = 6 layers, so 6 is the most that
    // can be gathered.
    EXPECT_EQ(LevelTargets::getLevelObjectNum(*load.config, KindCover, 1), 6);
    EXPECT_EQ(LevelTargets::getLevelObjectNum(*load.config, KindObstacle, ObstructChocolate0), 6);
    EXPECT_EQ(LevelTargets::getLevelObjectNum(*load.config, KindObstacle, ObstructColorIce), 1);
    // Zero here means that the level places no fixed number of treats, since they keep refilling.
    // It must not be taken as a cap of zero, as the started level shows below.
    EXPECT_EQ(LevelTargets::getLevelObjectNum(*load.config, KindTreat, CandyRed), 0);
    // Counts covered cells and not layers: three cells carry a cover, though their layers add up
    // to 6.
    EXPECT_EQ(LevelTargets::coverGoal(*load.config), 3);

    BotScene* bot = BotScene::create();
    bot->startLevel(*load.config, 60);
    DataManager* data = DataManager::getInstance();
    // After startLevel the targets in the shared DataManager are the capped ones: 30 has become 6
    // and 40 has become 6, while the 50 reds stay as written because refills can supply them.
    // Nothing has been gathered yet.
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
    // An upper bound and not an equality: moves made and moves left may together fall short of the
    // limit of 30, but must not exceed it.
    EXPECT_LE(result.movesLeft + result.movesMade, 30);
    EXPECT_GE(result.score, 300);  // the one-star score of a level without "score"
    // At least 10 and not exactly 10, because the last match can clear more reds than were still
    // missing.
    EXPECT_GE(DataManager::getInstance()->getLevelGatherNum(0, KindTreat, CandyRed), 10);
    // Whole plays must bear out what the finder tests check pair by pair: the board accepts each
    // swap the player chooses.
    EXPECT_EQ(result.refusedSwaps, 0);
}

TEST_F(LevelBotPlay, ATargetOutOfReachRunsOutOfMoves) {
    useLevel(easyLevel(1000, 5));
    const PlayResult result = LevelPlay::play(*host, 1, 3, PlayOptions{});
    EXPECT_EQ(result.outcome, PlayOutOfMoves) << result.note;
    // The player must spend the full limit. Stopping early with moves in hand would be a different
    // outcome, even though the target is equally unmet.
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
    // A level the bot keeps losing is still a successful report, so the exit code is 0 although
    // hard.txt is not won once.
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::map<std::string, std::string> rows;
    while (std::getline(lines, line))
        rows[line.substr(0, line.find(' '))] = line;
    // Checked before the rows are read, because operator[] on the map would quietly insert an
    // empty row for a missing name.
    ASSERT_TRUE(rows.count("easy.txt")) << run.out;
    ASSERT_TRUE(rows.count("hard.txt")) << run.out;
    // name, plays, win%, moves left, cascades, cascades per move, moves, score, lost, failed, stuck
    std::istringstream easy(rows["easy.txt"]), hard(rows["hard.txt"]);
    std::string name, winRate;
    int plays = 0, lost = 0, failed = 0, stuck = 0;
    double movesLeft = 0, cascades = 0, perMove = 0, moves = 0, score = 0;
    // Fields are read in column order, so a new or moved column in the report has to be followed
    // here. The win rate goes into a string because it carries a percent sign.
    easy >> name >> plays >> winRate >> movesLeft >> cascades >> perMove >> moves >> score >> lost >> failed >> stuck;
    EXPECT_EQ(plays, 3);
    EXPECT_EQ(winRate, "100.0%");
    EXPECT_GT(movesLeft, 0);
    // The three figures come from printed text, so the product of two of them needs some slack
    // against the third. At 3 cascades the slack is 0.01 + 0.03 = 0.04.
    EXPECT_NEAR(perMove * moves, cascades, 0.01 + 0.01 * cascades);
    hard >> name >> plays >> winRate >> movesLeft >> cascades >> perMove >> moves >> score >> lost >> failed >> stuck;
    EXPECT_EQ(winRate, "0.0%");
    EXPECT_EQ(movesLeft, 0);
    EXPECT_EQ(moves, 5);
    EXPECT_EQ(lost, 3);
    EXPECT_EQ(stuck, 0);
    // Two files at three plays each make six plays, counted over the whole run and not per level.
    EXPECT_NE(run.out.find("6 plays in"), std::string::npos) << run.out;
}

namespace {
// The report without its timing line.
std::string figuresOf(const std::string& report) {
    std::istringstream lines(report);
    std::string line, kept;
    // The dropped line holds the elapsed time, which differs from run to run, and the number of
    // processes, which differs by design between the two runs compared.
    while (std::getline(lines, line))
        if (line.find(" plays in ") == std::string::npos)
            kept += line + "\n";
    return kept;
}
} // namespace

TEST(LevelBotReport, SeveralProcessesGiveTheSameFiguresAsOne) {
    TempDir dir;
    std::ofstream(dir.file("a.txt")) << easyLevel(25, 12);
    std::ofstream(dir.file("b.txt")) << easyLevel(40, 15);
    // Seven plays of two levels make 14 tasks, which do not divide evenly among three processes,
    // so the results have to be put back in order whichever worker had them.
    const std::vector<std::string> common = {"--plays", "7", "--verbose", dir.file("a.txt"), dir.file("b.txt")};
    std::vector<std::string> one = {"--jobs", "1"}, three = {"--jobs", "3"};
    one.insert(one.end(), common.begin(), common.end());
    three.insert(three.end(), common.begin(), common.end());
    const CommandRun alone = runBot(one), shared = runBot(three);
    ASSERT_EQ(alone.code, 0) << alone.out << alone.err;
    ASSERT_EQ(shared.code, 0) << shared.out << shared.err;
    EXPECT_EQ(figuresOf(alone.out), figuresOf(shared.out));
    // Every play's own line is there, in seed order, before its level's line.
    const std::string report = figuresOf(shared.out);
    EXPECT_LT(report.find("a.txt seed 1:"), report.find("a.txt seed 7:"));
    // The line break in front picks out the level's summary line, which starts in the first
    // column. This relies on the play lines not starting with the name directly; otherwise the
    // line for seed 2 would match first.
    EXPECT_LT(report.find("a.txt seed 7:"), report.find("\na.txt "));
    EXPECT_NE(shared.out.find("on 3 process(es)"), std::string::npos) << shared.out;
}

TEST(LevelBotReport, WritesACsvRowPerLevelAndAPlot) {
    TempDir dir;
    // Named as shipped levels so the plot has a curve to draw.
    std::ofstream(dir.file("level011.txt")) << easyLevel(10, 30);
    std::ofstream(dir.file("level012.txt")) << easyLevel(1000, 5);
    // The number in the CSV is taken from the file name, so level011.txt is judged as level 11
    // although its content is the test's own.
    const CommandRun run = runBot({"--plays", "2", "--jobs", "2", "--csv", dir.file("out.csv"), "--plot",
                                   dir.file("curve.png"), dir.file("level011.txt"), dir.file("level012.txt")});
    ASSERT_EQ(run.code, 0) << run.out << run.err;

    std::ifstream csv(dir.file("out.csv"));
    std::vector<std::string> rows;
    for (std::string row; std::getline(csv, row);)
        rows.push_back(row);
    // One header and one row for each of the two levels.
    ASSERT_EQ(rows.size(), 3u);
    // rfind with position 0 can match only at the very start, so this is a test for a prefix that
    // leaves the later columns free.
    EXPECT_EQ(rows[0].rfind("level,number,mode,limit,plays,wins,win_rate,", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind("level011.txt,11,1,30,2,2,1.0000,", 0), 0u) << rows[1];
    // No wins in two plays gives 0.0000, which lies under the band's lower edge of 0.30. That is
    // why this level and not level011 is named as a miss below.
    EXPECT_EQ(rows[2].rfind("level012.txt,12,1,5,2,0,0.0000,", 0), 0u) << rows[2];
    // Levels 11-20 form the first block: band 30-97 %, mean 85 %.
    EXPECT_NE(rows[1].find(",0.30,0.97,0.8500"), std::string::npos) << rows[1];
    // The curve's summary names the level that is a wall.
    EXPECT_NE(run.out.find("miss: level012.txt win rate 0.0%"), std::string::npos) << run.out;

    std::ifstream png(dir.file("curve.png"), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    engine::DecodedPicture picture;
    std::string error;
    ASSERT_TRUE(engine::PictureDecoder::decode("curve.png", bytes, picture, error)) << error;
    EXPECT_EQ(picture.width, CurvePlot::kWidth);
    EXPECT_EQ(picture.height, CurvePlot::kHeight);
    // Something besides the white background: the band's green and the wins' red.
    size_t greenish = 0, reddish = 0;
    // Four bytes per pixel in the order red, green, blue, alpha. White (255, 255, 255) fails both
    // tests below, since its red is not under 215 and its green is not under 110.
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        const int r = picture.rgba[i], g = picture.rgba[i + 1], b = picture.rgba[i + 2];
        greenish += g > 200 && r < 215 && b < 215 && g - r > 15;
        reddish += r > 180 && g < 110 && b < 90;
    }
    // The band fills an area, so many pixels are expected, while the wins are thin marks and need
    // far fewer.
    EXPECT_GT(greenish, 10000u);
    EXPECT_GT(reddish, 50u);
}

TEST(LevelBotReport, NamesTheFileAndFaultOfALevelItCannotPlay) {
    TempDir dir;
    // The object is not closed, so the text fails as JSON before a single key can be checked. The
    // next file is well-formed and fails on its content instead, which covers both kinds of fault.
    std::ofstream(dir.file("broken.txt")) << "{\"boxWidth\": 3";
    std::ofstream(dir.file("two_colours.txt")) << playableLevel(5, 5, {{"numberOfColours", "[0,1]"}});
    std::ofstream(dir.file("easy.txt")) << easyLevel(10, 30);
    const CommandRun run =
        runBot({"--plays", "2", dir.file("broken.txt"), dir.file("two_colours.txt"), dir.file("easy.txt")});
    // The run finishes and plays what it can, yet ends with 1 so that a calling script notices the
    // two bad levels.
    EXPECT_EQ(run.code, 1) << run.out;
    std::istringstream lines(run.out);
    std::map<std::string, std::string> rows;
    // emplace keeps the first line that starts with a name and ignores later ones.
    for (std::string line; std::getline(lines, line);)
        rows.emplace(line.substr(0, line.find(' ')), line);
    EXPECT_NE(rows["broken.txt"].find("invalid: " + dir.file("broken.txt")), std::string::npos) << run.out;
    EXPECT_NE(rows["broken.txt"].find("JSON"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("level900"), std::string::npos) << run.out;
    EXPECT_NE(rows["two_colours.txt"].find("invalid: level 0 \"numberOfColours\": has 2 colours"), std::string::npos)
        << run.out;
    // The good level is still played and reported.
    EXPECT_NE(rows["easy.txt"].find("100.0%"), std::string::npos) << run.out;
    // Only easy.txt is played, twice; the two invalid levels add nothing to the count.
    EXPECT_NE(run.out.find("2 plays in"), std::string::npos) << run.out;
}

TEST(LevelBotPlayPool, RecordsSurviveTheWireWhole) {
    // The fields get distinct values away from zero, so that one which is lost or exchanged with
    // another on the wire shows up.
    PlayResult result;
    result.outcome = PlayFailed;
    result.failType = FailTimeBomb;
    result.movesMade = 17;
    result.movesLeft = 3;
    result.cascades = 9;
    result.score = 123456;
    result.refusedSwaps = 2;
    result.gameSeconds = 41.25;
    result.note = "the board did not settle";
    // Two records back to back, as they may arrive in one read. The second is a default one with
    // an empty note, so a decoder that left the old note in place would be caught.
    std::string wire = PlayPool::encode(4242, result) + PlayPool::encode(7, PlayResult{});
    std::string partial = wire.substr(0, 20);
    size_t task = 0;
    PlayResult back;
    // An incomplete record gives false and leaves the buffer as it was, so a reader can append the
    // next bytes and try again.
    EXPECT_FALSE(PlayPool::decode(partial, task, back));
    EXPECT_EQ(partial.size(), 20u);
    // A successful decode takes its record off the front of the buffer. That is why the same call
    // further down yields task 7 and the buffer ends up empty.
    ASSERT_TRUE(PlayPool::decode(wire, task, back));
    EXPECT_EQ(task, 4242u);
    EXPECT_EQ(back.outcome, PlayFailed);
    EXPECT_EQ(back.failType, FailTimeBomb);
    EXPECT_EQ(std::tie(back.movesMade, back.movesLeft, back.cascades, back.score, back.refusedSwaps),
              std::tie(result.movesMade, result.movesLeft, result.cascades, result.score, result.refusedSwaps));
    // 41.25 has an exact binary form, so an exact comparison is fair here.
    EXPECT_EQ(back.gameSeconds, 41.25);
    EXPECT_EQ(back.note, result.note);
    ASSERT_TRUE(PlayPool::decode(wire, task, back));
    EXPECT_EQ(task, 7u);
    EXPECT_TRUE(back.note.empty());
    EXPECT_TRUE(wire.empty());
}

TEST(LevelBotPlayPool, EveryTaskComesBackOnceAndACrashedWorkerIsAnError) {
    auto play = [](size_t task) {
        PlayResult result;
        result.movesMade = int(task) * 3;
        result.note = "task " + std::to_string(task);
        return result;
    };
    // The number of tasks, 23, is not a multiple of the 4 workers, so the shares are uneven and a
    // lost remainder would show.
    std::vector<int> seen(23, 0);
    std::string error;
    ASSERT_TRUE(PlayPool::run(seen.size(), 4, play,
                              [&](size_t task, const PlayResult& result) {
                                  // Guards the index below. An ASSERT inside a lambda leaves only
                                  // the lambda, so the run itself goes on with the next result.
                                  ASSERT_LT(task, seen.size());
                                  EXPECT_EQ(result.movesMade, int(task) * 3);
                                  EXPECT_EQ(result.note, "task " + std::to_string(task));
                                  ++seen[task];
                              },
                              error))
        << error;
    // Counts the entries equal to 1, so a task that came back twice fails the test just as one
    // that never came back does.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 23);

    // A worker that dies half-way is reported, not taken for a short run.
    size_t delivered = 0;
    // The tasks run in worker processes, otherwise the signal at task 7 would end the test program
    // itself. SIGKILL cannot be caught, so the worker gets no chance to report, and the parent has
    // to notice from the way it ended.
    const bool complete = PlayPool::run(
        12, 3,
        [](size_t task) {
            // Killed outright: no core file is left behind.
            if (task == 7)
                std::raise(SIGKILL);
            return PlayResult{};
        },
        [&](size_t, const PlayResult&) { ++delivered; }, error);
    EXPECT_FALSE(complete);
    EXPECT_NE(error.find("a worker process ended after"), std::string::npos) << error;
    EXPECT_NE(error.find("(signal 9)"), std::string::npos) << error;
    // Results that arrived before the crash may already have been delivered, but task 7 dies
    // before it returns one, so the full 12 cannot be reached.
    EXPECT_LT(delivered, 12u);
}

// --- the difficulty curve ------------------------------------------------------------

TEST(LevelBotDifficultyCurve, BandsAndBlockMeans) {
    struct Case {
        unsigned level;
        double low, high, block, cap;
    };
    // Levels 1-10 have a band but no block mean, shown as 0. From 11 on, blocks of ten fall evenly
    // from 0.85 to 0.55 in 13 steps, so 21-30 aims at 0.85 - 0.30 / 13, about 0.827, and 141-150
    // at 0.55. The cap on moves left tightens from 1 to 0.25 at level 21. Levels 0 and 151 lie
    // outside the curve, and nothing is asked of them.
    for (const Case& c : std::vector<Case>{{1, 0.95, 1, 0, 1},
                                           {10, 0.95, 1, 0, 1},
                                           {11, 0.30, 0.97, 0.85, 1},
                                           {20, 0.30, 0.97, 0.85, 1},
                                           {21, 0.30, 0.97, 0.85 - 0.30 / 13, 0.25},
                                           {150, 0.30, 0.97, 0.55, 0.25},
                                           {0, 0, 1, 0, 1},
                                           {151, 0, 1, 0, 1}}) {
        SCOPED_TRACE(c.level);
        EXPECT_DOUBLE_EQ(DifficultyCurve::band(c.level).low, c.low);
        EXPECT_DOUBLE_EQ(DifficultyCurve::band(c.level).high, c.high);
        EXPECT_NEAR(DifficultyCurve::blockTarget(c.level), c.block, 1e-9);
        EXPECT_DOUBLE_EQ(DifficultyCurve::movesLeftCap(c.level), c.cap);
    }
}

namespace {
// Stats of a level won `wins` times out of 100 with `left` moves left of 20.
LevelStats statsOf(unsigned level, int wins, int left = 2) {
    // Sixteen bytes hold \"level\", the ten digits of the largest 32-bit number and the closing
    // zero.
    char name[16];
    std::snprintf(name, sizeof name, "level%03u", level);
    LevelStats stats(name, level, 1, 20);
    // With 100 plays the number of wins is also the win rate in percent. The first plays are the
    // won ones, and the lost ones report no moves left.
    for (int play = 0; play < 100; ++play) {
        PlayResult result;
        result.outcome = play < wins ? PlayWon : PlayOutOfMoves;
        result.movesLeft = play < wins ? left : 0;
        stats.add(result, play);
    }
    return stats;
}
} // namespace

TEST(LevelBotDifficultyCurve, NamesEveryLevelAndBlockThatMissesTheShape) {
    // Levels 21-40: the first block has the right mean but a wall at 25, a
    // walk-over at 28 and its hardest level in the middle; the second block
    // starts harder than the first ended, ends on its hardest level and is
    // too easy on average.
    const std::vector<int> wins = {92, 90, 88, 86, 20, 84, 82, 98, 80, 70,   //
                                   60, 96, 96, 96, 96, 96, 96, 96, 96, 58};
    // The wins list starts at level 21, so level n reads wins[n - 21]. Level 33 is given 6 moves
    // left of 20, which is 30% and above the cap of 25%; the others keep 2, which is 10%.
    std::vector<LevelStats> levels;
    for (unsigned n = 21; n <= 40; ++n)
        levels.push_back(statsOf(n, wins[n - 21], n == 33 ? 6 : 2));
    std::vector<std::string> lines;
    // Levels 21-30 add up to 790 wins, a mean of 79.0% against the designed 82.7%, close enough to
    // pass. Levels 31-40 add up to 886, a mean of 88.6% against about 80.4%, which is too far off.
    const int misses = DifficultyCurve::summarize(levels, lines);
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    EXPECT_NE(all.find("levels  21- 30: 10 played, mean win 79.0% (designed 82.7%), hardest level025 (20.0%)"),
              std::string::npos) << all;
    EXPECT_NE(all.find("miss: level025 win rate 20.0%"), std::string::npos) << all;
    EXPECT_NE(all.find("miss: level028 win rate 98.0%"), std::string::npos) << all;
    EXPECT_NE(all.find("miss: level033 leaves 30.0% of its limit"), std::string::npos) << all;
    EXPECT_NE(all.find("miss: levels 21-30 end on level030 (70.0%), not on their hardest level level025"),
              std::string::npos) << all;
    EXPECT_NE(all.find("miss: levels 31-40 mean win 88.6%"), std::string::npos) << all;
    EXPECT_EQ(all.find("miss: levels 21-30 mean"), std::string::npos) << all;
    // Level 40 with 58% is the lowest of its block, just under level 31 with 60%, so the second
    // block ends as it should.
    EXPECT_EQ(all.find("end on level040"), std::string::npos) << all;
    EXPECT_NE(all.find("miss: level031 (60.0%) does not start easier than level030 (70.0%)"), std::string::npos)
        << all;
    // The six are level 25 under the band, level 28 over it, level 33 with too many moves left,
    // the first block's ending, the second block's mean and the second block's start. The count
    // catches any further complaint that the text checks would overlook.
    EXPECT_EQ(misses, 6) << all;
}

TEST(LevelBotDifficultyCurve, ABlockMustStartEasierThanTheLastEnded) {
    std::vector<LevelStats> levels;
    // Level 21 gets 60%, levels 20 and 30 get 65% and the rest 88%. Level 21 is thus harder than
    // the end of the block before and also the hardest of its own block, so one level causes two
    // separate misses.
    for (unsigned n = 11; n <= 30; ++n)
        levels.push_back(statsOf(n, n == 21 ? 60 : n == 20 || n == 30 ? 65 : 88));
    std::vector<std::string> lines;
    DifficultyCurve::summarize(levels, lines);
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    EXPECT_NE(all.find("miss: level021 (60.0%) does not start easier than level020 (65.0%)"), std::string::npos)
        << all;
    EXPECT_NE(all.find("miss: levels 21-30 end on level030 (65.0%), not on their hardest level level021"),
              std::string::npos) << all;
}

TEST(LevelBotDifficultyCurve, ABlockEndingOnAMessageLevelFinishesHardTheLevelBefore) {
    // Level 140 opens with the treasure's message board and stays gentle.
    struct Case {
        // Level 135 stands at 45%. With 30% level 139 is the hardest and closes the block
        // properly; with 60% it is easier than 135 and must be reported.
        int hardWins;  // level 139's
        // The text expected in the summary, or null when no complaint about the block's ending may
        // appear at all.
        const char* miss;
    };
    for (const Case& c : std::vector<Case>{
             {30, nullptr},
             {60, "miss: levels 131-140 end on level139 (60.0%), not on their hardest level level135"}}) {
        SCOPED_TRACE(c.hardWins);
        std::vector<LevelStats> levels;
        // Level 140 gets 77%, well above the others. If it were taken as the block's end, even the
        // first case would be reported as a miss.
        for (unsigned n = 131; n <= 140; ++n)
            levels.push_back(statsOf(n, n == 139 ? c.hardWins : n == 140 ? 77 : n == 135 ? 45 : 60));
        std::vector<std::string> lines;
        DifficultyCurve::summarize(levels, lines);
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        if (c.miss)
            EXPECT_NE(all.find(c.miss), std::string::npos) << all;
        else
            EXPECT_EQ(all.find("end on"), std::string::npos) << all;
    }
}

// --- timed levels ------------------------------------------------------------------------

TEST_F(LevelBotPlay, ATimedLevelRunsOnItsOwnLimitInSeconds) {
    // Out of reach: the play lasts exactly as long as its clock.
    useLevel(playableLevel(6, 6, {{"numberOfColours", "[0,1,2,3]"}, {"gameModeName", "2"}, {"Limit", "12"},
                                  {"levelTarget", R"([{"kind":1,"type":0,"num":1000,"order":0}])"}}));
    // In this mode the Limit of 12 is a number of seconds and not of moves. The play must outlast
    // the clock, with 8 seconds of room for what runs beyond it.
    const PlayResult own = LevelPlay::play(*host, 1, 5, PlayOptions{});
    EXPECT_NE(own.outcome, PlayWon) << own.note;
    EXPECT_NE(own.outcome, PlayStuck) << own.note;
    EXPECT_GE(own.gameSeconds, 12);
    EXPECT_LT(own.gameSeconds, 12 + 8);

    // The override takes the place of the level's own 12 seconds. The other arguments of the play
    // stay the same, so the longer time and the higher number of moves come from the override.
    PlayOptions longer;
    longer.timeOverride = 30;
    const PlayResult overridden = LevelPlay::play(*host, 1, 5, longer);
    EXPECT_GE(overridden.gameSeconds, 30);
    EXPECT_LT(overridden.gameSeconds, 30 + 8);
    EXPECT_GT(overridden.movesMade, own.movesMade);
}

#endif
