// How the board comes onto the screen at the start of a level.
#include "board/Box.h"
#include "board/Candy.h"
#include "elements/BoxEffectPart.h"
#include "platform/ActionEase.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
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
    // A pulled entry (chooseComeType) needs a customer on the screen to do
    // the pulling; until the customers walk on this screen every board
    // slides in by itself.
    comeType = ComeSlide;
    _box->setComeType(comeType);
    addSlideEffect(boxBg, decorations);
}

void BoxEffectPart::addSlideEffect(Sprite* boxBg, const std::vector<RefPtr<Node>>& decorations) {
    const float visibleWidth = Director::getInstance()->getVisibleSize().width;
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
