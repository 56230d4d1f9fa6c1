/*
 * Implements a button that holds several menu items but has only the selected one attached as a
 * child. Changes of selection go through showSelectedItem(), which swaps the child and takes over
 * its size. _subItems keeps the hidden items alive, while _shownItem records which one is
 * attached, so it can differ from getSelectedItem() until the swap has run.
 */
#include "platform/MenuItemToggle.h"

#include "platform/Log.h"

namespace engine {

MenuItemToggle* MenuItemToggle::createWithTarget(Ref* target, SEL_MenuHandler selector,
                                                 const std::vector<MenuItem*>& items) {
    return create(bind(target, selector), items);
}

MenuItemToggle* MenuItemToggle::create(Callback callback, const std::vector<MenuItem*>& items) {
    auto* toggle = new MenuItemToggle();
    toggle->initWithItems(std::move(callback), items);
    toggle->autorelease();
    return toggle;
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item) {
    return create(Callback(), item ? std::vector<MenuItem*>{item} : std::vector<MenuItem*>{});
}

bool MenuItemToggle::initWithItems(Callback callback, const std::vector<MenuItem*>& items) {
    if (!initWithCallback(std::move(callback))) return false;
    _subItems.clear();
    for (MenuItem* item : items)
        if (item) _subItems.emplace_back(item);
    _selectedIndex = 0;
    showSelectedItem();
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    _subItems.emplace_back(item);
    // The index is still 0 while the list is empty, so the first item added becomes the selected
    // one and must be shown now.
    if (_subItems.size() == 1) showSelectedItem();
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return _selectedIndex < _subItems.size() ? _subItems[_selectedIndex].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= _subItems.size()) {
        log("MenuItemToggle: no item %u among %zu", index, _subItems.size());
        return;
    }
    // Both tests matter: the index may already match while another item, or none, is still
    // attached.
    if (index == _selectedIndex && _shownItem == _subItems[index].get()) return;
    _selectedIndex = index;
    showSelectedItem();
}

void MenuItemToggle::showSelectedItem() {
    MenuItem* item = getSelectedItem();
    if (_shownItem == item) return;
    // No clean-up here: the hidden item's timers and actions are kept for its return.
    if (_shownItem) removeChild(_shownItem, false);
    _shownItem = item;
    if (!item) return;
    addChild(item);
    const Size& size = item->getContentSize();
    setContentSize(size);
    item->setPosition(Vec2(size.width / 2, size.height / 2));
}

void MenuItemToggle::activate() {
    if (!_enabled) return;
    // The modulo wraps around: with 2 items, index 1 gives (1 + 1) % 2 = 0. An empty toggle skips
    // this, avoiding a division by zero, and still runs the base activation.
    if (!_subItems.empty()) setSelectedIndex(unsigned((_selectedIndex + 1) % _subItems.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden items are updated too, so the next one shown already has the right state.
    for (auto& item : _subItems) item->setEnabled(enabled);
}

} // namespace engine
