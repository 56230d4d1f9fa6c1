#pragma once
// Review pages that put generated pictures together the way the game shows
// them: the characters assembled on their skeleton, and whole screens.
#include "Image.h"
#include "platform/ArmatureData.h"

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace assetgen {

// A generated picture by its name, or nullptr when there is none.
using PictureLookup = std::function<const Image*(const std::string& name)>;

// Draws a character from its bone pictures, posed by the skeleton the game
// reads (read with the engine's own skeleton reader).
class SkeletonPainter {
public:
    SkeletonPainter(const std::string& skeletonXml, PictureLookup picture);

    // Skin `skin` in `movement` at `frame`, its origin (between the feet) at
    // (x, y) on a y-down page, at `scale`; `mirror` turns it to face right.
    void draw(cairo_t* cr, int skin, const std::string& movement, float frame, double x, double y, double scale,
              bool mirror) const;

private:
    std::shared_ptr<const engine::ArmatureData> data_;
    std::vector<engine::BoneData> drawOrder_;
    PictureLookup picture_;
};

// One page per skin: the character assembled in a few poses of its movements.
void writeSkinPages(const std::filesystem::path& dir, const SkeletonPainter& people, int skins);

// One page per screen, composed from its main pictures where the game puts them.
void writeScreenPages(const std::filesystem::path& dir, const PictureLookup& picture, const SkeletonPainter* people);

} // namespace assetgen
