#pragma once
// The message that tells the player what the level asks for: a panel drops
// in over a dimmed screen, names the targets in a sentence (with the
// pictures of a recipe), and goes away after three seconds or at the first
// touch, whichever comes first. Then its callback starts the level.
#include <functional>
#include <string>
#include <vector>

#include "platform/Label.h"
#include "platform/LayerColor.h"
#include "platform/Sprite.h"
#include "platform/Value.h"

class TargetTipLayer : public engine::LayerColor {
public:
    static constexpr float kShowSeconds = 3;

    static TargetTipLayer* create(const engine::ValueVector& targets, std::function<void()> callback);
    bool init(const engine::ValueVector& targets, std::function<void()> callback);

    // The picture of one ingredient of a recipe target, nullptr when the
    // target has none.
    static engine::Sprite* getRecipeName(int kind, int type);
    // The sentence the panel shows for these targets.
    static std::string composeText(const engine::ValueVector& targets);

    void onEnter() override;
    void moveToCenter();
    // Runs once, whichever of the timer and the first touch comes first.
    void moveAway(float dt);
    void onMoveAway();
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    engine::Sprite* getPanel() const { return _panel; }
    engine::Label* getText() const { return _text; }
    const std::vector<engine::Sprite*>& getRecipePictures() const { return _recipes; }
    bool isClosing() const { return _closing; }

    TargetTipLayer() = default;

private:
    std::function<void()> _callback;
    engine::Sprite* _panel = nullptr;  // child
    engine::Label* _text = nullptr;    // child of the panel
    std::vector<engine::Sprite*> _recipes;
    bool _closing = false;
    bool _finished = false;
};
