/*
 * Collects the life count, the limit and their texts for display, working out the countdown from
 * two millisecond clock readings.
 */
#include "meta/LifeCountdown.h"

#include <cstdio>

#include "meta/DataManager.h"
#include "platform/WallClock.h"

std::string LifeCountdown::timeToNextLife(uint32_t now, uint32_t last) {
    // Unsigned subtraction stays right when the 32-bit clock wraps: last 4294967000 and now 704
    // give 1000 ms, so 1 second.
    uint32_t elapsedSeconds = static_cast<uint32_t>(now - last) / 1000;
    uint32_t periodSeconds = DataManager::kLifePeriodMs / 1000;
    int seconds = elapsedSeconds >= periodSeconds ? 0 : static_cast<int>(periodSeconds - elapsedSeconds);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

LifeCountdown LifeCountdown::read() {
    DataManager* data = DataManager::getInstance();
    LifeCountdown shown;
    shown.lives = data->getLifeCount();
    shown.limit = data->getLifeLimit();
    // Lives above the limit count as full too.
    shown.full = shown.lives >= shown.limit;
    shown.livesText = std::to_string(shown.lives);
    shown.timeText = shown.full ? "Full"
                                : timeToNextLife(engine::WallClock::millis32(), data->getLastCutLifeTime());
    return shown;
}
