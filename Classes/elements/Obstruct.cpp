/*
 * Builds an obstacle's sprite and carries it through its hits. init picks the picture from the
 * kind and adds the extra parts of a machine or chest; disappear later changes the kind and has
 * showPicture redraw it, or shrinks the sprite and removes it. A machine takes two steps:
 * setInfluencedCount stores the count, then influencedBySurrounding shows it through treats, a
 * flash or shaking.
 */
#include "elements/Obstruct.h"

#include <cstdio>

#include "board/BoxEvent.h"
#include "board/BoxParticles.h"
#include "board/PieceNames.h"
#include "meta/DataManager.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SpriteFrameCache.h"

using namespace engine;

namespace {

constexpr int kRandomColorDraws = 1001;

// Where the machine's four small treats sit, as fractions of its size.
constexpr Vec2 kMachineCandySpots[Obstruct::kMachineCandyCount] = {
    {0.32f, 0.54f}, {0.68f, 0.49f}, {0.40f, 0.71f}, {0.56f, 0.55f}};

// Only whether a name exists matters here, so a fixed colour will do; init chooses the real one
// afterwards.
bool hasPicture(int type) { return !PieceNames::obstruct(type, ColorRed).empty(); }

} // namespace

Obstruct* Obstruct::create(ObstructType type, ColorType color) {
    if (!hasPicture(type))
        return nullptr;
    return createAutoreleased<Obstruct>(type, color);
}

bool Obstruct::init(ObstructType type, ColorType color) {
    if (!hasPicture(type))
        return false;
    _blockType = type;
    _colorType = ColorNone;
    // Only coloured ice keeps a colour. One that is not matchable is replaced by a draw from the
    // level's list, and this has to happen before the picture name is built from it.
    if (type == ObstructColorIce)
        _colorType = isMatchableColor(color) ? color : getRandomColor();
    if (!initWithSpriteFrameName(PieceNames::obstruct(type, _colorType)))
        return false;
    setName(PieceNames::obstruct(type, _colorType));
    _isHard = isHardObstruct(type);
    _influencedCount = 0;
    _canBeInfluenced = true;
    _treasureLeft = kTreasureGoods;
    // Reads _blockType, so it has to come after the kind is set.
    initPie();

    const Size size = getContentSize();
    if (type == ObstructMachine6) {
        Sprite* front = Sprite::createWithSpriteFrameName("obstruct_machine_front.png");
        front->setPosition(size.width / 2, size.height / 2);
        // Depth 5 puts the front below the small treats, which addMachineCandy adds at depth 6.
        addChild(front, 5);
        for (int i = 0; i < kMachineCandyCount; ++i)
            addMachineCandy(CandyPink);
    } else if (type == ObstructTreasure) {
        for (const char* name : {"treasure_front.png", PieceNames::kTreasureUp}) {
            Sprite* part = Sprite::createWithSpriteFrameName(name);
            part->setPosition(size.width / 2, size.height / 2);
            addChild(part);
        }
    }
    return true;
}

void Obstruct::onEnter() {
    Sprite::onEnter();
    // The chest's own display stands in the obstacle's place on screen.
    if (_blockType == ObstructTreasure)
        setVisible(false);
}

// Draws until a value lies between ColorRed and ColorPink, so other entries are skipped and a
// colour listed twice is twice as likely. The draws are capped so that a list without a usable
// entry still ends, with red.
ColorType Obstruct::getRandomColor() {
    const ValueMap* config = DataManager::getInstance()->getCurLevelConfig();
    std::vector<int> colours;
    if (config)
        if (const ValueVector* list = findVector(*config, "numberOfColours"))
            for (const Value& v : *list)
                colours.push_back(v.asInt());
    if (!colours.empty()) {
        for (int i = 0; i < kRandomColorDraws; ++i) {
            int value = colours[Random::next32() % colours.size()];
            if (value >= ColorRed && value <= ColorPink)
                return static_cast<ColorType>(value);
        }
    }
    log("Obstruct: the level's colour list has no colour for a coloured ice; using red");
    return ColorRed;
}

