// The board's cells, coordinates and the set-up the play scene calls.
#include "board/Box.h"

#include <cmath>

#include "board/BoardGeometry.h"
#include "board/BoxAnalyzePart.h"
#include "board/BoxBg.h"
#include "board/BoxEvent.h"
#include "board/BoxScene.h"
#include "board/BoxEndPart.h"
#include "board/BoxSpecialPart.h"
#include "board/Candy.h"
#include "elements/BoxClearBombPart.h"
#include "elements/BoxEffectPart.h"
#include "elements/TreasureCollector.h"
#include "elements/VisibleArea.h"
#include "meta/DataManager.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Random.h"
#include "platform/Singletons.h"
#include "platform/RenderTexture.h"

using namespace engine;

namespace {
constexpr int kBoosterSearchLimit = 1000;
} // namespace

Box* Box::create(const Rect& rect, BoxScene* scene, int unused) { return createAutoreleased<Box>(rect, scene, unused); }

Box::~Box() {
    // The centre may already be gone when the whole game shuts down.
    if (_observing && Singletons::isRegistered("NotificationCenter"))
        NotificationCenter::getInstance()->removeAllObservers(this);
    // The background and the decorations live on the play scene's layer and
    // go away with it.
}

bool Box::init(const Rect& rect, BoxScene* scene, int unused) {
    if (!Node::init() || !scene || !scene->getBoxLayer())
        return false;
    _rect = rect;
    _scene = scene;
    _gameState = GameStatePlaying;
    _readyToEat = 1;
    _gingerStepCount = 5;

    _config = DataManager::getInstance()->getCurLevelConfig();
    if (!_config) {
        log("Box: level %u has no usable level file", DataManager::getInstance()->getCurLevel());
        return false;
    }

    NotificationCenter::getInstance()->addObserver(this, "GingerbreadCleared", [this](Ref* object) {
        auto* event = dynamic_cast<BoxEvent*>(object);
        if (event && event->getString("GingerBreadCleared") == "1")
            _gingerbreadCleared = true;
    });
    _observing = true;

    _width = DataManager::getInstance()->getBoxWidth();
    _height = DataManager::getInstance()->getBoxHeight();
    if (_width <= 0 || _height <= 0) {
        log("Box: level %u has an empty board (%d x %d)", DataManager::getInstance()->getCurLevel(), _width, _height);
        return false;
    }

    initBackground();
    initTiles();
    _movedFlags.assign(_content.size(), 0);
    initPortal();
    initDrop();

    _clearBombPart = BoxClearBombPart::create(this);
    addChild(_clearBombPart);
    installBombCycle();
    _effectPart = BoxEffectPart::create(this);
    addChild(_effectPart);
    _analyzePart = BoxAnalyzePart::create(this);
    addChild(_analyzePart);
    // A board that no shuffle can make playable leaves the screen before
    // the failure dialog.
    _analyzePart->setBoardLeaving([this] { moveToOutside(); });
    _specialPart = BoxSpecialPart::create(this);
    addChild(_specialPart);
    _endPart = BoxEndPart::create(this);
    addChild(_endPart);
    // The board comes onto the screen; the play scene waits for
    // getComeEffectDelay() before it lets the player in.
    _effectPart->addComeEffect(_boxBg.get(), _comeType, _movingDecorations);
    return true;
}

void Box::installBombCycle() {
    // The bomb part starts steps of the move cycle (a clearing pass after a
    // combination, the refill after the bomb sequence); it reaches them
    // through these hooks. The bomb part is a child, so the board outlives it.
    BombCycle cycle;
    cycle.clearTile = [this](float delay) { runNowOrAfter(delay, [this] { clearTile(); }); };
    cycle.startToNewRepair = [this](float delay) { startToNewRepair(delay); };
    cycle.setShadowVisible = [this](bool visible) { _scene->setShadowVisible(visible); };
    cycle.stopTipsTimer = [this] { stopTipsTimer(); };
    cycle.addTipsTimer = [this] { addTipsTimer(); };
    cycle.addTreasureGood = [](MyTile* chest, const Vec2& scenePoint, ColorType color, int index) {
        TreasureCollector::addTreasureGood(chest, scenePoint, color, index);
    };
    _clearBombPart->setCycle(std::move(cycle));
}

Node* Box::getSceneLayer() const { return _scene ? _scene->getBoxLayer() : nullptr; }

