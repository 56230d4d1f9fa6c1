/*
 * Builds the property list for one sheet as a string; writing it to disk is left to the caller.
 * Entries come out in name order, so the caller's order of frames doesn't matter as long as names
 * differ. Frame names and the texture name pass through the escaper, while the rest is fixed text
 * and integers.
 */
#include "FrameList.h"

#include <algorithm>
#include <sstream>

namespace assetgen {

std::string xmlEscape(const std::string& text) {
    std::string out;
    // One pass over the input, so the ampersand of an entity just added is not escaped again:
    // "a<b" becomes "a&lt;b".
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string frameListXml(const std::vector<FrameEntry>& frames, const std::string& textureFile, int sheetWidth,
                         int sheetHeight) {
    // Sorts a copy, because the caller's list is const and keeps its order.
    std::vector<FrameEntry> sorted = frames;
    std::sort(sorted.begin(), sorted.end(), [](const FrameEntry& a, const FrameEntry& b) { return a.name < b.name; });
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        << "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    // Frames are stored whole and upright: zero offset, no rotation, and a source size equal to
    // the frame size.
    for (const auto& f : sorted) {
        out << "\t\t<key>" << xmlEscape(f.name) << "</key>\n\t\t<dict>\n"
            << "\t\t\t<key>frame</key>\n\t\t\t<string>{{" << f.x << "," << f.y << "},{" << f.width << "," << f.height
            << "}}</string>\n"
            << "\t\t\t<key>offset</key>\n\t\t\t<string>{0,0}</string>\n"
            << "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n"
            << "\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{0,0},{" << f.width << "," << f.height
            << "}}</string>\n"
            << "\t\t\t<key>sourceSize</key>\n\t\t\t<string>{" << f.width << "," << f.height << "}</string>\n"
            << "\t\t</dict>\n";
    }
    out << "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n"
        << "\t\t<key>format</key>\n\t\t<integer>2</integer>\n"
        << "\t\t<key>size</key>\n\t\t<string>{" << sheetWidth << "," << sheetHeight << "}</string>\n"
        << "\t\t<key>textureFileName</key>\n\t\t<string>" << xmlEscape(textureFile) << "</string>\n"
        << "\t</dict>\n</dict>\n</plist>\n";
    return out.str();
}

} // namespace assetgen
