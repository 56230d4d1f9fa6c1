/*
 * Builds buttons from sheet frames, with makeItem as the one place that creates the menu item. The
 * house-style factories draw the same frame again through pressedPicture, enlarged; the plain ones
 * use the frames unchanged, and their shorter overloads fill in the missing arguments.
 */
#include "meta/UIUtils.h"

#include "platform/Sprite.h"

using namespace engine;

const Color3B UIUtils::kPressedGrey(166, 166, 166);

namespace {
// Only scales and tints; a caller that wants the picture centred has to shift it.
Sprite* pressedPicture(const std::string& frameName, bool grey) {
    Sprite* picture = Sprite::createWithSpriteFrameName(frameName);
    picture->setScale(UIUtils::kPressedScale);
    if (grey) picture->setColor(UIUtils::kPressedGrey);
    return picture;
}
} // namespace

MenuItemSprite* UIUtils::makeItem(Node* normal, Node* pressed, Ref* target, SEL_MenuHandler handler) {
    // Both are needed for a handler; if either is null the item is made without one, which
    // createButton uses to set its own callback afterwards.
    if (target && handler) return MenuItemSprite::create(normal, pressed, target, handler);
    return MenuItemSprite::create(normal, pressed);
}

MenuItemSprite* UIUtils::createMenuItemSpriteCenter(const std::string& frameName, Ref* target,
                                                    SEL_MenuHandler handler, bool grey) {
    Sprite* normal = Sprite::createWithSpriteFrameName(frameName);
    Sprite* pressed = pressedPicture(frameName, grey);
    // Pictures hang from the button's lower-left corner; half the growth
    // back on each axis keeps the larger picture centred.
    Size size = pressed->getContentSize();
    // The content size is the unscaled one. A picture 200 wide grows by 10 at 1.05, so it moves
    // 0.025 * 200 = 5 to the left and reaches from -5 to 205.
    float shift = (kPressedScale - 1) / 2;
    MenuItemSprite* item = makeItem(normal, pressed, target, handler);
    pressed->setPosition(Vec2(-size.width * shift, -size.height * shift));
    return item;
}

MenuItemSprite* UIUtils::createButton(const std::string& frameName, std::function<void(Ref*)> callback) {
    MenuItemSprite* item = createMenuItemSpriteCenter(frameName, nullptr, nullptr, true);
    item->setCallback(std::move(callback));
    return item;
}

MenuItemSprite* UIUtils::createMenuItemSpriteWithAnim(const std::string& frameName, Ref* target,
                                                      SEL_MenuHandler handler) {
    return makeItem(Sprite::createWithSpriteFrameName(frameName), pressedPicture(frameName, true), target, handler);
}

MenuItemSprite* UIUtils::createMenuItemSprite(const std::string& normalFrame, const std::string& pressedFrame,
                                              Ref* target, SEL_MenuHandler handler) {
    return makeItem(Sprite::createWithSpriteFrameName(normalFrame), Sprite::createWithSpriteFrameName(pressedFrame),
                    target, handler);
}

MenuItemSprite* UIUtils::createMenuItemSprite(const std::string& frameName, Ref* target, SEL_MenuHandler handler) {
    // One frame for both states: the button looks the same while it is pressed.
    return createMenuItemSprite(frameName, frameName, target, handler);
}

MenuItemSprite* UIUtils::createMenuItemSprite(const std::string& normalFrame, const std::string& pressedFrame) {
    return createMenuItemSprite(normalFrame, pressedFrame, nullptr, nullptr);
}

MenuItemSprite* UIUtils::createMenuItemSprite(const std::string& frameName) {
    return createMenuItemSprite(frameName, frameName, nullptr, nullptr);
}
