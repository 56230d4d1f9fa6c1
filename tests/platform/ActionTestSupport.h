#pragma once
// A node on stage and a way to advance the frame clock, for action tests.
#include "platform/Director.h"
#include "platform/Node.h"

#include <gtest/gtest.h>

namespace actiontest {

inline void tick(float dt) { engine::Director::getInstance()->tick(dt); }

// `total` seconds cut into `steps` equal frames.
inline void advance(float total, int steps)
{
    for (int i = 0; i < steps; ++i) tick(total / static_cast<float>(steps));
}

// A node that has entered the stage (actions of nodes off stage wait).
inline engine::RefPtr<engine::Node> stagedNode()
{
    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->onEnter();
    return node;
}

class ActionFixture : public ::testing::Test {
protected:
    void SetUp() override { node = stagedNode(); }
    void TearDown() override
    {
        node->onExit();
        node->cleanup();
        node = nullptr;
        tick(0);
    }

    engine::RefPtr<engine::Node> node;
};

} // namespace actiontest
