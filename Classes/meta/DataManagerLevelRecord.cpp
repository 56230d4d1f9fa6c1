// The record of the level being played: its targets, what has been gathered
// for each, the active customer order and the star thresholds. Lists are
// searched in order and the first matching record wins.
#include <algorithm>
#include <optional>

#include "meta/DataManager.h"
#include "meta/NumberText.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// The three values that together identify a target or gather record. Callers fill it by position
// as {order, kind, type}; all three are int, so reordering the fields would still compile but
// would mix up the lookups.
struct RecordKey {
    int order;
    int kind;
    int type;
};

const ValueMap* asRecord(const Value& value) {
    // List entries that are not maps become nullptr, which the loops below skip instead of failing
    // on them.
    return value.isMap() ? &value.asValueMap() : nullptr;
}

int field(const ValueMap& record, const char* name) {
    return engine::findInt(record, name);
}

bool matches(const ValueMap& record, const RecordKey& key) {
    return field(record, "type") == key.type && field(record, "order") == key.order &&
           field(record, "kind") == key.kind;
}

int findNum(const ValueVector& list, const RecordKey& key) {
    for (const Value& value : list) {
        const ValueMap* record = asRecord(value);
        if (record && matches(*record, key))
            return field(*record, "num");
    }
    // Keeps "no such record" apart from a record whose count is 0. Callers that only want an
    // amount must turn the -1 into 0 themselves, as isComplete() does.
    return -1;
}

// Changes a count in place and never adds a record: when nothing matches, the call has no effect.
// The gather list must therefore already hold a record for each target before counts are written.
void replaceNum(ValueVector& list, const RecordKey& key, int num) {
    for (Value& value : list) {
        if (!value.isMap())
            continue;
        ValueMap& record = value.asValueMap();
        if (matches(record, key)) {
            record["num"] = Value(num);
            return;
        }
    }
}

// Counts are written by key (getLevelGatherNum + 1 -> setLevelGather), so
// they are read by key too; a target without a gather record has gathered
// nothing.
bool isComplete(const ValueMap& target, const ValueVector& gathers) {
    RecordKey key{field(target, "order"), field(target, "kind"), field(target, "type")};
    int gathered = findNum(gathers, key);
    return (gathered < 0 ? 0 : gathered) >= field(target, "num");
}

// Checks the targets that pick accepts and stops at the first incomplete one. needOne decides the
// answer when pick accepts none: true makes that "not complete", false makes it "complete".
template <class Pick>
bool allComplete(const ValueVector& targets, const ValueVector& gathers, Pick pick, bool needOne) {
    bool any = false;
    for (const Value& value : targets) {
        const ValueMap* target = asRecord(value);
        if (!target || !pick(*target))
            continue;
        any = true;
        if (!isComplete(*target, gathers))
            return false;
    }
    return any || !needOne;
}

const char* thresholdKey(LevelState state) {
    switch (state) {
    case LevelStatePassed: return "passedScore";
    case LevelStateGood: return "goodScore";
    case LevelStatePerfect: return "perfectScore";
    default: return nullptr;
    }
}

} // namespace

int DataManager::getLevelTargetNum(int order, int kind, int type) const {
    return findNum(_levelTarget, {order, kind, type});
}

void DataManager::setLevelTargetNum(int order, int kind, int type, int num) {
    replaceNum(_levelTarget, {order, kind, type}, num);
}

int DataManager::getLevelGatherNum(int order, int kind, int type) const {
    return findNum(_levelGather, {order, kind, type});
}

void DataManager::setLevelGather(int order, int kind, int type, int num) {
    replaceNum(_levelGather, {order, kind, type}, num);
}

bool DataManager::isCandyInTarget(int kind, int type) const {
    for (const Value& value : _levelTarget) {
        const ValueMap* record = asRecord(value);
        if (!record || field(*record, "kind") != kind || field(*record, "type") != type)
            continue;
        int order = field(*record, "order");
        // Order 0 counts at any time, other orders only while they are the current one: with
        // _curOrder at 1, a target of order 2 is skipped.
        if (order != 0 && order != _curOrder)
            continue;
        // The first active match decides, and later records are not looked at. With a target of
        // 10, 9 gathered answers true and 10 answers false; max turns the -1 of a missing gather
        // record into 0.
        return std::max(0, getLevelGatherNum(order, kind, type)) < field(*record, "num");
    }
    return false;
}

bool DataManager::checkCurCollectComplete() {
    int order = _curOrder;
    bool complete = allComplete(
        _levelTarget, _levelGather, [order](const ValueMap& r) { return field(r, "order") == order; }, true);
    // One call moves on by one order at most. Since at least one target is required, the count
    // stops after the last order: with orders 1 and 2 done it rests at 3, and further calls answer
    // false.
    if (complete)
        ++_curOrder;
    return complete;
}

// Same test as checkCurCollectComplete() for a given order, but it leaves _curOrder alone, so it
// can be asked repeatedly.
bool DataManager::checkCollectCompleteWithOrder(int order) const {
    return allComplete(
        _levelTarget, _levelGather, [order](const ValueMap& r) { return field(r, "order") == order; }, true);
}

bool DataManager::checkAllCollectComplete() const {
    // A level without targets counts as complete here, unlike in the two checks by order above.
    return allComplete(_levelTarget, _levelGather, [](const ValueMap&) { return true; }, false);
}

bool DataManager::checkRemoveBagInTable() const {
    // Targets of order 0 are left out, so they may still be open when this answers true. It is
    // also true when the level has no other targets.
    return allComplete(
        _levelTarget, _levelGather, [](const ValueMap& r) { return field(r, "order") != 0; }, false);
}

// Counts target records, not pieces: a single record with "num" 20 still answers true.
bool DataManager::checkOnlyHasOneFood(int order) const {
    int count = 0;
    for (const Value& value : _levelTarget) {
        const ValueMap* record = asRecord(value);
        if (record && field(*record, "order") == order)
            ++count;
    }
    return count == 1;
}

bool DataManager::checkGingerColloctComplete() const {
    // Also true when the level has no target of this kind and type, so true does not prove that
    // one was collected.
    return allComplete(
        _levelTarget, _levelGather,
        [](const ValueMap& r) { return field(r, "kind") == 1 && field(r, "type") == 9; }, false);
}

void DataManager::setTargetScore(LevelState state, int score) {
    // States without a threshold key are ignored. The score is stored as text, which
    // getTargetScore() parses back, so the two must change together.
    if (const char* key = thresholdKey(state))
        _targetScores[key] = Value(std::to_string(score));
}

int DataManager::getTargetScore(LevelState state) const {
    const char* key = thresholdKey(state);
    if (!key)
        return 0;
    const std::string& text = engine::findString(_targetScores, key);
    // Text that does not parse as a number gives 0, the same answer as for a state without a
    // threshold.
    return NumberText::readInt(text).value_or(0);
}
