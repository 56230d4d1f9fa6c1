#include "photo/TakePhotoGuideLayer.h"

#include "elements/Person.h"
#include "meta/DataManager.h"
#include "meta/TextureHelper.h"
#include "meta/UIUtils.h"
#include "platform/ActionEase.h"
#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/Label.h"
#include "platform/Menu.h"
#include "platform/Sprite.h"

using namespace engine;

namespace {
const Color3B kTextGrey(100, 100, 100);
// The share of the panel's width the help words may take.
constexpr float kTextRoomShare = 0.4f;
}

TakePhotoGuideLayer::~TakePhotoGuideLayer() {
    if (_sheetLoaded)
        TextureHelper::removeTextureByType(UISettingPauseQuit);
}

bool TakePhotoGuideLayer::init() {
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 100)))
        return false;
    TextureHelper::addTextureByType(UISettingPauseQuit);
    _sheetLoaded = true;
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(Menu::kDefaultHandlerPriority);
    setSwallowsTouches(true);
    // On before the panel's menu enters, so the close button is asked first.
    setTouchEnabled(true);
    // The back key closes the panel, as it does every dialog.
    setKeypadEnabled(true);

    Size window = Director::getInstance()->getWinSize();
    _panel = Sprite::createWithSpriteFrameName("pause_bg_small.png");
    _panel->setPosition(Vec2(0.5f * window.width, 0.5f * window.height));
    _panel->setScale(0);
    addChild(_panel.get());
    const Size panel = _panel->getContentSize();

    Sprite* title = Sprite::createWithSpriteFrameName("take_photo_help_title.png");
    title->setPosition(Vec2(0.5f * panel.width, 0.93f * panel.height));
    _panel->addChild(title);

    MenuItemSprite* close = UIUtils::createMenuItemSpriteCenter("level_complete_close.png", this,
                                                                menu_selector(TakePhotoGuideLayer::onClose), true);
    const Size closeSize = close->getContentSize();
    close->setPosition(Vec2(panel.width - 0.85f * closeSize.width, panel.height - 0.8f * closeSize.height));
    Menu* menu = Menu::create(close);
    menu->setPosition(Vec2::ZERO);
    _panel->addChild(menu);

    // The cook, as he looks before he gets a photo, points at the text.
    if (Person* cook = Person::create()) {
        cook->changeSkin(Person::kCookSkin, false);
        cook->setPosition(Vec2(0.3f * panel.width, 0.2f * panel.height));
        cook->takeAction(ActionIdle);
        cook->turnAround();
        _panel->addChild(cook);
    }

    Label* text = Label::createWithTTF("TAP A FACE TO \nADD,REPLACE OR\n REMOVE A PHOTO.", "DRAgu.ttf", 35);
    text->setColor(kTextGrey);
    // Our font sets the words wider than the panel was drawn for; they are
    // shrunk to the room right of the cook so they cross neither him nor the
    // empty face.
    const float words = text->getContentSize().width;
    if (words > kTextRoomShare * panel.width)
        text->setScale(kTextRoomShare * panel.width / words);
    text->setPosition(Vec2(0.9f * panel.width - 0.6f * words * text->getScale(), 0.55f * panel.height));
    _panel->addChild(text);

    Sprite* face = Sprite::createWithSpriteFrameName("change_photo_head.png");
    face->setPosition(Vec2(0.7f * panel.width, 0.35f * panel.height));
    _panel->addChild(face);
    Sprite* add = Sprite::createWithSpriteFrameName("change_photo_add.png");
    // Centred on the face, as the characters' empty faces carry it.
    add->setPosition(Vec2(0.5f * face->getContentSize().width, 0.7f * face->getContentSize().height));
    face->addChild(add);

    appear();
    return true;
}

void TakePhotoGuideLayer::appear() {
    _isClosing = false;
    _panel->stopAllActions();
    _panel->runAction(EaseBackOut::create(ScaleTo::create(kPanelSeconds, 1)));
}

void TakePhotoGuideLayer::disappear() {
    if (_isClosing)
        return;
    _isClosing = true;
    _panel->stopAllActions();
    _panel->runAction(EaseBackIn::create(ScaleTo::create(kPanelSeconds, 0)));
    runAfter(kPanelSeconds, [this] { onCloseAnimEnd(); });
}

void TakePhotoGuideLayer::onClose(Ref*) {
    DataManager::getInstance()->playEffect("click.mp3");
    disappear();
}

void TakePhotoGuideLayer::onCloseAnimEnd() {
    removeFromParent();
}
