// Gingerbread men: new ones on the start cells, the climb of one row per
// move, and the escape over the top that loses the level.
#include <algorithm>

#include "board/Box.h"
#include "board/BoxSpecialPart.h"
#include "board/Candy.h"
#include "elements/AnchorSet.h"
#include "elements/BoxEffectPart.h"
#include "meta/DataManager.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Log.h"
#include "platform/Random.h"

using namespace engine;

namespace {

Candy* gingerbreadOn(const MyTile* tile) {
    Candy* piece = treatOf(tile);
    return piece && piece->getCandyType() == CandyGingerbread ? piece : nullptr;
}

} // namespace

int BoxSpecialPart::getGingerbreadInBox() const {
    int count = 0;
    for (const RefPtr<MyTile>& tile : _box->getContent())
        if (gingerbreadOn(tile.get()))
            ++count;
    return count;
}

int BoxSpecialPart::checkGingerbreadEnough() const {
    return std::max(0, int(_box->getGingerStartTiles().size()) - getGingerbreadInBox());
}

ColorType BoxSpecialPart::drawGingerbreadColor(const MyTile* tile) const {
    ColorType chosen = ColorNone;
    for (int draw = 0; draw < kColorDraws; ++draw) {
        const int kind = _box->getRandomType();
        // Only the six real colours make a gingerbread man.
        if (!isMatchableColor(kind))
            continue;
        chosen = static_cast<ColorType>(kind);
        if (_box->isColorGoodForTile(kind, tile))
            break;
    }
    return chosen;
}

float BoxSpecialPart::genGingerBread() {
    Box* box = _box;
    const std::vector<MyTile*>& starts = box->getGingerStartTiles();
    int missing = checkGingerbreadEnough();
    const bool hasTarget = box->getHasGingerbreadTarget();
    // Gathered counts only grow, so a target once met stays met.
    const bool targetMet = hasTarget && (_gingerCollected || DataManager::getInstance()->checkGingerColloctComplete());

    if (hasTarget && !targetMet) {
        // The target wants men: every missing one comes back at once.
        if (missing == 0)
            return 0;
    } else if (targetMet) {
        // Once the target is met they only trickle in, every few moves.
        if (!_gingerCollected) {
            _gingerCollected = true;
            box->setGingerStepCount(kGingerStepReset);
        }
        if (box->getGingerStepCount() > 0)
            return 0;
    } else if (box->getGingerStepCount() != 0) {
        return 0;
    }

    box->setGingerStepCount(kGingerStepReset);
    if (missing > 0 && (!hasTarget || targetMet))
        missing = 1;

    for (int attempt = 0; attempt < kGenAttempts && missing > 0 && !starts.empty(); ++attempt) {
        MyTile* tile = starts[Random::next32() % starts.size()];
        Candy* piece = tile->getCandy();
        // Only a cell holding a treat can turn into a man; a drop keeps its
        // way to the exit.
        if (tile->getItemType() != ItemCandy || !piece || piece->getCandyType() == CandyGingerbread)
            continue;
        const ColorType color = drawGingerbreadColor(tile);
        if (color == ColorNone) {
            log("BoxSpecialPart: the level's colours give no gingerbread colour");
            break;
        }
        // A piece cleared by neighbouring matches is owed to the board.
        if (piece->getCandyType() == CandyAdjacentClear)
            box->getRespawnQueue().push_back(CandyAdjacentClear);
        piece->changeToGingerBread(color);
        --missing;
    }
    return kGingerbreadGenWait;
}

bool BoxSpecialPart::isTopTile(const MyTile* tile) const {
    if (!tile)
        return false;
    for (int y = _box->getHeight() - 1; y >= 0; --y) {
        const MyTile* cell = _box->getTile(tile->getX(), y);
        if (cell && cell->getTileType() != TileNone && cell->getTileType() != TileAir)
            return cell == tile;
    }
    return false;
}

bool BoxSpecialPart::checkGingerGetTop() {
    Box* box = _box;
    bool escaped = false;
    for (const RefPtr<MyTile>& tile : box->getContent()) {
        Candy* man = gingerbreadOn(tile.get());
        if (!man || !isTopTile(tile.get()))
            continue;
        escaped = true;
        if (BoxEffectPart* effects = box->getEffectPart())
            effects->addGingerbreadEffect(man);
        else
            log("BoxSpecialPart: no effects part for the gingerbread man at (%d,%d)", tile->getX(), tile->getY());
        box->setFailType(FailGingerbread);
        box->setGameState(GameStateSpecialFail);
    }
    return escaped;
}

bool BoxSpecialPart::canClimbInto(const MyTile* above) const {
    if (!above || above->getObstructType() != ObstructNone || !above->getCandy())
        return false;
    if (above->getItemType() != ItemCandy && above->getItemType() != ItemDrop)
        return false;
    // Two men never push each other down.
    return above->getCandy()->getCandyType() != CandyGingerbread;
}

float BoxSpecialPart::checkGingerbreadClimb() {
    Box* box = _box;
    bool climbed = false;
    // From the top row down: a man that climbed lands in a row already
    // looked at, so nobody climbs twice in one move.
    for (int y = box->getHeight() - 1; y >= 0; --y) {
        for (int x = 0; x < box->getWidth(); ++x) {
            MyTile* tile = box->getTile(x, y);
            if (!gingerbreadOn(tile) || tile->getObstructType() != ObstructNone ||
                tile->getTileType() == TilePortalOut)
                continue;
            MyTile* above = box->getTile(x, y + 1);
            if (!canClimbInto(above))
                continue;
            climb(tile, above);
            climbed = true;
        }
    }
    return climbed ? kGingerbreadClimbWait : 0.0f;
}

void BoxSpecialPart::climb(MyTile* from, MyTile* to) {
    Candy* man = from->getCandy();
    Candy* other = to->getCandy();
    from->trade(to);

    const Vec2 start = _box->convertToPosition(from->getX(), from->getY());
    const Vec2 end = _box->convertToPosition(to->getX(), to->getY());

    man->stopAnimation();
    man->stopAllActions();
    man->setAnchorPoint(Vec2(0.5f, 0.5f));
    man->setScale(1.0f);
    man->setPosition(start);
    // A jump from the feet: squash, stretch up past the cell, land and wobble.
    man->runAction(Sequence::create(
        AnchorSet::create(Vec2(0.5f, 0.0f)), ScaleTo::create(kClimbPhase, 1.3f, 0.7f),
        Spawn::create(ScaleTo::create(kClimbPhase, 0.7f, 1.3f), MoveBy::create(kClimbPhase, Vec2(0, kClimbRise))),
        MoveBy::create(kClimbDropTime, Vec2(0, -kClimbDrop)), ScaleTo::create(kClimbWobble, 1.1f, 0.9f),
        ScaleTo::create(kClimbWobble, 0.9f, 1.1f), ScaleTo::create(kClimbWobble, 1.05f, 0.95f),
        ScaleTo::create(kClimbWobble, 0.95f, 1.05f), ScaleTo::create(kClimbWobble, 1.0f),
        AnchorSet::create(Vec2(0.5f, 0.5f)), Place::create(end)));

    // The piece above steps down while the man is in the air.
    other->stopAnimation();
    other->setPosition(end);
    other->runAction(Sequence::create(DelayTime::create(kClimbPhase),
                                      MoveTo::create(kClimbPhase, start)));
}
