/*
 * Shows a message panel on levels 101, 127 and 140, with a picture set into a gap in its text, and
 * closes at the first touch. init refuses other levels, builds the panel's children and has layOut
 * size them together. The panel is placed twice: first in init from plain screen coordinates, then
 * in onEnter, once the node's place in the scene is known. Closing runs the callback once and
 * removes the node.
 */
#include "play/GuideBoard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "elements/VisibleArea.h"
#include "platform/Label.h"
#include "platform/VisibleScreen.h"

using namespace engine;

GuideBoard* GuideBoard::create(int level, std::function<void()> callback, const Rect& keepClear) {
    return createAutoreleased<GuideBoard>(level, std::move(callback), keepClear);
}

bool GuideBoard::hasGuide(int level) { return level == 101 || level == 127 || level == 140; }

bool GuideBoard::introduces(int level, ObstructType type) {
    switch (level) {
    // The range test relies on the order of the enum: a type inserted between the sixth and
    // eleventh machine would count as introduced here too.
    case 101: return type == ObstructMachine3 || (type >= ObstructMachine6 && type <= ObstructMachine11);
    case 127: return type == ObstructColorPieFive || type == ObstructColorPieSix;
    case 140: return type == ObstructTreasure;
    default: return false;
    }
}

Vec2 GuideBoard::panelCentre(const Rect& visible, float panelHeight, const Rect& keepClear) {
    const Vec2 middle(visible.getMidX(), visible.getMidY());
    const float half = panelHeight / 2;
    // Only heights are compared, so a panel that would pass beside the pieces still moves. An
    // empty keepClear leaves the panel in the middle.
    if (keepClear.size.width <= 0 || keepClear.size.height <= 0 || middle.y - half >= keepClear.getMaxY() ||
        middle.y + half <= keepClear.getMinY())
        return middle;
    const float above = visible.getMaxY() - keepClear.getMaxY();
    const float below = keepClear.getMinY() - visible.getMinY();
    // On a screen from 0 to 960 with pieces from 400 to 600, a panel 300 high has 360 above and
    // 400 below, so its centre goes to 200 and it spans 50 to 350. The limits that follow use the
    // smaller of half the panel and half the screen, because std::clamp needs its low bound not to
    // exceed the high one; for a panel taller than the screen both become the screen's middle.
    float y = above >= below ? keepClear.getMaxY() + above / 2 : visible.getMinY() + below / 2;
    // Where the room is too small the panel still stays whole on the screen.
    y = std::clamp(y, visible.getMinY() + std::min(half, visible.size.height / 2),
                   visible.getMaxY() - std::min(half, visible.size.height / 2));
    return Vec2(middle.x, y);
}

bool GuideBoard::init(int level, std::function<void()> callback, const Rect& keepClear) {
    if (!hasGuide(level) || !LayerColor::initWithColor(Color4B(0, 0, 0, 100)))
        return false;
    _level = level;
    _callback = std::move(callback);
    _keepClear = keepClear;
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(-128);
    // The closing touch goes on to the play scene.
    setSwallowsTouches(false);
    setTouchEnabled(true);

    const VisibleScreen screen = VisibleScreen::current();
    _panel = Sprite::createWithSpriteFrameName("guide_bg.png");
    _panel->setPosition(
        panelCentre(Rect(screen.origin, screen.size), _panel->getContentSize().height, keepClear));
    addChild(_panel);

    if (level == 101) {
        _picture = Sprite::createWithSpriteFrameName("obstruct_machine_back.png");
        Sprite* front = Sprite::createWithSpriteFrameName("obstruct_machine_front.png");
        front->setPosition(_picture->getContentSize().width / 2, _picture->getContentSize().height / 2);
        // The front is a child of the back, so scaling and placing _picture in layOut carries
        // both.
        _picture->addChild(front);
    } else {
        // hasGuide has let only 101, 127 and 140 through, so the last choice stands for 140.
        _picture = Sprite::createWithSpriteFrameName(level == 127 ? "color_pie_five.png" : "treasure_whole.png");
    }
    _panel->addChild(_picture);

    Label* text = Label::createWithTTF(kText, "DRAgu.ttf", kFontSize);
    text->setColor(Color3B(100, 100, 100));
    _panel->addChild(text);
    _text = text;
    layOut();
    return true;
}

void GuideBoard::layOut() {
    const Size panel = _panel->getContentSize();
    // The first line's tabs keep a gap for the picture; the words before the
    // gap tell where it goes. The text with its picture is shrunk to the
    // panel's inner width if it is wider, and stands in the panel's middle.
    const std::string text = kText;
    // This label is never added to a parent; it only measures the words before the first tab, in
    // the same font and size as the real text.
    Label* lead = Label::createWithTTF(text.substr(0, text.find('\t')), "DRAgu.ttf", kFontSize);
    const float leadWidth = lead ? lead->getContentSize().width : 0;
    const Size textSize = _text->getContentSize();
    const Size pictureSize = _picture->getContentSize();
    const float pictureRight = leadWidth + kPictureGap + pictureSize.width;
    const float width = std::max(textSize.width, pictureRight);
    // The margin is taken off both sides, leaving 0.86 of the width. On a panel 500 wide, content
    // 500 wide is scaled by 430 / 500 = 0.86 and starts at left = 35.
    const float inner = panel.width * (1 - 2 * kPanelMargin);
    const float scale = width > inner ? inner / width : 1;
    const float left = (panel.width - width * scale) / 2;
    _text->setScale(scale);
    _text->setPosition(left + textSize.width * scale / 2, panel.height * 0.42f);
    // The picture stands in the gap on the first line's foot, so that it
    // rises above the line rather than reaching down over the second.
    const float firstLineFoot = panel.height * 0.42f;
    _picture->setScale(scale);
    _picture->setPosition(left + (leadWidth + kPictureGap + pictureSize.width / 2) * scale,
                          firstLineFoot + pictureSize.height * scale / 2);
}

void GuideBoard::onEnter() {
    LayerColor::onEnter();
    Rect keepClear;
    // An empty area is left empty rather than converted, so panelCentre still picks the middle.
    if (_keepClear.size.width > 0 && _keepClear.size.height > 0) {
        const Vec2 low = convertToNodeSpace(_keepClear.origin);
        const Vec2 high = convertToNodeSpace(Vec2(_keepClear.getMaxX(), _keepClear.getMaxY()));
        keepClear = Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::fabs(high.x - low.x), std::fabs(high.y - low.y));
    }
    const VisibleScreen screen = VisibleArea::in(this);
    _panel->setPosition(panelCentre(Rect(screen.origin, screen.size), _panel->getContentSize().height, keepClear));
}

bool GuideBoard::ccTouchBegan(Touch*, Event*) {
    onClose();
    return false;
}

void GuideBoard::onClose() {
    if (_closed)
        return;
    // Set before the callback runs, so a further touch, or a callback that closes the board
    // itself, does nothing more.
    _closed = true;
    // Holds the board alive to the end of this method, even if the callback takes it out of the
    // scene.
    RefPtr<GuideBoard> self(this);
    if (_callback)
        _callback();
    removeFromParent();
}
