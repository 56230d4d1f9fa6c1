/*
 * Runs one trip to the host's camera or album as a chain: createScene sets the source, onEnter
 * asks the host once, and getPhotoEnd takes the answer. The host's report, a failed Java call and
 * the back key all end in getPhotoEnd, which latches the first and picks the next scene after a
 * short delay. The editor is built only then, and a failure to build it falls back to the way
 * taken without a picture.
 */
#include "photo/TakingPictureScene.h"

#include "meta/DataManager.h"
#include "meta/PQJniUtils.h"
#include "photo/HeadPhotoLayer.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/MessageBox.h"
#include "platform/Scene.h"
#include "platform/TransitionFade.h"

using namespace engine;

bool TakingPictureScene::init() {
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 255)))
        return false;
    setTag(kPhotoLayerTag);
    setKeypadEnabled(true);
    return true;
}

Scene* TakingPictureScene::createScene(PhotoSourceType source) {
    Scene* scene = Scene::create();
    TakingPictureScene* layer = TakingPictureScene::create();
    if (!scene || !layer)
        return nullptr;
    // Must come before the scene is entered, since onEnter picks the host method from it.
    layer->setSourceType(source);
    scene->addChild(layer);
    return scene;
}

void TakingPictureScene::takePhotoFor(int slot, PhotoSourceType source) {
    DataManager::getInstance()->setReadyToChangePhoto(slot);
    if (Scene* scene = createScene(source))
        Director::getInstance()->replaceScene(scene);
}

void TakingPictureScene::onEnter() {
    LayerColor::onEnter();
    if (_askedHost)
        return;
    _askedHost = true;
    const char* method = _sourceType == PhotoSourceCamera ? "startCamera" : "getImageFromAlbum";
    // A host without a camera or album would never report: leave at once
    // rather than stay black.
    if (!PQJniUtils::tryCallJava(method)) {
        log("TakingPictureScene: the host cannot serve \"%s\"; back to the photo scene", method);
        getPhotoEnd(false, 0);
    }
}

void TakingPictureScene::getPhotoEnd(bool hasPhoto, float delay) {
    if (_photoEnded) {
        log("TakingPictureScene: a second report (%s) is ignored", hasPhoto ? "picture" : "no picture");
        return;
    }
    // Latched before the delay starts, so a back press during the wait can no longer change the
    // outcome.
    _photoEnded = true;
    _hasPhoto = hasPhoto;
    // A zero or negative delay becomes 0.15 s, so even the failure path in onEnter replaces the
    // scene later and not from inside onEnter.
    runAfter(delay > 0 ? delay : kDefaultReportDelay, [this] {
        if (_hasPhoto)
            onChangeSceneV2();
        else
            onChangeSceneV1();
    });
}

void TakingPictureScene::keyBackClicked() {
    getPhotoEnd(false, 0);
}

void TakingPictureScene::onChangeSceneV1() {
    if (Scene* photoScene = PQJniUtils::createPhotoScene())
        Director::getInstance()->replaceScene(TransitionFade::create(kSceneFadeSeconds, photoScene));
}

void TakingPictureScene::onChangeSceneV2() {
    HeadPhotoLayer* editor = HeadPhotoLayer::create();
    if (!editor) {
        // The host said it left a picture, but there is none we can show.
        MessageBox::show("The picture could not be opened. Please try another one.");
        onChangeSceneV1();
        return;
    }
    editor->setSourceType(PhotoSourceType(_sourceType == PhotoSourceAlbum ? PhotoSourceAlbum : PhotoSourceCamera));
    Scene* scene = Scene::create();
    scene->addChild(editor);
    Director::getInstance()->replaceScene(TransitionFade::create(kSceneFadeSeconds, scene));
}
