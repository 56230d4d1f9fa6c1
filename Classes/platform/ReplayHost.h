#pragma once
// What a host does for a session being played back: the parts of input that
// are the host's own (its lifecycle, its window, the native entry points it
// calls) and running one frame with the wall clock left as the recording
// set it.
#include <string>

namespace engine {

class ReplayHost {
public:
    virtual ~ReplayHost() = default;
    virtual void replayLaunch() = 0;
    virtual void replayBackground() = 0;
    virtual void replayForeground() = 0;
    virtual void replayWindowSize(float width, float height) = 0;
    // false when the host knows no entry point of that name.
    virtual bool replayHostReport(const std::string& name, int value) = 0;
    // One Director::tick(dt); the host must not move the wall clock.
    virtual void replayFrame(float dt) = 0;
};

} // namespace engine
