/*
 * Keeps animations by name in one shared table, which is created on first use and registers its
 * own teardown with Singletons. After destroyInstance() the next getInstance() starts an empty
 * table and registers again.
 */
#include "platform/AnimationCache.h"

#include "platform/Singletons.h"

#include <memory>

namespace engine {

namespace {
std::unique_ptr<AnimationCache>& instanceSlot() {
    static std::unique_ptr<AnimationCache> instance;
    return instance;
}
} // namespace

AnimationCache* AnimationCache::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new AnimationCache());
        Singletons::add("AnimationCache", &AnimationCache::destroyInstance);
    }
    return slot.get();
}

void AnimationCache::destroyInstance() { instanceSlot().reset(); }

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    // An existing entry of that name is replaced; a null animation removes it.
    if (animation) _animations[name] = animation;
    else _animations.erase(name);
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    // Uses find() because operator[] would add an empty entry for an unknown name.
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) { _animations.erase(name); }

} // namespace engine
