#pragma once
// The desktop's answers to the calls the game makes to a phone's Java side.
// A desktop has no banner advertisement, camera or video store; it knows
// how to quit, and reports a banner height of 0 so no room is kept for one.
#include "platform/NativeBridge.h"

#include <functional>

namespace desktop {

class DesktopBridge : public engine::NativeBridge {
public:
    explicit DesktopBridge(std::function<void()> quit) : _quit(std::move(quit)) {}
    std::optional<engine::NativeValue> call(const engine::NativeCall& call) override;

private:
    std::function<void()> _quit;
};

} // namespace desktop
