// One frame of a busy scene: 10,000 nodes, each running
// RepeatForever(Sequence(MoveBy, ScaleTo, CallFunc)). Target: a frame
// (Director::tick) well under 2 ms, leaving the rest of a 60 Hz frame for
// drawing.
#include "headless/HeadlessHost.h"

#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/Scene.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

void BM_DirectorTick10kNodes(benchmark::State& state) {
    Log::setQuiet(true);
    HeadlessHost host;
    Scene* scene = Scene::create();
    host.runScene(scene);
    const int count = static_cast<int>(state.range(0));
    long callbacks = 0;
    for (int i = 0; i < count; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i % 768), static_cast<float>(i % 1136));
        scene->addChild(node);
        // Staggered durations so that sequences end on different frames.
        float d = 0.2f + 0.01f * static_cast<float>(i % 37);
        node->runAction(RepeatForever::create(Sequence::create(MoveBy::create(d, Vec2(5, 3)),
                                                               ScaleTo::create(d, 1.0f + 0.001f * (i % 50)),
                                                               CallFunc::create([&callbacks] { ++callbacks; }),
                                                               nullptr)));
    }
    Director* director = Director::getInstance();
    director->tick(0);  // drain the pool of the set-up
    for (auto _ : state) {
        director->tick(1.0f / 60);
    }
    benchmark::DoNotOptimize(callbacks);
    state.counters["nodes"] = count;
    state.counters["callbacks"] = static_cast<double>(callbacks);
}

} // namespace

BENCHMARK(BM_DirectorTick10kNodes)->Arg(10000)->Unit(benchmark::kMicrosecond);
