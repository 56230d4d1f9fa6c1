/*
 * Maps each kind to its sheets and moves those sheets in and out of the picture cache and the
 * frame cache. Screens load a kind in one go, picture and frames per sheet. The start-up sheets
 * take two passes, and the second only looks pictures up, so addAllImages must have run before it.
 * A sheet that fails is logged and the loop goes on to the next.
 */
#include "meta/TextureHelper.h"

#include "platform/Log.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"

using namespace engine;

std::vector<std::string> TextureHelper::getNamesByType(UIType type) {
    switch (type) {
    case UIBuyLife: return {"buyLife"};
    case UIPurchase: return {"purchase"};
    case UIHelp: return {"help", "help2"};
    case UIMap: return {"map"};
    case UIPhotograph: return {"photograph", "photograph2"};
    case UIBonus: return {"bonus"};
    case UIFruit: return {"fruit"};
    case UIPersons: return {"persons"};
    case UISettingPauseQuit: return {"settingPauseQuit"};
    }
    // A value such as 5 lands here, and the empty list makes loading and releasing it do nothing.
    return {};
}

std::vector<std::string> TextureHelper::getNamesArray() {
    // The photograph sheets and persons also belong to a kind, so releasing that kind takes them
    // out of the picture cache too.
    return {"goalComplete", "goalComplete2", "goalComplete3", "guide",      "commonUI",   "play",
            "playEffect",   "playEffect2",   "photograph",    "photograph2", "persons"};
}

void TextureHelper::addSheet(const std::string& sheet) {
    Texture2D* texture = TextureCache::getInstance()->addImage(pictureFile(sheet));
    if (!texture) {
        log("TextureHelper: sheet \"%s\" has no picture; its frames are not registered", sheet.c_str());
        return;
    }
    if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile(frameListFile(sheet), texture))
        log("TextureHelper: the frame list of sheet \"%s\" could not be read", sheet.c_str());
}

void TextureHelper::addTextureByType(UIType type) {
    for (const std::string& sheet : getNamesByType(type)) addSheet(sheet);
}

void TextureHelper::removeTextureByType(UIType type) {
    TextureCache* cache = TextureCache::getInstance();
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const std::string& sheet : getNamesByType(type)) {
        // Our own reference keeps the picture alive past its removal from the cache, so the
        // holders can be counted afterwards. With 12 registered frames a count of 13 means no
        // sprite holds it; 14 means something else does, and the pixels stay.
        RefPtr<Texture2D> picture = cache->getTextureForKey(pictureFile(sheet));
        cache->removeTextureForKey(pictureFile(sheet));
        // Held by nothing but its registered frames (and us): no sprite shows
        // it, so its pixels go now; a frame drawn later loads them again.
        if (picture && picture->getReferenceCount() == 1 + frames->countFramesOfTexture(picture.get()))
            picture->unloadPixels();
    }
}

void TextureHelper::addAllImages() {
    TextureCache* cache = TextureCache::getInstance();
    for (const std::string& sheet : getNamesArray()) {
        if (!cache->addImage(pictureFile(sheet)))
            log("TextureHelper: start-up sheet \"%s\" has no picture", sheet.c_str());
    }
}

void TextureHelper::addAllSpriteFrames() {
    TextureCache* textures = TextureCache::getInstance();
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const std::string& sheet : getNamesArray()) {
        Texture2D* texture = textures->getTextureForKey(pictureFile(sheet));
        if (!texture) {
            log("TextureHelper: start-up sheet \"%s\" is not in the picture cache; its frames are not registered",
                sheet.c_str());
            continue;
        }
        if (!frames->addSpriteFramesWithFile(frameListFile(sheet), texture))
            log("TextureHelper: the frame list of sheet \"%s\" could not be read", sheet.c_str());
    }
}
