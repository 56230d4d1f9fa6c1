// A piece's state, picture and kind changes. Its animations live in
// CandyAnimations.cpp.
#include "board/Candy.h"

#include <cstdio>

#include "board/BoxParticles.h"
#include "board/PieceNames.h"
#include "meta/DataManager.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Animation.h"
#include "platform/Random.h"
#include "platform/SpriteFrameCache.h"

using engine::Vec2;

namespace {

constexpr const char* kFont = "DRAgu.ttf";
// Bounds the draws below, so a list made up mostly of special kinds cannot keep the loop running
// for long.
constexpr int kRandomColorDraws = 1001;

// A random playable colour from the level's colour list. The list may hold
// special kinds (above 5), which are drawn again; a list without any
// playable colour falls back to its first playable entry, else yellow.
ColorType randomLevelColor() {
    const engine::ValueMap* config = DataManager::getInstance()->getCurLevelConfig();
    std::vector<int> colours;
    if (config) {
        if (const engine::ValueVector* list = engine::findVector(*config, "numberOfColours"))
            for (const engine::Value& v : *list)
                colours.push_back(v.asInt());
    }
    // Covers a missing config, a missing list and an empty list alike. It has to come before the
    // draw, which takes a remainder by the list's size.
    if (colours.empty())
        return ColorYellow;
    for (int i = 0; i < kRandomColorDraws; ++i) {
        // The draw picks an entry, not a colour, so a colour listed twice comes up twice as often
        // as one listed once.
        int kind = colours[engine::Random::next32() % colours.size()];
        if (kind >= ColorRed && kind <= ColorPink)
            return static_cast<ColorType>(kind);
    }
    for (int kind : colours)
        if (kind >= ColorRed && kind <= ColorPink)
            return static_cast<ColorType>(kind);
    return ColorYellow;
}

} // namespace

Candy* Candy::create(CandyType candyType, BombType bombType, bool isDirty) {
    return engine::createAutoreleased<Candy>(candyType, bombType, isDirty);
}

// The later choice wins. A dirty picture goes before any bomb picture, and the switch at the end
// overrides both for the special kinds: a mouse gets "fruit_11_0.png" even when isDirty is set.
std::string Candy::initialFrameName(CandyType kind, BombType bomb, bool isDirty) {
    std::string name;
    if (isDirty) {
        name = PieceNames::dirtyTreat(kind);
    } else if (bomb == BombColor) {
        name = "bomb_color_0.png";
    } else {
        name = PieceNames::bomb(bomb, kind);
        // An empty name means there is no bomb picture for this pair, so the plain treat is shown
        // instead.
        if (name.empty())
            name = PieceNames::treat(kind);
    }
    switch (kind) {
    case CandyGingerbread:
    case CandyTimeBomb: name = PieceNames::treat(kind); break;
    case CandyAdjacentClear: name = "fruit_10_0.png"; break;
    case CandyMouse: name = "fruit_11_0.png"; break;
    case CandyDrop: name = "fruit_8_0.png"; break;
    default: break;
    }
    return name;
}

bool Candy::init(CandyType candyType, BombType bombType, bool isDirty) {
    _fallActions.clear();
    _isFalling = false;
    _fallDelay = 0;
    _delayBeforeFall = 0;
    _waitingTime = 0;
    _fallStartDepth = -1;
    _shouldGenTime = false;
    _isFallCompleted = true;
    _isClearBySeq = false;
    _isBombing = false;
    // Holds the latest basic bomb type. A piece created with any other type starts at BombNone
    // here, while changeToBomb leaves the earlier value alone in that case.
    _updateBomb = isBasicBomb(bombType) ? bombType : BombNone;

    std::string frameName = initialFrameName(candyType, bombType, isDirty);
    if (!initWithSpriteFrameName(frameName))
        return false;
    setName(std::move(frameName));
    _bombType = bombType;
    _isDirty = isDirty;
    // Must be set before changeColorTypeByCandyType runs, because setColorType reads the kind to
    // decide whether the colour also changes the picture.
    _candyType = candyType;

    // Taken from the first picture, before a colour change can swap the frame, so the overlays are
    // placed by this size however late they are made.
    _overlaySize = getContentSize();
    changeColorTypeByCandyType(candyType);
    if (bombType == BombRect)
        addRectEffect();
    return true;
}

