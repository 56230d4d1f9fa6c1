// Frame animation on a sprite.
#include "platform/ActionInterval.h"

#include "platform/Animation.h"
#include "platform/Log.h"
#include "platform/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation) { return createAutoreleased<Animate>(animation); }

Animate::~Animate() = default;

bool Animate::init(Animation* animation)
{
    if (!animation) {
        log("Animate: no animation to play");
        return false;
    }
    _animation = animation;
    // A loop count of 0 plays once. The duration covers all passes: 0.5 s a pass with 3 loops
    // gives 1.5 s.
    const double loops = std::max(1u, animation->getLoops());
    return initWithDuration(static_cast<float>(static_cast<double>(animation->getDuration()) * loops));
}

Animate* Animate::clone() const { return create(_animation.get()); }

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Matches no frame index, so the first update after each start sets a frame.
    _shownIndex = -1;
    _originalFrame = nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(target))
        _originalFrame = sprite->getSpriteFrame();
    else
        log("Animate: the target is not a sprite; nothing to animate");
}

void Animate::stop()
{
    // Runs before the base stop, because Action::stop clears the target that is needed to put the
    // old frame back.
    if (_target && _animation->getRestoreOriginalFrame() && _originalFrame) {
        if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setSpriteFrame(_originalFrame.get());
    }
    _originalFrame = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t)
{
    auto* sprite = dynamic_cast<Sprite*>(_target);
    const auto& frames = _animation->getFrames();
    if (!sprite || frames.empty()) return;

    const std::size_t count = frames.size();
    // Kept for t = 1, where the modulo below would wrap round to the first frame.
    std::size_t index = count - 1;
    if (t < 1) {
        // Frame i covers [i * delay, (i + 1) * delay) of each pass.
        const double loops = std::max(1u, _animation->getLoops());
        const double position = std::max(0.0, static_cast<double>(t) * static_cast<double>(count) * loops);
        // With 4 frames, 2 loops and t = 0.625 the position is 5, and 5 % 4 picks index 1 in the
        // second pass. The epsilon keeps a position rounded just under 5 from falling back to
        // index 0.
        index = static_cast<std::size_t>(std::floor(position + kActionTimeEpsilon)) % count;
    }
    if (static_cast<int>(index) == _shownIndex) return;
    _shownIndex = static_cast<int>(index);
    sprite->setSpriteFrame(frames[index].get());
}

} // namespace engine
