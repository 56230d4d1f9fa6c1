#pragma once
// Where a session recorder listens. Everything that comes into the game from
// outside (touches, the back key, the window size, the host's lifecycle
// calls and reports, the answers of the host's methods, HTTP replies) and
// every frame pass one of these calls; with a recorder installed they are
// written down so the session can be played back exactly.
//
// Main thread only. At most one tap is installed at a time; it is not owned.
#include "platform/HttpBackend.h"
#include "platform/NativeBridge.h"
#include "platform/TouchDispatcher.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class LifecycleEvent { Launch, Background, Foreground };

class SessionTap {
public:
    virtual ~SessionTap();

    // Touch points in design coordinates.
    virtual void touches(TouchDispatcher::Phase phase, const std::vector<TouchPoint>& designPoints) = 0;
    virtual void backKey() = 0;
    virtual void windowSize(float width, float height) = 0;
    virtual void lifecycle(LifecycleEvent event) = 0;
    // A native entry point the host called ("photoEnd", "completeRewardVideo",
    // ...). `handsOverFiles`: the host left files in the writable directory
    // for the game to read (a picture from the camera or the album).
    virtual void hostReport(const std::string& name, int value, bool handsOverFiles) = 0;
    // A call the game made to the host and what came back.
    virtual void bridgeAnswer(const NativeCall& call, const std::optional<NativeValue>& answer) = 0;
    // A reply handed to the game; `queuePosition` is its place among the work
    // the main thread ran in this frame.
    virtual void httpReply(uint64_t requestId, const std::string& url, std::size_t queuePosition,
                           const HttpTransferResult& result) = 0;
    // Director::tick, before and after the frame's work.
    virtual void frameBegins(float dt) = 0;
    virtual void frameEnded() = 0;

    static SessionTap* current();
    static void install(SessionTap* tap);
};

} // namespace engine
