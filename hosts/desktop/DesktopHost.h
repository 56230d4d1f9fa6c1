#pragma once
// The desktop host: a portrait window showing the 768 x 1136 design space
// with the fill policy (the director crops what does not fit), a GLES2
// context, real time at 60 frames per second, and the phone's inputs:
//   - the left mouse button is one finger; real touch screens give fingers;
//   - Ctrl held when the button goes down adds a second finger mirrored
//     about the window's centre, so a drag pinches;
//   - Escape and Backspace are the back key; F12 saves a screenshot;
//   - hiding or minimising the window sends the game to the background,
//     showing it again brings it back.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/Geometry.h"

struct SDL_Window;
typedef void* SDL_GLContext;
union SDL_Event;

namespace engine {
class FrameRenderer;
}

namespace desktop {

struct DesktopOptions {
    // Window pixels per design point; 0: as large as fits the screen.
    float scale = 0;
    // After this many seconds write `screenshotPath` (negative: never).
    double screenshotAfter = -1;
    std::string screenshotPath = "match3-screenshot.png";
    // Quit after this many seconds (negative: run until closed).
    double quitAfter = -1;
};

// Window size for a scale, or the largest portrait window that fits
// `usable` (the screen minus its panels) with a margin when scale is 0.
engine::Size windowSizeFor(float scale, const engine::Size& usable);
// The second finger of a pinch: the point mirrored about the centre.
engine::Vec2 mirroredPoint(const engine::Vec2& point, const engine::Size& window);

class DesktopHost {
public:
    explicit DesktopHost(const DesktopOptions& options);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Opens the window and the GL context; false (and a message) on failure.
    bool open(std::string& error);
    // Runs until the window is closed or the game asks to quit; the exit code.
    int run();
    void requestQuit() { _quit = true; }

private:
    void handle(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void handleMouse(const SDL_Event& event);
    void handleFinger(const SDL_Event& event);
    void enterBackground();
    void enterForeground();
    void updateFrameSize();
    // Window points (SDL's mouse space) to drawable pixels.
    engine::Vec2 toPixels(float x, float y) const;
    int fingerId(int64_t sdlFinger, bool create);
    bool saveScreenshot(const std::string& path);
    std::string nextScreenshotPath() const;

    DesktopOptions _options;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    std::unique_ptr<engine::FrameRenderer> _frame;
    int _pixelWidth = 0, _pixelHeight = 0;
    bool _quit = false;
    bool _inBackground = false;
    bool _mouseDown = false;
    bool _mirrorFinger = false;
    bool _screenshotPending = false;
    std::string _pendingPath;
    std::map<int64_t, int> _fingers;  // SDL finger id -> touch id
    int _nextFingerId = 2;            // 0 and 1 belong to the mouse
    bool _sdlStarted = false;
};

} // namespace desktop
