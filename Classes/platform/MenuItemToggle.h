#pragma once
// A button that cycles through several items (sound on / sound off): each
// activation shows the next item, then runs the call-back, so the call-back
// reads the new state from getSelectedIndex().
#include "platform/MenuItem.h"

#include <vector>

namespace engine {

class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* createWithTarget(Ref* target, SEL_MenuHandler selector,
                                            const std::vector<MenuItem*>& items);
    static MenuItemToggle* create(Callback callback, const std::vector<MenuItem*>& items);
    static MenuItemToggle* create(MenuItem* item);

    MenuItemToggle() = default;
    bool initWithItems(Callback callback, const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return _subItems; }
    unsigned getSelectedIndex() const { return _selectedIndex; }
    // Shows item `index`; an index past the last item is refused with a log line.
    void setSelectedIndex(unsigned index);
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void showSelectedItem();

    std::vector<RefPtr<MenuItem>> _subItems;
    unsigned _selectedIndex = 0;
    MenuItem* _shownItem = nullptr;  // the child showing now
};

} // namespace engine
