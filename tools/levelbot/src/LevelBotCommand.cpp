/*
 * Runs the levelbot command from arguments to exit code. LevelBotCommand::parse fills the options,
 * and run sets up the headless host and then either validates the levels or plays them. To play,
 * levels are loaded and checked, those without faults are turned into numbered tasks for PlayPool,
 * and the results flow back into one ReportEntry per level, printed in the order given. The curve
 * summary, CSV and plot are made from those same entries at the end. Exit codes are 0 for success,
 * 1 for faulty levels or failed work and 2 for bad arguments.
 */
#include "LevelBotCommand.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "CurvePlot.h"
#include "DifficultyCurve.h"
#include "LevelStats.h"
#include "PlayPool.h"
#include "board/LevelChecker.h"
#include "board/LevelFile.h"
#include "headless/HeadlessHost.h"
#include "meta/DataManager.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace {

// Files given on the command line are played under numbers no shipped level
// uses, so the level cache never mixes them up with the game's own.
constexpr unsigned kFirstFileLevel = 900;

std::string levelName(unsigned number) {
    char name[32];
    std::snprintf(name, sizeof name, "level%03u", number);
    return name;
}

bool parseNumber(const std::string& text, long& value) {
    // On empty text strtol leaves `end` on the terminator, so the test below would accept it as 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be a number; this is what sends "1-20" on to the range case.
    return end && *end == '\0';
}

bool parseSeconds(const std::string& text, double& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The comparison turns down NaN, which strtod reads, along with 0 and negative values.
    return end && *end == '\0' && value > 0;
}

// "7", "1-20", "all" or a file.
bool addLevels(const std::string& text, std::vector<LevelSource>& levels, std::string& error) {
    // The empty path marks a level that is found by its number; later steps test it to tell such
    // levels from files.
    auto addNumber = [&](long number) {
        levels.push_back({levelName(unsigned(number)), unsigned(number), ""});
    };
    long first = 0, last = 0;
    if (text == "all") {
        for (unsigned n = 1; n <= DataManager::kLastLevel; ++n)
            addNumber(n);
        return true;
    }
    // Tried before the range and the file, so a file named just 12 is taken as level 12.
    if (parseNumber(text, first)) {
        if (first < 1) {
            error = "level numbers start at 1: " + text;
            return false;
        }
        addNumber(first);
        return true;
    }
    const size_t dash = text.find('-');
    // Both sides must be numbers. A name such as my-level.txt fails here and goes on to the file
    // test.
    if (dash != std::string::npos && parseNumber(text.substr(0, dash), first) &&
        parseNumber(text.substr(dash + 1), last)) {
        if (first < 1 || last < first) {
            error = "not a range of levels: " + text;
            return false;
        }
        for (long n = first; n <= last; ++n)
            addNumber(n);
        return true;
    }
    if (!std::filesystem::is_regular_file(text)) {
        error = "neither a level number nor a level file: " + text;
        return false;
    }
    // The absolute path keeps the file reachable whatever the working directory is later.
    levels.push_back({std::filesystem::path(text).filename().string(), LevelBotCommand::levelNumberOfFile(text),
                      std::filesystem::absolute(text).string()});
    return true;
}

// Makes the given files playable through the resource search path.
std::vector<unsigned> stageFiles(const std::vector<LevelSource>& levels, HeadlessHost& host, std::ostream& err) {
    auto* files = engine::FileUtils::getInstance();
    const std::string dir = host.writableDir() + "levelbot/";
    files->createDirectory(dir);
    std::vector<std::string> paths = files->getSearchPaths();
    // In front of the other search paths, so the copies are found first.
    paths.insert(paths.begin(), dir);
    files->setSearchPaths(paths);

    // Runs parallel to `levels`: shipped levels keep their number and files count up from 900, so
    // file, 7, file gives 900, 7, 901.
    std::vector<unsigned> numbers;
    unsigned next = kFirstFileLevel;
    for (const LevelSource& level : levels) {
        if (level.path.empty()) {
            numbers.push_back(level.number);
            continue;
        }
        const unsigned number = next++;
        std::ifstream in(level.path, std::ios::binary);
        std::ofstream out(dir + LevelFile::fileNameFor(number), std::ios::binary);
        out << in.rdbuf();
        // Streaming from an empty or unopened file sets the fail bit of `out`, so both cases are
        // reported here. The number is still added below, because skipping it would shift the
        // levels after it.
        if (!in || !out)
            err << level.name << ": cannot copy the file to play it\n";
        numbers.push_back(number);
    }
    return numbers;
}

