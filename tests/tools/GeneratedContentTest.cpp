// Checks the content assetgen wrote into the build against the game's own
// list of resource names (tools/assetgen/data/names.txt) and against itself:
// every name exists, every sheet opens with the build's key, every frame list
// matches its sheet.
#include "../../tools/assetgen/src/Params.h"
#include "platform/PlistReader.h"
#include "platform/Value.h"
#include "platform/render/SheetCodec.h"
#include "support/FileContents.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path kGenerated = MATCH3_GENERATED_RESOURCES;
const fs::path kSource = MATCH3_SOURCE_RESOURCES;
// The list lives with the tool's sources, beside the resource folder, hence the step up.
const fs::path kNames = fs::path(MATCH3_SOURCE_RESOURCES) / ".." / "tools" / "assetgen" / "data" / "names.txt";
const fs::path kManifest = fs::path(MATCH3_BINARY_DIR) / "tools" / "assetgen" / "review" / "manifest.txt";

// names.txt: section -> every name, families expanded.
std::map<std::string, std::vector<std::string>> loadNames() {
    std::map<std::string, std::vector<std::string>> sections;
    std::ifstream in(kNames);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // For "[pictures]" the bracket is at 9, so 8 characters are taken from position 1.
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        // The first token is the name or pattern and the rest give its placeholders' values, as in
        // "map_bg_{p:02}.png p=1..3".
        auto tokens = assetgen::tokenize(line);
        std::vector<std::string> rest(tokens.begin() + 1, tokens.end());
        for (const auto& member : assetgen::expandFamily(tokens[0], rest)) sections[section].push_back(member.name);
    }
    return sections;
}

// One line of the manifest. The group tells where the output went: "effect", "sound" and "font"
// have folders of their own, "file:" is followed by a folder, and anything else is the name of the
// sheet that holds the picture.
struct ManifestEntry {
    std::string group;
    int width = 0, height = 0;
};

std::map<std::string, ManifestEntry> loadManifest() {
    std::map<std::string, ManifestEntry> entries;
    std::ifstream in(kManifest);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        ManifestEntry e;
        // Split at tabs rather than at white space, so a name may contain spaces. Sizes that are
        // missing stay 0.
        std::getline(fields, name, '\t');
        std::getline(fields, e.group, '\t');
        fields >> e.width >> e.height;
        // A name listed twice keeps its last entry.
        entries[name] = e;
    }
    return entries;
}

// Reports a bad file as a failure but still returns, with an empty map, so the caller's own
// lookups fail next and name what they missed. A file that cannot be opened arrives here as no
// bytes.
engine::ValueMap readPlist(const fs::path& path) {
    std::string error;
    auto bytes = readBytes(path);
    auto map = engine::PlistReader::parse(bytes.data(), bytes.size(), error);
    EXPECT_TRUE(map) << path << ": " << error;
    return map ? *map : engine::ValueMap{};
}

// "{{x,y},{w,h}}" -> four numbers.
std::vector<int> numbers(const std::string& text) {
    std::vector<int> out;
    std::string digits;
    // The added comma flushes a number that ends the text. "{{2,4},{60,70}}" gives 2, 4, 60, 70;
    // text without digits gives an empty list, which callers catch by checking for four numbers.
    for (char c : text + ",") {
        if ((c >= '0' && c <= '9') || c == '-') digits += c;
        else if (!digits.empty()) {
            out.push_back(std::stoi(digits));
            digits.clear();
        }
    }
    return out;
}

// Reads the size straight from the PNG header without decoding: 8 bytes of signature and 4 of
// chunk length put the chunk type at 12, the width at 16 and the height at 20. Both are
// big-endian, so 00 00 08 00 is 2048.
bool pngSize(const std::vector<uint8_t>& png, uint32_t& w, uint32_t& h) {
    if (png.size() < 24 || std::memcmp(png.data() + 12, "IHDR", 4) != 0) return false;
    w = uint32_t(png[16]) << 24 | uint32_t(png[17]) << 16 | uint32_t(png[18]) << 8 | png[19];
    h = uint32_t(png[20]) << 24 | uint32_t(png[21]) << 16 | uint32_t(png[22]) << 8 | png[23];
    return true;
}

// Base names: each sheet is a .pvr.ccz picture and a .plist frame list under xhdpi.
const std::vector<std::string> kSheets = {"fruit",         "persons",       "map",          "play",
                                          "playEffect",    "playEffect2",   "commonUI",     "goalComplete",
                                          "goalComplete2", "goalComplete3", "guide",        "settingPauseQuit",
                                          "buyLife",       "purchase",      "bonus",        "help",
                                          "help2",         "photograph",    "photograph2"};

