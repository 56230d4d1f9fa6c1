#pragma once
// The display and resource set-up the game does once at launch, before its
// first scene: the 768 x 1136 design space filling the screen (the director
// keeps that policy), the banner height in design units, the content scale
// factor of the one resource set, the search folders, and the key of the
// picture sheets handed to the picture loader.
#include "platform/render/SheetCodec.h"

#include <array>
#include <string>
#include <vector>

class DisplaySetup {
public:
    // The pictures are drawn for the design size itself.
    static constexpr float kResourceWidth = 768;
    static constexpr float kResourceHeight = 1136;

    // initSearchPath() then handOverTextureKey().
    static void setupDisplay();

    // Frame size, design resolution, banner height, content scale factor and
    // search paths, each logged as it is settled.
    static void initSearchPath();
    // The build's four key parts (MATCH3_TEXTURE_KEY, or the game's default),
    // first to fourth.
    static std::array<uint32_t, 4> textureKeyParts();
    // Gives the picture loader the key the game's sheets were packed with.
    static void handOverTextureKey();

    static std::vector<std::string> searchPaths();
    // min(resource height / design height, resource width / design width).
    static float contentScaleFactor();
};
