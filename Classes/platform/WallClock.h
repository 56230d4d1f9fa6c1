#pragma once
// The wall clock the game reads for lives, the daily bonus and sound
// throttling. Normally the real time of day; tests and the headless host fix
// it and move it by hand so that waits of hours take no time.
#include <cstdint>
#include <optional>
#include <ctime>
#include <sys/time.h>

namespace engine {

class WallClock {
public:
    // Milliseconds since the Unix epoch.
    static uint64_t nowMs();
    // Fixes the clock at `ms` until useRealTime().
    static void setMs(uint64_t ms);
    // Moves a fixed clock forward; a real clock is first fixed at now.
    static void advanceMs(uint64_t ms);
    static void useRealTime();
    // The system's time of day, whether or not the clock is fixed (a host
    // that records a session fixes the clock at it every frame).
    static uint64_t systemNowMs();
    static bool isFixed();

    static struct timeval nowTimeval();
    // Local calendar time of nowMs().
    static std::tm localTime();
    // Seconds east of UTC that localTime() applies now.
    static long utcOffsetSeconds();
    // Makes localTime() use this offset instead of the machine's time zone
    // (a replayed session keeps the dates of the machine that recorded it);
    // nullopt goes back to the machine's zone.
    static void setUtcOffset(std::optional<long> seconds);
    // seconds x 1000 + microseconds / 1000, truncated to 32 bits; callers
    // compare readings with unsigned 32-bit differences, so the wrap every
    // ~49.7 days does no harm.
    static uint32_t millis32();
};

} // namespace engine
