/*
 * Checks the random source and the clock, both of which keep their state in statics shared by the
 * whole process. Random tests therefore seed before drawing, and replay a sequence by seeding
 * again with the same number. Clock tests fix the time by hand, step it forward and compare exact
 * values, and their fixture returns to real time after each one. Where calendar fields matter, a
 * scoped guard also pins the process time zone.
 */
#include "platform/Random.h"
#include "platform/WallClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using engine::Random;
using engine::WallClock;

namespace {

TEST(RandomTest, SameSeedSameSequence) {
    Random::seed(1234);
    std::vector<uint32_t> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random::next32());
    Random::seed(1234);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::next32(), first[i]) << i;

    Random::seed(1235);
    std::vector<uint32_t> other;
    for (int i = 0; i < 50; ++i) other.push_back(Random::next32());
    EXPECT_NE(other, first);
    // A real source, not a constant or a short cycle.
    EXPECT_GT(std::set<uint32_t>(first.begin(), first.end()).size(), 45u);
}

// Seeding twice replays the same draws, which shows that each fraction uses up exactly one next32.
// The divisor is 2^32, so the largest draw, 4294967295, still gives less than 1.
TEST(RandomTest, FractionIsNext32ScaledIntoUnitInterval) {
    Random::seed(99);
    std::vector<uint32_t> raw;
    for (int i = 0; i < 1000; ++i) raw.push_back(Random::next32());
    Random::seed(99);
    // Both start at the far end of the range, so the first sample already replaces them.
    double lowest = 1, highest = 0;
    for (int i = 0; i < 1000; ++i) {
        double f = Random::fraction();
        EXPECT_DOUBLE_EQ(f, raw[i] / 4294967296.0);
        lowest = std::min(lowest, f);
        highest = std::max(highest, f);
    }
    EXPECT_GE(lowest, 0.0);
    EXPECT_LT(highest, 1.0);
    // With 1000 even draws, missing the lowest or highest twentieth is practically impossible, and
    // the fixed seed makes the outcome repeatable.
    EXPECT_LT(lowest, 0.05);
    EXPECT_GT(highest, 0.95);
}

class WallClockTest : public ::testing::Test {
protected:
    // A time left fixed would leak into whichever test runs next.
    void TearDown() override { WallClock::useRealTime(); }
};

// The machine's zone is UTC while it lives, whatever TZ the run has.
class ScopedUtcZone {
public:
    ScopedUtcZone() {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        const char* tz = std::getenv("TZ");
        _had = tz != nullptr;
        if (tz) _saved = tz;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    ~ScopedUtcZone() {
        if (_had) ::setenv("TZ", _saved.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Kept apart from the text, because a TZ that was set but empty must be restored as such, not
    // removed.
    bool _had = false;
    std::string _saved;
};

TEST_F(WallClockTest, FixedClockStaysAndAdvancesByHand) {
    WallClock::setMs(1'700'000'000'123ull);
    EXPECT_TRUE(WallClock::isFixed());
    EXPECT_EQ(WallClock::nowMs(), 1'700'000'000'123ull);
    EXPECT_EQ(WallClock::nowMs(), 1'700'000'000'123ull);
    WallClock::advanceMs(15 * 60 * 1000);
    EXPECT_EQ(WallClock::nowMs(), 1'700'000'900'123ull);

    timeval tv = WallClock::nowTimeval();
    // 1700000900123 ms splits into 1700000900 whole seconds and 123 ms, which is 123000
    // microseconds.
    EXPECT_EQ(tv.tv_sec, 1'700'000'900);
    EXPECT_EQ(tv.tv_usec, 123'000);
}

TEST_F(WallClockTest, Millis32TruncatesAndWrapsCleanly) {
    const uint64_t wrap = 1ull << 32;
    // The low 32 bits start 6 short of the wrap, so a step of 20 ends at 14. The seven full turns
    // above them must not show.
    WallClock::setMs(7 * wrap + 4'294'967'290ull);
    uint32_t before = WallClock::millis32();
    EXPECT_EQ(before, 4'294'967'290u);
    WallClock::advanceMs(20);
    uint32_t after = WallClock::millis32();
    EXPECT_EQ(after, 14u);
    // Unsigned subtraction works modulo 2^32, so 14 minus 4294967290 still gives the 20 ms that
    // passed.
    EXPECT_EQ(static_cast<uint32_t>(after - before), 20u);
}

TEST_F(WallClockTest, LocalTimeIsTheCalendarTimeOfTheClock) {
    ScopedUtcZone utc;
    // 2024-02-29 23:59:59.500 UTC
    WallClock::setMs(1'709'251'199'500ull);
    std::tm t = WallClock::localTime();
    EXPECT_EQ(t.tm_year + 1900, 2024);
    EXPECT_EQ(t.tm_mon + 1, 2);
    EXPECT_EQ(t.tm_mday, 29);
    EXPECT_EQ(t.tm_hour, 23);
    EXPECT_EQ(t.tm_min, 59);
    EXPECT_EQ(t.tm_sec, 59);
    // The missing half second reaches midnight, and after 29 February comes the 1st.
    WallClock::advanceMs(500);
    EXPECT_EQ(WallClock::localTime().tm_mday, 1);
}

TEST_F(WallClockTest, AGivenTimeZoneDecidesTheLocalDate) {
    ScopedUtcZone utc;
    // 2024-02-29 23:30 UTC is already 1 March nine hours east, and still
    // 29 February five hours west.
    WallClock::setMs(1'709'249'400'000ull);
    // From 23:30 UTC, nine hours on is 08:30 the next day and five hours back is 18:30 the same
    // day.
    for (auto [offset, day, hour] : {std::tuple{9 * 3600L, 1, 8}, std::tuple{-5 * 3600L, 29, 18}}) {
        WallClock::setUtcOffset(offset);
        EXPECT_EQ(WallClock::utcOffsetSeconds(), offset);
        std::tm t = WallClock::localTime();
        EXPECT_EQ(t.tm_mday, day) << offset;
        EXPECT_EQ(t.tm_hour, hour) << offset;
    }
    // Without a given offset the zone of the process decides again, which the guard above holds at
    // UTC.
    WallClock::setUtcOffset(std::nullopt);
    EXPECT_EQ(WallClock::utcOffsetSeconds(), 0);
    EXPECT_EQ(WallClock::localTime().tm_mday, 29);
}

TEST_F(WallClockTest, RealTimeFollowsTheSystemClock) {
    // Fixes the clock first, so that useRealTime has something to undo.
    WallClock::setMs(5);
    WallClock::useRealTime();
    EXPECT_FALSE(WallClock::isFixed());
    timeval sys {};
    ::gettimeofday(&sys, nullptr);
    // The system clock is read before WallClock, so the latter cannot be earlier unless the system
    // time is set back in between. The wide upper bound leaves room for a slow machine.
    uint64_t sysMs = uint64_t(sys.tv_sec) * 1000 + sys.tv_usec / 1000;
    uint64_t now = WallClock::nowMs();
    EXPECT_GE(now, sysMs);
    EXPECT_LT(now - sysMs, 60'000u);

    // Advancing a real clock freezes it at now plus the step.
    WallClock::advanceMs(1000);
    EXPECT_TRUE(WallClock::isFixed());
    EXPECT_GE(WallClock::nowMs(), sysMs + 1000);
}

} // namespace
