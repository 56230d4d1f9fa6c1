/*
 * Turns a level's configuration into the record held by DataManager and counts collected things
 * into it. startLevelRecord has to run first, since it stores the target and gathered lists that
 * countCollection looks up and raises. Between the two sits capping, which compares a goal-board
 * target with what the grid places and rewrites the stored number when the grid has fewer. The
 * class keeps no state of its own.
 */
#include "play/LevelTargets.h"

#include <algorithm>

#include "board/BoardTypes.h"
#include "board/LevelFile.h"
#include "meta/DataManager.h"
#include "meta/LevelState.h"

using namespace engine;

void LevelTargets::startLevelRecord(const ValueMap& level) {
    DataManager* data = DataManager::getInstance();
    ValueVector targets;
    ValueVector gathered;
    if (const ValueVector* list = findVector(level, LevelFile::kLevelTarget)) {
        for (const Value& value : *list) {
            if (!value.isMap())
                continue;
            const ValueMap& target = value.asValueMap();
            targets.push_back(target);
            // Every stored target gets an entry at 0 in the same position, so the two lists line
            // up.
            gathered.push_back(ValueMap{{"order", findInt(target, "order")},
                                        {"kind", findInt(target, "kind")},
                                        {"type", findInt(target, "type")},
                                        {"num", 0}});
        }
    }
    data->setLevelTarget(targets);
    data->setLevelGather(gathered);
    // Capping waits until the lists are stored because correctTargetNum writes into that stored
    // record. Only order 0, the goal board, is capped; the customers' orders keep their numbers.
    for (const LevelTarget& target : LevelFile::targets(level)) {
        if (target.order != 0)
            continue;
        int num = target.num;
        correctTargetNum(level, target.kind, target.type, num);
    }

    const std::array<int, 3> stars = starScores(level);
    data->setTargetScore(LevelStatePassed, stars[0]);
    data->setTargetScore(LevelStateGood, stars[1]);
    data->setTargetScore(LevelStatePerfect, stars[2]);
    data->setCurLevelScore(0);
    data->setCurOrder(1);
    data->setCurJerryGoal(unsigned(coverGoal(level)));
    data->setCurJerryClear(0);
    data->setRoundNum(1);
}

std::array<int, 3> LevelTargets::starScores(const ValueMap& level) {
    const std::array<int, 3> stars = LevelFile::scoreThresholds(level);
    // Equal neighbours pass: 100, 100, 200 is kept, while 300, 200, 900 falls back to the
    // defaults.
    if (stars[2] <= 0 || stars[0] > stars[1] || stars[1] > stars[2])
        return LevelFile::kDefaultScores;
    return stars;
}

bool LevelTargets::isCappedTarget(const ValueMap& level, int kind, int type) {
    if (kind == KindTreat && type == CandyAdjacentClear) {
        const std::vector<int> drops = LevelFile::intArray(level, LevelFile::kTypeOfDrop);
        return std::find(drops.begin(), drops.end(), int(CandyAdjacentClear)) == drops.end();
    }
    return (kind == KindCover && type == 1) ||
           (kind == KindObstacle && (type == ObstructCage || type == ObstructColorIce || type == ObstructChocolate0));
}

void LevelTargets::correctTargetNum(const ValueMap& level, int kind, int type, int& num) {
    if (!isCappedTarget(level, kind, type))
        return;
    const int placed = getLevelObjectNum(level, kind, type);
    // A target of 20 cages on a grid with 12 becomes 12; a target of 8 stays 8.
    if (placed < num) {
        num = placed;
        DataManager::getInstance()->setLevelTargetNum(0, kind, type, placed);
    }
}

