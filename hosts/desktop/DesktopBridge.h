#pragma once
// The desktop's answers to the calls the game makes to a phone's Java side.
// A desktop has no banner, no advertisement network and no video store:
// the banner height is 0, interstitials are logged, and a reward video is
// never ready, so the free-coins dialog shows its "unavailable" message.
// With pretendVideos (match3_desktop --pretend-videos) a video "plays" and
// is reported watched 2 s later, so the whole flow can be tried. "contact"
// opens the mail client (xdg-open mailto:) when there is one, and otherwise
// tells the player the address in a message box; "exit" calls
// the quit function the host gives.
//
// Each method is one entry of a table (method name -> answer), so more
// host calls are added with a line of dispatch.
#include "platform/NativeBridge.h"
#include "platform/Ref.h"

#include <functional>
#include <map>
#include <string>

namespace desktop {

class DesktopBridge : public engine::NativeBridge {
public:
    static constexpr float kPretendVideoSeconds = 2;
    static constexpr const char* kContactAddress = "mailto:bakery-match3@example.com";

    using Answer = std::function<std::optional<engine::NativeValue>(const engine::NativeCall&)>;

    explicit DesktopBridge(std::function<void()> quit);
    ~DesktopBridge() override;
    std::optional<engine::NativeValue> call(const engine::NativeCall& call) override;

    // Set before the host is made (main.cpp's --pretend-videos).
    static void setPretendVideos(bool pretend);
    static bool pretendVideos();

    // Adds or replaces the answer to one method.
    void answer(const std::string& method, Answer answer) { _answers[method] = std::move(answer); }

private:
    std::optional<engine::NativeValue> showRewardedVideo();
    static void openMailClient();

    std::function<void()> _quit;
    std::map<std::string, Answer> _answers;
    // Owns the timer that reports a pretended video.
    engine::RefPtr<engine::Ref> _timerOwner;
};

} // namespace desktop
