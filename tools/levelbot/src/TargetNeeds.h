#pragma once
// What the level still asks for: the active targets (the goal board's and
// the current customer's order) that are not yet collected, by the kind and
// type a clear reports them with.
#include <map>
#include <utility>

class DataManager;

class TargetNeeds {
public:
    // The level record as the play scene keeps it, plus the covers a cover
    // level needs cleared besides its targets.
    static TargetNeeds fromLevelRecord(const DataManager& data, int gameMode);

    void add(int kind, int type, int remaining);
    int remaining(int kind, int type) const;
    bool wants(int kind, int type) const { return remaining(kind, type) > 0; }
    bool empty() const { return _remaining.empty(); }

    // The type under which a clear of this obstacle is reported (every
    // thickness of chocolate counts as the thinnest).
    static int reportedObstructType(int obstruct);

private:
    std::map<std::pair<int, int>, int> _remaining;
};
