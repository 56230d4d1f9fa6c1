/*
 * Prepares the director, the file search and the picture decoder from the frame size, the host's
 * banner height and the build's sheet key. setupDisplay() runs both steps; the results are kept by
 * the director, DataManager, FileUtils and PictureDecoder, and this class holds no state.
 */
#include "meta/DisplaySetup.h"

#include "meta/DataManager.h"
#include "meta/PQJniUtils.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/render/PictureDecoder.h"

#include <algorithm>

using namespace engine;

std::vector<std::string> DisplaySetup::searchPaths() { return {"xhdpi", "fonts", "sound", "level", "effect"}; }

float DisplaySetup::contentScaleFactor() {
    return std::min(kResourceHeight / Director::kDesignHeight, kResourceWidth / Director::kDesignWidth);
}

void DisplaySetup::initSearchPath() {
    Director* director = Director::getInstance();
    Size frame = director->getFrameSize();
    logDebug("frameSize:%f,%f", frame.width, frame.height);

    // The director maps its fixed 768 x 1136 design space onto the frame,
    // filling it and cutting off what overflows; nothing to choose here.
    Size visible = director->getVisibleSize();
    int bannerPixels = PQJniUtils::callJavaBackInt("getBannerHeight");
    // Converts pixels to design units by the banner's share of the frame height: 150 pixels of a
    // 1920 pixel frame with 1136 visible units give 88.75. A frame without height gives 0 instead
    // of a division by zero.
    float bannerHeight = frame.height > 0 ? float(bannerPixels) / frame.height * visible.height : 0;
    DataManager::getInstance()->setBannerHeight(bannerHeight);
    logDebug("bannerHeight %f", bannerHeight);

    float scale = contentScaleFactor();
    // The resource and design sizes are both 768 x 1136, so both ratios, and the factor, are 1.
    director->setContentScaleFactor(scale);
    logDebug("scaleFactor:%f", scale);

    FileUtils::getInstance()->setSearchPaths(searchPaths());
}

std::array<uint32_t, 4> DisplaySetup::textureKeyParts() {
    SheetKey key = SheetKey::defaultKey();
    return {key.parts[0], key.parts[1], key.parts[2], key.parts[3]};
}

void DisplaySetup::handOverTextureKey() {
    std::array<uint32_t, 4> parts = textureKeyParts();
    SheetKey key{};
    for (int i = 0; i < 4; ++i) key.parts[i] = parts[i];
    PictureDecoder::setSheetKey(key);
}

void DisplaySetup::setupDisplay() {
    initSearchPath();
    handOverTextureKey();
}
