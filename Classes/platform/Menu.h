#pragma once
// A layer of buttons taking one touch at a time, at priority -128 and
// swallowing by default, so a menu on a dialog is served before anything
// under the dialog.
//
// A touch is claimed on "began" only when the menu is enabled and visible
// with all its parents, and an enabled, visible item lies under the finger;
// that item is highlighted. While the finger moves the highlight follows it
// from item to item (or to none); lifting the finger over an item activates
// it; a cancelled touch only removes the highlight.
//
// Like other layers the menu fills the window and its position is its
// lower-left corner; a new menu sits at the window's centre, so items placed
// at (0, 0) appear in the middle of the screen. Menus that lay items out in
// screen coordinates are put at (0, 0).
//
// The touch handlers are virtual and the tracking state is protected so a
// subclass can add its own rules (a menu that lets drags through).
#include "platform/Layer.h"
#include "platform/MenuItem.h"

#include <cstddef>
#include <vector>

namespace engine {

class Menu : public Layer {
public:
    static constexpr int kDefaultHandlerPriority = -128;

    enum class State { Waiting, TrackingTouch };

    static Menu* create();
    // Menu::create(a, b, c) and Menu::create(a, b, c, nullptr) alike.
    template <class... Rest>
    static Menu* create(MenuItem* first, Rest... rest) {
        std::vector<MenuItem*> items;
        collect(items, first);
        (collect(items, rest), ...);
        return createWithArray(items);
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }

    Menu() = default;
    bool init() override;
    virtual bool initWithArray(const std::vector<MenuItem*>& items);

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void onExit() override;

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    void setHandlerPriority(int priority) { setTouchPriority(priority); }
    int getHandlerPriority() const { return getTouchPriority(); }

    // Stacks the items around the menu's origin, first on top.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    // Lines the items up around the menu's origin, first on the left.
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

    State getState() const { return _state; }
    MenuItem* getSelectedItem() const { return _selectedItem; }

protected:
    // The topmost enabled, visible item under the touch, or nullptr.
    virtual MenuItem* itemForTouch(Touch* touch);
    // The menu and every parent visible.
    bool isShownOnScreen() const;
    std::vector<MenuItem*> items() const;

    MenuItem* _selectedItem = nullptr;  // a child of the menu while set
    State _state = State::Waiting;
    bool _enabled = true;

private:
    static void collect(std::vector<MenuItem*>& items, MenuItem* item) {
        if (item) items.push_back(item);
    }
    static void collect(std::vector<MenuItem*>&, std::nullptr_t) {}
};

} // namespace engine
