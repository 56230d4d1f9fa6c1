#include "desktop/SubBufferPresenter.h"

#include "platform/Log.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <GLES2/gl2.h>

#include <cstring>

namespace desktop {

bool SubBufferPresenter::init(SDL_Window* window) {
    _copy = nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    using QueryExtensions = const char* (*)(Display*, int);
    auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (!query) return false;
    const char* extensions = query(info.info.x11.display, DefaultScreen(info.info.x11.display));
    // A whole word of the list: another extension may start with the same letters.
    bool listed = false;
    for (const char* at = extensions; at && (at = std::strstr(at, "GLX_MESA_copy_sub_buffer")); ++at) {
        char after = at[std::strlen("GLX_MESA_copy_sub_buffer")];
        if ((at == extensions || at[-1] == ' ') && (after == ' ' || after == '\0')) listed = true;
    }
    if (!listed) return false;
    _copy = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    _display = info.info.x11.display;
    _drawable = info.info.x11.window;
    if (_copy) engine::logDebug("Desktop: only redrawn rectangles are copied to the window");
#else
    (void)window;
#endif
    return _copy != nullptr;
}

void SubBufferPresenter::show(const std::vector<engine::PixelRect>& rects) {
    if (!_copy) return;
    // Each copy waits for the rasteriser and for the X server's answer,
    // which costs far more than copying a few more pixels: rectangles close
    // together go out as one.
    constexpr long kCopyPixels = 256 * 256;
    constexpr std::size_t kMaxCopies = 8;
    _merged.clear();
    for (const engine::PixelRect& r : rects) engine::DamageTracker::addMerged(_merged, r, kCopyPixels, kMaxCopies);
    glFlush();
    for (const engine::PixelRect& r : _merged) _copy(_display, _drawable, r.x, r.y, r.width, r.height);
}

} // namespace desktop
