/*
 * Applies a hit to one board cell and turns what is removed into points and collection events. The
 * clear method works from the outside in: an obstacle absorbs the whole hit, otherwise an ice
 * cover and the piece under it are both hit in one call. Collections are reported one by one
 * before the object is removed, while points are summed locally and handed over once at the end
 * through updateScore. The running score and the level's targets live in DataManager, and
 * listeners hear of changes only through posted events.
 */
#include "board/MyTile.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "board/BoxEvent.h"
#include "board/Candy.h"
#include "elements/CoverItem.h"
#include "elements/Obstruct.h"
#include "meta/DataManager.h"
#include "platform/NotificationCenter.h"
#include "platform/Sprite.h"

using engine::Vec2;

namespace {

// Several of these go out for every cleared piece, so the texts are made
// without printf: the same "%d" and "%f" spellings, from std::to_chars.
std::string decimalText(int value) {
    // The longest int text, "-2147483648", has 11 characters, so 16 always suffice. to_chars
    // writes no terminator, which is why the string is built from the range.
    char text[16];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// The largest float needs a sign, 39 digits, a point and 6 decimals, 47 characters in all, so it
// fits in the 64 available.
std::string fixedText(float value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return BoxEvent::floatText(value);
    return std::string(text, result.ptr);
}

// Asked before an event is built, so that no texts are made when nobody would receive them.
bool anyoneListensTo(const char* name) {
    return engine::NotificationCenter::getInstance()->hasObservers(name);
}

} // namespace

MyTile* MyTile::create(const Vec2& position, TileType tileType) {
    return engine::createAutoreleased<MyTile>(position, tileType);
}

bool MyTile::init(const Vec2& position, TileType tileType) {
    _x = static_cast<int>(position.x);
    _y = static_cast<int>(position.y);
    _tileType = tileType;
    return true;
}

// True for exactly one step sideways or up and down: (2,3) is near (3,3), but not near the
// diagonal (3,4) or itself.
bool MyTile::isNearTile(MyTile* other) const {
    if (!other)
        return false;
    int dx = std::abs(other->_x - _x);
    int dy = std::abs(other->_y - _y);
    return (dy == 0 && dx == 1) || (dx == 0 && dy == 1);
}

void MyTile::trade(MyTile* other) {
    if (!other || !hasPiece() || !other->hasPiece())
        return;
    // Piece and item kind must move together, or a cell would describe a piece it does not hold.
    // Covers and obstacles stay with their cells.
    std::swap(_candy, other->_candy);
    std::swap(_itemType, other->_itemType);
}

// The pointer alone is not enough, because clear leaves _candy set after it has marked the cell
// ItemNone.
bool MyTile::hasPiece() const { return (_itemType == ItemCandy || _itemType == ItemDrop) && _candy; }

void MyTile::setTileBg(engine::Sprite* v) { _tileBg = v; }
void MyTile::setCandy(Candy* v) { _candy = v; }
void MyTile::setCoverItem(CoverItem* v) { _coverItem = v; }
void MyTile::setObstruct(Obstruct* v) { _obstruct = v; }

void MyTile::clear() {
    int points = 0;
    Vec2 position;

    if (_obstructType != ObstructNone) {
        if (!_obstruct) {
            // A kind the board could not build has nothing to hit.
            _obstructType = ObstructNone;
        } else if (!_obstruct->getIsHard()) {
            // Every chocolate layer counts as the last one.
            int reported = isChocolateObstruct(_obstructType) ? ObstructChocolate0 : _obstructType;
            // Position and points are taken before the hit, while the obstacle still has its old
            // type.
            position = worldPositionOf(_obstruct.get());
            updateCollectionSum(KindObstacle, reported, position);
            points += getScoreAdd(ScoreObstacle, reported);
            // This reference keeps the obstacle alive through disappear and the type query, even
            // if the cell's own reference is dropped meanwhile.
            engine::RefPtr<Obstruct> hit = _obstruct;
            hit->disappear();
            // The obstacle itself says what is left after the hit; the cell lets go of it only
            // when that is ObstructNone.
            _obstructType = hit->getBlockType();
            if (_obstructType == ObstructNone)
                _obstruct = nullptr;
        }
        // The piece under an obstacle is not touched.
        updateScore(points, position);
        // The hit is used up here even if the obstacle was hard or had no object, so the cover and
        // piece wait for a later hit.
        return;
    }

    // The range test relies on the ice covers having consecutive enum values. A cover over a cell
    // without a live piece is left alone.
    if (_coverType >= CoverIce && _coverType <= CoverIceThrice && hasPiece() && _coverItem) {
        position = worldPositionOf(_coverItem.get());
        updateCollectionSum(KindCover, 1, position);
        points += getScoreAdd(ScoreCover, 1);
        engine::RefPtr<CoverItem> cover = _coverItem;
        cover->disappear();
        _coverType = cover->getCoverType();
        if (_coverType == CoverNone)
            _coverItem = nullptr;
    }

    if (hasPiece()) {
        engine::RefPtr<Candy> piece = _candy;
        // A dirty piece brings neither points nor collection events, but still goes through the
        // removal below.
        if (!piece->getIsDirty()) {
            position = worldPositionOf(piece.get());
            BombType bomb = piece->getUpdateBomb();
            // A bomb is reported twice, as a bomb and then as its treat, but only the treat
            // scores. Both line bombs are reported as BombHorn, so they count as one kind.
            if (bomb != BombNone)
                updateCollectionSum(KindBomb, bomb == BombHorn || bomb == BombVert ? BombHorn : bomb, position);
            updateCollectionSum(KindTreat, piece->getCandyType(), position);
            points += getScoreAdd(ScoreTreat, piece->getCandyType());
        }
        // Marked empty before the removal starts: if a blast comes back to this cell during
        // explode, hasPiece is already false and the piece is not counted again.
        _itemType = ItemNone;
        if (piece->getBombType() != BombNone)
            piece->explode();
        else
            piece->disappear(true);
    }
    updateScore(points, position);
}

void MyTile::clearBySurrounding() {
    int points = 0;
    Vec2 position;
    // Any other content falls through with 0 points and stays as it is.
    if (_itemType == ItemCandy && _candy && _candy->getCandyType() == CandyAdjacentClear) {
        engine::RefPtr<Candy> piece = _candy;
        position = worldPositionOf(piece.get());
        updateCollectionSum(KindTreat, CandyAdjacentClear, position);
        points += getScoreAdd(ScoreTreat, CandyAdjacentClear);
        _itemType = ItemNone;
        piece->disappear(true);
    }
    updateScore(points, position);
}

void MyTile::updateCollectionSum(int kind, int type, const Vec2& worldPoint) {
    // The translated bomb type serves only the target check; the event carries the type as it was
    // passed in.
    int asked = kind == KindBomb ? collectedBombType(static_cast<BombType>(type)) : type;
    if (!DataManager::getInstance()->isCandyInTarget(kind, asked))
        return;
    if (!anyoneListensTo("CollectionSumChanged"))
        return;
    BoxEvent::post("CollectionSumChanged", {
                                               {"collectionKind", decimalText(kind)},
                                               {"collectionType", decimalText(type)},
                                               {"collectionPositionX", fixedText(worldPoint.x)},
                                               {"collectionPositionY", fixedText(worldPoint.y)},
                                           });
}

void MyTile::updateScore(int points, const Vec2& worldPoint) {
    DataManager* data = DataManager::getInstance();
    // The total is updated before the listener check, so it is right without listeners and already
    // current when the event arrives. The event's "score" is the points just added, not the total.
    data->setCurLevelScore(data->getCurLevelScore() + static_cast<float>(points));
    if (!anyoneListensTo("ScoreChanged"))
        return;
    BoxEvent::post("ScoreChanged", {
                                       {"score", decimalText(points)},
                                       {"collectionPositionX", fixedText(worldPoint.x)},
                                       {"collectionPositionY", fixedText(worldPoint.y)},
                                   });
}

int MyTile::getScoreAdd(int scoreKind, int value) {
    switch (scoreKind) {
    case ScoreTreat: {
        if (value == CandyAdjacentClear)
            return 80;
        if (value == CandyDrop)
            return 500;
        // Later cascades of one move are worth more, up to the seventh.
        int round = std::clamp(DataManager::getInstance()->getRoundNum(), 0, 7);
        // Round 1 gives 10, round 2 gives 30, round 3 gives 60 and round 7 gives 280. Round 9 is
        // clamped to 7 and also gives 280, and round 0 gives nothing.
        return 5 * round * (round + 1);
    }
    case ScoreCover:
        return 100;
    case ScoreObstacle:
        if (value == ObstructCage)
            return 90;
        if (value == ObstructColorIce)
            return 100;
        if (isChocolateObstruct(value))
            return 60;
        // Covers every enum value from ObstructTreasure to ObstructColorPieSix, so a kind inserted
        // between them would score 1000 too.
        if (value >= ObstructTreasure && value <= ObstructColorPieSix)
            return 1000;
        return 0;
    case ScoreBonus:
        return 300;
    default:
        return 0;
    }
}
