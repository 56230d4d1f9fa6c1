/*
 * Builds a table of the amounts still to be collected and looks them up by kind and type; amounts
 * for the same pair add up, and only positive ones are stored.
 */
#include "TargetNeeds.h"

#include <algorithm>

#include "board/BoardTypes.h"
#include "meta/DataManager.h"
#include "platform/Value.h"

TargetNeeds TargetNeeds::fromLevelRecord(const DataManager& data, int gameMode) {
    TargetNeeds needs;
    for (const engine::Value& value : data.getLevelTarget()) {
        if (!value.isMap())
            continue;
        const engine::ValueMap& target = value.asValueMap();
        const int order = engine::findInt(target, "order");
        // Order 0 counts whatever the current order is; other targets count only while theirs is
        // the current one.
        if (order != 0 && order != data.getCurOrder())
            continue;
        const int kind = engine::findInt(target, "kind");
        const int type = engine::findInt(target, "type");
        const int gathered = std::max(0, data.getLevelGatherNum(order, kind, type));
        needs.add(kind, type, engine::findInt(target, "num") - gathered);
    }
    if (gameMode == 3 || gameMode == 4) {
        const int covers = int(data.getCurJerryGoal()) - int(data.getCurJerryClear());
        // Adds only what the targets do not already ask for: with 10 covers left and 4 in the
        // targets, 6 are added and the total is 10.
        needs.add(KindCover, 1, covers - needs.remaining(KindCover, 1));
    }
    return needs;
}

void TargetNeeds::add(int kind, int type, int remaining) {
    if (remaining > 0)
        _remaining[{kind, type}] += remaining;
}

int TargetNeeds::remaining(int kind, int type) const {
    auto found = _remaining.find({kind, type});
    return found == _remaining.end() ? 0 : found->second;
}

int TargetNeeds::reportedObstructType(int obstruct) {
    return isChocolateObstruct(obstruct) ? int(ObstructChocolate0) : obstruct;
}
