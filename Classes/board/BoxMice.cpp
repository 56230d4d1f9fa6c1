// Mice: after every player move each mouse eats a treat next to it that the
// level asks for, or else trades places with a neighbour. The cells they
// leave empty are filled by the board's refill.
#include <array>
#include <string>
#include <vector>

#include "board/Box.h"
#include "board/BoxSpecialPart.h"
#include "board/Candy.h"
#include "meta/DataManager.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Animation.h"
#include "platform/Random.h"
#include "platform/SpriteFrameCache.h"

using namespace engine;

namespace {

constexpr const char* kMouseFrame = "fruit_11_0.png";
constexpr const char* kSmokeFrame = "mouse_smoke.png";
constexpr int kEatFrames = 4;
constexpr int kEatRounds = 2;

bool holdsMouse(const MyTile* tile) {
    const Candy* piece = treatOf(tile);
    return piece && piece->getCandyType() == CandyMouse;
}

// The meal's flip-book; a wait of the same length when no picture is loaded,
// so the mouse takes as long with or without pictures.
FiniteTimeAction* eatAnimation() {
    std::vector<std::string> names;
    for (int round = 0; round < kEatRounds; ++round)
        for (int frame = 0; frame < kEatFrames; ++frame)
            names.push_back("mouse_eat_" + std::to_string(frame) + ".png");
    // Closes the flip-book on kMouseFrame. Four frames played twice plus this one make 9 names, so
    // the wait used without pictures lasts 9 frame times.
    names.push_back(kMouseFrame);
    std::vector<SpriteFrame*> frames;
    auto* cache = SpriteFrameCache::getInstance();
    for (const std::string& name : names)
        if (SpriteFrame* frame = cache->getSpriteFrameByName(name))
            frames.push_back(frame);
    const float delay = BoxSpecialPart::kMouseEatFrame;
    if (frames.empty())
        return DelayTime::create(delay * float(names.size()));
    return Animate::create(Animation::createWithSpriteFrames(frames, delay));
}

// Brings a piece back to rest on its cell before it starts a walk.
void settlePiece(Candy* piece, const Vec2& at) {
    piece->stopAnimation();
    // Has to come before the new walk is started, as it would stop that too. A move left running
    // would pull the piece away from its cell.
    piece->stopAllActions();
    piece->setAnchorPoint(Vec2(0.5f, 0.5f));
    piece->setScale(1.0f);
    piece->setPosition(at);
}

} // namespace

// Counts mice under obstacles too. The refill subtracts this from _mouseCount to learn how many
// are missing, so leaving out held mice would bring in extra ones.
int BoxSpecialPart::getMouseInBox() const {
    int mice = 0;
    for (const RefPtr<MyTile>& tile : _box->getContent())
        if (holdsMouse(tile.get()))
            ++mice;
    return mice;
}

// Refuses a null tile, so the caller can pass neighbours without checking them. A cell qualifies
// if it holds a treat or drop, has no obstacle and no mouse, and took no part in this round.
bool BoxSpecialPart::isMouseCandidate(const MyTile* tile) const {
    if (!tile || !tile->getCandy() || tile->getObstructType() != ObstructNone)
        return false;
    if (tile->getItemType() != ItemCandy && tile->getItemType() != ItemDrop)
        return false;
    if (tile->getCandy()->getCandyType() == CandyMouse)
        return false;
    return !_mouseTouched.count(const_cast<MyTile*>(tile));
}

