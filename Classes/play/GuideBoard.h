#pragma once
// The message that introduces a new piece on the levels that bring one in
// (the machines, the colour pie, the treasure chest). It stands over a
// dimmed screen until the first touch, which closes it, starts play and
// still reaches the board underneath.
#include <functional>

#include "board/BoardTypes.h"
#include "platform/Geometry.h"
#include "platform/Label.h"
#include "platform/LayerColor.h"
#include "platform/Sprite.h"

class GuideBoard : public engine::LayerColor {
public:
    static constexpr const char* kText = "Make a match next to\t\t\t\t\t\t \n and then see what will happen!";

    // nullptr for a level that has no such message. `keepClear` is where
    // the new pieces stand on screen: the panel keeps off them, so the
    // player sees what the message talks about.
    static GuideBoard* create(int level, std::function<void()> callback, const engine::Rect& keepClear = {});
    bool init(int level, std::function<void()> callback, const engine::Rect& keepClear);
    static bool hasGuide(int level);
    // Whether an obstacle of this kind is the piece the level's message
    // introduces.
    static bool introduces(int level, ObstructType type);
    // The panel's centre: the screen's middle, or, when a panel of this
    // height there would cover `keepClear`, the middle of the larger room
    // above or below it.
    static engine::Vec2 panelCentre(const engine::Rect& visible, float panelHeight, const engine::Rect& keepClear);
    static constexpr float kFontSize = 30;
    // Room kept clear inside the panel's frame, as a share of its width.
    static constexpr float kPanelMargin = 0.07f;
    static constexpr float kPictureGap = 12;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // Where it is shown is known from here on (the scene may show it
    // smaller): the panel keeps off the pieces as they stand on screen.
    void onEnter() override;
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
    engine::Rect _keepClear;  // on screen

    void layOut();
};
