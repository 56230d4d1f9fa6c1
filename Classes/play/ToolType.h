#pragma once
// The in-level items of the bar under the board. The value is also the
// item's menu tag and its place in the price table.
#include <array>

enum ToolType {
    ToolRemoveOne = 1,
    ToolRemoveRow = 2,
    ToolRemoveCol = 3,
    ToolRemoveColor = 4,
    // No item is picked.
    ToolNone = 5,
};

struct ToolInfo {
    int price;                // coins
    const char* name;         // the analytics item name
    const char* barPicture;   // the bar's picture
    const char* tipPicture;   // what the tips banner says while it is aimed
};

// Indexed by ToolType; 0 and ToolNone cost nothing and are never shown.
// The row item clears a row and its tip says so; the tip pictures are named
// the other way round.
inline const ToolInfo& toolInfo(int tool) {
    static const std::array<ToolInfo, 6> table{{
        {0, "", "", ""},
        {40, "RemoveOne", "tools_remove_one.png", "play_scene_tips_remove_one.png"},
        {60, "RemoveRow", "tools_remove_row.png", "play_scene_tips_remove_col.png"},
        {60, "RemoveCol", "tools_remove_col.png", "play_scene_tips_remove_row.png"},
        {80, "RemoveColor", "tools_remove_color.png", "play_scene_tips_remove_color.png"},
        {0, "", "", ""},
    }};
    return table[tool >= 0 && tool < int(table.size()) ? size_t(tool) : 0];
}
