#pragma once
// The desktop host: a portrait window showing the 768 x 1136 design space
// with the fill policy (the director crops what does not fit, and fits
// again when the window is resized), a GLES2 context, real time at 60
// frames per second, and the phone's inputs:
//   - the left mouse button is one finger; real touch screens give fingers;
//   - Ctrl held when the button goes down adds a second finger mirrored
//     about the window's centre, so a drag pinches;
//   - Escape and Backspace are the back key; F12 saves a screenshot;
//   - hiding or minimising the window sends the game to the background,
//     showing it again brings it back;
//   - closing the window quits at once; the game's own exit (the map's back
//     key) asks the player first, as a phone's back key would.
// With --record the session is written down as it is played (the wall
// clock is then fixed at the time of day once per frame, so every reading
// of a frame is the one recorded); with --replay a recorded session plays
// in the window at its recorded pace and the player's input is ignored.
// A frame in which nothing visible changed is neither drawn nor presented:
// an idle board costs the laptop no more than the clock and the timers.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/ReplayHost.h"

struct SDL_Window;
typedef void* SDL_GLContext;
union SDL_Event;

namespace engine {
class FrameRenderer;
class Scene;
class SessionRecorder;
class SessionReplayer;
struct TouchPoint;
}

namespace desktop {

class TouchMarks;
class SubBufferPresenter;

struct DesktopOptions {
    // Window pixels per design point; 0: as large as fits the screen.
    float scale = 0;
    // After this many seconds write `screenshotPath` (negative: never).
    double screenshotAfter = -1;
    std::string screenshotPath = "match3-screenshot.png";
    // Quit after this many seconds (negative: run until closed).
    double quitAfter = -1;
    // Draws a mark under every finger (--show-touches).
    bool showTouches = false;
    // Shows this shipped level's board instead of launching the game (0: launch).
    int boardLevel = 0;
    // That board makes a move whenever it stands still.
    bool autoplay = false;
    // Asked when the game wants to quit; true lets it. Empty: a dialog.
    std::function<bool()> confirmQuit;
    // The level --level opens at launch (0: the usual first scene); a
    // recording names it as the session's start.
    unsigned launchLevel = 0;
    // Write the session to this file (--record).
    std::string recordPath;
};

// Window size for a scale, or the largest portrait window that fits
// `usable` (the screen minus its panels) with a margin when scale is 0.
engine::Size windowSizeFor(float scale, const engine::Size& usable);
// The second finger of a pinch: the point mirrored about the centre.
engine::Vec2 mirroredPoint(const engine::Vec2& point, const engine::Size& window);

class DesktopHost : public engine::ReplayHost {
public:
    explicit DesktopHost(const DesktopOptions& options);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Plays the recorded session `path` instead of launching the game
    // (--replay); call before open(), which then makes the window of the
    // recorded size. false with the reason when the file cannot be played.
    bool loadReplay(const std::string& path, std::string& error);
    // Opens the window and the GL context; false (and a message) on failure.
    bool open(std::string& error);
    // Launches the game and runs until the window is closed or the game
    // quits; the exit code (non-zero when a screenshot asked for on the
    // command line could not be written).
    int run();
    // Starts recording (with --record) and launches the game; run() does
    // this first. false when the recording cannot be written.
    bool startSession();
    // One pass of the loop: the waiting events, one tick of `dt` seconds, and
    // drawing plus presenting when something visible changed.
    void frame(double dt);
    // Closing the window: at once.
    void requestQuit() { _quit = true; }
    // The game's own exit: after the player agrees.
    void askToQuit() { _quitAsked = true; }
    bool isQuitting() const { return _quit; }
    // Frames drawn and presented so far (ticks that changed nothing are not).
    unsigned drawnFrames() const { return _drawnFrames; }
    int exitCode() const { return _exitCode; }
    TouchMarks* touchMarks() const { return _marks.get(); }
    SDL_Window* window() const { return _window; }

    // --- a recorded session played back (engine::SessionReplayer) -----------
    void replayLaunch() override;
    void replayBackground() override { enterBackground(); }
    void replayForeground() override { enterForeground(); }
    void replayWindowSize(float width, float height) override;
    bool replayHostReport(const std::string& name, int value) override;
    void replayFrame(float dt) override { tickAndPresent(dt); }

private:
    // The director's frame, and drawing plus presenting when something
    // visible changed.
    void tickAndPresent(double dt);
    int runReplay();
    void handleDuringReplay(const SDL_Event& event);
    void stopRecording();
    void handle(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void handleMouse(const SDL_Event& event);
    void handleFinger(const SDL_Event& event);
    void enterBackground();
    void enterForeground();
    void updateFrameSize();
    void confirmQuit();
    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    // To the game, and to the marks when they are shown.
    void sendTouches(TouchPhase phase, const std::vector<engine::TouchPoint>& points);
    void noteShownScene();
    bool loopingLooksMayWait() const;
    void takeScriptedScreenshot();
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
    std::unique_ptr<TouchMarks> _marks;
    std::unique_ptr<SubBufferPresenter> _presenter;
    bool _quit = false;
    bool _quitAsked = false;
    // Something the director does not know of changed the picture (a window
    // event, a touch mark, a screenshot that needs a fresh frame).
    bool _redraw = true;
    bool _resized = false;  // the window has a new size since the last picture went out
    // The clock stood still (a dialog was open): the next step is not played out.
    bool _clockStalled = false;
    unsigned _drawnFrames = 0;
    double _drawnPixels = 0;  // summed over the rectangles drawn
    double _looksShownAt = -1;  // _runningSeconds of the last frame that drew the looping looks as they are
    double _lastInputAt = 0;   // of the last touch, key or new scene
    const engine::Scene* _shownScene = nullptr;
    int _exitCode = 0;
    double _runningSeconds = 0;
    bool _screenshotTaken = false;
    bool _inBackground = false;
    bool _mouseDown = false;
    bool _mirrorFinger = false;
    bool _screenshotPending = false;
    std::string _pendingPath;
    std::map<int64_t, int> _fingers;  // SDL finger id -> touch id
    std::unique_ptr<engine::SessionRecorder> _recorder;
    std::unique_ptr<engine::SessionReplayer> _replayer;
    std::string _replayDir;  // the replay's own writable folder
    int _nextFingerId = 2;            // 0 and 1 belong to the mouse
    bool _sdlStarted = false;
};

} // namespace desktop
