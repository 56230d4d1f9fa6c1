#pragma once
// A phone host with an album and a camera for headless tests: it names a
// storage folder (the writable folder) and, asked for a picture, leaves the
// given PNG where the photo editor reads it and reports on the next frame,
// as a real host's picker would. An empty picture reports "none chosen".
#include "headless/HeadlessHost.h"
#include "headless/RecordingBridge.h"
#include "meta/NativeEntryPoints.h"
#include "photo/PhotoFiles.h"
#include "platform/MainThreadQueue.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace scripted_photo {

inline std::string storageFolder(HeadlessHost& host) {
    std::string dir = host.writableDir();
    return dir.substr(0, dir.size() - 1);
}

// "getImageFromAlbum" answers with `png` (albumEnd); "startCamera" with the
// same picture from the back camera (setBackCamera + photoEnd).
inline void givePicture(HeadlessHost& host, std::vector<uint8_t> png) {
    headless::RecordingBridge& bridge = host.bridge();
    const std::string folder = storageFolder(host);
    bridge.setAnswer("getSDDirPath", engine::NativeValue(folder));
    auto leavePicture = [folder, png] {
        if (png.empty())
            return false;
        std::filesystem::path path = folder + PhotoFiles::kHostPictureSubpath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return true;
    };
    bridge.knowMethod("getImageFromAlbum");
    bridge.setReaction("getImageFromAlbum", [leavePicture](const engine::NativeCall&) {
        engine::MainThreadQueue::instance().post([leavePicture] {
            Java_com_brevimont_Plumquest_Plumquest2_albumEnd(nullptr, nullptr, leavePicture() ? 1 : 0);
        });
    });
    bridge.knowMethod("startCamera");
    bridge.setReaction("startCamera", [leavePicture](const engine::NativeCall&) {
        engine::MainThreadQueue::instance().post([leavePicture] {
            bool took = leavePicture();
            Java_com_brevimont_Plumquest_PQCameraActivity_setBackCamera(nullptr, nullptr, 1);
            Java_com_brevimont_Plumquest_PQCameraActivity_photoEnd(nullptr, nullptr, took ? 1 : 0);
        });
    });
}

} // namespace scripted_photo
