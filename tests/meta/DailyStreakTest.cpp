/*
 * Tests the daily bonus: which day of the streak is offered, what it pays and when the streak
 * starts again. Dates are numbers built as (year - 1900) * 10000 + month * 100 + day, so 5 March
 * 2024 is 1240305. The tests move the clock with setDate, ask getBonusNum for the day on offer and
 * call claim to take it. The last claim date, the day number and the claimed flag are kept in
 * DataManager and carry the streak across restarts.
 */
#include "meta/DailyStreak.h"
#include "meta/DataManager.h"
#include "meta/MetaFixture.h"

namespace {

DataManager* data() {
    return DataManager::getInstance();
}

// A snapshot of what the rewards can change. Tests compare one from before with one from after, so
// the starting stock does not matter.
struct Wallet {
    unsigned coins;
    int rectBombs;
    int colorBombs;
    static Wallet now() {
        return {data()->getCurCoins(), data()->getExtraToolNum(ExtraRectBomb), data()->getExtraToolNum(ExtraColor)};
    }
};

} // namespace

using DailyStreakTest = MetaTest;

TEST_F(DailyStreakTest, NextDayHoldsAcrossMonthAndYearEnds) {
    struct Case {
        unsigned long a, b;
        bool next;
    };
    // Plain subtraction would not do: 1240201 - 1240131 is 70 although the days are neighbours.
    // The pair 1240305 and 1250306 is one day apart in the calendar month but a year apart.
    const Case cases[] = {
        {1240131, 1240201, true},   // 31 Jan -> 1 Feb
        {1230228, 1230301, true},   // 28 Feb -> 1 Mar, common year
        {1240228, 1240229, true},   // leap day
        {1240228, 1240301, false},  // leap year: a day is skipped
        {1240229, 1240301, true},
        {1231231, 1240101, true},   // 31 Dec -> 1 Jan
        {991231, 1000101, true},    // 1999 -> 2000: six digits to seven
        {1240305, 1240305, false},
        {1240305, 1240307, false},
        {1240306, 1240305, false},
        {1240305, 1250306, false},
        {1241301, 1241302, false},  // not a date
        {0, 1240101, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DailyStreak::isNextDay(c.a, c.b), c.next) << c.a << " -> " << c.b;
}

TEST_F(DailyStreakTest, DateNumberFromTheClockOrTheServer) {
    setDate(2024, 3, 5);
    EXPECT_EQ(DailyStreak::getCurrentDateByNum(), "1240305");
    setDate(2031, 12, 9, 23);
    EXPECT_EQ(DailyStreak::getCurrentDateByNum(), "1311209");
    // The clock still says 9 December 2031, so a server date takes precedence once it is set.
    data()->setServerDate(1240701);
    EXPECT_EQ(DailyStreak::getCurrentDateByNum(), "1240701");
    EXPECT_EQ(DailyStreak::currentDateNumber(), 1240701u);
}

TEST_F(DailyStreakTest, FiveConsecutiveDaysPayTheTableThenDayFiveRepeats) {
    struct Expected {
        int day;
        unsigned coins;
        int rect;
        int color;
    };
    // Columns are streak day, coins, row bombs and colour bombs. Day 5 pays two things at once and
    // is paid again on the sixth and seventh day.
    const Expected week[] = {{1, 10, 0, 0}, {2, 0, 1, 0}, {3, 0, 0, 1}, {4, 15, 0, 0},
                             {5, 25, 1, 0}, {5, 25, 1, 0}, {5, 25, 1, 0}};
    int date = 28;  // runs over the end of February 2023
    for (const Expected& e : week) {
        // The counter runs from 28 to 34: 28 is 28 February, 29 becomes 1 March and 34 becomes 6
        // March.
        setDate(2023, date <= 28 ? 2 : 3, date <= 28 ? date : date - 28);
        ++date;
        SCOPED_TRACE(DailyStreak::getCurrentDateByNum());
        // Asking comes before claiming, and both must name the same day.
        ASSERT_EQ(DailyStreak::getBonusNum(), e.day);
        EXPECT_FALSE(DailyStreak::isClaimedToday());
        Wallet before = Wallet::now();
        EXPECT_EQ(DailyStreak::claim(), e.day);
        Wallet after = Wallet::now();
        EXPECT_EQ(after.coins - before.coins, e.coins);
        EXPECT_EQ(after.rectBombs - before.rectBombs, e.rect);
        EXPECT_EQ(after.colorBombs - before.colorBombs, e.color);
        EXPECT_EQ(data()->getBonusDayNum(), static_cast<unsigned>(e.day));
        EXPECT_EQ(data()->getLastDailyBonusDate(), DailyStreak::currentDateNumber());
        EXPECT_TRUE(DailyStreak::isClaimedToday());
    }
}

TEST_F(DailyStreakTest, ReopeningOnTheDayOfAClaimShowsTheSameDayClaimed) {
    setDate(2024, 3, 5, 8);
    DailyStreak::claim();
    setDate(2024, 3, 6, 9);
    EXPECT_EQ(DailyStreak::claim(), 2);
    setDate(2024, 3, 6, 22);
    restart();
    // Still day 2 and not day 3, because the last claim carries today's date even though the game
    // was restarted.
    EXPECT_EQ(DailyStreak::getBonusNum(), 2);
    EXPECT_TRUE(data()->getHasGotBonusToday());
    EXPECT_TRUE(DailyStreak::isClaimedToday());

    // The next day is offered without being committed.
    setDate(2024, 3, 7);
    EXPECT_EQ(DailyStreak::getBonusNum(), 3);
    EXPECT_FALSE(data()->getHasGotBonusToday());
    // Looking at the offer clears the claimed flag but leaves the saved day at 2; claim() is what
    // moves it to 3.
    EXPECT_EQ(data()->getBonusDayNum(), 2u);
}

TEST_F(DailyStreakTest, AGapOrAClockSetBackRestartsTheStreak) {
    for (int day = 1; day <= 3; ++day) {
        setDate(2024, 3, day);
        DailyStreak::claim();
    }
    ASSERT_EQ(data()->getBonusDayNum(), 3u);
    setDate(2024, 3, 5);  // the 4th was skipped
    EXPECT_EQ(DailyStreak::getBonusNum(), 1);
    // Unlike the normal next day, a broken streak is written back by getBonusNum itself, before
    // any claim.
    EXPECT_EQ(data()->getBonusDayNum(), 1u);
    EXPECT_FALSE(data()->getHasGotBonusToday());

    DailyStreak::claim();
    setDate(2024, 3, 1);
    EXPECT_EQ(DailyStreak::getBonusNum(), 1);
}

TEST_F(DailyStreakTest, BoosterRewardsAreSkippedWhenPlentyAreHeld) {
    data()->setExtraToolNum(ExtraRectBomb, 8);
    data()->setExtraToolNum(ExtraColor, 7);
    Wallet before = Wallet::now();
    DailyStreak::getReward(2);
    DailyStreak::getReward(3);  // 7 held: still paid
    DailyStreak::getReward(5);
    Wallet after = Wallet::now();
    // The limit is 8: with 8 row bombs days 2 and 5 add none, while 7 colour bombs still become 8.
    // Day 5 pays its 25 coins even though its bomb is skipped.
    EXPECT_EQ(after.rectBombs, 8);
    EXPECT_EQ(after.colorBombs, 8);
    EXPECT_EQ(after.coins - before.coins, 25u);
    // Days outside 1 to 5 pay nothing and do no harm to the totals.
    DailyStreak::getReward(0);
    DailyStreak::getReward(6);
    EXPECT_EQ(Wallet::now().coins, after.coins);
}
