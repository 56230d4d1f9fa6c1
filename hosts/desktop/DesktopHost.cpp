#include "desktop/DesktopHost.h"

#include "desktop/BoardPreviewScene.h"
#include "desktop/DesktopBridge.h"
#include "desktop/photo/DesktopPhotoService.h"
#include "desktop/SdlAudioBackend.h"
#include "desktop/SubBufferPresenter.h"
#include "desktop/TouchMarks.h"
#include "meta/AppLifecycle.h"
#include "meta/GameStateChecksum.h"
#include "meta/HostReports.h"
#include "meta/SessionStart.h"
#include "platform/AudioEngine.h"
#include "platform/FileUtils.h"
#include "platform/Director.h"
#include "platform/KeypadDispatcher.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/NativeBridge.h"
#include "platform/SessionRecorder.h"
#include "platform/SessionReplayer.h"
#include "platform/SessionTap.h"
#include "platform/WallClock.h"
#include "platform/Singletons.h"
#include "platform/TextureCache.h"
#include "platform/TouchDispatcher.h"
#include "platform/TransitionFade.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/PngWriter.h"
#include "platform/render/TextureUploader.h"

#include <SDL.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <malloc.h>
#include <chrono>
#include <random>
#include <thread>

using namespace engine;

namespace desktop {

namespace {
constexpr double kFrameSeconds = 1.0 / 60;
// How often a change of looping looks alone reaches the screen: fifteen
// times a second while the player is about, five once nobody has touched
// the game for a while (the looks stay alive, the fan stays quiet).
constexpr double kAmbientStep = 4 * kFrameSeconds;
constexpr double kRestingAmbientStep = 12 * kFrameSeconds;
constexpr double kRestAfterSeconds = 5;
// Longer stalls (a debugger, a dragged window) are not played out at once.
constexpr double kLongestStep = 0.25;
// Room left for the window's frame and the desktop's panels.
constexpr float kScreenMargin = 0.92f;
constexpr int kMouseFinger = 0;
constexpr int kMirrorFinger = 1;
constexpr int kOwnMappingBytes = 256 * 1024;
constexpr int kHeapSlackBytes = 32 * 1024 * 1024;
constexpr const char* kRasteriserThreads = "4";
} // namespace

Size windowSizeFor(float scale, const Size& usable) {
    if (!(scale > 0)) {
        scale = kScreenMargin * std::min(usable.width / Director::kDesignWidth, usable.height / Director::kDesignHeight);
        if (!(scale > 0)) scale = 0.5f;
    }
    return Size(std::round(Director::kDesignWidth * scale), std::round(Director::kDesignHeight * scale));
}

Vec2 mirroredPoint(const Vec2& point, const Size& window) {
    return Vec2(window.width - point.x, window.height - point.y);
}

DesktopHost::DesktopHost(const DesktopOptions& options) : _options(options) {
    if (_options.showTouches) _marks = std::make_unique<TouchMarks>();
}

DesktopHost::~DesktopHost() {
    stopRecording();
    // Game objects hold GL textures: tear them down while the context lives.
    _marks.reset();
    Singletons::destroyAll();
    MessageBox::setBackend({});
    NativeBridge::install(nullptr);
    _frame.reset();
    TextureUploader::uninstall();
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    if (_sdlStarted) SDL_Quit();
    if (!_replayDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(_replayDir, ignored);
    }
}

bool DesktopHost::loadReplay(const std::string& path, std::string& error) {
    auto replayer = std::make_unique<SessionReplayer>();
    if (!replayer->open(path, error)) return false;
    const SessionHeader& header = replayer->header();
    std::optional<unsigned> level = SessionStart::replayLevel(path, header.start, error);
    if (!level) return false;
    _options.launchLevel = *level;
    setLaunchLevel(*level);
    // The recording's saved progress is played in a folder of its own; the
    // player's progress stays as it is.
    _replayDir = FileUtils::createTemporaryDirectory("match3-replay");
    if (_replayDir.empty()) {
        error = "no temporary folder to replay " + path + " in";
        return false;
    }
    FileUtils::getInstance()->setWritablePath(_replayDir + "/");
    // The recorded window, so the picture has the recorded shape.
    if (_options.scale <= 0) _options.scale = header.windowWidth / Director::kDesignWidth;
    _replayer = std::move(replayer);
    return true;
}

bool DesktopHost::open(std::string& error) {
    // Pictures are decoded into buffers of megabytes that live for a moment,
    // and software GL keeps textures in ordinary memory. A fixed threshold
    // puts every such block in its own mapping, which goes back to the system
    // when it is freed, instead of letting malloc raise the threshold and
    // keep the freed blocks in a heap that never shrinks.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
    // Fixing that threshold also fixes the trim threshold at 128 KB: the
    // software rasteriser's per-frame blocks then make the heap shrink and
    // grow back every frame, each time faulting fresh pages in (measured: a
    // tenth of a partly redrawn map frame). The slack at the top of the heap
    // is memory the next frame takes again; keeping it raises no peak.
    mallopt(M_TRIM_THRESHOLD, kHeapSlackBytes);
    // Mesa's software rasteriser starts a thread per processor and wakes
    // them all for every flush. Our frames are mostly a few small
    // rectangles, where waking sixteen threads costs more than the pixels:
    // four still fill a whole frame within about a sixtieth of a second
    // and waste far less on small ones (measured: a third less CPU for a
    // level's hint hop). Only a default; a player's own
    // LP_NUM_THREADS stands, and hardware drivers never read it.
    setenv("LP_NUM_THREADS", kRasteriserThreads, 0);
    // Touch screens report fingers; SDL's imitation mouse would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("SDL cannot start video: ") + SDL_GetError();
        return false;
    }
    _sdlStarted = true;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // clipping
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    SDL_Rect usable{0, 0, 1080, 1920};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    Size size = windowSizeFor(_options.scale, Size(float(usable.w), float(usable.h)));
    _window = SDL_CreateWindow("Bakery Match-3", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(size.width),
                               int(size.height), SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        error = std::string("SDL cannot open a window: ") + SDL_GetError();
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        error = std::string("no OpenGL ES 2.0 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(_window, _context);
    // Vsync where the driver offers it; the loop keeps 60 frames a second anyway.
    SDL_GL_SetSwapInterval(1);
    logDebug("Desktop: %s on %s, window %dx%d", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)), int(size.width), int(size.height));

