/*
 * Works out which day of the daily bonus is due and pays its reward, with the date of the last
 * claim, the saved day and the claimed flag all kept in DataManager. getBonusNum() compares the
 * last claim date with today's to find the day due; claim() takes that answer, saves all three
 * values and hands the day to getReward(). Date numbers are turned into day counts before they are
 * compared, so month and year ends need no special case.
 */
#include "meta/DailyStreak.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "meta/DataManager.h"
#include "meta/NumberText.h"
#include "platform/WallClock.h"

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date. Counting days instead
// of going through the C library's local time keeps daylight-saving changes
// and the process's time zone out of the comparison.
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end. 2024-03-05 gives era 5, yoe 24, doy 4 and doe 8770, so the result
    // is 5 * 146097 + 8770 - 719468 = 19787.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool validDate(unsigned month, unsigned day) {
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

} // namespace

std::string DailyStreak::getCurrentDateByNum() {
    unsigned serverDate = DataManager::getInstance()->getServerDate();
    if (serverDate != 0)
        return std::to_string(serverDate);
    std::tm now = engine::WallClock::localTime();
    char text[32];
    std::snprintf(text, sizeof text, "%d%02d%02d", now.tm_year, now.tm_mon + 1, now.tm_mday);
    return text;
}

unsigned long DailyStreak::currentDateNumber() {
    return NumberText::readUnsigned(getCurrentDateByNum());
}

bool DailyStreak::isNextDay(unsigned long a, unsigned long b) {
    unsigned monthA = (a % 10000) / 100, dayA = a % 100;
    unsigned monthB = (b % 10000) / 100, dayB = b % 100;
    if (!validDate(monthA, dayA) || !validDate(monthB, dayB))
        return false;
    // The plain numbers cannot be subtracted: 1231231 and 1240101 are 8870 apart yet are
    // neighbouring days.
    int64_t daysA = daysFromCivil(static_cast<int64_t>(a / 10000) + 1900, monthA, dayA);
    int64_t daysB = daysFromCivil(static_cast<int64_t>(b / 10000) + 1900, monthB, dayB);
    return daysB - daysA == 1;
}

int DailyStreak::getBonusNum() {
    DataManager* data = DataManager::getInstance();
    unsigned long last = data->getLastDailyBonusDate();
    if (last == 0) {
        data->setBonusDayNum(1);
        data->setHasGotBonusToday(false);
        return 1;
    }
    unsigned long today = currentDateNumber();
    if (isNextDay(last, today)) {
        data->setHasGotBonusToday(false);
        unsigned saved = data->getBonusDayNum();
        // A saved 3 gives 4; 4 or more gives 5, so a longer streak stays on the last day.
        return saved >= kLastDay - 1 ? kLastDay : static_cast<int>(saved) + 1;
    }
    if (today == last) {
        unsigned saved = data->getBonusDayNum();
        // A hand-edited or damaged save must not offer a day without a reward.
        return saved < 1 ? 1 : saved > kLastDay ? kLastDay : static_cast<int>(saved);
    }
    data->setBonusDayNum(1);
    data->setHasGotBonusToday(false);
    return 1;
}

bool DailyStreak::isClaimedToday() {
    DataManager* data = DataManager::getInstance();
    unsigned long last = data->getLastDailyBonusDate();
    // The flag alone is not enough: it stays true in the save until getBonusNum() runs on a later
    // day.
    return last != 0 && last == currentDateNumber() && data->getHasGotBonusToday();
}

void DailyStreak::getReward(int day) {
    DataManager* data = DataManager::getInstance();
    auto giveBooster = [data](ExtraBooster kind) {
        // Holding 7 still earns one, so this reward can raise the stock to 8 but not further.
        if (data->getExtraToolNum(kind) <= kMaxBoostersForReward)
            data->giveExtraToolNum(kind, 1);
    };
    switch (day) {
    case 1: data->giveCurCoins(10); break;
    case 2: giveBooster(ExtraRectBomb); break;
    case 3: giveBooster(ExtraColor); break;
    case 4: data->giveCurCoins(15); break;
    case 5:
        data->giveCurCoins(25);
        giveBooster(ExtraRectBomb);
        break;
    default: break;
    }
}

int DailyStreak::claim() {
    DataManager* data = DataManager::getInstance();
    // Must come before the date is saved: with today already stored as the last claim,
    // getBonusNum() would return the old day instead of the next one.
    int day = getBonusNum();
    data->setBonusDayNum(day);
    data->setHasGotBonusToday(true);
    data->setLastDailyBonusDate(currentDateNumber());
    getReward(day);
    return day;
}
