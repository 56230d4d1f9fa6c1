#pragma once
// A GLES2 context without any window: Mesa's surfaceless EGL platform. The
// frame is drawn into an offscreen framebuffer (RenderTarget), so this works
// on machines with no display server and no GPU (llvmpipe).
#include <string>

namespace engine {

class EglHeadlessContext {
public:
    EglHeadlessContext() = default;
    ~EglHeadlessContext();
    EglHeadlessContext(const EglHeadlessContext&) = delete;
    EglHeadlessContext& operator=(const EglHeadlessContext&) = delete;

    // Creates the context and makes it current; false and the reason in
    // `error` when the machine cannot (no EGL, no surfaceless platform).
    bool create(std::string& error);
    void destroy();
    bool isCurrent() const;
    bool isCreated() const { return _context != nullptr; }

private:
    void* _display = nullptr;
    void* _context = nullptr;
};

} // namespace engine
