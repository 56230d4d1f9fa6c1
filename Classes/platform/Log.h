#pragma once
// The platform log: one line per call to stderr, also kept in a small ring
// buffer so tests and tools can see what was reported.
#include <string>
#include <vector>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line for whoever debugs the game (sizes, factors, what a host lacks):
// kept in the ring like any other, printed only when verbose.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

class Log {
public:
    static std::vector<std::string> lines();
    static void clear();
    // true when some kept line contains `text`.
    static bool contains(const std::string& text);
    // Silences stderr (the ring still records); for benchmarks and fuzzing.
    static void setQuiet(bool quiet);
    // Prints logDebug lines too (the hosts' --verbose).
    static void setVerbose(bool verbose);
};

} // namespace engine
