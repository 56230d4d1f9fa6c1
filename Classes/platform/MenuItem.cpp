/*
 * Holds a button's call-back and its selected and enabled flags, and tests whether a point hits
 * it. A target with a selector is wrapped into the same kind of call-back, so activate has a
 * single path.
 */
#include "platform/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create() { return create(Callback()); }

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem();
    item->initWithCallback(std::move(callback));
    item->autorelease();
    return item;
}

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) { return create(bind(target, selector)); }

bool MenuItem::init() { return initWithCallback(Callback()); }

bool MenuItem::initWithCallback(Callback callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    _callback = std::move(callback);
    _selected = false;
    _enabled = true;
    return true;
}

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler selector) {
    return initWithCallback(bind(target, selector));
}

MenuItem::Callback MenuItem::bind(Ref* target, SEL_MenuHandler selector) {
    // Either one missing gives an empty call-back, which activate treats as nothing to do.
    if (!target || !selector) return Callback();
    // The target is captured as a plain pointer, so it must still exist whenever the item is
    // activated.
    return [target, selector](Ref* sender) { (target->*selector)(sender); };
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) { _callback = bind(target, selector); }

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    // The call-back may close the screen holding this item, or replace the
    // call-back itself: keep both alive until it returns.
    RefPtr<MenuItem> keepAlive(this);
    Callback callback = _callback;
    callback(this);
}

// Only the flag changes here; subclasses add the visible effect and call this version to keep the
// flag right.
void MenuItem::selected() { _selected = true; }
void MenuItem::unselected() { _selected = false; }

void MenuItem::setEnabled(bool enabled) { _enabled = enabled; }

Rect MenuItem::rect() const { return getBoundingBox(); }

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    // The point is converted into the item's own space, so it is compared with the unscaled
    // content size.
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(Vec2::ZERO, getContentSize()).containsPoint(local);
}

} // namespace engine
