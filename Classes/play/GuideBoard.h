#pragma once
// The message that introduces a new piece on the levels that bring one in
// (the machines, the colour pie, the treasure chest). It stands over a
// dimmed screen until the first touch, which closes it, starts play and
// still reaches the board underneath.
#include <functional>

#include "platform/Label.h"
#include "platform/LayerColor.h"
#include "platform/Sprite.h"

class GuideBoard : public engine::LayerColor {
public:
    static constexpr const char* kText = "Make a match next to\t\t\t\t\t\t \n and then see what will happen!";

    // nullptr for a level that has no such message.
    static GuideBoard* create(int level, std::function<void()> callback);
    bool init(int level, std::function<void()> callback);
    static bool hasGuide(int level);
    static constexpr float kFontSize = 30;
    // Room kept clear inside the panel's frame, as a share of its width.
    static constexpr float kPanelMargin = 0.07f;
    static constexpr float kPictureGap = 12;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onClose();

    int getLevel() const { return _level; }
    engine::Sprite* getPanel() const { return _panel; }
    engine::Sprite* getPicture() const { return _picture; }
    engine::Label* getText() const { return _text; }

    GuideBoard() = default;

private:
    int _level = 0;
    std::function<void()> _callback;
    engine::Sprite* _panel = nullptr;    // child
    engine::Sprite* _picture = nullptr;  // child of the panel
    engine::Label* _text = nullptr;      // child of the panel
    bool _closed = false;

    void layOut();
};
