#include "play/GuideBoard.h"

#include "platform/Label.h"
#include "platform/VisibleScreen.h"

using namespace engine;

GuideBoard* GuideBoard::create(int level, std::function<void()> callback) {
    return createAutoreleased<GuideBoard>(level, std::move(callback));
}

bool GuideBoard::hasGuide(int level) { return level == 101 || level == 127 || level == 140; }

bool GuideBoard::init(int level, std::function<void()> callback) {
    if (!hasGuide(level) || !LayerColor::initWithColor(Color4B(0, 0, 0, 100)))
        return false;
    _level = level;
    _callback = std::move(callback);
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(-128);
    // The closing touch goes on to the play scene.
    setSwallowsTouches(false);
    setTouchEnabled(true);

    const VisibleScreen screen = VisibleScreen::current();
    _panel = Sprite::createWithSpriteFrameName("guide_bg.png");
    _panel->setPosition(screen.at(0.5f, 0.5f));
    addChild(_panel);
    const Size panel = _panel->getContentSize();

    if (level == 101) {
        _picture = Sprite::createWithSpriteFrameName("obstruct_machine_back.png");
        Sprite* front = Sprite::createWithSpriteFrameName("obstruct_machine_front.png");
        front->setPosition(_picture->getContentSize().width / 2, _picture->getContentSize().height / 2);
        _picture->addChild(front);
    } else {
        _picture = Sprite::createWithSpriteFrameName(level == 127 ? "color_pie_five.png" : "treasure_whole.png");
    }
    _picture->setPosition(panel.width * 0.8f, panel.height * 0.52f);
    _panel->addChild(_picture);

    Label* text = Label::createWithTTF(kText, "DRAgu.ttf", 30);
    text->setColor(Color3B(100, 100, 100));
    text->setPosition(panel.width * 0.61f, panel.height * 0.42f);
    _panel->addChild(text);
    return true;
}

bool GuideBoard::ccTouchBegan(Touch*, Event*) {
    onClose();
    return false;
}

void GuideBoard::onClose() {
    if (_closed)
        return;
    _closed = true;
    RefPtr<GuideBoard> self(this);
    if (_callback)
        _callback();
    removeFromParent();
}
