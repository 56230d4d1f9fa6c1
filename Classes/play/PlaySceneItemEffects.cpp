// What an item does once it is used: the spoon, the two rockets and the
// colour burst, each clearing the aimed cells on its own timing, then the
// board's clearing pass over what they left (bombs go off there).
#include <algorithm>
#include <string>
#include <vector>

#include "board/Box.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "elements/BombEffects.h"
#include "elements/TreasureCollector.h"
#include "meta/DataManager.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/ParticleSystem.h"
#include "play/PlayScene.h"

using namespace engine;

namespace {
constexpr int kEffectDepth = 19;
constexpr int kColorEffectDepth = 10;
// The spoon eats its cell, and the board's pass follows.
constexpr float kSpoonTurn = 0.2f;
constexpr float kSpoonBite = 0.3f;
constexpr float kBiteFrame = 0.1f;
constexpr float kSpoonClear = 0.4f;
constexpr float kSpoonDone = 0.55f;
// The rocket squashes and backs off, then crosses the board: a cell is
// cleared as it passes, between these two times after the start.
constexpr float kRocketWindUp = 0.4f;
constexpr float kRocketFlight = 0.4f;
constexpr float kRocketFrame = 0.15f;
constexpr float kRocketTail = 0.15f;
// A row or column of bombs and drops alone still waits for the rocket
// before the board's pass sets the bombs off.
constexpr float kRocketAtLeast = 0.55f;
// At most this many treats of the aimed line fly into a chest on it.
constexpr int kChestGoods = 5;
// The colour burst: the stars leave after a moment and their cells go
// once they have landed.
constexpr float kBurstTurn = 0.6f;
constexpr float kStarWait = 0.2f;
constexpr float kColorClear = 0.7f;

bool isBomb(const MyTile* tile) {
    const Candy* piece = tile->getCandy();
    return tile->getItemType() == ItemCandy && piece && piece->getBombType() != BombNone;
}

std::vector<std::string> frames(const char* pattern, std::initializer_list<int> numbers) {
    std::vector<std::string> names;
    for (int n : numbers) {
        char name[48];
        std::snprintf(name, sizeof name, pattern, n);
        names.emplace_back(name);
    }
    return names;
}
} // namespace

void PlayScene::clearBox(float) { _box->clearTile(); }

void PlayScene::clearBox2(float) {
    _box->unlock();
    _box->clearTile();
}

float PlayScene::itemEffectBy(ToolType tool) {
    _box->stopTipsTimer();
    if (!_aimTile)
        return 0.1f;
    switch (tool) {
    case ToolRemoveOne: return spoonEffect();
    case ToolRemoveRow: return rocketEffect(true);
    case ToolRemoveCol: return rocketEffect(false);
    case ToolRemoveColor: return colorEffect();
    default: return 0.1f;
    }
}

float PlayScene::spoonEffect() {
    MyTile* tile = _aimTile;
    Sprite* spoon = Sprite::createWithSpriteFrameName("tool_effect_spoon.png");
    const Size size = spoon->getContentSize();
    spoon->setAnchorPoint(Vec2(0.8f, 0.8f));
    spoon->setRotation(45);
    spoon->setPosition(_box->convertToPlayScenePosition(tile->getX(), tile->getY()) +
                       Vec2(0.36f * size.width, 0.36f * size.height));
    addChild(spoon, kEffectDepth);
    spoon->runAction(Sequence::create(RotateBy::create(kSpoonTurn, 30), RotateBy::create(kSpoonTurn, -90),
                                      RemoveSelf::create(), nullptr));

    Sprite* bite = Sprite::createWithSpriteFrameName("tool_effect_remove_one_0.png");
    bite->setPosition(spoon->getPosition() + Vec2(-0.54f * size.width, -0.6f * size.height));
    bite->setVisible(false);
    addChild(bite, kEffectDepth);
    bite->runAction(Sequence::create(DelayTime::create(kSpoonBite), Show::create(),
                                     BombEffects::flipBook(frames("tool_effect_remove_one_%d.png", {0, 1, 2, 3, 4, 5}),
                                                           kBiteFrame),
                                     RemoveSelf::create(), nullptr));

    // A colour bomb eaten by the spoon goes off in the board's pass, one
    // treat after another.
    if (isBomb(tile) && tile->getCandy()->getBombType() == BombColor)
        tile->getCandy()->setIsClearBySeq(true);
    RefPtr<MyTile> keep(tile);
    runAfter(kSpoonClear, [this, keep] { _box->addTileToReadyToRemove(keep.get()); });
    return kSpoonDone;
}

