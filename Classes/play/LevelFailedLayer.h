#pragma once
// The dialog of a lost level: the reason in pictures, a replay through the
// goal dialog (which spends a new life) or the way back to the map. The life
// spent on the level is not given back.
#include "board/BoardTypes.h"
#include "meta/BuyLifeDelegate.h"
#include "meta/CommonLayer.h"
#include "meta/OneShot.h"

#include <vector>

class LevelFailedLayer : public CommonLayer, public BuyLifeDelegate {
public:
    static constexpr int kTag = 52;

    static LevelFailedLayer* create(FailType reason);
    bool init(FailType reason);

    // The pictures that tell a reason; a reason the game does not know is
    // told as a general failure.
    static std::vector<const char*> reasonPictures(FailType reason, bool timed = false);

    void moveToCenter() override;
    void appear();
    void disappear();
    void playAgain(engine::Ref* sender);
    void onClose(engine::Ref* sender) override;
    void onAfterClose();

    // --- BuyLifeDelegate ---
    void onBuyLifeClosed() override { appear(); }
    void updateCoin() override {}
    void updateLife() override {}

    void initInner() override;
    void onCloseAnimEnd() override { onAfterClose(); }
    std::string getLayerBGSpriteFrameName() override { return "level_complete_bg.png"; }

    FailType getReason() const { return _reason; }
    engine::MenuItem* getRetryButton() const { return _retry; }
    engine::MenuItem* getQuitButton() const { return _quit; }

private:
    FailType _reason = FailGeneral;
    engine::MenuItem* _retry = nullptr;
    engine::MenuItem* _quit = nullptr;
    bool _closing = false;
    OneShot _replayed;
    OneShot _leftForMap;
};
