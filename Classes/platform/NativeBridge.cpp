#include "platform/NativeBridge.h"

#include "platform/Singletons.h"

namespace engine {

namespace {
std::shared_ptr<NativeBridge>& installedBridge() {
    static std::shared_ptr<NativeBridge> bridge;
    return bridge;
}
} // namespace

NativeBridge::~NativeBridge() = default;

void NativeBridge::install(std::shared_ptr<NativeBridge> bridge) {
    installedBridge() = std::move(bridge);
    // A host torn down with Singletons::destroyAll() takes its bridge with it,
    // so the next host in the process starts without one.
    if (installedBridge() && !Singletons::isRegistered("NativeBridge"))
        Singletons::add("NativeBridge", [] { installedBridge().reset(); });
}

NativeBridge* NativeBridge::current() {
    return installedBridge().get();
}

} // namespace engine
