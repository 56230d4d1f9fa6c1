#pragma once
// The black screen that stands while the host's camera or album is in front.
// On entering it asks the host for the camera or the album and waits for the
// host's report (photoEnd / albumEnd / openCameraFail); then it opens the
// photo editor, or goes back to the photo scene when no picture came.
//
// Only the first report counts: a host that reports twice, or reports after
// the player pressed back, changes nothing. The back key leaves for the photo
// scene, so a host that never reports cannot leave the player on a black
// screen.
#include "meta/PhotoEndListener.h"
#include "photo/PhotoSourceType.h"
#include "platform/LayerColor.h"

namespace engine {
class Scene;
}

class TakingPictureScene : public engine::LayerColor, public PhotoEndListener {
public:
    // Seconds before reacting to a report that asked for no delay.
    static constexpr float kDefaultReportDelay = 0.15f;
    static constexpr float kSceneFadeSeconds = 1.0f;

    ENGINE_CREATE_FUNC(TakingPictureScene)
    bool init() override;

    // A new scene holding a new taking screen for `source`.
    static engine::Scene* createScene(PhotoSourceType source);
    // What the photo scene does when the player picks a source for a
    // character: remembers the slot being edited and shows the taking screen
    // at once, which opens the host's camera or album.
    static void takePhotoFor(int slot, PhotoSourceType source);

    void setSourceType(int source) { _sourceType = source; }
    int getSourceType() const { return _sourceType; }

    // hasPhoto: the host left a picture; delay: seconds to wait first
    // (0 means kDefaultReportDelay).
    void getPhotoEnd(bool hasPhoto, float delay);
    void onPhotoEnd(bool tookPhoto, float delay) override { getPhotoEnd(tookPhoto, delay); }
    bool hasReport() const { return _photoEnded; }

    void onEnter() override;
    void keyBackClicked() override;

    // Back to the photo scene / on to the editor, each through a 1 s fade.
    void onChangeSceneV1();
    void onChangeSceneV2();

private:
    int _sourceType = 0;
    bool _askedHost = false;
    bool _photoEnded = false;
    bool _hasPhoto = false;
};
