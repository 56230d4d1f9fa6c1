#pragma once

namespace analytics {

// Told when a refresh of the online parameters has finished (whether or not
// anything changed). Called on the main thread.
class OnlineConfigDelegate {
public:
    virtual ~OnlineConfigDelegate() = default;
    virtual void onUpdateFinished() = 0;
};

} // namespace analytics
