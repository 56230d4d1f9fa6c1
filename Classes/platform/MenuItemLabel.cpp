/*
 * Wraps a label node as a button whose content size follows the label, so the touch area matches
 * the text. Pressing scales the whole item, while disabling recolours only the label.
 */
#include "platform/MenuItemLabel.h"

namespace engine {

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback) {
    auto* item = new MenuItemLabel();
    item->initWithLabel(label, std::move(callback));
    item->autorelease();
    return item;
}

MenuItemLabel* MenuItemLabel::create(Node* label, Ref* target, SEL_MenuHandler selector) {
    return create(label, bind(target, selector));
}

bool MenuItemLabel::initWithLabel(Node* label, Callback callback) {
    if (!initWithCallback(std::move(callback))) return false;
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (label == _label.get()) return;
    if (_label) removeChild(_label.get(), true);
    _label = label;
    if (!label) return;
    addChild(label);
    // Anchored and placed at zero, the label covers exactly the box given to the item below.
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2::ZERO);
    setContentSize(label->getContentSize());
}

void MenuItemLabel::setString(const std::string& text) {
    // Null when there is no label or it has no text interface; the call then does nothing.
    auto* textLabel = dynamic_cast<LabelProtocol*>(_label.get());
    if (!textLabel) return;
    textLabel->setString(text);
    setContentSize(_label->getContentSize());
}

void MenuItemLabel::selected() {
    // A repeated call must not store the enlarged scale: 1 becomes 1.2, and saving 1.2 would make
    // the growth permanent.
    if (_enabled && !_selected) {
        _unpressedScale = getScaleX();
        setScale(_unpressedScale * kPressedZoom);
    }
    MenuItem::selected();
}

void MenuItemLabel::unselected() {
    // Tested before the base call clears the flag.
    if (_selected) setScale(_unpressedScale);
    MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Disabling twice would otherwise save the disabled colour as the enabled one.
    if (_enabled == enabled) return;
    if (_label) {
        if (!enabled) {
            _enabledColor = _label->getColor();
            _label->setColor(_disabledColor);
        } else {
            _label->setColor(_enabledColor);
        }
    }
    MenuItem::setEnabled(enabled);
}

} // namespace engine