// The number of treats already added picks the spot, so the order of calls is also the order in
// which influencedBySurrounding reveals them. A fifth treat is ignored.
void Obstruct::addMachineCandy(CandyType kind) {
    int index = static_cast<int>(_machineCandies.size());
    if (index >= kMachineCandyCount)
        return;
    Sprite* treat = Sprite::createWithSpriteFrameName(PieceNames::treat(kind));
    treat->setName(PieceNames::treat(kind));
    treat->setScale(0.5f);
    const Size size = getContentSize();
    treat->setPosition(size.width * kMachineCandySpots[index].x, size.height * kMachineCandySpots[index].y);
    // Only the first treat shows until the machine starts filling up.
    treat->setVisible(index == 0);
    addChild(treat, 6);
    _machineCandies.push_back(treat);
}

std::string Obstruct::hitEffectName(ObstructType type, ColorType color) {
    switch (type) {
    case ObstructCage: return "iceDrop.plist";
    case ObstructIce:
    case ObstructStone1: return "iceCrush.plist";
    case ObstructStone0:
    case ObstructColorPieFive:
    case ObstructColorPieSix: return "stoneCrush.plist";
    case ObstructColorIce: {
        char name[32];
        // The file number is one above the colour value: value 3 gives dropOfIce4.plist.
        std::snprintf(name, sizeof name, "dropOfIce%d.plist", color + 1);
        return name;
    }
    default: return isChocolateObstruct(type) ? "dropOfChocoolate.plist" : "";
    }
}

void Obstruct::showPicture() {
    std::string name = PieceNames::obstruct(_blockType, _colorType);
    setName(name);
    // Without a frame of that name the old picture stays, although the node already carries the
    // new name.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        setSpriteFrame(frame);
}

void Obstruct::disappear() {
    // A hard obstacle ignores the hit altogether, without sound or effect. For a pie,
    // checkCollectComplete clears the flag.
    if (_isHard)
        return;
    DataManager::getInstance()->playEffect("chocolate_removed.mp3");
    // Taken before the switch below, while kind and colour are still those that were hit.
    std::string effectName = hitEffectName(_blockType, _colorType);
    Node* board = getParent();
    Node* layer = board ? board->getParent() : nullptr;
    if (!effectName.empty() && layer) {
        Node* effect = BoxParticles::create(effectName, true);
        effect->setPosition(layer->convertToNodeSpace(worldPositionOf(this)));
        // The effect hangs on the board's parent, not on the obstacle, so it plays on after the
        // obstacle is removed.
        layer->addChild(effect, 10);
    }

    switch (_blockType) {
    case ObstructStone1:
        _blockType = ObstructStone0;
        setColor(Color3B(255, 255, 255));
        showPicture();
        return;
    case ObstructColorIce:
        // Coloured ice melts into one layer of chocolate.
        _blockType = ObstructChocolate0;
        _colorType = ColorNone;
        showPicture();
        return;
    case ObstructChocolate1:
    case ObstructChocolate2:
    case ObstructChocolate3:
    case ObstructChocolate4:
        // Relies on the chocolate kinds being numbered in a row: Chocolate2 becomes Chocolate1,
        // then Chocolate0, and the third hit takes the default branch and removes it.
        _blockType = static_cast<ObstructType>(_blockType - 1);
        showPicture();
        return;
    default:
        // The kind reads as gone at once, while the sprite stays on its parent for the 0.1 seconds
        // it takes to shrink.
        _blockType = ObstructNone;
        runAction(Sequence::create(ScaleTo::create(0.1f, 0.0f), CallFunc::create([this] { onDisappearAnimEnd(); })));
        return;
    }
}

void Obstruct::onDisappearAnimEnd() { removeFromParent(); }

void Obstruct::setInfluencedCount(int count) {
    // Both conditions must hold: a frozen machine at 2 still takes a new count, while one at 3
    // keeps it until setCanBeInfluenced(true).
    if (_influencedCount == kMaxInfluence && !_canBeInfluenced)
        return;
    _influencedCount = count;
}


