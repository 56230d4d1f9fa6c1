#pragma once
// The desktop's "photo album": the desktop's own file chooser, zenity (GNOME
// and most others) or kdialog (KDE), whichever is installed. Neither is
// needed to run the game; without them the album is simply unavailable.
//
// The chooser runs as a child process, without a shell, while the game goes
// on drawing; choose() blocks the worker thread that calls it.
#include <atomic>
#include <optional>
#include <string>
#include <sys/types.h>

namespace desktop {

class AlbumChooser {
public:
    // Looks for the choosers along `searchPath` (a PATH-style list); by
    // default the process's PATH.
    explicit AlbumChooser(std::optional<std::string> searchPath = std::nullopt);

    bool available() const { return !_program.empty(); }
    // The chooser's full path, or empty.
    const std::string& program() const { return _program; }

    // Shows the chooser; the chosen file, or nullopt when the player
    // cancelled, the chooser failed or cancel() closed it.
    std::optional<std::string> choose();
    // Closes a chooser that is open; safe from any thread.
    void cancel();

private:
    std::string _program;
    bool _isKdialog = false;
    std::atomic<pid_t> _child{0};
};

} // namespace desktop
