// soak: plays the whole game through its real screens for many levels on the
// headless host and reports what it found.
//
//   soak [--levels N] [--seed K] [--level-limit SEC] [--csv FILE] [--pictures] [--verbose]
//
// One line per level played, then the figures taken at every return to the
// map (live engine objects, nodes, caches, timers, actions, registrations,
// looping sounds, heap). The exit code is 1 when a screen got stuck, the save
// and the dialogs disagree, or a figure grew past its bound.
#include "SoakRun.h"

#include "headless/HeadlessHost.h"
#include "platform/Log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

struct Options {
    SoakOptions soak;
    uint32_t seed = 1;
    std::string csv;
    bool verbose = false;
    bool pictures = false;
};

void usage() {
    std::puts("usage: soak [--levels N] [--seed K] [--level-limit SEC] [--csv FILE] [--pictures] [--verbose]");
    std::puts("  --levels N          levels to play through the screens (30); every Play! counts");
    std::puts("  --seed K            the game's random seed (1)");
    std::puts("  --level-limit SEC   game seconds a level may take to reach its result (900)");
    std::puts("  --csv FILE          the figures at every return to the map, one row each");
    std::puts("  --pictures          draw the screen (offscreen GL) after every move and at every");
    std::puts("                      return to the map, so the pictures' pixels come and go");
    std::puts("  --verbose           the game's log");
}

// Prints its own message before returning false, which main turns into exit code 2; --help leaves
// from here with 0.
bool parse(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Reads the argument after the current option and, only on success, steps `i` past it so
        // that the loop does not take it for an option.
        auto number = [&](double& into) {
            char* end = nullptr;
            into = value ? std::strtod(value, &end) : 0;
            // `*end` refuses trailing text such as "30x". Writing `!(into > 0)` rather than `into
            // <= 0` also refuses NaN.
            if (!value || !end || *end || !(into > 0)) {
                std::fprintf(stderr, "%s needs a number above 0\n", arg.c_str());
                return false;
            }
            ++i;
            return true;
        };
        double figure = 0;
        if (arg == "--help" || arg == "-h") {
            usage();
            std::exit(0);
        } else if (arg == "--levels") {
            if (!number(figure))
                return false;
            // The conversion drops a fraction: 2.7 plays 2 levels.
            out.soak.plays = unsigned(figure);
        } else if (arg == "--seed") {
            if (!number(figure))
                return false;
            out.seed = uint32_t(figure);
        } else if (arg == "--level-limit") {
            if (!number(out.soak.levelLimit))
                return false;
        } else if (arg == "--csv" && value) {
            // A --csv at the end of the line has no value, fails the test above and is reported as
            // an unknown option.
            out.csv = argv[++i];
        } else if (arg == "--pictures") {
            out.pictures = true;
        } else if (arg == "--verbose") {
            out.verbose = true;
        } else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            usage();
            return false;
        }
    }
    return true;
}

// Columns are matched by position alone: the header follows kNames, and each row writes its values
// in their stored order.
bool writeCsv(const std::string& path, const std::vector<SoakSample>& samples) {
    std::ofstream out(path);
    out << "play,level";
    for (std::string_view name : SoakSample::kNames)
        out << ',' << name;
    out << '\n';
    for (const SoakSample& sample : samples) {
        out << sample.play << ',' << sample.farthest;
        for (std::size_t value : sample.values)
            out << ',' << value;
        out << '\n';
    }
    // A stream's failed state lasts, so this one test also reports a path that could not be
    // opened.
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options))
        return 2;
    engine::Log::setVerbose(options.verbose);
    engine::Log::setQuiet(!options.verbose);
    // The run calls this after each finished level, so the lines appear while it is still going.
    options.soak.report = [](const std::string& line) { std::printf("%s\n", line.c_str()); };

    HeadlessOptions hostOptions;
    hostOptions.randomSeed = options.seed;
    hostOptions.pictures = options.pictures;
    HeadlessHost host(hostOptions);
    // The run's player keeps a reference to the host, so the host is declared first and destroyed
    // last.
    SoakRun soak(host, options.soak);
    // The steady clock measures real time and ignores changes to the system's clock;
    // host.elapsed() below is the game's own time.
    const auto began = std::chrono::steady_clock::now();
    const bool finished = soak.run();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    // Printed after a failed run too, with the samples taken up to the fault.
    std::printf("\n%s\n", SoakSample::header().c_str());
    for (const SoakSample& sample : soak.samples())
        std::printf("%s\n", sample.line().c_str());
    unsigned won = 0;
    for (const SoakPlay& play : soak.plays())
        won += play.won;
    std::printf("\n%zu level(s) played, %u won, %u life refill(s) bought, %u waited for; %.0f s of game time in "
                "%.1f s\n",
                soak.plays().size(), won, soak.refillsBought(), soak.refillsWaited(), host.elapsed(), wall);
    // Starts from the run's own result; the checks below can only turn it to false, so one failure
    // does not hide the next.
    bool ok = finished;
    if (!finished)
        std::printf("fault: %s\n", soak.fault().c_str());
    // growth() compares against the sample taken after the warm-up and returns nothing while there
    // are at most warmUp + 1 samples, so a short run cannot fail here.
    for (const std::string& rising : soak.growth()) {
        std::printf("grows: %s\n", rising.c_str());
        ok = false;
    }
    // The file is written whether or not the run succeeded, since `ok` is not asked first; a
    // failed write makes the exit code 1.
    if (!options.csv.empty() && !writeCsv(options.csv, soak.samples())) {
        std::fprintf(stderr, "soak: %s could not be written\n", options.csv.c_str());
        ok = false;
    }
    if (ok)
        std::printf("nothing stuck, the save follows the dialogs, nothing grows\n");
    return ok ? 0 : 1;
}
