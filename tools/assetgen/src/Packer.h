#pragma once
// Places frames on a sheet with stb_rect_pack; picks the smallest sheet (sides
// powers of two up to 512, then multiples of 32, at most 2048) that holds
// them all: every pixel of a sheet is held in memory while it is shown.
#include <string>
#include <vector>

namespace assetgen {

struct PackItem {
    int width = 0, height = 0;  // frame size without padding
    int x = 0, y = 0;           // placed top-left corner
};

// Returns false when the frames do not fit on a 2048 x 2048 sheet.
bool packFrames(std::vector<PackItem>& items, int& sheetWidth, int& sheetHeight, int padding = 2,
                int maxSide = 2048);

} // namespace assetgen
