#pragma once
// The native entry points by the names a session recording gives them
// ("photoEnd", "completeRewardVideo", ...), so a replay can make the same
// calls the host made.
#include <string>

class HostReports {
public:
    // Calls the entry point `name` with `value` (ignored by those that take
    // none); false when there is no entry point of that name.
    static bool deliver(const std::string& name, int value);
};
