#pragma once
// A scene that shows every kind of picture the game draws, for checking a
// host and the renderer by eye: sheet sprites with tints, opacity and
// actions, text labels, a digit label counting, particles, a draggable
// clipped strip and a button that reacts to taps.
#include "platform/Label.h"
#include "platform/Layer.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"

class PQLabelAtlas;

class DemoScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static DemoScene* create();

    bool init() override;
    void keyBackClicked() override;
    void onVisibleRectChanged(const engine::Rect& visible) override;

    int getTapCount() const { return _taps; }
    PQLabelAtlas* getCounter() const { return _counter; }

    void onButton(engine::Ref* sender);
    void onCount(float dt);

private:
    void build(const engine::Rect& visible);
    void addTreatRow(const engine::Rect& visible);
    void addCounter(const engine::Rect& visible);
    void addParticles(const engine::Rect& visible);
    void addScrollStrip(const engine::Rect& visible);
    void addButton(const engine::Rect& visible);

    PQLabelAtlas* _counter = nullptr;
    engine::Label* _tapLabel = nullptr;
    engine::Node* _button = nullptr;
    engine::ParticleSystem* _burst = nullptr;
    int _taps = 0;
    int _countTarget = 0;
};
