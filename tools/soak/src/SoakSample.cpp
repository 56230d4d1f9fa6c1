/*
 * Turns the state of the running game into one row of figures and formats such rows as a table.
 * Sampling first replays the sound requests recorded since the last call, then reads the engine's
 * singletons and the heap in the order of kNames, on which lookup and printing rely. The same
 * LoopingEffects must be passed for a whole session, as it carries sounds still looping from one
 * sample to the next.
 */
#include "SoakSample.h"

#include "headless/HeadlessHost.h"
#include "platform/ActionManager.h"
#include "platform/AnimationCache.h"
#include "platform/AutoreleasePool.h"
#include "platform/Director.h"
#include "platform/KeypadDispatcher.h"
#include "platform/NotificationCenter.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/Ref.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"
#include "platform/TouchDispatcher.h"
#include "platform/render/TextureUploader.h"

#include <algorithm>
#include <cstdio>
#include <malloc.h>

namespace {

// Counts the node itself too, so a scene with two childless children gives 3; the node must not be
// null.
std::size_t countNodes(const engine::Node* node) {
    std::size_t count = 1;
    for (const engine::Node* child : node->getChildren())
        count += countNodes(child);
    return count;
}

} // namespace

// An unknown name gives 0, which looks the same as a figure that is really zero.
std::size_t SoakSample::value(std::string_view name) const {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return values[i];
    return 0;
}

std::string SoakSample::header() {
    std::string line = "play  level";
    for (std::string_view name : kNames) {
        char cell[24];
        // The length goes in as the precision because a string_view need not end in a null
        // character.
        std::snprintf(cell, sizeof cell, " %9.*s", int(name.size()), name.data());
        line += cell;
    }
    return line;
}

std::string SoakSample::line() const {
    char start[32];
    std::snprintf(start, sizeof start, "%4u  %5u", play, farthest);
    std::string text = start;
    for (std::size_t value : values) {
        char cell[24];
        std::snprintf(cell, sizeof cell, " %9zu", value);
        text += cell;
    }
    return text;
}

void LoopingEffects::absorb(HeadlessHost& host) {
    using Kind = engine::RecordingAudioBackend::Kind;
    engine::RecordingAudioBackend& audio = host.audio();
    for (const auto& event : audio.events()) {
        // An id of 0 is skipped, so only requests with a nonzero id count as looping.
        if (event.kind == Kind::PlayEffect && event.loop && event.id)
            _playing.push_back(event.id);
        else if (event.kind == Kind::StopEffect)
            std::erase(_playing, event.id);
        else if (event.kind == Kind::StopAllEffects)
            _playing.clear();
    }
    // Without this the next call would replay the same events and count their loops twice.
    audio.clear();
}

SoakSample takeSoakSample(HeadlessHost& host, LoopingEffects& loops) {
    loops.absorb(host);
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = host.runningScene();
    const struct mallinfo2 heap = mallinfo2();
    // Entries pair with kNames by position alone, so a new figure needs its name at the same
    // index.
    const std::size_t figures[] = {
        engine::Ref::liveCount(),
        scene ? countNodes(scene) : 0,
        engine::TextureCache::getInstance()->getTextureCount(),
        engine::SpriteFrameCache::getInstance()->getSpriteFrameCount(),
        engine::AnimationCache::getInstance()->getAnimationCount(),
        director->getScheduler()->timerCount(),
        director->getScheduler()->pausedTargetCount(),
        director->getActionManager()->getNumberOfRunningActions(),
        director->getActionManager()->getTargetCount(),
        director->getTouchDispatcher()->delegateCount(),
        director->getKeypadDispatcher()->delegateCount(),
        engine::NotificationCenter::getInstance()->observerCount(),
        engine::AutoreleasePool::getInstance()->size(),
        loops.count(),
        heap.uordblks / 1024,
        // The pictures with pixels on the graphics card (none without pictures).
        engine::TextureUploader::residentCount(),
        engine::TextureUploader::residentBytes() / 1024,
    };
    // The play and farthest fields stay 0 here for the caller to fill in.
    SoakSample sample;
    std::copy(std::begin(figures), std::end(figures), sample.values.begin());
    return sample;
}
