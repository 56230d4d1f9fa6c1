/*
 * Loads skeleton descriptions and hands them out by name as shared, read-only data.
 * addArmatureFileInfo reads and parses the description first and registers the pictures only if
 * that worked; a skeleton without pictures is still stored. Armatures fetch their data here when
 * they are created and hold their own reference to it.
 */
#include "platform/ArmatureDataManager.h"

#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/Singletons.h"
#include "platform/SpriteFrameCache.h"

namespace engine {

namespace {
std::unique_ptr<ArmatureDataManager>& slot() {
    static std::unique_ptr<ArmatureDataManager> instance;
    return instance;
}

// Drops the folders and everything from the first dot on: "a/hero.v2.xml" gives "hero".
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
} // namespace

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!slot()) {
        slot().reset(new ArmatureDataManager());
        // Registered each time an instance is made, so one created again after destroyInstance is
        // registered as well.
        Singletons::add("ArmatureDataManager", &ArmatureDataManager::destroyInstance);
    }
    return slot().get();
}

void ArmatureDataManager::destroyInstance() { slot().reset(); }

bool ArmatureDataManager::addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                                              const std::string& configFilePath) {
    auto xml = FileUtils::getInstance()->getStringFromFile(configFilePath);
    if (!xml) {
        log("ArmatureDataManager: skeleton description \"%s\" not found", configFilePath.c_str());
        return false;
    }
    std::string error;
    auto data = ArmatureData::parse(*xml, configFilePath, error);
    if (!data) {
        log("ArmatureDataManager: %s", error.c_str());
        return false;
    }
    if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath, imagePath)) {
        // The bones then show placeholders; the skeleton still moves.
        log("ArmatureDataManager: the bone pictures of \"%s\" (\"%s\", \"%s\") could not be loaded",
            configFilePath.c_str(), plistPath.c_str(), imagePath.c_str());
    }
    // Both names lead to the same object. A name already in use now gives the new skeleton, while
    // existing armatures keep the old one.
    if (!data->getName().empty()) _data[data->getName()] = data;
    _data[baseName(configFilePath)] = data;
    return true;
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = _data.find(name);
    return it == _data.end() ? nullptr : it->second;
}

// Removes this one name only; a skeleton stored under a second name can still be found by that.
// Armatures already built keep their data through the shared pointer.
void ArmatureDataManager::removeArmatureData(const std::string& name) { _data.erase(name); }

} // namespace engine
