/*
 * Builds paths from their parts on each call and caches nothing, so a lookup reflects the slot's
 * photo mark and the disk at that moment. picturePath puts the writable directory before
 * pictureName, and savedPicture checks the result; hostPicturePath asks the Java side instead.
 */
#include "photo/PhotoFiles.h"

#include "meta/DataManager.h"
#include "meta/PQJniUtils.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"

#include <cstdio>
#include <filesystem>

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

std::optional<std::string> PhotoFiles::savedPicture(const char* prefix, int slot) {
    if (!isValidSlot(slot) || !DataManager::getInstance()->getHasPhoto(slot))
        return std::nullopt;
    std::string path = picturePath(prefix, slot);
    std::error_code error;
    // With the error_code overload a failed check returns false rather than throwing, so it counts
    // as a missing file.
    if (!std::filesystem::is_regular_file(path, error)) {
        engine::log("PhotoFiles: slot %d has a photo, but %s is gone", slot, path.c_str());
        return std::nullopt;
    }
    return path;
}
