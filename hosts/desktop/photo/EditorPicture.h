#pragma once
// The picture left for the photo editor. The editor turns every picture
// wider than tall by a quarter turn, which puts a phone camera's sideways
// frames upright; a desktop's pictures and camera frames already stand
// upright, so a wide one is given bars above and below until it is square,
// and the editor shows it the right way up, whole.
#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

class EditorPicture {
public:
    static constexpr uint8_t kBarShade = 0;

    // Pads straight-alpha RGBA pixels (top row first) to a square when they
    // are wider than tall; taller or square pictures are left as they are.
    static void squareUpWide(int& width, int& height, std::vector<uint8_t>& rgba);

    // Leaves `source` at `to` for the editor: a wide picture decoded, squared
    // up and written as PNG; anything else copied byte for byte. false with
    // a log line when it cannot be read or written.
    static bool place(const std::string& source, const std::string& to);
    // The same for pixels already in memory (a camera frame).
    static bool write(int width, int height, std::vector<uint8_t> rgba, const std::string& to);
};

} // namespace desktop