// One sheet decoded to straight RGBA, with its frames by name.
struct DecodedSheet {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::map<std::string, std::vector<int>> frames;  // x, y, w, h

    // x and y count from the frame's own corner. In a sheet 100 wide, pixel (1, 2) of a frame at
    // (10, 20) starts at byte (22 * 100 + 11) * 4 = 8844. Nothing is range-checked, so the frame
    // must have its four numbers and the pixels must have been decoded.
    uint8_t at(const std::vector<int>& frame, int x, int y, int channel) const {
        return rgba[(size_t(frame[1] + y) * width + size_t(frame[0] + x)) * 4 + size_t(channel)];
    }
};

// Unpacks the sheet to a PNG in memory, lets libpng turn that into RGBA, then adds the frames from
// the list beside it. Failures are reported here and leave the pixels empty, which callers test
// before reading any.
DecodedSheet decodeSheet(const std::string& sheet) {
    DecodedSheet out;
    auto bytes = readBytes(kGenerated / "xhdpi" / (sheet + ".pvr.ccz"));
    std::vector<uint8_t> png;
    std::string error;
    EXPECT_TRUE(engine::SheetCodec::decode(bytes.data(), bytes.size(), engine::SheetKey::defaultKey(), png, error))
        << error;
    png_image image{};
    // libpng refuses the image unless the version is set before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        ADD_FAILURE() << sheet << ": " << image.message;
        return out;
    }
    // Set between the two libpng calls: the first fills in the file's own format, and both the
    // buffer size and the conversion follow from the one chosen here.
    image.format = PNG_FORMAT_RGBA;
    out.width = image.width;
    out.height = image.height;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A half-read picture is dropped, so it cannot be mistaken for a good one.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) out.rgba.clear();
    auto list = readPlist(kGenerated / "xhdpi" / (sheet + ".plist"));
    if (const auto* frames = engine::findMap(list, "frames"))
        for (const auto& [name, value] : *frames) out.frames[name] = numbers(engine::findString(value.asValueMap(), "frame"));
    return out;
}

} // namespace

// Compares five dirty stages of each of eight treats with the clean picture, stage 0, pixel by
// pixel at the same offsets within their frames.
TEST(GeneratedContent, DirtStaysInsideItsTreatAndGrowsStageByStage) {
    DecodedSheet fruit = decodeSheet("fruit");
    ASSERT_FALSE(fruit.rgba.empty());
    for (int kind = 0; kind <= 7; ++kind) {
        // A missing name makes operator[] insert an empty list, which the size check below turns
        // into a failure. The reference stays valid when later lookups insert more, as map nodes
        // do not move.
        const auto& clean = fruit.frames["fruit_" + std::to_string(kind) + "_0.png"];
        ASSERT_EQ(clean.size(), 4u) << kind;
        double previous = 0;
        for (int stage = 1; stage <= 5; ++stage) {
            std::string name = "fruit_" + std::to_string(kind) + "_" + std::to_string(stage) + ".png";
            const auto& dirty = fruit.frames[name];
            ASSERT_EQ(dirty.size(), 4u) << name;
            int outside = 0, chocolate = 0, covered = 0;
            for (int y = 0; y < clean[3]; ++y)
                for (int x = 0; x < clean[2]; ++x) {
                    int alphaClean = fruit.at(clean, x, y, 3), alphaDirty = fruit.at(dirty, x, y, 3);
                    // Dirt may darken the treat but not widen it; 24 steps of alpha are allowed
                    // for soft edges.
                    if (alphaDirty > alphaClean + 24) ++outside;
                    // Only nearly opaque pixels of the clean treat enter the share, since the
                    // colour of a faint edge pixel says little.
                    if (alphaClean < 200) continue;
                    ++covered;
                    int r = fruit.at(dirty, x, y, 0), g = fruit.at(dirty, x, y, 1), b = fruit.at(dirty, x, y, 2);
                    // The summed difference of the three channels keeps a treat that is brown by
                    // itself from counting as dirty.
                    int change = std::abs(r - fruit.at(clean, x, y, 0)) + std::abs(g - fruit.at(clean, x, y, 1)) +
                                 std::abs(b - fruit.at(clean, x, y, 2));
                    // chocolate: a dark, warm brown where the clean treat was something else
                    if (change > 60 && r < 170 && r >= g && g >= b && r + g + b < 380) ++chocolate;
                }
            EXPECT_LE(outside, 3) << name << " draws past the treat's outline";
            double share = double(chocolate) / covered;
            // Each stage has to gain more than 3 points of cover: after a stage at 0.10 the next
            // needs more than 0.13. The first is measured against 0.
            EXPECT_GT(share, previous + 0.03) << name << " is not clearly dirtier than the stage before";
            previous = share;
        }
        // previous now holds the share of stage 5.
        EXPECT_GT(previous, 0.4) << "the last stage of treat " << kind << " is not heavily covered";
    }
}