    updateFrameSize();
    // A software rasteriser keeps textures in ordinary memory.
    TextureUploader::setCompactOpaquePictures(true);
    TextureUploader::setLoadOnFirstDraw(true);
    _frame = std::make_unique<FrameRenderer>();
    if (!_frame->initWithCurrentContext(_pixelWidth, _pixelHeight, error)) {
        error = "the renderer cannot start: " + error;
        return false;
    }
    // A software rasteriser fills every pixel it is asked to: redrawing only
    // what changed is what keeps an idle window cheap.
    _presenter = std::make_unique<SubBufferPresenter>();
    bool inWindow = _presenter->init(_window);
    std::string partialError;
    if (!_frame->setKeeping(inWindow ? FrameRenderer::Keeping::InWindow : FrameRenderer::Keeping::Offscreen,
                            partialError)) {
        log("Desktop: every frame is drawn whole (%s)", partialError.c_str());
        _presenter.reset();
    }

    AudioEngine::getInstance()->setBackend(std::make_unique<SdlAudioBackend>());
    MessageBox::setBackend([this](const std::string& message, const std::string& title) {
        log("MessageBox: %s%s%s", title.c_str(), title.empty() ? "" : ": ", message.c_str());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.empty() ? "Bakery Match-3" : title.c_str(),
                                 message.c_str(), _window);
    });
    NativeBridge::install(std::make_shared<DesktopBridge>([this] { askToQuit(); }));
    return true;
}

void DesktopHost::updateFrameSize() {
    SDL_GL_GetDrawableSize(_window, &_pixelWidth, &_pixelHeight);
    if (_pixelWidth <= 0 || _pixelHeight <= 0) return;
    // The renderer first: a scene that lays out again may draw into pictures.
    if (_frame) _frame->resize(_pixelWidth, _pixelHeight);
    // A replay keeps the recorded frame; the window only shows it larger or smaller.
    if (!_replayer) Director::getInstance()->setFrameSize(float(_pixelWidth), float(_pixelHeight));
    _redraw = true;
    _resized = true;
}

Vec2 DesktopHost::toPixels(float x, float y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    if (w <= 0 || h <= 0) return Vec2(x, y);
    return Vec2(x * float(_pixelWidth) / float(w), y * float(_pixelHeight) / float(h));
}