void Box::initBackground() {
    _bgLayer = BoxBg::create(*_config);
    const Size surface = BoardGeometry::surfaceSize(_width, _height);
    // With drawing available the border, hole and corner pieces are drawn
    // once into one picture, so the board's background costs one quad. The
    // picture's rows run bottom-up as in GL, hence the vertical flip. Without
    // drawing the pieces themselves stand under everything else on the board.
    _bgPicture = RenderTexture::create(int(std::ceil(surface.width)), int(std::ceil(surface.height)));
    if (_bgPicture && _bgPicture->hasPixels()) {
        _bgPicture->begin();
        _bgPicture->render(_bgLayer.get());
        _bgPicture->end();
        _boxBg = Sprite::createWithTexture(_bgPicture->getTexture());
    } else {
        _bgPicture = nullptr;
        _boxBg = Sprite::create();
        _boxBg->addChild(_bgLayer.get(), -1);
    }
    _boxBg->setContentSize(surface);
    _boxBg->setFlipY(true);
    // The board waits off screen, one visible width to the right, until the
    // entry effect brings it in.
    const float visibleWidth = VisibleArea::in(getSceneLayer()).size.width;
    _boxBg->setPosition(_rect.getMidX() + visibleWidth, _rect.getMidY());
    getSceneLayer()->addChild(_boxBg.get(), kBackgroundDepth);
}

MyTile* Box::getTile(int x, int y) const {
    if (x < 0 || x >= _width || y < 0 || y >= _height)
        return nullptr;
    size_t index = static_cast<size_t>(x + y * _width);
    return index < _content.size() ? _content[index].get() : nullptr;
}

Vec2 Box::convertToPosition(int x, int y) const { return BoardGeometry::cellCenter(x, y); }

Vec2 Box::convertToPlayScenePosition(int x, int y) const {
    return BoardGeometry::boardToScene(BoardGeometry::cellCenter(x, y), _rect.origin);
}

bool Box::isColorGoodForTile(int color, const MyTile* tile) const {
    if (!tile)
        return false;
    auto sameColor = [&](int x, int y) {
        const MyTile* other = getTile(x, y);
        return other && other->getItemType() == ItemCandy && other->getCandy() &&
               other->getCandy()->getColorType() != ColorNone && other->getCandy()->getColorType() == color;
    };
    auto run = [&](int dx, int dy) {
        int count = 1;
        for (int sign : {-1, 1}) {
            for (int step = 1; step <= 2; ++step) {
                if (!sameColor(tile->getX() + sign * step * dx, tile->getY() + sign * step * dy))
                    break;
                ++count;
            }
        }
        return count;
    };
    return run(1, 0) < 3 && run(0, 1) < 3;
}

CandyType Box::getRandomType() const {
    if (_colours.empty())
        return CandyRed;
    return static_cast<CandyType>(_colours[Random::next32() % _colours.size()]);
}

int Box::getDropsInBox() const {
    int drops = 0;
    for (const RefPtr<MyTile>& tile : _content)
        if (tile->getItemType() == ItemDrop)
            ++drops;
    return drops;
}

Candy* Box::placeCandy(MyTile* tile, CandyType kind, BombType bomb, bool dirty) {
    Candy* candy = Candy::create(kind, bomb, dirty);
    if (!candy)
        return nullptr;
    candy->setPosition(convertToPosition(tile->getX(), tile->getY()));
    _boxBg->addChild(candy, kCandyDepth);
    tile->setCandy(candy);
    tile->setItemType(kind == CandyDrop ? ItemDrop : ItemCandy);
    return candy;
}

MyTile* Box::drawBoosterTile(const MyTile* exclude) const {
    if (_content.empty())
        return nullptr;
    for (int attempt = 0; attempt < kBoosterSearchLimit; ++attempt) {
        MyTile* tile = _content[Random::next32() % _content.size()].get();
        const Candy* candy = tile->getCandy();
        // A bomb already there would be lost under the new one.
        if (tile != exclude && tile->getItemType() == ItemCandy && candy && candy->getColorType() != ColorNone &&
            candy->getCandyType() != CandyGingerbread && candy->getBombType() == BombNone)
            return tile;
    }
    log("Box: no coloured treat found for a pre-level bomb");
    return nullptr;
}

void Box::initCandyValue() {
    const ValueVector& targets = DataManager::getInstance()->getCandyTarget();
    auto isTargeted = [&](int kind) {
        for (const Value& target : targets)
            if (target.isMap() && findInt(target.asValueMap(), "candyType", -1) == kind)
                return true;
        return false;
    };
    for (const RefPtr<MyTile>& tile : _content) {
        Candy* candy = tile->getCandy();
        if (tile->getCoverType() == CoverGrass && tile->getItemType() == ItemCandy && candy &&
            isTargeted(candy->getCandyType()))
            candy->setCandyAdd(candy->getCandyAdd() + 1);
    }
    // The first settle check: it starts the hint timer, or shuffles a board
    // that was built without a move.
    stopTipsTimer();
    haveMore();
}
