#pragma once
// A button made of a text or digit label: it grows a little while pressed
// and turns grey while disabled.
#include "platform/LabelProtocol.h"
#include "platform/MenuItem.h"

#include <string>

namespace engine {

class MenuItemLabel : public MenuItem {
public:
    static constexpr float kPressedZoom = 1.2f;

    static MenuItemLabel* create(Node* label, Callback callback = Callback());
    static MenuItemLabel* create(Node* label, Ref* target, SEL_MenuHandler selector);

    MenuItemLabel() = default;
    bool initWithLabel(Node* label, Callback callback);

    Node* getLabel() const { return _label.get(); }
    void setLabel(Node* label);
    // Changes the label's text (when it is a text or digit label) and the
    // button's size with it.
    void setString(const std::string& text);
    void setDisabledColor(const Color3B& color) { _disabledColor = color; }
    const Color3B& getDisabledColor() const { return _disabledColor; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    RefPtr<Node> _label;
    Color3B _disabledColor{126, 126, 126};
    Color3B _enabledColor;
    float _unpressedScale = 1;
};

} // namespace engine