TEST(GeneratedContent, EveryNameTheGameUsesIsProduced) {
    auto names = loadNames();
    auto manifest = loadManifest();
    // An unreadable manifest loads as an empty map, so it is caught here once instead of as a
    // failure for each name.
    ASSERT_FALSE(manifest.empty()) << "no manifest at " << kManifest;
    // Without a floor, an unreadable or misparsed name list would leave the loops below nothing to
    // check and the test would pass.
    ASSERT_GT(names["pictures"].size(), 300u);
    for (const auto& name : names["pictures"]) EXPECT_TRUE(manifest.count(name)) << "picture missing: " << name;
    for (const auto& name : names["skeleton"]) {
        // The skeleton's part pictures are frames of the "human" sheet. Its other files, and
        // human.png itself, must lie in xhdpi as files. The length test keeps size() - 4 from
        // wrapping round on short names.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".png" && name != "human.png")
            EXPECT_EQ(manifest[name].group, "human") << name;
        else
            EXPECT_TRUE(fs::exists(kGenerated / "xhdpi" / name)) << name;
    }
    // Particle files are looked for in the source resources, as they are not generated.
    for (const auto& name : names["particles"]) EXPECT_TRUE(fs::exists(kSource / "effect" / name)) << name;
    // operator[] gives an unknown name a blank entry, so a missing sound fails here by its empty
    // group.
    for (const auto& name : names["sounds"]) EXPECT_EQ(manifest[name].group, "sound") << name;
    for (const auto& name : names["fonts"]) EXPECT_EQ(manifest[name].group, "font") << name;
    // names the game writes itself are not shipped as resources
    for (const auto& name : names["elsewhere"]) EXPECT_FALSE(manifest.count(name)) << name;
}

// Goes the other way from the test above: starts at the manifest and looks for each output where
// its group says it should be.
TEST(GeneratedContent, EveryManifestEntryExistsInTheOutput) {
    auto manifest = loadManifest();
    // Many pictures share a sheet, so each frame list is parsed once and kept under its group.
    std::map<std::string, engine::ValueMap> frameLists;
    for (const auto& [name, entry] : manifest) {
        const std::string& g = entry.group;
        if (g.rfind("file:", 0) == 0) {
            // substr(5) drops the "file:" prefix and leaves the folder.
            EXPECT_TRUE(fs::exists(kGenerated / g.substr(5) / name)) << name;
        } else if (g == "effect" || g == "sound") {
            fs::path file = kGenerated / g / name;
            ASSERT_TRUE(fs::exists(file)) << name;
            auto bytes = readBytes(file);
            // Catches files that exist but are empty or cut short.
            ASSERT_GT(bytes.size(), 400u) << name;
            if (g == "sound") {
                // An MPEG audio frame opens with eleven set bits: 0xFF and the top three bits of
                // the next byte, so FF FB passes. The file must start with a frame, not with a
                // tag.
                EXPECT_TRUE(bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0) << name << " is not MP3";
            }
        } else if (g == "font") {
            auto bytes = readBytes(kGenerated / "fonts" / name);
            ASSERT_GE(bytes.size(), 4u) << name;
            // These four bytes are the version number that opens a TrueType file.
            EXPECT_EQ(std::memcmp(bytes.data(), "\x00\x01\x00\x00", 4), 0) << name << " is not a TrueType font";
        } else {
            fs::path list = kGenerated / "xhdpi" / (g + ".plist");
            if (!frameLists.count(g)) frameLists[g] = readPlist(list);
            const auto* frames = engine::findMap(frameLists[g], "frames");
            ASSERT_TRUE(frames) << list;
            const auto* frame = frames ? engine::findMap(*frames, name) : nullptr;
            ASSERT_TRUE(frame) << name << " not in " << list;
            auto rect = numbers(engine::findString(*frame, "frame"));
            ASSERT_EQ(rect.size(), 4u) << name;
            // The rectangle is x, y, width, height, so 2 and 3 are the size the manifest promised.
            EXPECT_EQ(rect[2], entry.width) << name;
            EXPECT_EQ(rect[3], entry.height) << name;
            // Compared as text, so the spelling counts: a 64 x 48 picture needs "{64,48}" without
            // spaces. Equal frame and source sizes also mean the picture was not trimmed.
            EXPECT_EQ(engine::findString(*frame, "sourceSize"),
                      "{" + std::to_string(entry.width) + "," + std::to_string(entry.height) + "}")
                << name;
        }
    }
}

