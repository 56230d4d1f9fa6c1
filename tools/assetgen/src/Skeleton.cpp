// The pictures of the characters' skeleton: one per bone and skin, at the size
// the skeleton description gives, plus the cook's apron.
#include "Extras.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace assetgen {

namespace {
// The returned node is only a handle into `doc`, so the caller owns the document and must keep it
// alive while it uses the node.
pugi::xml_node loadSkeleton(pugi::xml_document& doc, const std::string& skeletonXml) {
    pugi::xml_parse_result parsed = doc.load_file(skeletonXml.c_str());
    if (!parsed) throw std::runtime_error("cannot read skeleton " + skeletonXml + ": " + parsed.description());
    pugi::xml_node skeleton = doc.child("skeleton");
    // A file without a skeleton element gives an empty node, whose attribute reads as 0, so it
    // ends here too.
    if (skeleton.attribute("skins").as_int(0) <= 0) throw std::runtime_error(skeletonXml + ": no skins");
    return skeleton;
}
} // namespace

int skeletonSkins(const std::string& skeletonXml) {
    pugi::xml_document doc;
    return loadSkeleton(doc, skeletonXml).attribute("skins").as_int(0);
}

// Lists bones in file order and, within each, skins from 0 up: a bone `arm` with two skins gives
// arm_0.png and arm_1.png. SkeletonPainter::draw builds the same names, so the pattern must change
// in both places.
std::vector<PictureSpec> skeletonPictures(const std::string& skeletonXml) {
    pugi::xml_document doc;
    pugi::xml_node skeleton = loadSkeleton(doc, skeletonXml);
    int skins = skeleton.attribute("skins").as_int(0);
    std::vector<PictureSpec> pictures;
    for (pugi::xml_node bone : skeleton.children("bone")) {
        std::string name = bone.attribute("name").as_string();
        int w = bone.attribute("width").as_int(), h = bone.attribute("height").as_int();
        // Missing attributes read as empty or 0, so they are caught along with bad sizes.
        if (name.empty() || w <= 0 || h <= 0) throw std::runtime_error(skeletonXml + ": bone without a display size");
        for (int n = 0; n < skins; ++n) {
            PictureSpec pic;
            pic.name = name + "_" + std::to_string(n) + ".png";
            pic.group = "human";
            pic.width = w;
            pic.height = h;
            if (name == "head" && n == 0) {
                // The cook's head carries the tall hat; the game centres it a
                // little higher and to the right of the other heads.
                pic.width = w + 12;
                // A head of 100 x 90 becomes 112 x 124. SkeletonPainter::draw offsets this head by
                // fractions of its picture size, so a new margin also moves it.
                pic.height = h + 34;
            }
            pic.painter = "bodypart";
            pic.params.values = {{"bone", name}, {"skin", std::to_string(n)}};
            pictures.push_back(pic);
        }
    }
    // The apron has no bone of its own; it is added once, whatever bones and skins the file lists.
    PictureSpec apron;
    apron.name = "skirt_0.png";
    apron.group = "human";
    apron.width = 58;
    apron.height = 52;
    apron.painter = "apron";
    pictures.push_back(apron);
    return pictures;
}

std::vector<PictureSpec> particlePictures(const std::string& effectDir) {
    // Each particle file names its picture; the picture's kind is the part of
    // its name after "particle_" (particle_spark.png, particle_ice.png ...).
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(effectDir))
        if (entry.path().extension() == ".plist") files.push_back(entry.path().string());
    // Directory order is unspecified; sorting makes the first file to fail the same on each run.
    std::sort(files.begin(), files.end());
    std::vector<std::string> names;
    const std::regex texture("<key>textureFileName</key>\\s*<string>([^<]+)</string>");
    for (const auto& file : files) {
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::smatch m;
        if (!std::regex_search(text, m, texture)) throw std::runtime_error(file + ": no textureFileName");
        // Effects may share a picture, which must be listed only once.
        if (std::find(names.begin(), names.end(), m[1].str()) == names.end()) names.push_back(m[1].str());
    }
    std::sort(names.begin(), names.end());
    std::vector<PictureSpec> pictures;
    for (const auto& name : names) {
        const std::string prefix = "particle_";
        // The length test keeps the kind from being empty: particle_a.png, with 9 + 1 + 4 = 14
        // characters, is the shortest name let through.
        if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 5 || name.substr(name.size() - 4) != ".png")
            throw std::runtime_error("particle picture " + name + " is not named particle_<kind>.png");
        PictureSpec pic;
        pic.name = name;
        pic.group = "effect";
        pic.looseFile = true;
        pic.width = pic.height = name.find("smoke") != std::string::npos ? 64 : 32;
        pic.painter = "particle";
        // particle_spark.png has 18 characters, and 18 - 9 - 4 leaves the 5 of `spark`.
        pic.params.values["kind"] = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        pictures.push_back(pic);
    }
    return pictures;
}

} // namespace assetgen
