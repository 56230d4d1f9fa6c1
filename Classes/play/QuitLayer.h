#pragma once
// Asks before leaving a level: quitting goes back to the map (the life
// spent on the level stays spent), continuing closes the question.
#include "meta/CommonLayer.h"

class QuitLayer : public CommonLayer {
public:
    // Every quit dialog carries this tag, so no second one opens over it.
    static constexpr int kTag = 54;

    ENGINE_CREATE_FUNC(QuitLayer)
    bool init() override;

    void appear() { moveToCenter(); }
    void disappear();
    void onSure(engine::Ref* sender);
    void onClose(engine::Ref* sender) override;
    void moveToCenter() override;

    void initInner() override;
    void onCloseAnimEnd() override;
    std::string getLayerBGSpriteFrameName() override { return "pause_bg_small.png"; }

    engine::MenuItem* getQuitButton() const { return _quit; }
    engine::MenuItem* getContinueButton() const { return _continue; }

private:
    engine::MenuItem* _quit = nullptr;
    engine::MenuItem* _continue = nullptr;
    bool _sure = false;
};