bool DesktopHost::startSession() {
    if (!_options.recordPath.empty()) {
        // The desktop draws from a clock-seeded source; a recorded session
        // starts from a seed of its own, written into the recording.
        uint32_t seed = std::random_device{}();
        WallClock::setMs(WallClock::systemNowMs());
        SessionRecorder::Options session{seed, SessionStart::describe(_options.launchLevel), 30};
        _recorder = std::make_unique<SessionRecorder>(_options.recordPath, GameStateChecksum::compute, session);
        std::string error;
        if (!_recorder->start(error)) {
            std::fprintf(stderr, "match3_desktop: %s\n", error.c_str());
            _recorder.reset();
            return false;
        }
        log("Desktop: recording the session to %s", _options.recordPath.c_str());
    }
    if (SessionTap* tap = SessionTap::current()) tap->lifecycle(LifecycleEvent::Launch);
    appDidFinishLaunching();
    return true;
}

void DesktopHost::stopRecording() {
    if (!_recorder) return;
    if (_recorder->finish())
        std::printf("recorded %llu frames to %s\n", static_cast<unsigned long long>(_recorder->framesRecorded()),
                    _options.recordPath.c_str());
    _recorder.reset();
}

int DesktopHost::run() {
    if (_replayer) return runReplay();
    if (!startSession()) return 1;
    if (_options.boardLevel > 0) {
        BoardPreviewScene* preview = BoardPreviewScene::create(_options.boardLevel, _options.autoplay);
        if (!preview) return 1;
        Director::getInstance()->replaceScene(preview);
    }

    const double frequency = double(SDL_GetPerformanceFrequency());
    auto now = [frequency] { return double(SDL_GetPerformanceCounter()) / frequency; };
    double last = now();
    double nextFrame = last;
    while (!_quit) {
        if (_inBackground) {
            // Nothing is drawn or advanced while nobody can see it.
            SDL_Event event;
            bool waiting = SDL_WaitEventTimeout(&event, 250);
            if (_recorder) WallClock::setMs(WallClock::systemNowMs());
            if (waiting) handle(event);
            last = nextFrame = now();
            if (_inBackground) {
                while (!_quit && SDL_PollEvent(&event)) handle(event);
                continue;
            }
        }
        double frameStart = now();
        double dt = _clockStalled ? kFrameSeconds : std::min(frameStart - last, kLongestStep);
        _clockStalled = false;
        last = frameStart;
        frame(dt);

        if (_options.quitAfter >= 0 && _runningSeconds >= _options.quitAfter) break;
        // Without a presented frame there is no vsync to wait on: the loop
        // keeps its own pace against a fixed beat, so timers and actions step
        // sixty times a second; a late frame restarts the beat.
        nextFrame += kFrameSeconds;
        double wait = nextFrame - now();
        if (wait < -kFrameSeconds) nextFrame = now();
        else if (wait > 0.001) SDL_Delay(Uint32(wait * 1000));
    }
    stopRecording();
    Director* director = Director::getInstance();
    double screens = _pixelWidth > 0 && _pixelHeight > 0 ? _drawnPixels / (double(_pixelWidth) * _pixelHeight) : 0;
    logDebug("Desktop: %u frames in %.2f s of game time, %u of them drawn (%.0f screens of pixels); %zu textures of %.1f MB",
             director->getTotalFrames(), director->getTotalTime(), _drawnFrames, screens,
             TextureUploader::residentCount(), double(TextureUploader::residentBytes()) / (1024 * 1024));
    return _exitCode;
}

void DesktopHost::frame(double dt) {
    // One reading of the clock for the whole frame, input included: the one recorded.
    if (_recorder) WallClock::setMs(WallClock::systemNowMs());
    SDL_Event event;
    while (!_quit && SDL_PollEvent(&event)) handle(event);
    if (_quitAsked && !_quit) confirmQuit();
    if (_quit || _inBackground) return;
    tickAndPresent(dt);
}

