#include "photo/PhotoFiles.h"

#include "meta/PQJniUtils.h"
#include "platform/FileUtils.h"

#include <cstdio>

std::string PhotoFiles::pictureName(const char* prefix, int slot) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%d.png", prefix, slot);
    return name;
}

std::string PhotoFiles::picturePath(const char* prefix, int slot) {
    return engine::FileUtils::getInstance()->getWritablePath() + pictureName(prefix, slot);
}

std::optional<std::string> PhotoFiles::hostPicturePath() {
    std::optional<std::string> folder = PQJniUtils::callJavaBackString("getSDDirPath", "FileUtils");
    if (!folder || folder->empty())
        return std::nullopt;
    return *folder + kHostPictureSubpath;
}