// Lets each free mouse act at most once, scanning rows from the highest y down. _mouseTouched
// remembers both cells of an action: a mouse going from (2,5) to (2,4) would otherwise be met
// again in the next row and act twice. The set is emptied first, so it covers one round. Returns
// one shared wait, or 0 if no mouse acted.
float BoxSpecialPart::checkMouseTakeAction() {
    Box* box = _box;
    DataManager* data = DataManager::getInstance();
    _mouseTouched.clear();
    bool acted = false;
    for (int y = box->getHeight() - 1; y >= 0; --y) {
        for (int x = 0; x < box->getWidth(); ++x) {
            MyTile* tile = box->getTile(x, y);
            // A mouse under an obstacle is held there like any other piece.
            if (!holdsMouse(tile) || _mouseTouched.count(tile) || tile->getObstructType() != ObstructNone)
                continue;
            std::vector<MyTile*> candidates;
            std::vector<MyTile*> food;
            const std::array<MyTile*, 4> around = {box->getTile(x - 1, y), box->getTile(x, y - 1),
                                                   box->getTile(x, y + 1), box->getTile(x + 1, y)};
            for (MyTile* next : around) {
                if (!isMouseCandidate(next))
                    continue;
                candidates.push_back(next);
                // Mice only eat what the level still asks the player for.
                if (data->isCandyInTarget(KindTreat, next->getCandy()->getCandyType()))
                    food.push_back(next);
            }
            if (candidates.empty())
                continue;
            MyTile* target = nullptr;
            if (!food.empty()) {
                target = food[Random::next32() % food.size()];
                mouseEat(tile, target);
            } else {
                target = candidates[Random::next32() % candidates.size()];
                mouseTrade(tile, target);
            }
            // The cell the mouse left is marked as well, so another mouse can't take a piece that
            // was just traded into it.
            _mouseTouched.insert(tile);
            _mouseTouched.insert(target);
            acted = true;
        }
    }
    return acted ? kMouseWait : 0.0f;
}

// Moves the mouse into the food's cell and leaves its own empty for the refill. The cells change
// at once; the picture walks there afterwards.
void BoxSpecialPart::mouseEat(MyTile* mouseTile, MyTile* food) {
    Box* box = _box;
    RefPtr<Candy> mouse(mouseTile->getCandy());
    Candy* eaten = food->getCandy();
    const bool movesRight = food->getX() > mouseTile->getX();

    // Eaten, not cleared: no points, no collection.
    box->getReadyToRemoveTiles().erase(food);
    eaten->stopAnimation();
    eaten->disappear(true);
    addMouseSmoke(food);

    food->setCandy(mouse.get());
    // The food may have been a drop, so the cell's item type has to be reset for the mouse.
    food->setItemType(ItemCandy);
    mouseTile->setCandy(nullptr);
    mouseTile->setItemType(ItemNone);

    // The walk starts from the cell the mouse has just left, though the board already has it on
    // the food's cell.
    settlePiece(mouse.get(), box->convertToPosition(mouseTile->getX(), mouseTile->getY()));
    mouse->setFlipX(movesRight);
    mouse->runAction(eatAnimation());
    mouse->runAction(MoveTo::create(kMouseMove, box->convertToPosition(food->getX(), food->getY())));
}

// Both pieces are fetched before the cells trade, because afterwards each cell would give the
// other's piece. The two walks take the same time, so they end together.
void BoxSpecialPart::mouseTrade(MyTile* mouseTile, MyTile* other) {
    Box* box = _box;
    Candy* mouse = mouseTile->getCandy();
    Candy* piece = other->getCandy();
    const bool movesRight = other->getX() > mouseTile->getX();
    const Vec2 mouseFrom = box->convertToPosition(mouseTile->getX(), mouseTile->getY());
    const Vec2 pieceFrom = box->convertToPosition(other->getX(), other->getY());

    mouseTile->trade(other);

    settlePiece(mouse, mouseFrom);
    settlePiece(piece, pieceFrom);
    mouse->setFlipX(movesRight);
    mouse->runAction(MoveTo::create(kMouseMove, pieceFrom));
    piece->runAction(MoveTo::create(kMouseMove, mouseFrom));
}

// The puff grows from nothing to full size while it fades, then removes itself. Without a board
// node there is no smoke, and the meal goes on all the same.
void BoxSpecialPart::addMouseSmoke(MyTile* food) {
    Node* board = _box->getBoxBg();
    if (!board)
        return;
    Sprite* smoke = Sprite::createWithSpriteFrameName(kSmokeFrame);
    smoke->setName(kSmokeFrame);
    smoke->setPosition(_box->convertToPosition(food->getX(), food->getY()));
    smoke->setScale(0);
    board->addChild(smoke, Box::kObstructDepth);
    smoke->runAction(Sequence::create(
        Spawn::create(ScaleTo::create(kMouseSmoke, 1.0f), FadeOut::create(kMouseSmoke)), RemoveSelf::create()));
}