void DesktopHost::tickAndPresent(double dt) {
    Director* director = Director::getInstance();
    director->tick(float(dt));
    _runningSeconds += dt;
    bool scriptedShot = !_screenshotTaken && _options.screenshotAfter >= 0 && _runningSeconds >= _options.screenshotAfter;
    // A screenshot reads the frame being drawn, so it needs one.
    if (!_redraw && !scriptedShot && !_screenshotPending && !director->isFrameDirty()) return;

    noteShownScene();
    // A screenshot shows every look as it is now.
    bool ambientMayWait = !scriptedShot && !_screenshotPending && loopingLooksMayWait();
    bool drawn = _frame->drawFrame(_marks ? _marks->root() : nullptr, ambientMayWait);
    // A change held back is still to be drawn: the frame stays dirty.
    if (!_frame->isHoldingChange()) director->markFrameDrawn();
    // Something counted as a change that nobody can see: the window keeps its picture.
    if (!drawn && !_redraw && !scriptedShot && !_screenshotPending) return;
    if (!drawn) _frame->presentKeptFrame();
    bool wholeWindow = _redraw || !drawn;
    _redraw = false;
    if (drawn) {
        // Looping looks wait their turn from the last frame that showed them.
        if (!_frame->isHoldingChange()) _looksShownAt = _runningSeconds;
        ++_drawnFrames;
        for (const PixelRect& area : _frame->lastDrawnArea()) _drawnPixels += double(area.area());
    }
    if (scriptedShot) takeScriptedScreenshot();
    if (_screenshotPending) {
        _screenshotPending = false;
        if (saveScreenshot(_pendingPath)) log("Desktop: screenshot saved as %s", _pendingPath.c_str());
    }
    // The first picture after a new window size goes out as a whole swap:
    // the GL driver takes up the window's new size only there, and copying
    // part of a buffer still of the old size crashes in the X library.
    const bool resized = _resized;
    _resized = false;
    if (_presenter && _presenter->available() && !resized) {
        _presenter->show(wholeWindow ? std::vector<PixelRect>{{0, 0, _pixelWidth, _pixelHeight}} : _frame->lastDrawnArea());
        return;
    }
    SDL_GL_SwapWindow(_window);
    // That swap gave the window a new back buffer of the new size, which
    // holds nothing of the picture just drawn into the old one: the next
    // frame is drawn and copied whole, or later partial frames would draw
    // their few rectangles over an empty buffer.
    if (resized && _presenter && _presenter->available()) {
        _frame->invalidate();
        _redraw = true;
    }
}

void DesktopHost::noteShownScene() {
    Scene* running = Director::getInstance()->getRunningScene();
    if (running == _shownScene) return;
    _shownScene = running;
    _lastInputAt = _runningSeconds;
    // The scene before is gone: what only it showed need not stay in memory.
    if (running && !dynamic_cast<TransitionFade*>(running)) {
        std::size_t given = TextureCache::getInstance()->unloadUnshownPixels();
        if (given) logDebug("Desktop: %zu pictures no scene shows gave their pixels back", given);
    }
}

bool DesktopHost::loopingLooksMayWait() const {
    // Looping looks (sparkles, a character breathing) move a little each
    // frame; shown less often they still look alive and cost a fraction.
    // Anything else that changes is drawn at once.
    bool resting = _runningSeconds - _lastInputAt > kRestAfterSeconds;
    double step = resting ? kRestingAmbientStep : kAmbientStep;
    return _runningSeconds - _looksShownAt < step - 0.001;
}

void DesktopHost::takeScriptedScreenshot() {
    _screenshotTaken = true;
    if (saveScreenshot(_options.screenshotPath)) {
        std::printf("screenshot written to %s\n", _options.screenshotPath.c_str());
        return;
    }
    std::fprintf(stderr, "match3_desktop: the screenshot %s could not be written\n", _options.screenshotPath.c_str());
    _exitCode = 1;
}

void DesktopHost::confirmQuit() {
    _quitAsked = false;
    if (_options.confirmQuit) {
        _quit = _options.confirmQuit();
    } else {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Keep playing"},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Quit"},
        };
        SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, _window, "Bakery Match-3", "Quit the game?",
                               SDL_arraysize(buttons), buttons, nullptr};
        int chosen = -1;
        if (SDL_ShowMessageBox(&box, &chosen) != 0) {
            // No way to ask (no dialogs on this display): the player did ask to leave.
            log("Desktop: cannot ask before quitting (%s); quitting", SDL_GetError());
            chosen = 1;
        }
        _quit = chosen == 1;
    }
    // The game stood still while the question was open.
    _clockStalled = true;
    _redraw = true;
}

