#pragma once
// A quiet headless host running an empty scene for the test to fill.
#include <gtest/gtest.h>

#include <memory>

#include "headless/HeadlessHost.h"
#include "platform/Log.h"
#include "platform/Scene.h"

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setQuiet(true);
        host = std::make_unique<HeadlessHost>();
        scene = engine::Scene::create();
        host->runScene(scene);
    }
    void TearDown() override { host.reset(); }

    std::unique_ptr<HeadlessHost> host;
    engine::Scene* scene = nullptr;
};