// Makes the value board and both labels on first use. The value board doubles as the flag for all
// of them, so code that touches any of the three calls this first or tests the pointer.
Candy& Candy::overlays() {
    if (_valueBoard)
        return *this;
    // Both are made together, in this order, so that they stack the same
    // whichever is needed first.
    const engine::Size size = _overlaySize;
    _valueBoard = engine::Sprite::createWithSpriteFrameName("valueboard.png");
    // On a 100 by 100 picture this is (85, 15), the lower right corner.
    _valueBoard->setPosition(size.width * 0.85f, size.height * 0.15f);
    _valueBoard->setVisible(false);
    addChild(_valueBoard);
    _valueLabel = engine::Label::createWithTTF("0", kFont, 33);
    const engine::Size boardSize = _valueBoard->getContentSize();
    _valueLabel->setPosition(boardSize.width / 2, boardSize.height / 2);
    _valueBoard->addChild(_valueLabel);

    _timeLabel = engine::Label::createWithTTF("", kFont, 25);
    _timeLabel->setPosition(size.width * 0.4f, size.height * 0.5f);
    _timeLabel->setColor(engine::Color3B(15, 80, 4));
    _timeLabel->setVisible(false);
    addChild(_timeLabel);
    return *this;
}

void Candy::showFrame(const std::string& name) {
    // The picture's name is kept as the node's name: the board and its tools
    // tell pieces apart by it even when no picture sheet is loaded.
    setName(name);
    // If the frame is not loaded the old picture stays, though the name has already changed.
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        setSpriteFrame(frame);
}

// Only time bombs and gingerbread men are redrawn here. An ordinary treat just records the colour,
// and its kind and picture stay as they were.
void Candy::setColorType(ColorType c) {
    _colorType = c;
    if (_candyType == CandyTimeBomb)
        showFrame(PieceNames::timeBomb(c));
    else if (_candyType == CandyGingerbread)
        showFrame(PieceNames::gingerbread(c));
}

void Candy::changeColorTypeByCandyType(CandyType kind) {
    // The cast relies on the treat kinds and the colours sharing the same numbers from red to
    // pink.
    if (kind >= CandyRed && kind <= CandyPink)
        setColorType(static_cast<ColorType>(kind));
    else if (kind == CandyGingerbread || kind == CandyTimeBomb)
        setColorType(randomLevelColor());
    else
        setColorType(ColorNone);
}

void Candy::changeToBomb(BombType bomb) {
    // Bomb-proof kinds are left untouched without any report. The two-argument form does not make
    // this check itself.
    if (isBombProofCandy(_candyType))
        return;
    changeToBomb(bomb, false);
}

void Candy::changeToBomb(BombType bomb, bool quiet) {
    if (_candyType == CandyGingerbread || _candyType == CandyTimeBomb) {
        // A special treat that becomes a bomb is an ordinary treat of its colour.
        if (isMatchableColor(_colorType))
            _candyType = static_cast<CandyType>(_colorType);
        if (_timeLabel)
            _timeLabel->setVisible(false);
    }
    if (isBasicBomb(bomb))
        _updateBomb = bomb;
    if (!quiet) {
        // The effect is added to the piece's parent, so it stays in place if the piece moves on or
        // is removed. A piece without a parent skips the effect but still plays the sound.
        if (engine::Node* board = getParent()) {
            engine::Node* effect = BoxParticles::create("disappear.plist", true);
            effect->setScale(2);
            effect->setPosition(getPosition());
            board->addChild(effect, 10);
        }
        DataManager::getInstance()->playEffect("bomb_create.mp3");
    }
    _bombType = bomb;
    _isDirty = false;
    if (bomb == BombColor) {
        showFrame("bomb_color_0.png");
        // A colour bomb gives up its colour. A piece with no colour that later becomes another
        // bomb type changes its type but keeps its picture.
        _colorType = ColorNone;
    } else if (_colorType != ColorNone) {
        std::string name = PieceNames::bomb(bomb, _colorType);
        showFrame(name.empty() ? PieceNames::treat(_colorType) : name);
    }
    if (bomb == BombRect)
        addRectEffect();
    else
        removeRectEffect();
}

