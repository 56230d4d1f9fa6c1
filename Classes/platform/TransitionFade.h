#pragma once
// A scene change behind a colour (black by default): the old scene fades out
// to the colour in duration / 2, the new scene takes its place (its onEnter
// runs then, and the old scene's onExit) and fades in from the colour in
// duration / 2. Touches are off until it ends. Pass it to
// Director::replaceScene; when it ends the new scene is the running one.
#include "platform/Scene.h"

namespace engine {

class LayerColor;

class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    TransitionFade();
    ~TransitionFade() override;
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    bool isTransition() const override { return true; }
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    float getDuration() const { return _duration; }
    Scene* getInScene() const { return _inScene.get(); }
    // The scene being faded out; nullptr once it has left.
    Scene* getOutScene() const { return _outScene.get(); }
    // The veil's opacity: 0 clear, 255 fully the colour.
    uint8_t getVeilOpacity() const;
    bool hasSwapped() const { return _swapped; }
    bool isFinished() const { return _finished; }

private:
    friend class Director;
    void setOutScene(Scene* scene) { _outScene = scene; }
    void swapToInScene();
    void finish();
    void restoreTouchesIfLast();

    float _duration = 0;
    double _elapsed = 0;
    RefPtr<Scene> _inScene;
    RefPtr<Scene> _outScene;
    RefPtr<LayerColor> _veil;
    bool _swapped = false;
    bool _finished = false;
    bool _handedOver = false;
};

} // namespace engine
