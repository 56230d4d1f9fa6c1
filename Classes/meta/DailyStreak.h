#pragma once
// The five-day login streak behind the daily-bonus dialog. Days are compared
// by date number: "%d%02d%02d" of (years since 1900, month, day), so
// 2024-03-05 is 1240305; the server's date number, when it sent one, stands
// in for the local clock.
#include <string>

class DailyStreak {
public:
    static constexpr int kLastDay = 5;
    // A booster reward is skipped while more than this many are held.
    static constexpr int kMaxBoostersForReward = 7;

    // Text of today's date number.
    static std::string getCurrentDateByNum();
    static unsigned long currentDateNumber();
    // true when day b is the calendar day right after day a.
    static bool isNextDay(unsigned long a, unsigned long b);

    // The streak day to show and claim today, 1 to 5. Resets the saved day to
    // 1 after a gap (or a clock set back) and clears "claimed today" on the
    // day after a claim; the new day itself is saved only by claim().
    static int getBonusNum();
    // Pays the reward of a streak day.
    static void getReward(int day);
    // Claims today's day: saves the streak and pays its reward. Returns the
    // day claimed.
    static int claim();
    // Whether today's reward has already been taken.
    static bool isClaimedToday();
};
