#pragma once
// The splash shown at launch while the game's pictures load: the start-up
// sheets after 1 s, the map through a 1 s fade at 2.5 s. Meanwhile it asks
// the analytics library for fresh online parameters; it holds no reference
// to itself for that, and withdraws the request when it goes, so a late
// answer finds nobody and does nothing.
#include "platform/Layer.h"
#include "platform/analytics/OnlineConfigDelegate.h"

namespace engine {
class Scene;
}

class IntroLayer : public engine::Layer, public analytics::OnlineConfigDelegate {
public:
    static constexpr float kLoadTextureAfter = 1.0f;
    static constexpr float kLoadEndAfter = 2.5f;
    static constexpr float kFadeTime = 1.0f;

    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(IntroLayer)
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void onLoadTexture(float dt);
    void onLoadEnd(float dt);
    void onUpdateFinished() override;

    bool isWaitingForParams() const { return _waitingForParams; }
    bool hasLoadedTextures() const { return _texturesLoaded; }

private:
    bool _waitingForParams = false;
    bool _texturesLoaded = false;
};
