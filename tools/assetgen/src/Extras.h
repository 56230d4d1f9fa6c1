#pragma once
// The parts of the content that are not catalog pictures: the characters'
// skeleton pictures, the particle pictures, the sounds.
#include "Catalog.h"

#include <string>
#include <vector>

namespace assetgen {

// Bone pictures for every skin, sized by the skeleton description human.xml.
std::vector<PictureSpec> skeletonPictures(const std::string& skeletonXml);
// The number of skins the skeleton description declares.
int skeletonSkins(const std::string& skeletonXml);
// The particle pictures the particle files in `effectDir` name.
std::vector<PictureSpec> particlePictures(const std::string& effectDir);

struct SoundResult {
    std::string name;
    double seconds;
};
// Synthesises and encodes every sound; `threads` encoders at once.
std::vector<SoundResult> writeSounds(const std::string& soundDir, unsigned threads);

} // namespace assetgen
