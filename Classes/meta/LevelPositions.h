#pragma once
// Where the level buttons stand on the map, from "levelConfig.plist": one
// {"xPos", "yPos"} per level, in level order, in unscaled map units. A file
// that is missing, unreadable or short gives what it has (possibly nothing)
// and one log line; the map then leaves the missing levels without a button.
#include "platform/Geometry.h"

#include <string>
#include <vector>

class LevelPositions {
public:
    static constexpr const char* kFile = "levelConfig.plist";

    // Entries up to `wanted`; the first entry that is not a dictionary with
    // two numbers ends the list.
    static std::vector<engine::Vec2> read(unsigned wanted, const std::string& file = kFile);
};
