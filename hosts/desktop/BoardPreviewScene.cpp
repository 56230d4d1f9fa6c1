#include "desktop/BoardPreviewScene.h"

#include "board/BoardGeometry.h"
#include "board/Box.h"
#include "board/LevelChecker.h"
#include "board/MyTile.h"
#include "meta/DataManager.h"
#include "meta/TextureHelper.h"
#include "platform/Director.h"
#include "platform/LayerColor.h"
#include "platform/Log.h"

using namespace engine;

namespace desktop {

namespace {
// Where the play screen puts its board: the widest board's cells, centred.
constexpr float kBoardSide = LevelChecker::kMaxBoardSide * BoardGeometry::kCellSize;
constexpr float kBoardBottom = 200;
// How often autoplay looks whether the board stands still.
constexpr float kAutoplayCheck = 0.25f;
} // namespace

BoardPreviewScene* BoardPreviewScene::create(int level, bool autoplay) {
    return createAutoreleased<BoardPreviewScene>(level, autoplay);
}

bool BoardPreviewScene::init(int level, bool autoplay) {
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
    // As the play screen does once the board stands: find a move, which
    // marks its cells for the idle hint and starts the hint's hops.
    _box->isHaveAnyMatched();
    if (autoplay) schedule([this](float) { playAnyMove(); }, kAutoplayCheck, "autoplay");
    return true;
}

bool BoardPreviewScene::playAnyMove() {
    if (!_box->isIdle()) return false;
    // A swap the board refuses is undone at once, without showing, so trying
    // every pair is cheap.
    for (int y = 0; y < _box->getHeight(); ++y) {
        for (int x = 0; x < _box->getWidth(); ++x) {
            MyTile* here = _box->getTile(x, y);
            for (MyTile* next : {_box->getTile(x + 1, y), _box->getTile(x, y + 1)}) {
                if (here && next && _box->trySwap(here, next)) return true;
            }
        }
    }
    return false;
}

} // namespace desktop
