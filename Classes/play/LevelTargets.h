#pragma once
// The bookkeeping of a level's targets that does not depend on any picture:
// filling the level record when a level starts, capping targets at what the
// level can deliver, and counting one collected thing. The play scene shows
// the same record on screen; the level bot plays against it.
#include <array>
#include <string>

#include "platform/Value.h"

class LevelTargets {
public:
    // Fills the current level record for a fresh play: the target list
    // (capped with correctTargetNum), an empty gathered list, the star
    // scores, score 0, the first customer's order, the cover goal.
    static void startLevelRecord(const engine::ValueMap& level);

    // The three star scores. A level whose scores do not rise or whose
    // three-star score is not above 0 would divide by it on the score bar:
    // such a level plays with 300, 600 and 900.
    static std::array<int, 3> starScores(const engine::ValueMap& level);

    // Lowers `num` to what the level places for the targets that cannot ask
    // for more (covers, cages, coloured ice, chocolate, and treats that clear
    // next to a match unless new ones drop in), and rewrites the goal-board
    // record with it.
    static void correctTargetNum(const engine::ValueMap& level, int kind, int type, int& num);
    // How many things of (kind, type) the level places; 0 for the kinds it
    // does not count.
    static int getLevelObjectNum(const engine::ValueMap& level, int kind, int type);
    // Cells with a cover of one to three layers (one each).
    static int coverGoal(const engine::ValueMap& level);

    // Counts one collected thing: a goal-board target first, else food of
    // the customer served now. Returns the order counted (0 for the goal
    // board), -1 when no target wants it.
    static int countCollection(int kind, int type);

    // The picture of a target, empty for a pair that is no valid target.
    static std::string getUpdateSpriteName(int kind, int type);
    // The tag of a target's picture: kind 1 the type, kind 2 type + 20,
    // kind 3 type + 35, kind 4 type + 65.
    static int targetTag(int kind, int type);

private:
    static bool isCappedTarget(const engine::ValueMap& level, int kind, int type);
};