const char* outcomeName(const PlayResult& result) {
    switch (result.outcome) {
    case PlayWon: return "won";
    case PlayOutOfMoves: return "out of moves";
    case PlayFailed:
        switch (result.failType) {
        case FailTimeBomb: return "failed: time bomb";
        case FailGingerbread: return "failed: gingerbread";
        case FailScore: return "failed: score";
        default: return "failed";
        }
    default: return "stuck";
    }
}

// One level of a run as the report shows it: its figures, or why it cannot
// be played at all.
struct ReportEntry {
    LevelStats stats;
    // Empty for a level that is played; one entry here is enough to keep it out of the pool.
    std::vector<std::string> faults;
    // Per-play lines for --verbose, by play index, until the level is printed.
    std::vector<std::string> playLines;
    bool printed = false;
};

void printEntry(ReportEntry& entry, bool verbose, std::ostream& out) {
    if (!entry.faults.empty()) {
        char name[64];
        std::snprintf(name, sizeof name, "%-14s ", entry.stats.name().c_str());
        // The padded name is 15 characters wide, blank included, and later faults get 15 blanks,
        // so the messages line up; a name over 14 characters pushes its first line out.
        for (size_t i = 0; i < entry.faults.size(); ++i)
            out << (i ? std::string(15, ' ') : std::string(name)) << "invalid: " << entry.faults[i] << "\n";
    } else {
        if (verbose)
            for (const std::string& line : entry.playLines)
                out << line << "\n";
        entry.stats.writeLine(out);
    }
    // Long runs hold many lines, so their memory is given back as soon as the level is out.
    entry.playLines.clear();
    entry.playLines.shrink_to_fit();
    entry.printed = true;
}

std::string playLine(const std::string& level, uint32_t seed, const PlayResult& result) {
    char line[256];
    std::snprintf(line, sizeof line, "  %s seed %u: %s after %d moves, %d left, %d cascades, score %d, %.1f s%s%s",
                  level.c_str(), seed, outcomeName(result), result.movesMade, result.movesLeft, result.cascades,
                  result.score, result.gameSeconds, result.note.empty() ? "" : " - ", result.note.c_str());
    return line;
}

bool writeCsv(const std::vector<LevelStats>& levels, const std::string& path, std::string& error) {
    std::ofstream file(path, std::ios::binary);
    LevelStats::writeCsvHeader(file);
    for (const LevelStats& level : levels)
        level.writeCsvRow(file);
    // Closing writes out what is still buffered, so a full disk shows in the test below; a file
    // that did not open fails it too.
    file.close();
    if (!file) {
        error = "cannot write the CSV file " + path;
        return false;
    }
    return true;
}

} // namespace

unsigned LevelBotCommand::levelNumberOfFile(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    unsigned number = 0;
    char tail = 0;
    // The scan alone would take level012.txt.bak as level 12, since it stops after the t.
    // Comparing with the name built from the number turns down such tails and other spellings of
    // the number.
    if (std::sscanf(name.c_str(), "level%u.tx%c", &number, &tail) == 2 && tail == 't' &&
        name == LevelFile::fileNameFor(number))
        return number;
    return 0;
}

void LevelBotCommand::writeUsage(std::ostream& out) {
    out << "usage: levelbot [options] LEVEL...\n"
           "  LEVEL            a level number (7), a range (1-20), \"all\", or a level file\n"
           "  --plays N        plays per level (20)\n"
           "  --seed S         seed of the first play; play i uses S + i (1)\n"
           "  --step SEC       game seconds per frame (0.05)\n"
           "  --time SEC       the clock of timed levels instead of their \"Limit\" seconds\n"
           "  --think SEC      on timed levels, the time taken to find each move (2)\n"
           "  --settle SEC     game time a move may take to settle before a play is given up (120)\n"
           "  --jobs N         plays run on N processes (the machine's processors)\n"
           "  --csv FILE       one row of figures per level\n"
           "  --plot FILE      the difficulty curve as a PNG picture\n"
           "  --validate       check the level files and report every fault\n"
           "  --resources DIR  resource root (default: the build's resources)\n"
           "  --verbose        one line per play, and the game's log\n";
}

