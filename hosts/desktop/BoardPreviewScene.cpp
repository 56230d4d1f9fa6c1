#include "desktop/BoardPreviewScene.h"

#include "board/Box.h"
#include "meta/DataManager.h"
#include "meta/TextureHelper.h"
#include "platform/Director.h"
#include "platform/LayerColor.h"
#include "platform/Log.h"

using namespace engine;

namespace desktop {

namespace {
// Where the play screen puts its board: 9 cells of 69 points, centred.
constexpr float kBoardSide = 621;
constexpr float kBoardBottom = 200;
} // namespace

BoardPreviewScene* BoardPreviewScene::create(int level) {
    auto* scene = new BoardPreviewScene();
    if (!scene->initWithLevel(level)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool BoardPreviewScene::initWithLevel(int level) {
    if (!Scene::init()) return false;
    TextureHelper::addAllImages();
    TextureHelper::addAllSpriteFrames();
    TextureHelper::addTextureByType(UIFruit);
    addChild(LayerColor::create(Color4B(252, 236, 212, 255)), -3);

    DataManager::getInstance()->setCurLevel(level);
    float left = (Director::kDesignWidth - kBoardSide) / 2;
    _box = Box::create(Rect(left, kBoardBottom, kBoardSide, kBoardSide), this, 0);
    if (!_box) {
        log("Desktop: level %d has no board to show", level);
        return false;
    }
    addChild(_box);
    _box->addTipsTimer();
    return true;
}

} // namespace desktop