TEST(GeneratedContent, EverySheetOpensWithTheDefaultKeyAndHoldsItsFrames) {
    for (const auto& sheet : kSheets) {
        auto bytes = readBytes(kGenerated / "xhdpi" / (sheet + ".pvr.ccz"));
        // The header can be read without the key, so the size limits are checked before decoding.
        auto header = engine::SheetCodec::readHeader(bytes.data(), bytes.size());
        ASSERT_TRUE(header) << sheet;
        EXPECT_LE(header->width, 2048u) << sheet;
        EXPECT_LE(header->height, 2048u) << sheet;
        std::vector<uint8_t> png;
        std::string error;
        ASSERT_TRUE(engine::SheetCodec::decode(bytes.data(), bytes.size(), engine::SheetKey::defaultKey(), png, error))
            << sheet << ": " << error;
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(pngSize(png, w, h)) << sheet;
        // The size is stored in the header and again in the PNG inside, and the two must agree.
        EXPECT_EQ(w, header->width) << sheet;
        EXPECT_EQ(h, header->height) << sheet;

        auto list = readPlist(kGenerated / "xhdpi" / (sheet + ".plist"));
        const auto* meta = engine::findMap(list, "metadata");
        ASSERT_TRUE(meta) << sheet;
        EXPECT_EQ(engine::findInt(*meta, "format"), 2) << sheet;
        // The frame list has to point back at its own sheet.
        EXPECT_EQ(engine::findString(*meta, "textureFileName"), sheet + ".pvr.ccz");
        EXPECT_EQ(numbers(engine::findString(*meta, "size")), (std::vector<int>{int(w), int(h)})) << sheet;
        // frames stay inside the sheet and never overlap
        const auto* frames = engine::findMap(list, "frames");
        ASSERT_TRUE(frames && !frames->empty()) << sheet;
        std::vector<std::vector<int>> rects;
        for (const auto& [name, value] : *frames) {
            auto r = numbers(engine::findString(value.asValueMap(), "frame"));
            ASSERT_EQ(r.size(), 4u) << name;
            // A frame may touch the right and bottom edges, hence <= there.
            EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[0] + r[2] <= int(w) && r[1] + r[3] <= int(h)) << name;
            // Each frame is compared with those before it, so every pair is tested once. The
            // comparisons are strict, so neighbours may share an edge: a frame 10 wide at x 0 and
            // another at x 10 do not overlap.
            for (const auto& o : rects)
                EXPECT_FALSE(r[0] < o[0] + o[2] && o[0] < r[0] + r[2] && r[1] < o[1] + o[3] && o[1] < r[1] + r[3])
                    << sheet << ": " << name << " overlaps another frame";
            rects.push_back(r);
        }
    }
}

// The particle settings come from the source tree and their textures from the build, so this is
// where a renamed texture shows.
TEST(GeneratedContent, ParticleFilesNameTheirGeneratedPictures) {
    for (const auto& entry : fs::directory_iterator(kSource / "effect")) {
        if (entry.path().extension() != ".plist") continue;
        auto map = readPlist(entry.path());
        const std::string& texture = engine::findString(map, "textureFileName");
        EXPECT_TRUE(fs::exists(kGenerated / "effect" / texture)) << entry.path() << " -> " << texture;
        EXPECT_GT(engine::findInt(map, "maxParticles"), 0) << entry.path();
        EXPECT_GT(engine::findDouble(map, "particleLifespan"), 0.0) << entry.path();
    }
}

TEST(NameFamilies, ExpandRangesListsAndFormats) {
    struct Case {
        std::string pattern;
        std::vector<std::string> tokens;
        std::vector<std::string> expected;
    };
    // With several placeholders the first one given changes slowest. ":02" pads to two digits,
    // "+1" shifts the value that is printed, and a pattern without placeholders yields itself.
    std::vector<Case> cases = {
        {"plain.png", {}, {"plain.png"}},
        {"map_bg_{p:02}.png", {"p=1..3"}, {"map_bg_01.png", "map_bg_02.png", "map_bg_03.png"}},
        {"fruit_9_{c}_d_{f}.png", {"c=1..2", "f=3..4"},
         {"fruit_9_1_d_3.png", "fruit_9_1_d_4.png", "fruit_9_2_d_3.png", "fruit_9_2_d_4.png"}},
        {"{b}_{n}.png", {"b=head,mouth", "n=0..1"}, {"head_0.png", "head_1.png", "mouth_0.png", "mouth_1.png"}},
        {"x_{k+1}.png", {"k=0..1"}, {"x_1.png", "x_2.png"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& m : assetgen::expandFamily(c.pattern, c.tokens)) got.push_back(m.name);
        EXPECT_EQ(got, c.expected) << c.pattern;
    }
    // A placeholder without values is an error, not a name with braces left in it.
    EXPECT_THROW(assetgen::expandFamily("a_{z}.png", {}), std::runtime_error);
}