bool LevelBotCommand::parse(const std::vector<std::string>& args, LevelBotOptions& options, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument and steps `i` past it, so the loop does not read the value as an
        // option or a level.
        auto value = [&](std::string& text) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            text = args[++i];
            return true;
        };
        std::string text;
        long number = 0;
        double seconds = 0;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--validate") {
            options.validate = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--plays") {
            if (!value(text))
                return false;
            if (!parseNumber(text, number) || number < 1) {
                error = "--plays needs a positive number";
                return false;
            }
            options.plays = int(number);
        } else if (arg == "--jobs") {
            if (!value(text))
                return false;
            if (!parseNumber(text, number) || number < 1) {
                error = "--jobs needs a positive number";
                return false;
            }
            options.jobs = int(number);
        } else if (arg == "--csv" || arg == "--plot") {
            if (!value(arg == "--csv" ? options.csv : options.plot))
                return false;
        } else if (arg == "--seed") {
            if (!value(text))
                return false;
            if (!parseNumber(text, number) || number < 0) {
                error = "--seed needs a number";
                return false;
            }
            options.seed = uint32_t(number);
        } else if (arg == "--step" || arg == "--time" || arg == "--think" || arg == "--settle") {
            if (!value(text))
                return false;
            if (!parseSeconds(text, seconds)) {
                error = arg + " needs a number of seconds above 0";
                return false;
            }
            if (arg == "--step")
                options.play.step = seconds;
            else if (arg == "--time")
                options.play.timeOverride = float(seconds);
            else if (arg == "--settle")
                options.play.settleLimit = seconds;
            else
                options.play.thinkSeconds = seconds;
        } else if (arg == "--resources") {
            if (!value(options.resources))
                return false;
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            // A single dash does not get here: -5 goes to addLevels, which answers that level
            // numbers start at 1.
            error = "unknown option " + arg;
            return false;
        } else if (!addLevels(arg, options.levels, error)) {
            return false;
        }
    }
    if (options.levels.empty() && !options.help) {
        error = "no level given";
        return false;
    }
    return true;
}

// Gives the number of faulty levels, not of faults: a level with three faults adds 1, and so does
// one that cannot be loaded.
int LevelBotCommand::validate(const std::vector<LevelSource>& levels, std::ostream& out) {
    int faulty = 0;
    for (const LevelSource& level : levels) {
        const LevelLoad load = level.path.empty() ? LevelFile::load(level.number) : LevelFile::loadFile(level.path);
        if (!load.ok()) {
            out << load.error << "\n";
            ++faulty;
            continue;
        }
        const std::vector<std::string> faults = LevelChecker::check(*load.config, level.number);
        // A file's faults say which file they are about; a shipped level's
        // name is in every line already.
        for (const std::string& fault : faults)
            out << (level.path.empty() ? "" : level.name + ": ") << fault << "\n";
        if (faults.empty())
            out << level.name << ": ok\n";
        else
            ++faulty;
    }
    return faulty;
}

int LevelBotCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    LevelBotOptions options;
    std::string error;
    if (!parse(args, options, error)) {
        err << "levelbot: " << error << "\n";
        writeUsage(err);
        return 2;
    }
    if (options.help) {
        writeUsage(out);
        return 0;
    }

    // Set before the host is built, so the setting already holds while it starts up.
    engine::Log::setQuiet(!options.verbose);
    HeadlessOptions hostOptions;
    hostOptions.resourceRoot = options.resources;
    hostOptions.randomSeed = options.seed;
    HeadlessHost host(hostOptions);

    if (options.validate) {
        const int faulty = validate(options.levels, out);
        out << options.levels.size() << " level(s) checked, " << faulty << " with faults\n";
        return faulty ? 1 : 0;
    }

    return play(options, host, out, err);
}

