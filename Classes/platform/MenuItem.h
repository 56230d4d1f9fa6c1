#pragma once
// A button of a Menu. The menu highlights it while a finger is on it
// (selected / unselected) and activates it when the finger lifts over it;
// activating runs its call-back with the item as the sender. Colour and
// opacity pass on to its pictures, so fading a button fades all of them.
#include "platform/Node.h"
#include "platform/Selectors.h"

#include <functional>

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create();
    static MenuItem* create(Callback callback);
    static MenuItem* create(Ref* target, SEL_MenuHandler selector);

    MenuItem() = default;
    bool init() override;
    bool initWithCallback(Callback callback);
    bool initWithTarget(Ref* target, SEL_MenuHandler selector);

    // Runs the call-back when the item is enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return _selected; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }

    void setCallback(Callback callback) { _callback = std::move(callback); }
    // The target is not retained: it is the screen that owns the menu.
    void setTarget(Ref* target, SEL_MenuHandler selector);

    // The item's box in its parent's space.
    Rect rect() const;
    // Whether a point in world space falls on the item's box.
    bool containsWorldPoint(const Vec2& worldPoint) const;

protected:
    static Callback bind(Ref* target, SEL_MenuHandler selector);

    Callback _callback;
    bool _selected = false;
    bool _enabled = true;
};

} // namespace engine
