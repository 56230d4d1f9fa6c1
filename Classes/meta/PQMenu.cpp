#include "meta/PQMenu.h"

#include "platform/Touch.h"

#include <cmath>
#include <utility>

using namespace engine;

PQMenu* PQMenu::create() { return createWithArray({}); }

PQMenu* PQMenu::createWithArray(const std::vector<MenuItem*>& items) {
    return createAutoreleasedWith<PQMenu>([&](PQMenu& menu) { return menu.initWithArray(items); });
}

bool PQMenu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Menu::initWithArray(items)) return false;
    setSwallowsTouches(true);
    return true;
}

Vec2 PQMenu::worldPosition() const {
    // A menu is placed by its lower-left corner, so its origin is its position.
    return convertToWorldSpace(Vec2::ZERO);
}

bool PQMenu::ccTouchBegan(Touch* touch, Event* event) {
    if (!Menu::ccTouchBegan(touch, event)) return false;
    _touchStartPosition = worldPosition();
    return true;
}

void PQMenu::ccTouchEnded(Touch* touch, Event* event) {
    if (_state != State::TrackingTouch) return;
    if (!getSwallowsTouches()) {
        Vec2 moved = worldPosition() - _touchStartPosition;
        if (std::fabs(moved.x) > kTapSlop || std::fabs(moved.y) > kTapSlop) {
            // The container under the menu was dragged: this was no tap.
            _state = State::Waiting;
            if (MenuItem* item = std::exchange(_selectedItem, nullptr)) item->unselected();
            return;
        }
    }
    Menu::ccTouchEnded(touch, event);
}
