#pragma once
// The level bot's command line: plays levels many times and reports how
// they went, or checks level files and reports every fault.
//
//   levelbot [options] LEVEL...
//     LEVEL        a level number (7), a range (1-20), "all", or a level file
//     --plays N    plays per level (20)
//     --seed S     seed of the first play; play i uses S + i (1)
//     --step SEC   game seconds per frame (0.05)
//     --time SEC   the clock of timed levels instead of their "Limit" seconds
//     --think SEC  on timed levels, the time taken to find each move (2)
//     --settle SEC game time a move may take to settle (120)
//     --jobs N     plays run on N processes (the machine's processors)
//     --csv FILE   one row of figures per level
//     --plot FILE  the difficulty curve as a PNG picture
//     --validate   check the files instead of playing them
//     --resources DIR   resource root (default: the build's resources)
//     --verbose    one line per play, and the game's log
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "LevelPlay.h"

class HeadlessHost;

struct LevelSource {
    // What the report calls it: "level007" or the file's name.
    std::string name;
    // The level number; for a file, the number in its name (0 without one).
    unsigned number = 0;
    // Empty for a level found through the resource search path.
    std::string path;
};

struct LevelBotOptions {
    bool validate = false;
    bool verbose = false;
    bool help = false;
    int plays = 20;
    uint32_t seed = 1;
    // 0: the machine's processor count.
    int jobs = 0;
    std::string csv;
    std::string plot;
    PlayOptions play;
    std::string resources;
    std::vector<LevelSource> levels;
};

class LevelBotCommand {
public:
    // The whole program: 0 on success; 1 when a level has a fault (with
    // --validate) or could not be played; 2 for a wrong command line.
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    // False (and the reason) for a command line that cannot be run.
    static bool parse(const std::vector<std::string>& args, LevelBotOptions& options, std::string& error);
    static void writeUsage(std::ostream& out);

    // Every fault of every level, one line each, each naming its key; the
    // number of levels with a fault.
    static int validate(const std::vector<LevelSource>& levels, std::ostream& out);

    // Plays every level, writes the report (and the CSV file and the plot
    // when asked); 0, or 1 when a level could not be played or a file not
    // written.
    static int play(const LevelBotOptions& options, HeadlessHost& host, std::ostream& out, std::ostream& err);

    // The number in a name like "level007.txt"; 0 for any other name.
    static unsigned levelNumberOfFile(const std::string& path);
};
