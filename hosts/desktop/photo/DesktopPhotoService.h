#pragma once
// The desktop's camera and photo album, as the game asks a phone for them:
//   "getImageFromAlbum": the desktop's file chooser (or the picture given
//       with --album-picture, for testers and scripts); a picture file dropped
//       on the window while the chooser is open answers too;
//   "startCamera": one frame from the machine's camera, or the game's
//       "camera could not be opened" when there is none;
//   "getSDDirPath": the folder the picture is left in (the writable folder).
// The chosen or captured picture is copied to that folder followed by the
// path the photo editor reads, then the game hears of it through its native
// call-backs (albumEnd, setBackCamera + photoEnd, openCameraFail), always on
// the main thread on a later frame, never inside the call. Each request gets
// exactly one report; a request made while another waits replaces it.
#include "desktop/photo/AlbumChooser.h"
#include "desktop/photo/CameraCapture.h"
#include "platform/NativeBridge.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace desktop {

class DesktopPhotoService {
public:
    // No camera: startCamera always fails.
    DesktopPhotoService(std::unique_ptr<CameraCapture> camera, std::unique_ptr<AlbumChooser> chooser);
    ~DesktopPhotoService();
    DesktopPhotoService(const DesktopPhotoService&) = delete;
    DesktopPhotoService& operator=(const DesktopPhotoService&) = delete;

    // The desktop host's: /dev/video0 and the choosers on PATH.
    static DesktopPhotoService& instance();

    // The answer to one of the three methods; nullopt for any other call.
    std::optional<engine::NativeValue> call(const engine::NativeCall& call);

    // Every album request answers with this picture instead of a chooser.
    // (A relative path is taken from the current folder now.)
    void setScriptedAlbumPicture(const std::string& path);
    // A picture file dropped on the window: answers the album request that
    // waits (closing its chooser); false and a log line when none waits.
    bool dropPicture(const std::string& path);

    // "getSDDirPath": the writable folder without its trailing '/'.
    static std::string storageFolder();
    // Where the photo editor reads the picture.
    static std::string pictureDestination();

private:
    struct Requests;
    void askAlbum();
    void askCamera();
    // Replaces the worker's job, closing a chooser that is still open.
    void runOnWorker(std::function<void()> job);
    void stopWorker();

    std::unique_ptr<CameraCapture> _camera;
    std::unique_ptr<AlbumChooser> _chooser;
    std::optional<std::string> _scriptedPicture;
    std::shared_ptr<Requests> _requests;
    std::thread _worker;
};

} // namespace desktop