float PlayScene::rocketEffect(bool row) {
    const int width = _box->getWidth();
    const int height = _box->getHeight();
    const int x = _aimTile->getX();
    const int y = _aimTile->getY();

    Sprite* rocket = Sprite::createWithSpriteFrameName(row ? "tool_rocket_0.png" : "tool_rocket1_0.png");
    const Size size = rocket->getContentSize();
    rocket->setAnchorPoint(row ? Vec2(0, 0.5f) : Vec2(0.5f, 0));
    const Vec2 start = row ? _box->convertToPlayScenePosition(-1, y) - Vec2(0.8f * size.width, 0)
                           : _box->convertToPlayScenePosition(x, -1) - Vec2(0, 0.8f * size.height);
    const Vec2 end = row ? _box->convertToPlayScenePosition(width, y) : _box->convertToPlayScenePosition(x, height);
    rocket->setPosition(start);
    if (ParticleSystem* trail = ParticleSystem::create("jiantou.plist")) {
        trail->setPosition(row ? Vec2(0, size.height / 2) : Vec2(size.width / 2, 0));
        rocket->addChild(trail, -1);
    }
    addChild(rocket, kEffectDepth);
    const Vec2 squash1 = row ? Vec2(0.8f, 1.2f) : Vec2(1.2f, 0.8f);
    const Vec2 squash2 = row ? Vec2(1.2f, 0.8f) : Vec2(0.8f, 1.2f);
    const Vec2 backOff = row ? Vec2(-size.width / 6, 0) : Vec2(0, -size.height / 6);
    rocket->runAction(Sequence::create(
        Spawn::create(Sequence::create(ScaleTo::create(0.75f * kRocketWindUp, squash1.x, squash1.y),
                                       ScaleTo::create(0.25f * kRocketWindUp, squash2.x, squash2.y), nullptr),
                      MoveBy::create(kRocketWindUp, backOff), nullptr),
        CallFunc::create([] { DataManager::getInstance()->playEffect("arrow.mp3"); }),
        MoveTo::create(kRocketFlight, end), RemoveSelf::create(), nullptr));
    if (auto* flame = dynamic_cast<ActionInterval*>(BombEffects::flipBook(
            frames(row ? "tool_rocket_%d.png" : "tool_rocket1_%d.png", {0, 1, 2, 1}), kRocketFrame)))
        rocket->runAction(RepeatForever::create(flame));

    // A cell goes as the rocket passes it.
    auto delayOf = [&](const MyTile* tile) {
        const float share = row ? float(tile->getX()) / float(width) : float(tile->getY()) / float(height);
        return kRocketWindUp + kRocketFlight * share;
    };

    // A chest on the line is sent one treat from each of the first five
    // plain treats of the line, as the rocket passes them.
    for (MyTile* chest : _aimedTiles) {
        if (chest->getObstructType() != ObstructTreasure)
            continue;
        int sent = 0;
        for (MyTile* tile : _aimedTiles) {
            if (sent == kChestGoods)
                break;
            if (tile->getItemType() != ItemCandy || tile->getObstructType() != ObstructNone || !tile->getCandy())
                continue;
            const ColorType color = tile->getCandy()->getColorType();
            const Vec2 from = _box->convertToPlayScenePosition(tile->getX(), tile->getY());
            RefPtr<MyTile> keep(chest);
            const int index = sent++;
            runAfter(delayOf(tile), [keep, from, color, index] {
                TreasureCollector::addTreasureGood(keep.get(), from, color, index);
            });
        }
    }

    float last = 0;
    for (MyTile* tile : _aimedTiles) {
        if (isBomb(tile)) {
            // Bombs go off in the board's pass.
            _box->addTileToReadyToRemove(tile);
            continue;
        }
        last = delayOf(tile);
        if (tile->getItemType() != ItemDrop)
            _box->clearWithDelay(tile, last);
    }
    return std::max(last + kRocketTail, kRocketAtLeast);
}

float PlayScene::colorEffect() {
    DataManager::getInstance()->playEffect("color_bomb_effect.mp3");
    Node* board = _box->getBoxBg();
    const Vec2 centre = _box->convertToPosition(_aimTile->getX(), _aimTile->getY());

    Sprite* burst = Sprite::createWithSpriteFrameName("color_bomb_effect.png");
    burst->setScale(1.5f);
    burst->setPosition(_box->convertToPlayScenePosition(_aimTile->getX(), _aimTile->getY()));
    addChild(burst, kColorEffectDepth);
    burst->runAction(Sequence::create(RotateBy::create(kBurstTurn, 720), RemoveSelf::create(), nullptr));
    BombEffects::addColorBombBurst(board, centre, 0, [] {});

    bool cleared = false;
    for (MyTile* tile : _aimedTiles) {
        const Vec2 to = _box->convertToPosition(tile->getX(), tile->getY());
        RefPtr<Node> keepBoard(board);
        runAfter(kStarWait, [keepBoard, centre, to] { BombEffects::addStarFlight(keepBoard.get(), centre, to, [] {}); });
        if (isBomb(tile)) {
            _box->addTileToReadyToRemove(tile);
        } else {
            _box->clearWithDelay(tile, kColorClear);
            cleared = true;
        }
    }
    return cleared ? kColorClear : 0;
}
