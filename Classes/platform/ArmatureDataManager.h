#pragma once
// Loaded skeletons by name. A skeleton comes as three files: its picture,
// the frame list naming the bone pictures in it, and the description
// (ArmatureData). Loading registers the frames with the sprite-frame cache,
// so bones show ordinary sprites that can be swapped for other pictures.
#include "platform/ArmatureData.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();
    static void destroyInstance();

    // false and a log line naming the file at fault. The skeleton is known by
    // the description's name and by the description file's base name.
    bool addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                             const std::string& configFilePath);
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    void removeArmatureData(const std::string& name);

private:
    ArmatureDataManager() = default;
    std::map<std::string, std::shared_ptr<const ArmatureData>> _data;
};

} // namespace engine
