/*
 * Brings up a GLES2 context with no surface attached and makes it current on the calling thread.
 * Creation runs from the extension check through display, API, config and context to binding, and
 * a step that fails leaves its reason in the caller's string. The handles are stored only after
 * the binding succeeds, so a non-null context means a finished setup, which teardown and the
 * repeated-create shortcut rely on.
 */
#include "platform/render/EglHeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <string>

namespace engine {

namespace {
// eglGetError also resets the stored error, so this must run before any other EGL call, which is
// why failure paths build the text before they clean up.
std::string eglErrorText(const char* what) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s failed (EGL error 0x%04x)", what, unsigned(eglGetError()));
    return buffer;
}
} // namespace

EglHeadlessContext::~EglHeadlessContext() { destroy(); }

bool EglHeadlessContext::create(std::string& error) {
    if (_context) return true;
    // Asking without a display lists the client extensions. The result may be null, and building a
    // string from null is undefined, hence the test first.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions || std::string(extensions).find("EGL_MESA_platform_surfaceless") == std::string::npos) {
        error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless missing)";
        return false;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "eglGetPlatformDisplayEXT is not available";
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        error = eglErrorText("eglGetPlatformDisplayEXT(surfaceless)");
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        error = eglErrorText("eglInitialize");
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = eglErrorText("eglBindAPI(GLES)");
        eglTerminate(display);
        return false;
    }
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display, configAttributes, &config, 1, &count);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    // With no matching config, count stays 0 and the context is requested without one.
    EGLContext context =
        eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error = eglErrorText("eglCreateContext(GLES2)");
        eglTerminate(display);
        return false;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        error = eglErrorText("eglMakeCurrent(surfaceless)");
        eglDestroyContext(display, context);
        eglTerminate(display);
        return false;
    }
    _display = display;
    _context = context;
    return true;
}

void EglHeadlessContext::destroy() {
    if (!_context) return;
    EGLDisplay display = static_cast<EGLDisplay>(_display);
    // A context destroyed while current lives on until released, so it is unbound first.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, static_cast<EGLContext>(_context));
    // The display stays initialised: the next host reuses it, and the driver
    // stays loaded until the process ends.
    _context = nullptr;
    _display = nullptr;
}

// With nothing current EGL returns a null context, which would equal an empty _context without the
// first test.
bool EglHeadlessContext::isCurrent() const { return _context && eglGetCurrentContext() == _context; }

} // namespace engine
