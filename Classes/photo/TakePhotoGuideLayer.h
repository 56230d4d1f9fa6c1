#pragma once
// The photo scene's help panel: a dimmed layer over the scene with a panel
// that explains how faces are added, replaced and removed. It takes every
// touch, except those on its own close button, while it stands.
#include "platform/LayerColor.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"

class TakePhotoGuideLayer : public engine::LayerColor {
public:
    static constexpr float kPanelSeconds = 0.5f;

    ENGINE_CREATE_FUNC(TakePhotoGuideLayer)
    ~TakePhotoGuideLayer() override;
    bool init() override;

    void appear();
    void disappear();
    void onClose(engine::Ref* sender);
    void onCloseAnimEnd();
    bool isClosing() const { return _isClosing; }
    engine::Sprite* getPanel() const { return _panel.get(); }

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override { return true; }
    void keyBackClicked() override { onClose(nullptr); }

private:
    engine::RefPtr<engine::Sprite> _panel;
    bool _isClosing = false;
    bool _sheetLoaded = false;
};
