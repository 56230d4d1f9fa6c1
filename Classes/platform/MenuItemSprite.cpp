/*
 * Builds a button from up to three child pictures, of which at most one is visible at a time. The
 * create() overloads funnel into initWithImages(), which stores the callback and then runs the
 * three setters. Each setter swaps its picture through replaceImage() and ends in
 * updateImagesVisibility(), as do press, release and enable changes, so the visible picture
 * follows _enabled and _selected.
 */
#include "platform/MenuItemSprite.h"

#include "platform/Log.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, Callback());
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector) {
    return create(normal, selected, nullptr, bind(target, selector));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler selector) {
    return create(normal, selected, disabled, bind(target, selector));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new MenuItemSprite();
    item->initWithImages(normal, selected, disabled, std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!initWithCallback(std::move(callback))) return false;
    // A null normal picture is only logged: the setters accept null, and the content size then
    // keeps its earlier value.
    if (!normal) log("MenuItemSprite: a button without a normal picture");
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(RefPtr<Node>& slot, Node* image) {
    // Setting the picture already in the slot must stop here, or the code below would remove the
    // very child it is keeping.
    if (slot.get() == image) return;
    if (image) {
        addChild(image);
        image->setAnchorPoint(Vec2::ZERO);
    }
    if (slot) removeChild(slot.get(), true);
    slot = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(_normalImage, image);
    // Only the normal picture sets the button's size; the pressed and disabled ones never change
    // it.
    if (image) setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(_selectedImage, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(_disabledImage, image);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    if (_enabled == enabled) return;
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // The normal picture is the fallback. A disabled button without a disabled picture fails both
    // tests below, even while pressed, and so shows the normal one.
    Node* shown = _normalImage.get();
    if (!_enabled && _disabledImage) shown = _disabledImage.get();
    else if (_enabled && _selected && _selectedImage) shown = _selectedImage.get();
    for (Node* image : {_normalImage.get(), _selectedImage.get(), _disabledImage.get()})
        if (image) image->setVisible(image == shown);
}

} // namespace engine
