/*
 * Answers the game's native calls on the desktop from a table of method names that the constructor
 * fills. A name missing from the table goes on to the photo service, and one that neither knows
 * gets nullopt. Most answers finish within the call. A pretended reward video is the exception: it
 * answers true first and reports completion later, from a scheduler timer that the destructor
 * cancels through its owner.
 */
#include "desktop/DesktopBridge.h"

#include "desktop/photo/DesktopPhotoService.h"
#include "meta/NativeEntryPoints.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/Node.h"
#include "platform/Scheduler.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

// POSIX leaves this declaration to the program; passing it on gives the mail client the game's own
// environment.
extern char** environ;

namespace desktop {

namespace {
bool& pretendFlag() {
    static bool pretend = false;
    return pretend;
}
// A filled optional holding no value: the call was handled and returns nothing, unlike nullopt,
// which means nobody answered.
const engine::NativeValue kNothing{std::monostate{}};
} // namespace

void DesktopBridge::setPretendVideos(bool pretend) { pretendFlag() = pretend; }
bool DesktopBridge::pretendVideos() { return pretendFlag(); }

DesktopBridge::DesktopBridge(std::function<void()> quit) : _quit(std::move(quit)), _timerOwner(engine::Node::create()) {
    // The returned answer keeps only the pointer, so the text must outlive the table; string
    // literals do.
    auto logged = [](const char* what) {
        return [what](const engine::NativeCall&) {
            engine::log("Desktop: %s", what);
            return std::optional<engine::NativeValue>(kNothing);
        };
    };
    answer("exit", [this](const engine::NativeCall&) {
        if (_quit) _quit();
        return std::optional<engine::NativeValue>(kNothing);
    });
    answer("getBannerHeight", [](const engine::NativeCall&) { return std::optional<engine::NativeValue>(0); });
    answer("displayInterstitial", logged("an interstitial advertisement would show here"));
    answer("cacheRewardedVideo", logged("no video store to load a reward video from"));
    answer("showRewardedVideo", [this](const engine::NativeCall&) { return showRewardedVideo(); });
    answer("showDialog", logged("waiting for a reward video"));
    answer("hideDialog", logged("stopped waiting for a reward video"));
    answer("rateNow", logged("a rating prompt would show here"));
    answer("contact", [](const engine::NativeCall&) {
        openMailClient();
        return std::optional<engine::NativeValue>(kNothing);
    });
}

DesktopBridge::~DesktopBridge() {
    // The host destroys the singletons before it drops this bridge, so the director may already be
    // gone.
    if (engine::Director* director = engine::Director::current())
        director->getScheduler()->unscheduleAllForTarget(_timerOwner.get());
}

std::optional<engine::NativeValue> DesktopBridge::call(const engine::NativeCall& call) {
    auto it = _answers.find(call.method);
    // The table comes first, so an entry added with answer() hides a photo service method of the
    // same name.
    if (it != _answers.end()) return it->second(call);
    if (auto answer = DesktopPhotoService::instance().call(call)) return answer;
    engine::logDebug("Desktop: the host has no \"%s\" (%s)", call.method.c_str(), call.signature.c_str());
    return std::nullopt;
}

std::optional<engine::NativeValue> DesktopBridge::showRewardedVideo() {
    // The flag is read on each request, not stored when the bridge is built.
    if (!pretendVideos()) return engine::NativeValue(false);
    engine::log("Desktop: pretending a reward video plays for %.0f s", double(kPretendVideoSeconds));
    engine::Director::getInstance()->getScheduler()->schedule(
        [](float) { Java_com_brevimont_Plumquest_Plumquest2_completeRewardVideo(nullptr, nullptr); },
        _timerOwner.get(), 0, 0, kPretendVideoSeconds, false, "pretendVideo");
    return engine::NativeValue(true);
}

void DesktopBridge::openMailClient() {
    // No shell: the address is passed as one argument to xdg-open.
    std::string program = "xdg-open", address = kContactAddress;
    // posix_spawnp takes writable char pointers and a null-terminated list, hence the local string
    // copies.
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        engine::log("Desktop: no xdg-open to open the mail client with");
        // The player pressed a button: tell them where to write instead.
        const std::string mail = address.substr(address.find(':') + 1);
        // The scheme is cut off after its colon: in "mailto:" that is index 6, so the text starts
        // at 7. Without a colon, npos + 1 wraps to 0 and the whole string stays.
        engine::MessageBox::show("No mail program opens from here. Write to us at " + mail + ".", "Contact us");
        return;
    }
    // Reaped in the background so the game never waits for the mail client.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}

} // namespace desktop
