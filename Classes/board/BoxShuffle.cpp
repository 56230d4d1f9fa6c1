// The shuffle of a board without a move: first the pieces' data is shuffled
// until a playable board is known to exist (else the level is lost), then
// the player sees the banner, the pieces gather in a swirl at the screen's
// centre and fly out to their new cells.
#include <algorithm>

#include "board/Box.h"
#include "board/BoxAnalyzePart.h"
#include "board/BoxScene.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "elements/VisibleArea.h"
#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/ParticleSystem.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/VisibleScreen.h"

using namespace engine;

namespace {

// A gentle arc from one point to another; every piece bends the same way,
// so together they turn like the swirl they gather in.
BezierConfig curveBetween(const Vec2& from, const Vec2& to) {
    const Vec2 along(to.x - from.x, to.y - from.y);
    const Vec2 side(-along.y * 0.3f, along.x * 0.3f);
    BezierConfig curve;
    curve.controlPoint_1 = Vec2(from.x + along.x * 0.25f + side.x, from.y + along.y * 0.25f + side.y);
    curve.controlPoint_2 = Vec2(from.x + along.x * 0.75f + side.x, from.y + along.y * 0.75f + side.y);
    curve.endPosition = to;
    return curve;
}

} // namespace

bool BoxAnalyzePart::candyCanResort(const MyTile* tile) const {
    if (!tile || tile->getItemType() != ItemCandy || !tile->getCandy())
        return false;
    const CandyType kind = tile->getCandy()->getCandyType();
    if (kind == CandyGingerbread || kind == CandyAdjacentClear || kind == CandyMouse)
        return false;
    return tile->getTileType() != TileNone && tile->getTileType() != TileAir &&
           tile->getObstructType() == ObstructNone;
}

std::vector<MyTile*> BoxAnalyzePart::getResortTiles() const {
    std::vector<MyTile*> cells;
    for (const RefPtr<MyTile>& tile : _box->getContent())
        if (candyCanResort(tile.get()))
            cells.push_back(tile.get());
    return cells;
}

bool BoxAnalyzePart::isPlayableArrangement() {
    // The check's own hint is thrown away: the search after the shuffle
    // sets the one the player sees.
    const bool playable = !isMatchedAtCurBox() && simulateHaveAnyMatched();
    _box->getReadyToRemoveTiles().clear();
    return playable;
}

void BoxAnalyzePart::startShuffle() {
    _shuffling = true;
    if (!checkGameOverInner())
        return;
    _shuffleAttempts = 0;
    _box->lock();
    _box->stopTipsTimer();
    addShuffleBanner();
    runAfter(kResortDelay, [this] { resortTilesInner(); });
}

void BoxAnalyzePart::shuffleAvoidingLines(const std::vector<MyTile*>& cells) {
    std::vector<MyTile*> pool = cells;
    for (MyTile* target : cells) {
        // The cells below and to the left are settled already: draw until a
        // piece fits without completing a line with them. The target's own
        // piece always fits, so a long run of refusals ends with it.
        MyTile* source = target;
        for (int pick = 0; pick < kPickLimit; ++pick) {
            MyTile* drawn = pool[Random::next32() % pool.size()];
            if (drawn == target ||
                !isMatchedForeCandy(drawn->getCandy()->getCandyType(), target->getX(), target->getY())) {
                source = drawn;
                break;
            }
        }
        target->trade(source);
        pool.erase(std::find(pool.begin(), pool.end(), target));
    }
}

bool BoxAnalyzePart::checkGameOverInner() {
    _box->lock();
    // Each check gets the whole allowance, whatever an earlier shuffle spent.
    _shuffleAttempts = 0;
    _playable.clear();
    for (;;) {
        const std::vector<MyTile*> cells = getResortTiles();
        if (!cells.empty())
            shuffleAvoidingLines(cells);
        if (isPlayableArrangement()) {
            for (MyTile* cell : cells)
                _playable.push_back({cell, cell->getCandy()});
            return true;
        }
        if (++_shuffleAttempts > kCheckAttempts) {
            log("BoxAnalyzePart: no playable board after %d shuffles; the level is lost", kCheckAttempts);
            failNoPlayableBoard(false);
            return false;
        }
    }
}

void BoxAnalyzePart::addShuffleBanner() {
    Node* layer = _box->getSceneLayer();
    if (!layer) {
        log("BoxAnalyzePart: no layer for the shuffle banner");
        return;
    }
    // From above the screen as the scene, which may be shown smaller, sees it.
    const VisibleScreen screen = VisibleArea::in(layer);
    Sprite* banner = Sprite::createWithSpriteFrameName("play_scene_shuffle.png");
    banner->setName("play_scene_shuffle.png");
    const Size size = banner->getContentSize();
    if (ParticleSystem* sparkle = ParticleSystem::create("crushLine.plist")) {
        sparkle->setPosition(size.width / 2, size.height / 2);
        banner->addChild(sparkle);
    } else {
        log("BoxAnalyzePart: the effect \"crushLine.plist\" is missing");
    }
    const Vec2 above(screen.at(0.5f, 0).x, screen.origin.y + screen.size.height + size.height / 2);
    banner->setPosition(above);
    layer->addChild(banner, kBannerDepth);
    banner->runAction(Sequence::create(EaseBackInOut::create(MoveTo::create(kBannerMove, screen.at(0.5f, 0.5f))),
                                       DelayTime::create(kBannerHold), MoveTo::create(kBannerMove, above),
                                       RemoveSelf::create()));
}

