/*
 * Answers time queries from either the system clock or a hand-set millisecond count, chosen at
 * each call by an atomic flag. A second flag and an offset do the same for the time zone. nowMs()
 * and nowTimeval() make the clock choice, and the calendar and 32-bit readings build on them.
 */
#include "platform/WallClock.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<bool> g_fixed{false};
std::atomic<uint64_t> g_fixedMs{0};
std::atomic<bool> g_zoneFixed{false};
std::atomic<long> g_zoneOffset{0};

uint64_t realNowMs() {
    struct timeval tv {};
    ::gettimeofday(&tv, nullptr);
    // Widened before multiplying, so a 32-bit time_t cannot overflow.
    return static_cast<uint64_t>(tv.tv_sec) * 1000u + static_cast<uint64_t>(tv.tv_usec) / 1000u;
}

} // namespace

uint64_t WallClock::nowMs() { return g_fixed.load() ? g_fixedMs.load() : realNowMs(); }

void WallClock::setMs(uint64_t ms) {
    // Value first, flag second: a thread that sees the clock become fixed then also sees this
    // time.
    g_fixedMs.store(ms);
    g_fixed.store(true);
}

void WallClock::advanceMs(uint64_t ms) {
    if (!g_fixed.load()) setMs(realNowMs());
    g_fixedMs.fetch_add(ms);
}

void WallClock::useRealTime() { g_fixed.store(false); }

uint64_t WallClock::systemNowMs() { return realNowMs(); }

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
    // The remainder becomes microseconds: 1234567 ms splits into 1234 s and 567000 us.
    tv.tv_usec = static_cast<suseconds_t>((ms % 1000u) * 1000u);
    return tv;
}

std::tm WallClock::localTime() {
    time_t seconds = static_cast<time_t>(nowMs() / 1000u);
    std::tm result {};
    if (g_zoneFixed.load()) {
        // Shifting the seconds and converting them as UTC yields local fields: with an offset of
        // 3600, second 0 reads as 01:00.
        seconds += static_cast<time_t>(g_zoneOffset.load());
        ::gmtime_r(&seconds, &result);
        result.tm_isdst = 0;
        return result;
    }
    ::localtime_r(&seconds, &result);
    return result;
}

long WallClock::utcOffsetSeconds() {
    if (g_zoneFixed.load()) return g_zoneOffset.load();
    time_t seconds = static_cast<time_t>(nowMs() / 1000u);
    std::tm local {};
    ::localtime_r(&seconds, &local);
    return local.tm_gmtoff;
}

void WallClock::setUtcOffset(std::optional<long> seconds) {
    g_zoneOffset.store(seconds.value_or(0));
    g_zoneFixed.store(seconds.has_value());
}

uint32_t WallClock::millis32() {
    struct timeval tv = nowTimeval();
    uint64_t ms = static_cast<uint64_t>(tv.tv_sec) * 1000u + static_cast<uint64_t>(tv.tv_usec) / 1000u;
    // The cast keeps the low 32 bits, so 4294967301 ms comes out as 5.
    return static_cast<uint32_t>(ms);
}

} // namespace engine
