#pragma once
// How a recorded session began, as its header names it: "launch" (the map,
// as a player starts the game) or "level N" (the launch straight into a
// level's play scene, setLaunchLevel). Both hosts record and replay it the
// same way.
#include <optional>
#include <string>

class SessionStart {
public:
    static std::string describe(unsigned launchLevel);
    // The launch level (0: the map); nullopt for a start no host can make.
    static std::optional<unsigned> level(const std::string& start);
    // The launch level a replay of the recording at `path` begins with;
    // nullopt, with `error` naming the recording and its start, when no host
    // can make that start.
    static std::optional<unsigned> replayLevel(const std::string& path, const std::string& start, std::string& error);
};