void DesktopHost::sendTouches(TouchPhase phase, const std::vector<TouchPoint>& points) {
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    switch (phase) {
    case TouchPhase::Began: touches->handleTouchesBegan(points); break;
    case TouchPhase::Moved: touches->handleTouchesMoved(points); break;
    case TouchPhase::Ended: touches->handleTouchesEnded(points); break;
    case TouchPhase::Cancelled: touches->handleTouchesCancelled(points); break;
    }
    // What a touch changes on screen (the game's answer, the touch marks)
    // goes through the nodes' setters and is redrawn where it changed; a
    // finger dragging over a still screen copies nothing to the window.
    _lastInputAt = _runningSeconds;
    if (!_marks) return;
    if (phase == TouchPhase::Began) _marks->began(points);
    else if (phase == TouchPhase::Moved) _marks->moved(points);
    else _marks->ended(points);
}

void DesktopHost::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: _quit = true; break;
    case SDL_WINDOWEVENT: handleWindowEvent(event); break;
    case SDL_APP_WILLENTERBACKGROUND: enterBackground(); break;
    case SDL_APP_DIDENTERFOREGROUND: enterForeground(); break;
    case SDL_KEYDOWN: handleKey(event); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: handleMouse(event); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: handleFinger(event); break;
    case SDL_DROPFILE:
        DesktopPhotoService::instance().dropPicture(event.drop.file);
        SDL_free(event.drop.file);
        break;
    default: break;
    }
}

void DesktopHost::handleWindowEvent(const SDL_Event& event) {
    // The window system may have lost what was shown; draw it again.
    _redraw = true;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED: enterBackground(); break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_EXPOSED: enterForeground(); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: updateFrameSize(); break;
    default: break;
    }
}

void DesktopHost::enterBackground() {
    if (_inBackground) return;
    _inBackground = true;
    // A finger held down when the window went away never comes up.
    if (_mouseDown || !_fingers.empty()) {
        std::vector<TouchPoint> held;
        if (_mouseDown) held.push_back({kMouseFinger, 0, 0});
        if (_mouseDown && _mirrorFinger) held.push_back({kMirrorFinger, 0, 0});
        for (auto& [sdl, id] : _fingers) held.push_back({id, 0, 0});
        sendTouches(TouchPhase::Cancelled, held);
        _mouseDown = _mirrorFinger = false;
        _fingers.clear();
    }
    if (SessionTap* tap = SessionTap::current()) tap->lifecycle(LifecycleEvent::Background);
    appDidEnterBackground();
    Director::getInstance()->pause();
    AudioEngine::getInstance()->pauseBackgroundMusic();
    AudioEngine::getInstance()->pauseAllEffects();
    log("Desktop: entered the background");
}

void DesktopHost::enterForeground() {
    if (!_inBackground) return;
    _inBackground = false;
    if (SessionTap* tap = SessionTap::current()) tap->lifecycle(LifecycleEvent::Foreground);
    Director::getInstance()->resume();
    AudioEngine::getInstance()->resumeAllEffects();
    appWillEnterForeground();
    log("Desktop: back in the foreground");
}

void DesktopHost::handleKey(const SDL_Event& event) {
    if (event.key.repeat) return;
    _lastInputAt = _runningSeconds;
    switch (event.key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: Director::getInstance()->getKeypadDispatcher()->dispatchBackClicked(); break;
    case SDLK_F12:
        _pendingPath = nextScreenshotPath();
        _screenshotPending = true;
        break;
    default: break;
    }
}

void DesktopHost::handleMouse(const SDL_Event& event) {
    Size window{float(_pixelWidth), float(_pixelHeight)};
    auto points = [&](float x, float y) {
        Vec2 p = toPixels(x, y);
        std::vector<TouchPoint> list{{kMouseFinger, p.x, p.y}};
        if (_mirrorFinger) {
            Vec2 m = mirroredPoint(p, window);
            list.push_back({kMirrorFinger, m.x, m.y});
        }
        return list;
    };
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || _mouseDown) return;
        _mouseDown = true;
        _mirrorFinger = (SDL_GetModState() & KMOD_CTRL) != 0;
        sendTouches(TouchPhase::Began, points(float(event.button.x), float(event.button.y)));
    } else if (event.type == SDL_MOUSEMOTION) {
        if (event.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown) return;
        sendTouches(TouchPhase::Moved, points(float(event.motion.x), float(event.motion.y)));
    } else {
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !_mouseDown) return;
        sendTouches(TouchPhase::Ended, points(float(event.button.x), float(event.button.y)));
        _mouseDown = _mirrorFinger = false;
    }
}