// The delay runs as an action of the piece itself, so it ends with the piece and the captured
// pointer is not used afterwards. The bomb-proof check is made when the delay is over, against the
// kind the piece has then.
void Candy::changeToBombAfterDelay(BombType bomb, float seconds) {
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                       engine::CallFunc::create([this, bomb] { changeToBomb(bomb); })));
}

void Candy::changeToGingerBread(ColorType color) {
    _candyType = CandyGingerbread;
    _bombType = BombNone;
    _isDirty = false;
    removeRectEffect();
    _colorType = color;
    showFrame(PieceNames::gingerbread(color));
    std::vector<std::string> wobble;
    // Alternates two pictures twice, 4 × 0.18 = 0.72 seconds in all. For colour value 2 the second
    // picture is "fruit_9_3_s_0.png".
    for (int i = 0; i < 4; ++i)
        wobble.push_back(i % 2 == 0 ? PieceNames::gingerbread(color) : PieceNames::numbered("fruit_9_%d_s_0.png", color + 1));
    playFrames(wobble, 0.18f, this);
}

void Candy::addRectEffect() {
    // The tag marks the one effect a piece may carry, so repeated calls do not stack a second.
    if (getChildByTag(kTagRectEffect))
        return;
    engine::Node* effect = BoxParticles::create(PieceNames::kRectBombEffect, false);
    effect->setScale(0.5f);
    effect->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(effect, 1, kTagRectEffect);
}

void Candy::removeRectEffect() {
    if (getChildByTag(kTagRectEffect))
        removeChildByTag(kTagRectEffect);
}

// Two steps up: the piece's parent is the board background, and that node's parent is the layer.
// Null while either link is missing.
engine::Node* Candy::boardLayer() const {
    engine::Node* boardBg = getParent();
    return boardBg ? boardBg->getParent() : nullptr;
}

void Candy::setCandyAdd(int n) {
    _candyAdd = n;
    // Nothing to hide on a piece whose board was never made: it starts
    // hidden, showing "0".
    if (n == 0 && !_valueBoard)
        return;
    overlays();
    _valueBoard->setVisible(n != 0);
    _valueLabel->setString(PieceNames::numbered("%d", n));
    if (n != 0)
        light();
}

void Candy::setLeftTime(int n) {
    _leftTime = n;
    overlays();
    _timeLabel->setVisible(true);
    _timeLabel->setString(PieceNames::numbered("%d", n));
    // The warning covers the last five counts: going from 6 to 5 starts it, and a bomb that
    // reaches 0 shows the number without lighting up or shaking.
    if (n >= 1 && n <= 5) {
        light();
        shake();
    }
}

void Candy::removeEmptyAction(float step) {
    // Drops waiting entries from the end and takes one step off the delay for each one really
    // removed. With a waiting time of 3, two actions and a step of 0.1, both actions go and the
    // delay falls by 0.2.
    for (int i = 0; i < _waitingTime && !_fallActions.empty(); ++i) {
        _fallActions.pop_back();
        _fallDelay -= step;
    }
    // Cleared so that a second call removes nothing more.
    _waitingTime = 0;
}

engine::Color3B Candy::getRealColor(ColorType color) { return PieceNames::tint(color); }

void Candy::playFrames(const std::vector<std::string>& names, float delay, engine::Sprite* target) {
    std::vector<engine::SpriteFrame*> frames;
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const std::string& name : names)
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(name))
            frames.push_back(frame);
    if (frames.empty()) {
        // Without the pictures the animation still takes its time, so the
        // steps that wait for it keep their rhythm.
        target->runAction(engine::DelayTime::create(delay * float(names.size())));
        return;
    }
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, delay);
    target->runAction(engine::Animate::create(animation));
}
