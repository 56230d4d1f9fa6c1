#include "LevelBotCommand.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "LevelStats.h"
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
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0';
}

bool parseSeconds(const std::string& text, double& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && value > 0;
}

// "7", "1-20", "all" or a file.
bool addLevels(const std::string& text, std::vector<LevelSource>& levels, std::string& error) {
    auto addNumber = [&](long number) {
        levels.push_back({levelName(unsigned(number)), unsigned(number), ""});
    };
    long first = 0, last = 0;
    if (text == "all") {
        for (unsigned n = 1; n <= DataManager::kLastLevel; ++n)
            addNumber(n);
        return true;
    }
    if (parseNumber(text, first)) {
        if (first < 1) {
            error = "level numbers start at 1: " + text;
            return false;
        }
        addNumber(first);
        return true;
    }
    const size_t dash = text.find('-');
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
    paths.insert(paths.begin(), dir);
    files->setSearchPaths(paths);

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

} // namespace

unsigned LevelBotCommand::levelNumberOfFile(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    unsigned number = 0;
    char tail = 0;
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
           "  --time SEC       the clock of timed levels (60)\n"
           "  --think SEC      on timed levels, the time taken to find each move (1)\n"
           "  --validate       check the level files and report every fault\n"
           "  --resources DIR  resource root (default: the build's resources)\n"
           "  --verbose        one line per play, and the game's log\n";
}

bool LevelBotCommand::parse(const std::vector<std::string>& args, LevelBotOptions& options, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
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
        } else if (arg == "--seed") {
            if (!value(text))
                return false;
            if (!parseNumber(text, number) || number < 0) {
                error = "--seed needs a number";
                return false;
            }
            options.seed = uint32_t(number);
        } else if (arg == "--step" || arg == "--time" || arg == "--think") {
            if (!value(text))
                return false;
            if (!parseSeconds(text, seconds)) {
                error = arg + " needs a number of seconds above 0";
                return false;
            }
            if (arg == "--step")
                options.play.step = seconds;
            else if (arg == "--time")
                options.play.timeLimit = float(seconds);
            else
                options.play.thinkSeconds = seconds;
        } else if (arg == "--resources") {
            if (!value(options.resources))
                return false;
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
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

    const std::vector<unsigned> numbers = stageFiles(options.levels, host, err);
    const auto started = std::chrono::steady_clock::now();
    int plays = 0;
    bool unplayable = false;
    LevelStats::writeHeader(out);
    for (size_t i = 0; i < options.levels.size(); ++i) {
        LevelStats stats(options.levels[i].name);
        for (int play = 0; play < options.plays; ++play) {
            const uint32_t seed = options.seed + uint32_t(play);
            const PlayResult result = LevelPlay::play(host, numbers[i], seed, options.play);
            stats.add(result);
            ++plays;
            if (options.verbose) {
                char line[256];
                std::snprintf(line, sizeof line,
                              "  %s seed %u: %s after %d moves, %d left, %d cascades, score %d, %.1f s%s%s",
                              options.levels[i].name.c_str(), seed, outcomeName(result), result.movesMade,
                              result.movesLeft, result.cascades, result.score, result.gameSeconds,
                              result.note.empty() ? "" : " - ", result.note.c_str());
                out << line << "\n";
            }
            // A level that cannot even start will not start on the next seed either.
            if (play == 0 && result.outcome == PlayStuck && result.movesMade == 0) {
                unplayable = true;
                break;
            }
        }
        stats.writeLine(out);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char summary[160];
    std::snprintf(summary, sizeof summary, "%d plays in %.2f s (%.1f plays/s)\n", plays, wall,
                  wall > 0 ? plays / wall : 0.0);
    out << summary;
    return unplayable ? 1 : 0;
}
