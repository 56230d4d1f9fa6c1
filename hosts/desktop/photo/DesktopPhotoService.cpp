/*
 * Answers the game's native calls for a picture by starting a request, getting the picture and
 * reporting back through the game's own native entry points. Choosing and capturing block, so they
 * run on one worker thread, whose result is posted to the main thread; files are placed and
 * reports made there. A serial number ties each posted result to its request, and a result whose
 * request was closed or replaced is dropped. The posted work holds the shared request state
 * instead of the service, so it can still run after the service is gone.
 */
#include "desktop/photo/DesktopPhotoService.h"

#include "desktop/photo/EditorPicture.h"
#include "desktop/photo/V4l2Camera.h"
#include "meta/NativeEntryPoints.h"
#include "photo/PhotoFiles.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/MessageBox.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace desktop {

// The request that waits for its report; shared with the reports queued for
// the main thread, which may outlive the service.
struct DesktopPhotoService::Requests {
    // None means that no request is open; the serial alone cannot tell, as it keeps its value
    // after a close.
    enum class Kind { None, Album, Camera };
    std::mutex mutex;
    unsigned serial = 0;
    Kind waiting = Kind::None;

    // A new serial replaces whatever was waiting. If request 4 is still open when 5 starts, a late
    // close(4) finds 5 and returns false, so the old result reports nothing.
    unsigned open(Kind kind) {
        std::lock_guard lock(mutex);
        waiting = kind;
        return ++serial;
    }
    // true once for the request still waiting; false for one replaced since.
    bool close(unsigned request) {
        std::lock_guard lock(mutex);
        if (request != serial || waiting == Kind::None) return false;
        waiting = Kind::None;
        return true;
    }
    // Gives the serial without closing the request, so the caller must still go through close()
    // before it reports.
    std::optional<unsigned> waitingAlbum() {
        std::lock_guard lock(mutex);
        if (waiting != Kind::Album) return std::nullopt;
        return serial;
    }
};

namespace {

// The picture reaches its place whole or not at all, so the editor never
// reads half a file.
bool placePicture(const std::function<bool(const std::string&)>& write) {
    const fs::path destination = DesktopPhotoService::pictureDestination();
    std::error_code error;
    fs::create_directories(destination.parent_path(), error);
    // The partial file lies in the same folder as the destination, so the rename stays within one
    // file system and replaces an older picture in one step.
    const fs::path partial = destination.string() + ".partial";
    if (!write(partial.string())) {
        // A failed write leaves the previous picture at the destination untouched; only the
        // partial file is removed.
        fs::remove(partial, error);
        return false;
    }
    fs::rename(partial, destination, error);
    if (error) engine::log("Desktop: the picture cannot be put at %s: %s", destination.c_str(), error.message().c_str());
    return !error;
}

bool copyPicture(const std::string& source) {
    std::error_code error;
    // The error code overload keeps a missing or unreadable path from throwing; it simply counts
    // as no file.
    if (!fs::is_regular_file(source, error)) {
        engine::log("Desktop: \"%s\" is not a picture file", source.c_str());
        return false;
    }
    return placePicture([&](const std::string& to) { return EditorPicture::place(source, to); });
}

// Both JNI pointers are null, as there is no Java side here; the last argument is 1 for a placed
// picture and 0 for none.
void reportAlbum(bool chosePicture) {
    Java_com_brevimont_Plumquest_Plumquest2_albumEnd(nullptr, nullptr, chosePicture ? 1 : 0);
}

// On the main thread, on the next frame.
void later(std::function<void()> work) {
    engine::MainThreadQueue::instance().post(std::move(work));
}

} // namespace

DesktopPhotoService::DesktopPhotoService(std::unique_ptr<CameraCapture> camera, std::unique_ptr<AlbumChooser> chooser)
    : _camera(std::move(camera)), _chooser(std::move(chooser)), _requests(std::make_shared<Requests>()) {
    // Made first, so it is destroyed after this service's worker has stopped
    // posting to it.
    engine::MainThreadQueue::instance();
}

DesktopPhotoService::~DesktopPhotoService() {
    // The worker uses raw pointers to the camera and the chooser, so it must have ended before the
    // members are destroyed.
    stopWorker();
}

DesktopPhotoService& DesktopPhotoService::instance() {
    static DesktopPhotoService service(std::make_unique<V4l2Camera>(), std::make_unique<AlbumChooser>());
    return service;
}

