#pragma once
// Writes a sheet's frame list: an XML property list with the format-2 keys the
// sprite-frame cache reads.
#include <string>
#include <vector>

namespace assetgen {

struct FrameEntry {
    std::string name;
    int x, y, width, height;
};

std::string frameListXml(const std::vector<FrameEntry>& frames, const std::string& textureFile, int sheetWidth,
                         int sheetHeight);
std::string xmlEscape(const std::string& text);

} // namespace assetgen