void Obstruct::setColorType(ColorType color) {
    _colorType = color;
    if (_blockType == ObstructColorIce)
        showPicture();
}

void Obstruct::setCanBeInfluenced(bool v) {
    _canBeInfluenced = v;
    if (!v)
        stopShaking();
}

// Does nothing until all four treats exist, which init sees to for ObstructMachine6. It reads the
// count without changing it, so the new count has to be set first.
void Obstruct::influencedBySurrounding() {
    if (_machineCandies.size() < kMachineCandyCount)
        return;
    switch (_influencedCount) {
    case 0:
        // Starts at 1 because the first treat stays visible even at count 0.
        for (int i = 1; i < kMachineCandyCount; ++i)
            _machineCandies[i]->setVisible(false);
        stopShaking();
        DataManager::getInstance()->playEffect("machine_increase.mp3");
        shine();
        break;
    case 1:
        _machineCandies[1]->setVisible(true);
        DataManager::getInstance()->playEffect("machine_increase.mp3");
        shine();
        break;
    case 2:
        _machineCandies[2]->setVisible(true);
        // The last two treats appear together, so the machine looks full at 2 and shows 3 by
        // shaking.
        _machineCandies[3]->setVisible(true);
        DataManager::getInstance()->playEffect("machine_increase.mp3");
        shine();
        break;
    case 3:
        if (_canBeInfluenced) {
            shaking();
            shine();
        }
        break;
    default: break;
    }
}

void Obstruct::shine() {
    Sprite* flash = Sprite::createWithSpriteFrameName("light3.png");
    flash->setName("light3.png");
    flash->setBlendFunc(BlendFunc{blend::ONE, blend::ONE});
    flash->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    flash->setOpacity(0);
    addChild(flash, 10);
    flash->runAction(Sequence::create(FadeTo::create(0.15f, 125), FadeTo::create(0.15f, 0), RemoveSelf::create()));
    runAction(Sequence::create(ScaleTo::create(0.15f, 1.05f), ScaleTo::create(0.15f, 1.0f)));
}

void Obstruct::shaking() {
    // A second call in mid-swing would save a shifted place as the resting position and add a
    // second shake.
    if (isShaking())
        return;
    _savedPosition = getPosition();
    _hasSavedPosition = true;
    // One round lasts t + 2t + 2t + t = 6t, so with 0.4 seconds t is about 0.067. The moves 3.45 -
    // 6.9 + 6.9 - 3.45 add up to 0, as do the turns and skews, so repeating does not drift.
    const float t = _shakeTime / 6;
    auto* move = Sequence::create(MoveBy::create(t, Vec2(3.45f, 0)), MoveBy::create(2 * t, Vec2(-6.9f, 0)),
                                  MoveBy::create(2 * t, Vec2(6.9f, 0)), MoveBy::create(t, Vec2(-3.45f, 0)));
    auto* turn = Sequence::create(RotateBy::create(t, 5), RotateBy::create(2 * t, -10), RotateBy::create(2 * t, 10),
                                  RotateBy::create(t, -5));
    auto* skew = Sequence::create(SkewBy::create(t, 0, 3), SkewBy::create(2 * t, 0, -6), SkewBy::create(2 * t, 0, 6),
                                  SkewBy::create(t, 0, -3));
    Action* shake = RepeatForever::create(Spawn::create(move, turn, skew));
    shake->setTag(kTagShaking);
    runAction(shake);
}

bool Obstruct::isShaking() const { return getActionByTag(kTagShaking) != nullptr; }

void Obstruct::stopShaking() {
    if (!isShaking())
        return;
    // The shake can be cut off in mid-swing, so position, skew and rotation are put back by hand
    // below.
    stopActionByTag(kTagShaking);
    if (_hasSavedPosition)
        setPosition(_savedPosition);
    setSkewX(0);
    setSkewY(0);
    setRotation(0);
}
