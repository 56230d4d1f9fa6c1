#pragma once
// Animations kept by name, so one made at start-up can be played anywhere.
#include "platform/Animation.h"

#include <map>
#include <string>

namespace engine {

class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    void addAnimation(Animation* animation, const std::string& name);
    // nullptr when no animation has the name.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations() { _animations.clear(); }
    std::size_t getAnimationCount() const { return _animations.size(); }

private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>> _animations;
};

} // namespace engine
