#include "meta/NativeEntryPoints.h"

#include "meta/DataManager.h"
#include "meta/PhotoEndListener.h"
#include "meta/VideoReward.h"
#include "platform/Director.h"
#include "platform/MessageBox.h"
#include "platform/NotificationCenter.h"
#include "platform/Scene.h"
#include "platform/SessionTap.h"

namespace {

// The photo-taking screen, when it is what the player is looking at; the
// host may report late, after the player has already left it.
PhotoEndListener* photoScreen() {
    engine::Director* director = engine::Director::current();
    engine::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (!scene)
        return nullptr;
    return dynamic_cast<PhotoEndListener*>(scene->getChildByTag(PhotoEndListener::kPhotoLayerTag));
}

// The host's calls are input: a recorded session plays them back (HostReports).
void noteReport(const char* name, int value = 0, bool handsOverPicture = false) {
    if (engine::SessionTap* tap = engine::SessionTap::current())
        tap->hostReport(name, value, handsOverPicture);
}

} // namespace

extern "C" {

void Java_com_brevimont_Plumquest_Plumquest2_testCallC(PQJavaEnv*, PQJavaObject*) {
    noteReport("testCallC");
}

void Java_com_brevimont_Plumquest_PQCameraActivity_photoEnd(PQJavaEnv*, PQJavaObject*, int32_t tookPhoto) {
    noteReport("photoEnd", tookPhoto, tookPhoto != 0);
    if (PhotoEndListener* screen = photoScreen())
        screen->onPhotoEnd(tookPhoto != 0, 0.0f);
}

void Java_com_brevimont_Plumquest_PQCameraActivity_setBackCamera(PQJavaEnv*, PQJavaObject*, int32_t isBack) {
    noteReport("setBackCamera", isBack);
    DataManager::getInstance()->setIsBackCamera(isBack != 0);
}

void Java_com_brevimont_Plumquest_Plumquest2_albumEnd(PQJavaEnv*, PQJavaObject*, int32_t chosePicture) {
    noteReport("albumEnd", chosePicture, chosePicture != 0);
    if (PhotoEndListener* screen = photoScreen()) {
        // Album pictures are shown like back-camera shots (not mirrored).
        DataManager::getInstance()->setIsBackCamera(true);
        screen->onPhotoEnd(chosePicture != 0, 0.0f);
    }
}

void Java_com_brevimont_Plumquest_PQCameraActivity_openCameraFail(PQJavaEnv*, PQJavaObject*) {
    noteReport("openCameraFail");
    engine::MessageBox::show("Please check your camera device and camera permission .");
    DataManager* data = DataManager::getInstance();
    data->setIsShowedPhotoGuide(true);
    data->setIsInPhotoGuide(false);
    if (PhotoEndListener* screen = photoScreen())
        screen->onPhotoEnd(false, 0.3f);
}

void Java_com_brevimont_Plumquest_Plumquest2_completeRewardVideo(PQJavaEnv*, PQJavaObject*) {
    noteReport("completeRewardVideo");
    // Stored at once: the free-coins dialog may not be open to hear it, and
    // the watched video must still be claimable when it is opened next.
    VideoReward::markWatched();
    engine::NotificationCenter::getInstance()->postNotification("VideoStateChanged");
}

void Java_com_brevimont_Plumquest_Plumquest2_setAdmob(PQJavaEnv*, PQJavaObject*, int32_t admob) {
    noteReport("setAdmob", admob);
    DataManager::getInstance()->setAdmob(admob != 0);
}

uint8_t Java_com_brevimont_Plumquest_Plumquest2_checkNeedBanner(PQJavaEnv*, PQJavaObject*) {
    noteReport("checkNeedBanner");
    return 1;
}

void Java_com_brevimont_Plumquest_Plumquest2_completeRateChoice(PQJavaEnv*, PQJavaObject*, int32_t choice) {
    noteReport("completeRateChoice", choice);
    // 1 and 3 are the answers after which the player must not be asked again
    // (rated, or refused for good); anything else leaves the offer standing.
    if (choice == 1 || choice == 3)
        DataManager::getInstance()->setIsShowRater(false);
}

} // extern "C"
