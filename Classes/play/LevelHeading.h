#pragma once
// The "Level n" heading every dialog around a level carries at the top of
// its panel: the word and the number in the large digits, pushed a little
// apart for short numbers so the pair stays centred.
//
// The goal and complete dialogs also share the row of three stars under it.
#include "platform/Geometry.h"

namespace engine {
class Node;
}
class PQLabelAtlas;

class LevelHeading {
public:
    static constexpr const char* kEmptyStars[3] = {"level_complete_star_unreached_left.png",
                                                   "level_complete_star_unreached.png",
                                                   "level_complete_star_unreached_right.png"};
    static constexpr const char* kFullStars[3] = {"level_complete_star_reached_left.png",
                                                  "level_complete_star_reached.png",
                                                  "level_complete_star_reached_right.png"};

    // Adds the heading to `panel` at `yShare` of its height; the number.
    static PQLabelAtlas* add(engine::Node* panel, unsigned level, float yShare = 0.925f);
    // Where star i (0 left, 1 centre, 2 right) stands on `panel`.
    static engine::Vec2 starPlace(const engine::Node* panel, int i);
    // The three empty stars, tagged firstTag, firstTag + 1, firstTag + 2.
    static void addEmptyStars(engine::Node* panel, int firstTag);
    // The star burst of a star that has just arrived at `at`.
    static void starBurst(engine::Node* panel, const engine::Vec2& at, bool large);
};
