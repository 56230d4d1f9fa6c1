#include "desktop/DesktopHost.h"

#include "desktop/DesktopBridge.h"
#include "desktop/photo/DesktopPhotoService.h"
#include "desktop/SdlAudioBackend.h"
#include "meta/AppLifecycle.h"
#include "platform/AudioEngine.h"
#include "platform/Director.h"
#include "platform/KeypadDispatcher.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/NativeBridge.h"
#include "platform/Singletons.h"
#include "platform/TouchDispatcher.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/PngWriter.h"
#include "platform/render/TextureUploader.h"

#include <SDL.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>

using namespace engine;

namespace desktop {

namespace {
constexpr double kFrameSeconds = 1.0 / 60;
// Longer stalls (a debugger, a dragged window) are not played out at once.
constexpr double kLongestStep = 0.25;
// Room left for the window's frame and the desktop's panels.
constexpr float kScreenMargin = 0.92f;
constexpr int kMouseFinger = 0;
constexpr int kMirrorFinger = 1;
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

DesktopHost::DesktopHost(const DesktopOptions& options) : _options(options) {}

DesktopHost::~DesktopHost() {
    // Game objects hold GL textures: tear them down while the context lives.
    Singletons::destroyAll();
    MessageBox::setBackend({});
    NativeBridge::install(nullptr);
    _frame.reset();
    TextureUploader::uninstall();
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    if (_sdlStarted) SDL_Quit();
}

bool DesktopHost::open(std::string& error) {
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
    log("Desktop: %s on %s, window %dx%d", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)), int(size.width), int(size.height));

    updateFrameSize();
    _frame = std::make_unique<FrameRenderer>();
    if (!_frame->initWithCurrentContext(_pixelWidth, _pixelHeight, error)) {
        error = "the renderer cannot start: " + error;
        return false;
    }

    AudioEngine::getInstance()->setBackend(std::make_unique<SdlAudioBackend>());
    MessageBox::setBackend([this](const std::string& message, const std::string& title) {
        log("MessageBox: %s%s%s", title.c_str(), title.empty() ? "" : ": ", message.c_str());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.empty() ? "Bakery Match-3" : title.c_str(),
                                 message.c_str(), _window);
    });
    NativeBridge::install(std::make_shared<DesktopBridge>([this] { requestQuit(); }));
    return true;
}

void DesktopHost::updateFrameSize() {
    SDL_GL_GetDrawableSize(_window, &_pixelWidth, &_pixelHeight);
    if (_pixelWidth <= 0 || _pixelHeight <= 0) return;
    Director::getInstance()->setFrameSize(float(_pixelWidth), float(_pixelHeight));
    if (_frame) _frame->resize(_pixelWidth, _pixelHeight);
}

Vec2 DesktopHost::toPixels(float x, float y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    if (w <= 0 || h <= 0) return Vec2(x, y);
    return Vec2(x * float(_pixelWidth) / float(w), y * float(_pixelHeight) / float(h));
}

int DesktopHost::run() {
    appDidFinishLaunching();

    const double frequency = double(SDL_GetPerformanceFrequency());
    auto now = [frequency] { return double(SDL_GetPerformanceCounter()) / frequency; };
    double start = now();
    double last = start;
    bool screenshotTaken = false;

    while (!_quit) {
        SDL_Event event;
        if (_inBackground) {
            // Nothing is drawn or advanced while nobody can see it.
            if (SDL_WaitEventTimeout(&event, 250)) handle(event);
            last = now();
        }
        while (!_quit && SDL_PollEvent(&event)) handle(event);
        if (_quit) break;
        if (_inBackground) continue;

        double frameStart = now();
        double dt = std::min(frameStart - last, kLongestStep);
        last = frameStart;
        Director::getInstance()->tick(float(dt));

        _frame->drawFrame();
        double running = frameStart - start;
        if (!screenshotTaken && _options.screenshotAfter >= 0 && running >= _options.screenshotAfter) {
            screenshotTaken = true;
            if (saveScreenshot(_options.screenshotPath))
                std::printf("screenshot written to %s\n", _options.screenshotPath.c_str());
        }
        if (_screenshotPending) {
            _screenshotPending = false;
            if (saveScreenshot(_pendingPath)) log("Desktop: screenshot saved as %s", _pendingPath.c_str());
        }
        SDL_GL_SwapWindow(_window);

        if (_options.quitAfter >= 0 && running >= _options.quitAfter) break;
        double wait = kFrameSeconds - (now() - frameStart);
        if (wait > 0.001) SDL_Delay(Uint32(wait * 1000));
    }
    Director* director = Director::getInstance();
    log("Desktop: %u frames in %.2f s of game time", director->getTotalFrames(), director->getTotalTime());
    return 0;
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
        Director::getInstance()->getTouchDispatcher()->handleTouchesCancelled(held);
        _mouseDown = _mirrorFinger = false;
        _fingers.clear();
    }
    appDidEnterBackground();
    Director::getInstance()->pause();
    AudioEngine::getInstance()->pauseBackgroundMusic();
    AudioEngine::getInstance()->pauseAllEffects();
    log("Desktop: entered the background");
}

void DesktopHost::enterForeground() {
    if (!_inBackground) return;
    _inBackground = false;
    Director::getInstance()->resume();
    AudioEngine::getInstance()->resumeAllEffects();
    appWillEnterForeground();
    log("Desktop: back in the foreground");
}

void DesktopHost::handleKey(const SDL_Event& event) {
    if (event.key.repeat) return;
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
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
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
        touches->handleTouchesBegan(points(float(event.button.x), float(event.button.y)));
    } else if (event.type == SDL_MOUSEMOTION) {
        if (event.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown) return;
        touches->handleTouchesMoved(points(float(event.motion.x), float(event.motion.y)));
    } else {
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !_mouseDown) return;
        touches->handleTouchesEnded(points(float(event.button.x), float(event.button.y)));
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
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    // Finger positions come as fractions of the window.
    TouchPoint point{0, event.tfinger.x * float(_pixelWidth), event.tfinger.y * float(_pixelHeight)};
    int64_t sdlFinger = int64_t(event.tfinger.fingerId);
    if (event.type == SDL_FINGERDOWN) {
        point.id = fingerId(sdlFinger, true);
        touches->handleTouchesBegan({point});
    } else if (event.type == SDL_FINGERMOTION) {
        point.id = fingerId(sdlFinger, false);
        if (point.id >= 0) touches->handleTouchesMoved({point});
    } else {
        point.id = fingerId(sdlFinger, false);
        if (point.id < 0) return;
        touches->handleTouchesEnded({point});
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

} // namespace desktop
