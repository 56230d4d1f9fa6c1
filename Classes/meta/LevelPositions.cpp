/*
 * Reads the map position of each level from a property list into a vector, where index 0 is level
 * 1. It returns early with an empty list when the file cannot be used.
 */
#include "meta/LevelPositions.h"

#include "platform/Log.h"
#include "platform/PlistReader.h"

using namespace engine;

std::vector<Vec2> LevelPositions::read(unsigned wanted, const std::string& file) {
    std::vector<Vec2> out;
    std::string error;
    std::optional<Value> top = PlistReader::readValueFile(file, error);
    if (!top) {
        log("LevelPositions: %s; the map has no level buttons", error.c_str());
        return out;
    }
    if (top->getType() != Value::Type::Vector) {
        log("LevelPositions: %s is not a list of positions; the map has no level buttons", file.c_str());
        return out;
    }
    for (const Value& entry : top->asValueVector()) {
        if (out.size() >= wanted) break;
        // A bad entry ends the reading and is not skipped, since skipping would move later
        // positions to the wrong level. With a bad third entry, levels 1 and 2 keep their places
        // and the rest have none.
        if (entry.getType() != Value::Type::Map) break;
        const Value* x = find(entry.asValueMap(), "xPos");
        const Value* y = find(entry.asValueMap(), "yPos");
        if (!x || !y || !x->isNumber() || !y->isNumber()) break;
        out.emplace_back(float(x->asDouble()), float(y->asDouble()));
    }
    if (out.size() < wanted)
        log("LevelPositions: %s places %zu of %u levels; the others get no button", file.c_str(), out.size(), wanted);
    return out;
}
