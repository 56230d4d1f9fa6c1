#pragma once
// A picture of the difficulty curve for a level designer: the bot's win
// rate by level over the band the level should stay in and its block's
// designed mean, and below it the moves left at a win as a share of
// "Limit" with the cap past level 20. Drawn with Cairo into a PNG file.
#include <string>
#include <vector>

class LevelStats;

class CurvePlot {
public:
    static constexpr int kWidth = 1600;
    static constexpr int kHeight = 900;

    // False (and why) when the picture cannot be written.
    static bool write(const std::vector<LevelStats>& levels, const std::string& path, std::string& error);
};
