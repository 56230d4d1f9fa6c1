#pragma once
// A menu that can let touches through to what lies under it. The level map
// puts its level buttons in a non-swallowing PQMenu on top of a draggable
// map: a drag that starts on a button must scroll the map and must not open
// the level. So when the menu itself was carried away by more than 2 units
// while the finger was down, lifting the finger activates nothing.
#include "platform/Menu.h"

#include <vector>

class PQMenu : public engine::Menu {
public:
    // How far the menu may be carried during a touch and still count it as a tap.
    static constexpr float kTapSlop = 2;

    static PQMenu* create();
    static PQMenu* createWithArray(const std::vector<engine::MenuItem*>& items);

    PQMenu() = default;
    bool initWithArray(const std::vector<engine::MenuItem*>& items) override;

    virtual bool getSwallowsTouches() const { return isSwallowsTouches(); }
    // Takes effect at once, also while the menu is registered.
    virtual void setSwallowsTouches(bool swallows) { engine::Layer::setSwallowsTouches(swallows); }

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The menu's world position when the current touch began.
    const engine::Vec2& getTouchStartPosition() const { return _touchStartPosition; }

private:
    engine::Vec2 worldPosition() const;

    engine::Vec2 _touchStartPosition;
};
