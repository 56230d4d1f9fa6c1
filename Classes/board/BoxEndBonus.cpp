// The end-of-level bonus: every move left sends a star from the goal board
// onto a random treat, which becomes a line or area bomb. The bombs go off
// one by one in batches, and the board refills between batches, so the
// bonus keeps going on fresh pieces until the moves are used up.
#include <array>

#include "board/Box.h"
#include "board/BoxEndPart.h"
#include "board/BoxEvent.h"
#include "board/BoxParticles.h"
#include "board/BoxScene.h"
#include "board/Candy.h"
#include "board/MyTile.h"
#include "elements/BoxEffectPart.h"
#include "elements/Obstruct.h"
#include "elements/VisibleArea.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Sprite.h"

using namespace engine;

namespace {

// A batch of four goes off when exactly this many moves are left, so the
// last four make a batch of their own.
constexpr int kEvenSplitMoves = 4;
// From the fifth piece on, a batch goes off once it and the moves left
// together would make more than this.
constexpr int kBatchLimit = 7;

const std::array<BombType, 3> kBonusBombs = {BombHorn, BombVert, BombRect};

} // namespace

Vec2 BoxEndPart::getBonusSource() const {
    // The goal board sits centred at the top of the play scene, under the
    // counter; the point is on the scene, which may be shown smaller.
    return VisibleArea::in(_box->getSceneLayer()).at(0.5f, 0.85f);
}

bool BoxEndPart::isBonusCandidate(const MyTile* tile) const {
    if (!tile || tile->getItemType() != ItemCandy || !tile->getCandy())
        return false;
    const Candy* piece = tile->getCandy();
    if (piece->getBombType() != BombNone)
        return false;
    const CandyType kind = piece->getCandyType();
    if (kind == CandyGingerbread || kind == CandyAdjacentClear || kind == CandyMouse)
        return false;
    const Obstruct* obstruct = tile->getObstruct();
    if (tile->getObstructType() != ObstructNone && obstruct && obstruct->getIsHard())
        return false;
    for (const RefPtr<MyTile>& picked : _batch)
        if (picked.get() == tile)
            return false;
    return true;
}

MyTile* BoxEndPart::pickBonusTile() const {
    const auto& content = _box->getContent();
    if (content.empty())
        return nullptr;
    for (int attempt = 0; attempt < kBonusPickTries; ++attempt) {
        MyTile* tile = content[Random::next32() % content.size()].get();
        if (isBonusCandidate(tile))
            return tile;
    }
    return nullptr;
}

void BoxEndPart::crazyMode(float) {
    BoxScene* scene = _box->getLayer();
    if (isTimedMode()) {
        // A timed level has no moves to turn into bombs. Settling here keeps
        // the settle check going instead of leaving the board in the bonus
        // with nobody to end it.
        if (_box->getGameState() == GameStateBonus)
            _box->setGameState(GameStateSettling);
        return;
    }

    if (scene->getMovesLeft() > 0) {
        scene->setMovesLeft(scene->getMovesLeft() - 1);
        MyTile* tile = pickBonusTile();
        if (!tile) {
            // Nothing left to convert: the moves left are worth nothing.
            scene->setMovesLeft(0);
            scheduleBonusStep(kBonusStep);
            return;
        }
        launchBonusStar(tile);
        _batch.push_back(RefPtr<MyTile>(tile));

        const int pieces = int(_batch.size());
        const int movesLeft = scene->getMovesLeft();
        const bool evenSplit = pieces == 4 && movesLeft == kEvenSplitMoves;
        const bool full = pieces >= 5 && pieces + movesLeft > kBatchLimit;
        if (evenSplit || full)
            startBatch();
        else
            scheduleBonusStep(kBonusStep);
        return;
    }

    // The moves are used up: the shop's characters run across the screen.
    if (BoxEffectPart* effects = _box->getEffectPart())
        effects->addPersonsRunEffect();
    if (!_batch.empty()) {
        startBatch();
        return;
    }
    _box->setGameState(GameStateSettling);
}

void BoxEndPart::scheduleBonusStep(float delay) {
    runNowOrAfter(delay, [this] {
        crazyMode(0);
        // From a timer nobody else continues the settle check.
        if (_box->getGameState() == GameStateSettling)
            _box->haveMore();
    });
}

void BoxEndPart::startBatch() {
    _batch.clear();
    // The board's settle check has already put the combo count back to 1
    // before the bonus step runs, and nothing raises it until the batch's
    // refill settles, so the batch starts from a fresh count.
    runNowOrAfter(kBatchWait, [this] { _box->clearTileBySeq(); });
}

void BoxEndPart::launchBonusStar(MyTile* tile) {
    Node* layer = _box->getSceneLayer();
    const Vec2 from = getBonusSource();
    const Vec2 to = _box->convertToPlayScenePosition(tile->getX(), tile->getY());
    if (layer) {
        Node* burst = BoxParticles::create("BonusExplosion.plist", true);
        burst->setPosition(from);
        layer->addChild(burst, kBonusEffectDepth);

        Node* flyer = Node::create();
        flyer->setName("bonusStar");
        flyer->setPosition(from);
        layer->addChild(flyer, kBonusEffectDepth);
        Sprite* star = Sprite::createWithSpriteFrameName("complete_star.png");
        star->setScale(kStarScale);
        flyer->addChild(star);
        star->runAction(RotateBy::create(kStarFlight, kStarSpin));
        flyer->addChild(BoxParticles::create("NewTail2.plist", false));
        flyer->runAction(Sequence::create(MoveTo::create(kStarFlight, to), RemoveSelf::create()));
    } else {
        log("BoxEndPart: the board has no scene layer for the bonus star");
    }
    RefPtr<Candy> piece(tile->getCandy());
    runNowOrAfter(kStarFlight, [this, piece] { onCrazyModeChangeBomb(piece.get()); });
}

void BoxEndPart::onCrazyModeChangeBomb(Candy* piece) {
    MyTile* tile = nullptr;
    for (const RefPtr<MyTile>& candidate : _box->getContent())
        if (candidate->getItemType() == ItemCandy && candidate->getCandy() == piece)
            tile = candidate.get();
    if (!tile) {
        log("BoxEndPart: a bonus piece left the board before its star landed");
        return;
    }
    tile->updateScore(MyTile::getScoreAdd(ScoreBonus, 0), worldPositionOf(piece));
    piece->changeToBomb(kBonusBombs[Random::next32() % kBonusBombs.size()]);
    piece->setIsClearBySeq(true);
}
