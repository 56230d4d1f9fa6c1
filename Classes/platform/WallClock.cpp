#include "platform/WallClock.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<bool> g_fixed{false};
std::atomic<uint64_t> g_fixedMs{0};

uint64_t realNowMs() {
    struct timeval tv {};
    ::gettimeofday(&tv, nullptr);
    return static_cast<uint64_t>(tv.tv_sec) * 1000u + static_cast<uint64_t>(tv.tv_usec) / 1000u;
}

} // namespace

uint64_t WallClock::nowMs() { return g_fixed.load() ? g_fixedMs.load() : realNowMs(); }

void WallClock::setMs(uint64_t ms) {
    g_fixedMs.store(ms);
    g_fixed.store(true);
}

void WallClock::advanceMs(uint64_t ms) {
    if (!g_fixed.load()) setMs(realNowMs());
    g_fixedMs.fetch_add(ms);
}

void WallClock::useRealTime() { g_fixed.store(false); }

bool WallClock::isFixed() { return g_fixed.load(); }

struct timeval WallClock::nowTimeval() {
    if (!g_fixed.load()) {
        struct timeval tv {};
        ::gettimeofday(&tv, nullptr);
        return tv;
    }
    uint64_t ms = g_fixedMs.load();
    struct timeval tv {};
    tv.tv_sec = static_cast<time_t>(ms / 1000u);
    tv.tv_usec = static_cast<suseconds_t>((ms % 1000u) * 1000u);
    return tv;
}

std::tm WallClock::localTime() {
    time_t seconds = static_cast<time_t>(nowMs() / 1000u);
    std::tm result {};
    ::localtime_r(&seconds, &result);
    return result;
}

uint32_t WallClock::millis32() {
    struct timeval tv = nowTimeval();
    uint64_t ms = static_cast<uint64_t>(tv.tv_sec) * 1000u + static_cast<uint64_t>(tv.tv_usec) / 1000u;
    return static_cast<uint32_t>(ms);
}

} // namespace engine
