// How the board comes onto the screen at the start of a level.
#include "board/BoardGeometry.h"
#include "board/Box.h"
#include "board/Candy.h"
#include "elements/BoxEffectPart.h"
#include "elements/Person.h"
#include "elements/VisibleArea.h"
#include "platform/ActionEase.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Random.h"

using namespace engine;

namespace {
// The rows, counted from the bottom, where a customer would hold the board.
constexpr int kGripRows[] = {2, 3, 4};
} // namespace

bool BoxEffectPart::sideSolid(int column) const {
    for (int row : kGripRows) {
        const MyTile* tile = _box->getTile(column, row);
        if (!tile || tile->getTileType() == TileNone || tile->getTileType() == TileAir)
            return false;
    }
    return true;
}

bool BoxEffectPart::isLeftSolid() const {
    if (!_box || _box->getHeight() < kSolidCheckMinHeight)
        return true;
    return sideSolid(0);
}

bool BoxEffectPart::isRightSolid() const {
    if (!_box || _box->getHeight() < kSolidCheckMinHeight)
        return true;
    return sideSolid(_box->getWidth() - 1);
}

BoxEffectPart::ComeChoice BoxEffectPart::chooseComeType() const {
    const bool left = isLeftSolid();
    const bool right = isRightSolid();
    if (!left && !right)
        return {ComeSlide, ComeSideNone};
    // The customer stands on the board's solid edge, so a board held on its
    // right edge is pulled in from the left of the screen.
    if (right && (!left || Random::next32() % 2 == 0))
        return {ComePulled, ComeSideLeft};
    return {ComePulled, ComeSideRight};
}

void BoxEffectPart::addComeEffect(Sprite* boxBg, ComeType& comeType, const std::vector<RefPtr<Node>>& decorations) {
    if (!_box || !boxBg)
        return;
    const ComeChoice choice = chooseComeType();
    if (choice.type == ComePulled && addPullEffect(boxBg, choice.side, decorations)) {
        comeType = ComePulled;
    } else {
        comeType = ComeSlide;
        addSlideEffect(boxBg, decorations);
    }
    _box->setComeType(comeType);
}

bool BoxEffectPart::addPullEffect(Sprite* boxBg, ComeSide side, const std::vector<RefPtr<Node>>& decorations) {
    Node* parent = boxBg->getParent();
    Person* puller = parent ? Person::create() : nullptr;
    if (!puller) {
        log("BoxEffectPart: nobody to pull the board in; it slides in instead");
        return false;
    }
    const float visibleWidth = VisibleArea::in(layer()).size.width;
    const float halfWidth = float(_box->getWidth()) * BoardGeometry::kCellSize / 2;
    const float halfHeight = float(_box->getHeight()) * BoardGeometry::kCellSize / 2;
    puller->setName(kPullerName);
    puller->changeSkin(1 + int(Random::next32() % 5), true);
    const bool fromLeft = side == ComeSideLeft;
    // The customer holds the board by the edge that trails behind it.
    const Vec2 grip = fromLeft ? Vec2(kPullerReach + halfWidth, kPullerLift - halfHeight)
                               : Vec2(-kPullerReach - halfWidth, kPullerLift - halfHeight);
    puller->setPosition(boxBg->getPosition() + grip);
    parent->addChild(puller, kPullerDepth);
    // From the left everything first waits beyond the left edge; then the
    // customer pulls and the board and its decorations travel with it.
    const float jump = fromLeft ? -2 * visibleWidth : 0;
    const float travel = fromLeft ? visibleWidth : -visibleWidth;
    if (fromLeft)
        puller->turnAround();
    puller->setPositionX(puller->getPositionX() + jump);
    const float seconds = puller->pull(travel);
    auto travelWithIt = [jump, travel, seconds](Node* node) {
        node->setPositionX(node->getPositionX() + jump);
        node->runAction(MoveBy::create(seconds, Vec2(travel, 0)));
    };
    travelWithIt(boxBg);
    for (const RefPtr<Node>& decoration : decorations)
        if (decoration)
            travelWithIt(decoration.get());
    _box->setComeEffectDelay(seconds);
    return true;
}

void BoxEffectPart::addSlideEffect(Sprite* boxBg, const std::vector<RefPtr<Node>>& decorations) {
    const float visibleWidth = VisibleArea::in(layer()).size.width;
    hideAllCandys();
    auto slide = [visibleWidth]() {
        // A small pull back before it sets off and a small overshoot at the end.
        return EaseBackInOut::create(MoveBy::create(kSlideSeconds, Vec2(-visibleWidth, 0)));
    };
    boxBg->runAction(slide());
    for (const RefPtr<Node>& decoration : decorations)
        if (decoration)
            decoration->runAction(slide());
    const float lastColumnWait = showAllCandys(kSlideSeconds);
    _box->setComeEffectDelay(lastColumnWait + kSlideSeconds);
}

void BoxEffectPart::hideAllCandys() {
    if (!_box)
        return;
    for (const RefPtr<MyTile>& tile : _box->getContent()) {
        if (Candy* candy = tile->getCandy()) {
            candy->setOpacity(0);
            candy->setScale(0);
        }
    }
}

float BoxEffectPart::showAllCandys(float delay) {
    if (!_box)
        return 0;
    for (const RefPtr<MyTile>& tile : _box->getContent()) {
        Candy* candy = tile->getCandy();
        if (!candy)
            continue;
        candy->runAction(Sequence::create(
            DelayTime::create(delay + kPieceShowPerColumn * float(tile->getX())),
            Spawn::create(FadeTo::create(kPieceShowSeconds, 255), ScaleTo::create(kPieceShowSeconds, 1))));
    }
    return kPieceShowPerColumn * float(std::max(0, _box->getWidth() - 1));
}