int LevelBotCommand::play(const LevelBotOptions& options, HeadlessHost& host, std::ostream& out, std::ostream& err) {
    // Files are played through their staged number, while the checks below read them from the path
    // given.
    const std::vector<unsigned> numbers = stageFiles(options.levels, host, err);
    bool faulty = false;

    // Every level is read and checked before any play: a level the reader
    // refuses, or one the board cannot play as designed, is reported with
    // its faults instead of being measured.
    std::vector<ReportEntry> entries;
    // Indexes of the entries that can be played; faulty ones are skipped, so a task's level has to
    // be looked up here.
    std::vector<size_t> played;
    for (size_t i = 0; i < options.levels.size(); ++i) {
        const LevelSource& source = options.levels[i];
        const LevelLoad load = source.path.empty() ? LevelFile::load(source.number) : LevelFile::loadFile(source.path);
        ReportEntry entry;
        if (!load.ok()) {
            entry.stats = LevelStats(source.name, source.number);
            entry.faults.push_back(load.error);
        } else {
            entry.stats = LevelStats(source.name, source.number, LevelFile::gameMode(*load.config),
                                     LevelFile::limit(*load.config));
            // The checker gets the number in the file's own name, or 0, not the staged one.
            entry.faults = LevelChecker::check(*load.config, source.number);
        }
        if (entry.faults.empty())
            played.push_back(i);
        else
            faulty = true;
        entries.push_back(std::move(entry));
    }

    const int jobs = options.jobs > 0 ? options.jobs : PlayPool::defaultJobs();
    const size_t plays = size_t(options.plays);
    size_t nextToPrint = 0;
    auto printReady = [&] {
        // Prints from the front up to the first level still short of plays. If the second level is
        // done before the first, it waits, so the report keeps the order of the command line.
        // Faulty levels have nothing to wait for.
        while (nextToPrint < entries.size()) {
            ReportEntry& entry = entries[nextToPrint];
            if (entry.faults.empty() && entry.stats.plays() < options.plays)
                break;
            printEntry(entry, options.verbose, out);
            ++nextToPrint;
        }
        out.flush();
    };
    auto playTask = [&](size_t task) {
        // Tasks count through the plays of one level before the next: with 20 plays, task 45 is
        // play 5 of the third playable level, both plays and tasks counted from 0.
        const size_t level = played[task / plays];
        // The seed depends only on the play's index, so each level meets the same seeds, whatever
        // the number of processes.
        return LevelPlay::play(host, numbers[level], options.seed + uint32_t(task % plays), options.play);
    };
    auto taskDone = [&](size_t task, const PlayResult& result) {
        ReportEntry& entry = entries[played[task / plays]];
        const int play = int(task % plays);
        if (options.verbose) {
            // Filled by index, so the lines read in play order even if results arrive in another.
            entry.playLines.resize(plays);
            entry.playLines[size_t(play)] = playLine(entry.stats.name(), options.seed + uint32_t(play), result);
        }
        entry.stats.add(result, play);
        printReady();
    };

    LevelStats::writeHeader(out);
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    const bool complete = PlayPool::run(played.size() * plays, jobs, playTask, taskDone, error);
    // With no playable level no task reports back, and this call is what prints the faults.
    printReady();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!complete) {
        err << "levelbot: " << error << "\n";
        faulty = true;
    }

    std::vector<LevelStats> figures;
    for (const ReportEntry& entry : entries) {
        if (entry.faults.empty())
            figures.push_back(entry.stats);
        faulty = faulty || entry.stats.neverStarted();
    }
    std::vector<std::string> curve;
    // The number of misses is not used: a level off the curve is reported but does not change the
    // exit code.
    DifficultyCurve::summarize(figures, curve);
    if (!curve.empty())
        out << "difficulty curve:\n";
    for (const std::string& line : curve)
        out << line << "\n";

    const size_t total = played.size() * plays;
    // No more processes than plays are counted, and at least one, which also keeps the division
    // below defined: 8 jobs with 3 plays give 3.
    const int processes = int(std::min<size_t>(size_t(jobs), std::max<size_t>(1, total)));
    char summary[200];
    std::snprintf(summary, sizeof summary, "%zu plays in %.2f s on %d process(es) (%.1f plays/s, %.1f per process)\n",
                  total, wall, processes, wall > 0 ? double(total) / wall : 0.0,
                  wall > 0 ? double(total) / wall / processes : 0.0);
    out << summary;

    // A failed CSV does not keep the plot from being tried; each failure is reported and sets the
    // exit code.
    if (!options.csv.empty() && !writeCsv(figures, options.csv, error)) {
        err << "levelbot: " << error << "\n";
        faulty = true;
    }
    if (!options.plot.empty() && !CurvePlot::write(figures, options.plot, error)) {
        err << "levelbot: " << error << "\n";
        faulty = true;
    }
    return faulty ? 1 : 0;
}
