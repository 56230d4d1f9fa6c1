/*
 * Runs an installed file chooser as a child process and reads the chosen path from its standard
 * output. The constructor settles once which program to use, and choose() then spawns it, reads
 * until the pipe closes, reaps the child and turns its exit status into a path or nothing. While
 * the child runs, its process id stands in an atomic that cancel() reads from another thread; zero
 * there means there is nothing to close.
 */
#include "desktop/photo/AlbumChooser.h"

#include "platform/Log.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace desktop {

namespace {

constexpr const char* kTitle = "Choose a picture";

// Returns the first match in list order, or an empty string. With "/a:/b" the folders start at 0
// and 3, then start becomes 6, past the size of 5, and the loop ends. Empty entries are skipped
// rather than taken as the current folder.
std::string findProgram(const std::string& searchPath, const char* name) {
    size_t start = 0;
    while (start <= searchPath.size()) {
        size_t end = searchPath.find(':', start);
        if (end == std::string::npos) end = searchPath.size();
        std::string folder = searchPath.substr(start, end - start);
        if (!folder.empty()) {
            std::string candidate = folder + "/" + name;
            // A folder can pass the X_OK test as well, so the candidate must also be a regular
            // file.
            if (::access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/" : std::string("/");
}

} // namespace

AlbumChooser::AlbumChooser(std::optional<std::string> searchPath) {
    std::string path = searchPath ? *searchPath : (std::getenv("PATH") ? std::getenv("PATH") : "");
    _program = findProgram(path, "zenity");
    // zenity wins when both are installed; the flag matters because the two take different
    // arguments.
    if (_program.empty()) {
        _program = findProgram(path, "kdialog");
        _isKdialog = !_program.empty();
    }
}

std::optional<std::string> AlbumChooser::choose() {
    if (_program.empty()) return std::nullopt;
    std::vector<std::string> args;
    if (_isKdialog) {
        args = {_program, "--title", kTitle, "--getopenfilename", homeFolder(),
                "*.png *.jpg *.jpeg *.bmp *.gif *.PNG *.JPG *.JPEG|Pictures"};
    } else {
        args = {_program, "--file-selection", std::string("--title=") + kTitle,
                "--file-filter=Pictures | *.png *.jpg *.jpeg *.bmp *.gif *.PNG *.JPG *.JPEG"};
    }
    // These pointers lead into the strings of args, so args must not change or go away before the
    // spawn. The null entry ends the list, as posix_spawn requires.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) {
        engine::log("Desktop: no pipe for the file chooser");
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order: the write end has to become stdout before the
    // original descriptors are closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    // A group of its own, so closing it also closes whatever it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = 0;
    // The path is already complete, so no PATH search is needed. Failure comes back as the return
    // value, not through errno.
    int failed = posix_spawn(&child, _program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (failed != 0) {
        ::close(out[0]);
        engine::log("Desktop: the file chooser %s did not start", _program.c_str());
        return std::nullopt;
    }
    _child = child;

    std::string chosen;
    char buffer[512];
    ssize_t got;
    // Zero means end of file, which arrives once no process holds the write end; the parent
    // therefore had to close its own copy first.
    while ((got = ::read(out[0], buffer, sizeof buffer)) != 0) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        chosen.append(buffer, size_t(got));
    }
    ::close(out[0]);
    int status = 0;
    // Reaps the child so that no zombie stays behind, trying again when a signal interrupts the
    // wait.
    while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
    }
    _child = 0;
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) chosen.pop_back();
    // Exit code 1 is the player's "Cancel".
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || chosen.empty()) return std::nullopt;
    return chosen;
}

void AlbumChooser::cancel() {
    pid_t child = _child.load();
    // The child leads its own group, so the group's id equals its process id, and the negative
    // number sends the signal to the whole group.
    if (child > 0) ::kill(-child, SIGTERM);
}

} // namespace desktop
