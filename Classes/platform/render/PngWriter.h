#pragma once
// Writes RGBA pixels (top row first, straight or premultiplied alpha as
// given) as a PNG file with libpng.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class PngWriter {
public:
    // The PNG bytes; empty when libpng fails.
    static std::vector<uint8_t> encode(const uint8_t* rgba, int width, int height);
    // Through FileUtils (atomic replace); false and a log line on failure.
    static bool write(const std::string& path, const uint8_t* rgba, int width, int height);
    // Undoes premultiplication, for pictures read back from the GPU.
    static void unpremultiply(std::vector<uint8_t>& rgba);
};

} // namespace engine
