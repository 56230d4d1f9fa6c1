// The colour pies: they collect one treat of each of their colours from the
// matches made next to them, drawing a piece of the pie for each, and turn
// soft once complete so the next clearing pass can burst them.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "elements/Obstruct.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"

using namespace engine;

namespace {

// The pie's colours in the order its pieces are laid out on the picture.
constexpr ColorType kFivePieColors[] = {ColorBlue, ColorRed, ColorPink, ColorYellow, ColorGreen};
constexpr float kPi = 3.14159265358979f;

constexpr int kEffectDepth = 5;
constexpr float kToolTurn = 30;
constexpr float kToolWide = 1.15f;
constexpr float kToolNarrow = 0.7f;
constexpr int kToolCircleSteps = 30;

// The number in the file name is the colour's value, not its place in the drawing order.
std::string piecePicture(ObstructType type, ColorType color) {
    char name[48];
    std::snprintf(name, sizeof name,
                  type == ObstructColorPieSix ? "color_pie_six_piece_%d.png" : "color_pie_five_piece_%d.png",
                  int(color));
    return name;
}

} // namespace

// Puts the pie back to nothing collected. Other kinds end with an empty colour list, which
// getCollectColors and getPieColorState rely on.
void Obstruct::initPie() {
    _pieColors.clear();
    _pieColorsLeft = 0;
    _colorEffectReady = true;
    if (!isColorPie())
        return;
    for (ColorType color : kFivePieColors)
        _pieColors.emplace_back(color, PieColorMissing);
    // Purple comes last, so the six-colour pie keeps the order of the other five.
    if (_blockType == ObstructColorPieSix)
        _pieColors.emplace_back(ColorPurple, PieColorMissing);
    _pieColorsLeft = int(_pieColors.size());
}

std::vector<ColorType> Obstruct::getCollectColors() const {
    std::vector<ColorType> colors;
    for (const auto& [color, state] : _pieColors)
        colors.push_back(color);
    return colors;
}

int Obstruct::getPieColorState(ColorType color) const {
    for (const auto& [c, state] : _pieColors)
        if (c == color)
            return state;
    return PieColorMissing;
}

// A colour goes from missing to collected here and to drawn in onColorEffectEnd. The count of
// colours left drops at once, so checkCollectComplete can be true before the last piece is
// visible.
void Obstruct::addCollectColor(ColorType color) {
    if (!isColorPie())
        return;
    for (auto& [c, state] : _pieColors) {
        if (c != color)
            continue;
        if (state != PieColorMissing)
            return;
        state = PieColorCollected;
        --_pieColorsLeft;
        addColorEffect();
        return;
    }
}

void Obstruct::addColorEffect() {
    // A colour collected while the tools are at work starts no second animation. It stays marked
    // as collected, and the running one draws it along with its own when the drop lands.
    if (!_colorEffectReady)
        return;
    Node* parent = getParent();
    if (!parent) {
        // Nothing to animate on: the colours go straight onto the pie.
        onColorEffectEnd();
        return;
    }
    _colorEffectReady = false;
    // With the delay of 1.5 seconds t is 0.5: the spatula circles for 1.0 and is gone at 1.15,
    // while the drop appears at 1.0, falls for 0.4 and brings up the piece at 1.4.
    const float t = _pieCollectDelay / 3;
    const Size pie = getContentSize();
    auto placeOnParent = [&](Node* node, const Vec2& onPie, float down) {
        // The tools are added beside the pie, not on it, so a point on the pie is converted
        // through world space into the parent's coordinates.
        node->setPosition(parent->convertToNodeSpace(convertToWorldSpace(onPie)) - Vec2(0, down));
        parent->addChild(node, kEffectDepth);
    };

    // The spatula spreads the colour: it squeezes, circles, widens again.
    Sprite* tool = Sprite::createWithSpriteFrameName("color_pie_tool.png");
    tool->setName("color_pie_tool.png");
    tool->setRotation(kToolTurn);
    tool->setScaleX(kToolWide);
    const Size toolSize = tool->getContentSize();
    placeOnParent(tool, Vec2(pie.width * 0.8f, toolSize.height * 1.2f), toolSize.width * 0.3f);
    auto* squeeze = Sequence::create(ScaleTo::create(0.5f * t, kToolNarrow, 1.0f), DelayTime::create(1.3f * t));
    // The circle's centre is the spatula's own position, so it has to be placed on the parent
    // before this line.
    auto* circle = getCircleAction(2 * t, kToolCircleSteps, toolSize.width * 0.3f, tool->getPosition());
    tool->runAction(Sequence::create(Spawn::create(squeeze, circle), ScaleTo::create(0.3f * t, kToolWide, 1.0f),
                                     RemoveSelf::create()));

    // The drop falls onto the pie; when it lands the new piece shows.
    Sprite* drop = Sprite::createWithSpriteFrameName("color_pie_drop.png");
    drop->setName("color_pie_drop.png");
    drop->setVisible(false);
    placeOnParent(drop, Vec2(pie.width * 0.5f, pie.height * 0.8f), 0);
    // The callback holds a reference, so the pie still exists when the drop lands even if it has
    // left the board by then.
    RefPtr<Obstruct> self(this);
    drop->runAction(Sequence::create(DelayTime::create(2 * t), Show::create(),
                                     MoveBy::create(0.8f * t, Vec2(0, -0.32f * pie.height)),
                                     CallFunc::create([self] { self->onColorEffectEnd(); }), RemoveSelf::create()));
}

void Obstruct::onColorEffectEnd() {
    _colorEffectReady = true;
    const Size size = getContentSize();
    for (auto& [color, state] : _pieColors) {
        // Pieces already drawn are passed over, so a later call adds only the new ones.
        if (state != PieColorCollected)
            continue;
        state = PieColorDrawn;
        const std::string name = piecePicture(_blockType, color);
        Sprite* piece = Sprite::createWithSpriteFrameName(name);
        piece->setName(name);
        piece->setPosition(size.width / 2, size.height / 2);
        addChild(piece);
    }
}

bool Obstruct::checkCollectComplete() {
    if (!isColorPie() || _pieColorsLeft > 0)
        return false;
    // Clearing the flag lets disappear act on the pie. Repeated calls give the same result.
    _isHard = false;
    return true;
}

ActionInterval* Obstruct::getCircleAction(float time, int steps, float radius, const Vec2& centre) {
    // At least one step, because the angle below is divided by this number.
    steps = std::max(steps, 1);
    const float each = time / float(steps + 1);
    std::vector<FiniteTimeAction*> moves;
    for (int i = 0; i <= steps; ++i) {
        // Angles run clockwise from the top. With 30 steps the first move goes from the centre to
        // 12 degrees, the 30th reaches the top at 360, and the 31st ends at 372, the first point
        // again, which closes the circle.
        const float a = float(i + 1) / float(steps) * 2 * kPi;
        moves.push_back(MoveTo::create(each, centre + Vec2(radius * std::sin(a), radius * std::cos(a))));
    }
    return Sequence::create(moves);
}
