/*
 * Tracks one touch over a set of items with two states. A touch that begins on an item moves the
 * menu from Waiting to TrackingTouch, moves shift the highlight, and an end or a cancel returns it
 * to Waiting. The selected item is a plain pointer, so every path that takes items away or leaves
 * the stage clears it together with the state.
 */
#include "platform/Menu.h"

#include "platform/Director.h"
#include "platform/Touch.h"

#include <utility>

namespace engine {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createAutoreleasedWith<Menu>([&](Menu& menu) { return menu.initWithArray(items); });
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kDefaultHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    Size window = Director::getInstance()->getWinSize();
    setPosition(Vec2(window.width / 2, window.height / 2));
    for (MenuItem* item : items)
        if (item) addChild(item);
    _selectedItem = nullptr;
    _state = State::Waiting;
    _enabled = true;
    return true;
}

std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> found;
    for (Node* child : getChildren())
        if (auto* item = dynamic_cast<MenuItem*>(child)) found.push_back(item);
    return found;
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Cleared before the removal, which may destroy the item. Back in Waiting, the rest of that
    // touch is ignored and cannot activate anything.
    if (child && child == _selectedItem) {
        _selectedItem = nullptr;
        _state = State::Waiting;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildren() {
    _selectedItem = nullptr;
    _state = State::Waiting;
    Layer::removeAllChildren();
}

void Menu::onExit() {
    // The touch's end will not arrive once the handler is gone, so the highlight is undone here;
    // otherwise the menu would come back still tracking and refuse new touches.
    if (_state == State::TrackingTouch) {
        if (_selectedItem) _selectedItem->unselected();
        _selectedItem = nullptr;
        _state = State::Waiting;
    }
    Layer::onExit();
}

bool Menu::isShownOnScreen() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) {
    Vec2 point = touch->getLocation();
    const std::vector<Node*>& children = getChildren();
    // Last drawn is on top: ask it first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // A hidden or disabled item is passed over rather than blocking, so an item beneath it can
        // still be chosen.
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(point)) return item;
    }
    return nullptr;
}

bool Menu::ccTouchBegan(Touch* touch, Event*) {
    // A second finger is refused while the first is tracked. Returning false means the touch is
    // not claimed.
    if (_state != State::Waiting || !_enabled || !isShownOnScreen()) return false;
    _selectedItem = itemForTouch(touch);
    if (!_selectedItem) return false;
    _selectedItem->selected();
    _state = State::TrackingTouch;
    return true;
}

void Menu::ccTouchMoved(Touch* touch, Event*) {
    if (_state != State::TrackingTouch) return;
    // May be null when the finger is between items; tracking goes on, so sliding back highlights
    // again.
    MenuItem* under = itemForTouch(touch);
    if (under == _selectedItem) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = under;
    if (_selectedItem) _selectedItem->selected();
}

void Menu::ccTouchEnded(Touch*, Event*) {
    if (_state != State::TrackingTouch) return;
    // State and selection are reset before the call-back runs, so it finds the menu idle and may
    // remove items or the menu freely.
    _state = State::Waiting;
    if (MenuItem* item = std::exchange(_selectedItem, nullptr)) {
        // Activation may remove the menu from the screen or destroy it.
        RefPtr<Menu> keepMenu(this);
        RefPtr<MenuItem> keepItem(item);
        // The pressed look is undone first, so the call-back sees the item in its normal state.
        item->unselected();
        item->activate();
    }
}

void Menu::ccTouchCancelled(Touch*, Event*) {
    if (_state != State::TrackingTouch) return;
    _state = State::Waiting;
    if (MenuItem* item = std::exchange(_selectedItem, nullptr)) item->unselected();
}

void Menu::alignItemsVertically() { alignItemsVerticallyWithPadding(5); }

void Menu::alignItemsVerticallyWithPadding(float padding) {
    std::vector<MenuItem*> list = items();
    if (list.empty()) return;
    // Starting at minus one padding cancels the extra gap added after the last item. Heights 40
    // and 20 with padding 5 give -5 + 45 + 25 = 65, so top is 32.5 and the items' centres land at
    // 12.5 and -22.5.
    float height = -padding;
    for (MenuItem* item : list) height += item->getContentSize().height * item->getScaleY() + padding;
    float top = height / 2;
    for (MenuItem* item : list) {
        float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(Vec2(0, top - h / 2));
        top -= h + padding;
    }
}

void Menu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    std::vector<MenuItem*> list = items();
    if (list.empty()) return;
    float width = -padding;
    for (MenuItem* item : list) width += item->getContentSize().width * item->getScaleX() + padding;
    // Widths 60 and 30 with padding 10 total 100: left starts at -50 and the centres land at -20
    // and 35. Positions are centres because items are anchored in their middle.
    float left = -width / 2;
    for (MenuItem* item : list) {
        float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(Vec2(left + w / 2, 0));
        left += w + padding;
    }
}

} // namespace engine
