#pragma once
// What the map's heart panel shows: the lives and either "Full" or the time
// to the next life as "%02d:%02d". Reading it goes through the regenerating
// life count, so a life that came back shows at once.
#include <cstdint>
#include <string>

struct LifeCountdown {
    int lives = 0;
    int limit = 0;
    bool full = false;
    std::string livesText;
    std::string timeText;

    static LifeCountdown read();
    // Time left until the next life, from the clock reading the period
    // started at; 00:00 once the period has run out.
    static std::string timeToNextLife(uint32_t now, uint32_t last);
};