std::string DesktopPhotoService::storageFolder() {
    std::string folder = engine::FileUtils::getInstance()->getWritablePath();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string DesktopPhotoService::pictureDestination() {
    return storageFolder() + PhotoFiles::kHostPictureSubpath;
}

// Name and signature both have to match. The two picture requests return an empty value at once,
// and their result follows through the posted report; nullopt tells the caller that the call is
// not handled here.
std::optional<engine::NativeValue> DesktopPhotoService::call(const engine::NativeCall& call) {
    if (call.method == "getSDDirPath" && call.signature == "()Ljava/lang/String;")
        return engine::NativeValue(storageFolder());
    if (call.signature != "()V") return std::nullopt;
    if (call.method == "getImageFromAlbum") {
        askAlbum();
        return engine::NativeValue(std::monostate{});
    }
    if (call.method == "startCamera") {
        askCamera();
        return engine::NativeValue(std::monostate{});
    }
    return std::nullopt;
}

void DesktopPhotoService::askAlbum() {
    // The old worker is joined before the new serial is taken. Whatever it posted carries the
    // older serial and is dropped when it runs.
    stopWorker();
    const unsigned request = _requests->open(Requests::Kind::Album);
    std::shared_ptr<Requests> requests = _requests;
    // May run on the worker, so it does nothing but post. It captures the request state and the
    // serial, not the service.
    auto answer = [requests, request](std::optional<std::string> chosen) {
        later([requests, request, chosen] {
            // Closing comes before the copy, so a replaced request cannot overwrite the picture of
            // a newer one.
            if (!requests->close(request)) return;
            // No path means cancelled or failed and is reported without a message; a path that
            // could not be placed also shows one. Either way the game hears 0.
            bool placed = chosen && copyPicture(*chosen);
            if (chosen && !placed) engine::MessageBox::show("The picture \"" + *chosen + "\" could not be read.");
            reportAlbum(placed);
        });
    };
    // The scripted picture takes precedence over an installed chooser and needs no worker, but its
    // answer is still posted, so the report does not come from inside the game's call.
    if (_scriptedPicture) {
        answer(_scriptedPicture);
    } else if (_chooser && _chooser->available()) {
        AlbumChooser* chooser = _chooser.get();
        runOnWorker([chooser, answer] { answer(chooser->choose()); });
    } else {
        engine::log("Desktop: no file chooser (zenity or kdialog) is installed; the album is unavailable");
        later([requests, request] {
            if (!requests->close(request)) return;
            engine::MessageBox::show("To choose a picture, install zenity or kdialog, or start the game with "
                                     "--album-picture PATH.");
            reportAlbum(false);
        });
    }
}

void DesktopPhotoService::askCamera() {
    stopWorker();
    const unsigned request = _requests->open(Requests::Kind::Camera);
    std::shared_ptr<Requests> requests = _requests;
    // A null frame stands for failure, with the reason in error. The frame is shared because the
    // posted function is copyable and would otherwise copy the pixels along with it.
    auto answer = [requests, request](std::shared_ptr<CameraFrame> frame, std::string error) {
        later([requests, request, frame, error] {
            if (!requests->close(request)) return;
            bool placed = frame && placePicture([&](const std::string& to) {
                              return EditorPicture::write(frame->width, frame->height, frame->rgba, to);
                          });
            if (!placed) {
                engine::log("Desktop: no photo from the camera: %s", frame ? "it could not be saved" : error.c_str());
                Java_com_brevimont_Plumquest_PQCameraActivity_openCameraFail(nullptr, nullptr);
                return;
            }
            // A desktop camera's frames come the right way up, as a phone's
            // back camera gives them; only the front camera's are turned.
            Java_com_brevimont_Plumquest_PQCameraActivity_setBackCamera(nullptr, nullptr, 1);
            Java_com_brevimont_Plumquest_PQCameraActivity_photoEnd(nullptr, nullptr, 1);
        });
    };
    if (!_camera) {
        answer(nullptr, "this machine has no camera");
        return;
    }
    CameraCapture* camera = _camera.get();
    runOnWorker([camera, answer] {
        auto frame = std::make_shared<CameraFrame>();
        std::string error;
        // The buffer must match the stated size exactly, since the picture writer goes by width
        // and height: 640 by 480 needs 1,228,800 bytes. The cast makes the product a size_t before
        // it can overflow an int.
        if (camera->grab(*frame, error) && frame->width > 0 && frame->height > 0 &&
            frame->rgba.size() == size_t(frame->width) * frame->height * 4)
            answer(frame, "");
        else
            answer(nullptr, error.empty() ? "the camera gave an empty frame" : error);
    });
}

void DesktopPhotoService::setScriptedAlbumPicture(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    // Resolved now, so a later change of the current folder does not matter; if that fails, the
    // path is kept as given.
    _scriptedPicture = error ? path : absolute.string();
}

bool DesktopPhotoService::dropPicture(const std::string& path) {
    std::optional<unsigned> request = _requests->waitingAlbum();
    if (!request) {
        engine::log("Desktop: \"%s\" was dropped, but no picture is asked for now", path.c_str());
        return false;
    }
    // The chooser's own answer, if it still comes, is for a closed request.
    if (_chooser) _chooser->cancel();
    std::shared_ptr<Requests> requests = _requests;
    // The serial is kept from the moment of the drop, so if another request replaces this one
    // before the posted work runs, the dropped file is not copied.
    unsigned dropped = *request;
    later([requests, dropped, path] {
        if (!requests->close(dropped)) return;
        reportAlbum(copyPicture(path));
    });
    return true;
}

void DesktopPhotoService::runOnWorker(std::function<void()> job) {
    // Assigning to a std::thread that is still joinable ends the program, so the previous worker
    // has to be joined first.
    stopWorker();
    _worker = std::thread(std::move(job));
}

void DesktopPhotoService::stopWorker() {
    // A worker that has finished its job stays joinable until it is joined, so this skips only
    // when there is no thread to collect.
    if (!_worker.joinable()) return;
    if (_chooser) _chooser->cancel();
    // choose() blocks while its chooser is open, which is why the cancel comes before the join. A
    // camera grab is not interrupted; the join waits for it.
    _worker.join();
}

} // namespace desktop