int LevelTargets::getLevelObjectNum(const ValueMap& level, int kind, int type) {
    const bool covers = kind == KindCover && type == 1;
    const bool cages = kind == KindObstacle && type == ObstructCage;
    const bool colorIce = kind == KindObstacle && type == ObstructColorIce;
    const bool chocolate = kind == KindObstacle && type == ObstructChocolate0;
    const bool adjacentClear = kind == KindTreat && type == CandyAdjacentClear;
    int count = 0;
    const int width = LevelFile::boxWidth(level), height = LevelFile::boxHeight(level);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int cover = LevelFile::gridValue(level, LevelFile::kTileJelly, x, y);
            const int lock = LevelFile::gridValue(level, LevelFile::kTileLock, x, y);
            // Coloured ice appears either as the plain type or as one of ten values from
            // kColoredValueBase up, and both forms must count.
            const bool anyColorIce =
                lock == ObstructColorIce || (lock >= kColoredValueBase && lock < kColoredValueBase + 10);
            // The cover's value itself is added, so thicker ice counts more, whereas coverGoal
            // takes a covered cell as one.
            if (covers && cover >= CoverIce && cover <= CoverIceThrice)
                count += cover;
            if (cages && lock == ObstructCage)
                ++count;
            if (colorIce && anyColorIce)
                ++count;
            // Coloured ice adds 1; chocolate adds its distance from ObstructChocolate0 plus one,
            // so a lock one above it adds 2.
            if (chocolate)
                count += anyColorIce ? 1 : isChocolateObstruct(lock) ? lock - ObstructChocolate0 + 1 : 0;
            if (adjacentClear && LevelFile::gridValue(level, LevelFile::kTileType, x, y) == CandyAdjacentClear)
                ++count;
        }
    }
    return count;
}

int LevelTargets::coverGoal(const ValueMap& level) {
    int cells = 0;
    const int width = LevelFile::boxWidth(level), height = LevelFile::boxHeight(level);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int cover = LevelFile::gridValue(level, LevelFile::kTileJelly, x, y);
            cells += cover >= CoverIce && cover <= CoverIceThrice ? 1 : 0;
        }
    return cells;
}

int LevelTargets::countCollection(int kind, int type) {
    DataManager* data = DataManager::getInstance();
    int order = -1;
    // A number of 0 or more means the target exists; a negative one is read as absent. A thing
    // wanted by both the goal board and the customer counts for the goal board alone.
    if (data->getLevelTargetNum(0, kind, type) >= 0)
        order = 0;
    else if (data->getLevelTargetNum(data->getCurOrder(), kind, type) >= 0)
        order = data->getCurOrder();
    if (order < 0)
        return -1;
    // max lifts a negative gathered number to 0, so the first thing counts as 1; from -1 the sum
    // would only reach 0. The count may run past the target's number.
    data->setLevelGather(order, kind, type, std::max(0, data->getLevelGatherNum(order, kind, type)) + 1);
    return order;
}

std::string LevelTargets::getUpdateSpriteName(int kind, int type) {
    switch (kind) {
    case KindTreat:
        // A drop has no picture of its own number: it is the pastry box the
        // board shows.
        return "fruit_" + std::to_string(type == CandyDrop ? 8 : type) + "_0.png";
    case KindCover:
        return type == 1 ? "cover_ice.png" : "";
    case KindObstacle:
        switch (type) {
        case ObstructCage: return "obstruct_cage_0.png";
        case ObstructColorIce: return "obstruct_ice_0.png";
        case ObstructChocolate0: return "obstruct_chocoolate_0.png";
        case ObstructTreasure: return "treasure_whole.png";
        case ObstructColorPieFive: return "color_pie_five_whole.png";
        case ObstructColorPieSix: return "color_pie_six_whole.png";
        default: return "";
        }
    case KindBomb:
        switch (type) {
        case BombHorn: return "bomb_horn_6.png";
        case BombVert: return "bomb_vert_6.png";
        case BombRect: return "bomb_rect_collect.png";
        case BombColor: return "bomb_color_0.png";
        default: return "";
        }
    default:
        return "";
    }
}

// The offsets keep kinds apart only while types stay small: cover type 1 gives 21, but a cover
// type of 15 would share tag 35 with obstacle type 0.
int LevelTargets::targetTag(int kind, int type) {
    switch (kind) {
    case KindCover: return type + 20;
    case KindObstacle: return type + 35;
    case KindBomb: return type + 65;
    default: return type;
    }
}
