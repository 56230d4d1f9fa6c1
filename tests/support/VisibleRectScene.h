#pragma once
// A scene that notes every visible rectangle it is told of, so a test can
// see what a window's shape or a resize handed to the game.
#include "platform/Geometry.h"
#include "platform/Scene.h"

#include <vector>

class VisibleRectScene : public engine::Scene {
public:
    ENGINE_CREATE_FUNC(VisibleRectScene)
    void onVisibleRectChanged(const engine::Rect& visible) override {
        told.push_back(visible);
        engine::Scene::onVisibleRectChanged(visible);
    }
    std::vector<engine::Rect> told;
};
