/*
 * Formats each message once, prints it if allowed and keeps it in a bounded list that Log's
 * methods read.
 */
#include "platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <deque>

namespace engine {

namespace {
constexpr std::size_t kKeptLines = 512;
// Built on first use, so a log call made during static initialisation still finds a list.
std::deque<std::string>& ring() {
    static std::deque<std::string> lines;
    return lines;
}
bool g_quiet = false;
bool g_verbose = false;

void record(bool print, const char* format, va_list args) {
    // Longer messages are cut to 2047 characters plus the terminator.
    char buffer[2048];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    if (print && !g_quiet) std::fprintf(stderr, "%s\n", buffer);
    auto& lines = ring();
    lines.emplace_back(buffer);
    if (lines.size() > kKeptLines) lines.pop_front();
}
} // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    record(true, format, args);
    va_end(args);
}

void logDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Quiet wins over verbose: record prints only when both flags allow it.
    record(g_verbose, format, args);
    va_end(args);
}

std::vector<std::string> Log::lines() { return {ring().begin(), ring().end()}; }

void Log::clear() { ring().clear(); }

bool Log::contains(const std::string& text) {
    for (const auto& line : ring()) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

void Log::setQuiet(bool quiet) { g_quiet = quiet; }

void Log::setVerbose(bool verbose) { g_verbose = verbose; }

} // namespace engine