int DesktopHost::fingerId(int64_t sdlFinger, bool create) {
    if (auto it = _fingers.find(sdlFinger); it != _fingers.end()) return it->second;
    if (!create) return -1;
    int id = _nextFingerId++;
    if (_nextFingerId > 1000) _nextFingerId = 2;
    _fingers[sdlFinger] = id;
    return id;
}

void DesktopHost::handleFinger(const SDL_Event& event) {
    // Finger positions come as fractions of the window.
    TouchPoint point{0, event.tfinger.x * float(_pixelWidth), event.tfinger.y * float(_pixelHeight)};
    int64_t sdlFinger = int64_t(event.tfinger.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        point.id = fingerId(sdlFinger, true);
        sendTouches(TouchPhase::Began, {point});
    } else if (event.type == SDL_FINGERMOTION) {
        point.id = fingerId(sdlFinger, false);
        if (point.id >= 0) sendTouches(TouchPhase::Moved, {point});
    } else {
        point.id = fingerId(sdlFinger, false);
        if (point.id < 0) return;
        sendTouches(TouchPhase::Ended, {point});
        _fingers.erase(sdlFinger);
    }
}

std::string DesktopHost::nextScreenshotPath() const {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char name[64];
    std::strftime(name, sizeof name, "match3-%Y%m%d-%H%M%S.png", &local);
    std::error_code ignored;
    return (std::filesystem::current_path(ignored) / name).string();
}

bool DesktopHost::saveScreenshot(const std::string& path) {
    if (_pixelWidth <= 0 || _pixelHeight <= 0) return false;
    std::vector<uint8_t> bottomUp(std::size_t(_pixelWidth) * _pixelHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _pixelWidth, _pixelHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL reads from the bottom row; pictures start at the top.
    std::size_t row = std::size_t(_pixelWidth) * 4;
    std::vector<uint8_t> rgba(bottomUp.size());
    for (int y = 0; y < _pixelHeight; ++y)
        std::copy_n(&bottomUp[std::size_t(_pixelHeight - 1 - y) * row], row, &rgba[std::size_t(y) * row]);
    // The window is opaque whatever alpha the blending left behind.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    std::string absolute = std::filesystem::absolute(path).string();
    if (!PngWriter::write(absolute, rgba.data(), _pixelWidth, _pixelHeight)) {
        log("Desktop: could not write the screenshot %s", absolute.c_str());
        return false;
    }
    return true;
}

// --- replay -------------------------------------------------------------------

void DesktopHost::replayLaunch() { appDidFinishLaunching(); }

void DesktopHost::replayWindowSize(float width, float height) {
    Director::getInstance()->setFrameSize(width, height);
    _redraw = true;
}

bool DesktopHost::replayHostReport(const std::string& name, int value) { return HostReports::deliver(name, value); }

void DesktopHost::handleDuringReplay(const SDL_Event& event) {
    // The player watches: only closing, the window's own changes and F12 count.
    if (event.type == SDL_QUIT) {
        _quit = true;
    } else if (event.type == SDL_WINDOWEVENT) {
        _redraw = true;
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED)
            updateFrameSize();
    } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F12 && !event.key.repeat) {
        _pendingPath = nextScreenshotPath();
        _screenshotPending = true;
    }
}

int DesktopHost::runReplay() {
    std::string error;
    if (!_replayer->begin(*this, GameStateChecksum::compute, error)) {
        std::fprintf(stderr, "match3_desktop: %s\n", error.c_str());
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point began = Clock::now();
    SessionReplayer::Step step = SessionReplayer::Step::Frame;
    while (!_quit && (step = _replayer->step()) == SessionReplayer::Step::Frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handleDuringReplay(event);
        // The recorded pace: frame n shows when its game time has passed.
        std::this_thread::sleep_until(began + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(_runningSeconds)));
    }
    if (step == SessionReplayer::Step::Failed) {
        std::fprintf(stderr, "match3_desktop: %s\n", _replayer->error().c_str());
        return 1;
    }
    std::printf("replayed %llu frames (%.2f s of the game)%s\n",
                static_cast<unsigned long long>(_replayer->framesPlayed()), _runningSeconds,
                _quit ? ", stopped by closing the window"
                      : (_replayer->endedEarly() ? "; the recording stops early, its last state is not checked"
                                                 : "; the end state matches the recording"));
    return _exitCode;
}

} // namespace desktop