void BoxAnalyzePart::resortTilesInner() {
    _box->lock();
    const std::vector<MyTile*> cells = getResortTiles();
    Sprite* board = _box->getBoxBg();
    if (!board) {
        randomChangeTiles(cells);
        return;
    }
    const Vec2 centre = board->convertToNodeSpace(VisibleScreen::current().at(0.5f, 0.45f));

    Sprite* outer = Sprite::createWithSpriteFrameName("shuffle_effct_round2.png");
    outer->setName("shuffle_effct_round2.png");
    outer->setScale(2);
    outer->setPosition(centre);
    board->addChild(outer, kSwirlDepth);
    Sprite* inner = Sprite::createWithSpriteFrameName("shuffle_effct_round1.png");
    inner->setName("shuffle_effct_round1.png");
    inner->setPosition(outer->getContentSize().width / 2, outer->getContentSize().height / 2);
    outer->addChild(inner);
    inner->runAction(
        Sequence::create(RotateBy::create(kSwirlSeconds, kSwirlTurn), RotateBy::create(kSwirlSeconds, -kSwirlTurn)));
    outer->runAction(Sequence::create(DelayTime::create(2 * kSwirlSeconds), RemoveSelf::create()));

    for (MyTile* cell : cells) {
        Candy* piece = cell->getCandy();
        piece->stopActionByTag(Candy::kTagJump);
        piece->runAction(BezierTo::create(kGatherSeconds, curveBetween(piece->getPosition(), centre)));
    }
    runAfter(kChangeDelay, [this, cells] { randomChangeTiles(cells); });
}

std::vector<MyTile*> BoxAnalyzePart::permute(const std::vector<MyTile*>& cells) {
    std::vector<MyTile*> order = cells;
    for (size_t i = order.size(); i >= 2; --i)
        std::swap(order[i - 1], order[Random::next32() % i]);
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i]->trade(order[i]);
    return order;
}

void BoxAnalyzePart::randomChangeTiles(const std::vector<MyTile*>& cells) { goToNewPos(permute(cells)); }

bool BoxAnalyzePart::restorePlayableArrangement(const std::vector<MyTile*>& cells) {
    if (_playable.size() != cells.size())
        return false;
    std::vector<Candy*> now, kept;
    for (MyTile* cell : cells)
        now.push_back(cell->getCandy());
    for (const auto& [cell, piece] : _playable) {
        if (std::find(cells.begin(), cells.end(), cell) == cells.end())
            return false;
        kept.push_back(piece);
    }
    std::sort(now.begin(), now.end());
    std::sort(kept.begin(), kept.end());
    if (now != kept)
        return false;
    for (const auto& [cell, piece] : _playable)
        cell->setCandy(piece);
    return isPlayableArrangement();
}

void BoxAnalyzePart::goToNewPos(const std::vector<MyTile*>& cells) {
    std::vector<MyTile*> order = cells;
    while (!isPlayableArrangement()) {
        if (++_shuffleAttempts <= kShuffleAttempts) {
            order = permute(order);
            continue;
        }
        // Random orders can keep missing where few arrangements work (few
        // colours on a big board); the check before the shuffle proved one.
        if (restorePlayableArrangement(order))
            break;
        log("BoxAnalyzePart: no playable arrangement after %d shuffles; the level is lost", kShuffleAttempts);
        failNoPlayableBoard(true);
        return;
    }
    flyToCells(order);
    runAfter(kSettleDelay, [this] { onAfterGoToNewPos(); });
}

void BoxAnalyzePart::flyToCells(const std::vector<MyTile*>& cells) {
    for (MyTile* cell : cells) {
        Candy* piece = cell->getCandy();
        piece->runAction(BezierTo::create(
            kScatterSeconds, curveBetween(piece->getPosition(), _box->convertToPosition(cell->getX(), cell->getY()))));
    }
}

void BoxAnalyzePart::onAfterGoToNewPos() {
    _shuffling = false;
    _playable.clear();
    // Another shuffle would start here if the board had lost its move.
    if (!isHaveAnyMatchedInner())
        return;
    _box->resetAllCandysPos();
    _box->addTipsTimer();
    _box->unlock();
}

void BoxAnalyzePart::failNoPlayableBoard(bool settle) {
    _shuffling = false;
    _playable.clear();
    _box->getReadyToRemoveTiles().clear();
    if (settle)
        _box->setGameState(GameStateSettling);
    _box->setFailType(FailGeneral);
    if (_boardLeaving)
        _boardLeaving();
    else
        log("BoxAnalyzePart: nothing takes the board off the screen");
    if (BoxScene* scene = _box->getLayer())
        scene->showLevelFailed(FailGeneral);
}
