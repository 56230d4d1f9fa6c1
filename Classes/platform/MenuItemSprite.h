#pragma once
// A button made of pictures: the normal one, the one shown while pressed and
// the one shown while disabled (each optional but the normal one; a missing
// one shows the normal picture). The button is as large as its normal
// picture; the pictures hang from its lower-left corner, so a pressed
// picture drawn larger can be moved to stay centred.
#include "platform/MenuItem.h"

namespace engine {

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                  SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback);

    MenuItemSprite() = default;
    bool initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback);

    Node* getNormalImage() const { return _normalImage.get(); }
    Node* getSelectedImage() const { return _selectedImage.get(); }
    Node* getDisabledImage() const { return _disabledImage.get(); }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void replaceImage(RefPtr<Node>& slot, Node* image);
    void updateImagesVisibility();

    RefPtr<Node> _normalImage;
    RefPtr<Node> _selectedImage;
    RefPtr<Node> _disabledImage;
};

} // namespace engine
