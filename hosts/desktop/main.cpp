// match3_desktop: the game in a portrait window.
//
//   match3_desktop [--scale S] [--screenshot-after SECONDS] [--screenshot PATH]
//                  [--quit-after SECONDS] [--album-picture PATH] [--pretend-videos]
//                  [--level N] [--board N [--autoplay]] [--show-touches] [--verbose]
//                  [--record FILE | --replay FILE]
#include "desktop/DesktopBridge.h"
#include "desktop/DesktopHost.h"
#include "desktop/photo/DesktopPhotoService.h"
#include "meta/AppLifecycle.h"
#include "platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Goes to stdout both for --help, which then exits with 0, and after an unknown option, where
// parse fails and main returns 2.
void usage() {
    std::puts("usage: match3_desktop [--scale S] [--screenshot-after SECONDS] [--screenshot PATH]"
              " [--quit-after SECONDS] [--album-picture PATH] [--pretend-videos] [--level N]"
              " [--board N [--autoplay]] [--show-touches] [--verbose] [--record FILE | --replay FILE]");
    std::puts("  --scale S               window pixels per design point (default: fit the screen)");
    std::puts("  --screenshot-after T    write a screenshot T seconds after the start");
    std::puts("  --screenshot PATH       where that screenshot goes (default match3-screenshot.png)");
    std::puts("  --quit-after T          close the window after T seconds");
    std::puts("  --album-picture PATH    the photo album always answers with this picture");
    std::puts("  --pretend-videos        reward videos \"play\" and count as watched after 2 s");
    std::puts("  --level N               open level N at once (for testers; takes no life)");
    std::puts("  --board N               show level N's board waiting for a move instead of the game");
    std::puts("  --autoplay              with --board: a move whenever the board stands still");
    std::puts("  --show-touches          mark every finger (the mouse, the Ctrl-drag pinch)");
    std::puts("  --verbose               print the debugging lines too");
    std::puts("  --record FILE           write the session to FILE, to be replayed exactly");
    std::puts("  --replay FILE           play a recorded session in the window at its pace");
    std::puts("keys: Esc/Backspace = back, F12 = screenshot, Ctrl + drag = pinch");
}

// Walks the arguments once from left to right; an option with a value moves i past that value. Not
// everything lands in out: --pretend-videos, --verbose, --album-picture and --level also change
// state outside it as soon as they are met, even if a later argument makes the parse fail.
bool parse(int argc, char** argv, desktop::DesktopOptions& out, std::string& replayPath) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Reads the following argument and steps i over it, which is why it captures by reference.
        // The number has to reach the end of the text, so "2.5" passes and "2.5x" is refused with
        // a message. The range is left to the caller.
        auto number = [&](const char* name, double& value) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", name);
                return false;
            }
            char* end = nullptr;
            value = std::strtod(argv[++i], &end);
            if (!end || *end != '\0') {
                std::fprintf(stderr, "%s needs a number, not \"%s\"\n", name, argv[i]);
                return false;
            }
            return true;
        };
        double value = 0;
        if (arg == "--help" || arg == "-h") {
            usage();
            std::exit(0);
        } else if (arg == "--scale") {
            if (!number("--scale", value)) return false;
            // Written as a negated range so that NaN, which strtod accepts and which fails both
            // comparisons, is refused too.
            if (!(value > 0 && value <= 8)) {
                std::fprintf(stderr, "--scale must be above 0 and at most 8\n");
                return false;
            }
            out.scale = float(value);
        } else if (arg == "--screenshot-after") {
            if (!number("--screenshot-after", value) || value < 0) return false;
            out.screenshotAfter = value;
        } else if (arg == "--screenshot") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "--screenshot needs a path\n");
                return false;
            }
            out.screenshotPath = argv[++i];
            // A path alone is enough to ask for a screenshot: a negative time counts as not set
            // and becomes 2 seconds. The order is free, since "--screenshot a.png
            // --screenshot-after 5" first sets 2 and then 5, while the other way round the 5 is
            // already there and stays.
            if (out.screenshotAfter < 0) out.screenshotAfter = 2;
        } else if (arg == "--pretend-videos") {
            desktop::DesktopBridge::setPretendVideos(true);
        } else if (arg == "--quit-after") {
            if (!number("--quit-after", value) || value < 0) return false;
            out.quitAfter = value;
        } else if (arg == "--board") {
            // The fraction is cut off, so 3.9 shows level 3. Anything below 1 is refused first,
            // because 0.5 would become 0, which the checks after the loop take for no board at
            // all.
            if (!number("--board", value) || !(value >= 1)) return false;
            out.boardLevel = int(value);
        } else if (arg == "--autoplay") {
            out.autoplay = true;
        } else if (arg == "--show-touches") {
            out.showTouches = true;
        } else if (arg == "--verbose") {
            engine::Log::setVerbose(true);
        } else if (arg == "--album-picture") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "--album-picture needs a path\n");
                return false;
            }
            // The first use creates the photo service, before the host exists; a relative path is
            // resolved against the current folder at this moment.
            desktop::DesktopPhotoService::instance().setScriptedAlbumPicture(argv[++i]);
        } else if (arg == "--level") {
            if (!number("--level", value) || value < 1) return false;
            out.launchLevel = unsigned(value);
            // The level goes two ways: into the options, where the --replay check below looks for
            // it, and straight to the game's launch setting.
            setLaunchLevel(out.launchLevel);
        } else if (arg == "--record" || arg == "--replay") {
            // The two options differ only in which string receives the path; if one is repeated,
            // its last path wins.
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a file\n", arg.c_str());
                return false;
            }
            (arg == "--record" ? out.recordPath : replayPath) = argv[++i];
        } else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            usage();
            return false;
        }
    }
    // Conflicts are checked after the loop so that the order of the options does not matter. Empty
    // paths and zero levels mean the option was not given.
    if (!replayPath.empty() && (!out.recordPath.empty() || out.boardLevel > 0 || out.launchLevel > 0)) {
        std::fprintf(stderr, "--replay plays the recorded session alone: no --record, --board or --level with it\n");
        return false;
    }
    if (!out.recordPath.empty() && out.boardLevel > 0) {
        std::fprintf(stderr, "--record records the game, not a --board preview\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    desktop::DesktopOptions options;
    std::string replayPath;
    // Exit code 2 means a bad command line; 1 means that the recording could not be loaded or the
    // host could not open.
    if (!parse(argc, argv, options, replayPath)) return 2;
    desktop::DesktopHost host(options);
    std::string error;
    // The recording is loaded before open() is called, so a file that cannot be used ends the
    // program with its reason first. Without --replay the empty path skips this step.
    if (!replayPath.empty() && !host.loadReplay(replayPath, error)) {
        std::fprintf(stderr, "match3_desktop: %s\n", error.c_str());
        return 1;
    }
    if (!host.open(error)) {
        std::fprintf(stderr, "match3_desktop: %s\n", error.c_str());
        std::fprintf(stderr, "Without a display, pictures come from the headless host (see ./play.sh).\n");
        return 1;
    }
    return host.run();
}
