/*
 * Translates between a launch level and the text a recording's header holds; level reads back
 * whatever describe writes, and replayLevel adds the error text.
 */
#include "meta/SessionStart.h"

#include <charconv>

namespace {
constexpr std::string_view kLevelPrefix = "level ";
}

std::string SessionStart::describe(unsigned launchLevel) {
    return launchLevel == 0 ? "launch" : std::string(kLevelPrefix) + std::to_string(launchLevel);
}

std::optional<unsigned> SessionStart::level(const std::string& start) {
    if (start == "launch")
        return 0u;
    if (start.rfind(kLevelPrefix, 0) != 0)
        return std::nullopt;
    unsigned level = 0;
    const char* first = start.data() + kLevelPrefix.size();
    const char* last = start.data() + start.size();
    auto result = std::from_chars(first, last, level);
    // The number must fill the whole rest: "level 12" gives 12, while "level ", "level 3x" and
    // "level 0" are refused, since level 0 is written as "launch".
    if (result.ec != std::errc() || result.ptr != last || level == 0)
        return std::nullopt;
    return level;
}

std::optional<unsigned> SessionStart::replayLevel(const std::string& path, const std::string& start, std::string& error) {
    std::optional<unsigned> launchLevel = level(start);
    if (!launchLevel)
        error = path + " starts with \"" + start + "\", which this host cannot start";
    return launchLevel;
}
