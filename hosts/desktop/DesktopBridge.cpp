#include "desktop/DesktopBridge.h"

#include "desktop/photo/DesktopPhotoService.h"
#include "platform/Log.h"

namespace desktop {

std::optional<engine::NativeValue> DesktopBridge::call(const engine::NativeCall& call) {
    if (call.method == "exit") {
        if (_quit) _quit();
        return engine::NativeValue(std::monostate{});
    }
    if (call.method == "getBannerHeight") return engine::NativeValue(0);
    if (auto answer = DesktopPhotoService::instance().call(call)) return answer;
    engine::logDebug("Desktop: the host has no \"%s\" (%s)", call.method.c_str(), call.signature.c_str());
    return std::nullopt;
}

} // namespace desktop
