#pragma once
#include <functional>
// Factories for the game's standard buttons: a menu item showing a sheet
// frame, and the same frame (or a second one) while it is pressed. The
// house style presses a button by drawing its picture 5 % larger and greyed.
#include "platform/MenuItemSprite.h"
#include "platform/Selectors.h"

#include <string>

class UIUtils {
public:
    static constexpr float kPressedScale = 1.05f;
    static const engine::Color3B kPressedGrey;

    // Pressed: the frame at 1.05, kept centred on the normal picture, greyed
    // when `grey` is true.
    static engine::MenuItemSprite* createMenuItemSpriteCenter(const std::string& frameName, engine::Ref* target,
                                                              engine::SEL_MenuHandler handler, bool grey);
    // The same centred, greyed button calling `callback`.
    static engine::MenuItemSprite* createButton(const std::string& frameName, std::function<void(engine::Ref*)> callback);
    // Pressed: the frame at 1.05, greyed, growing from the lower-left corner.
    static engine::MenuItemSprite* createMenuItemSpriteWithAnim(const std::string& frameName, engine::Ref* target,
                                                                engine::SEL_MenuHandler handler);

    // The pictures as they are, with and without a handler.
    static engine::MenuItemSprite* createMenuItemSprite(const std::string& normalFrame,
                                                        const std::string& pressedFrame, engine::Ref* target,
                                                        engine::SEL_MenuHandler handler);
    static engine::MenuItemSprite* createMenuItemSprite(const std::string& frameName, engine::Ref* target,
                                                        engine::SEL_MenuHandler handler);
    static engine::MenuItemSprite* createMenuItemSprite(const std::string& normalFrame,
                                                        const std::string& pressedFrame);
    static engine::MenuItemSprite* createMenuItemSprite(const std::string& frameName);

private:
    static engine::MenuItemSprite* makeItem(engine::Node* normal, engine::Node* pressed, engine::Ref* target,
                                            engine::SEL_MenuHandler handler);
};
