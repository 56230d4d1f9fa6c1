#include "meta/SoundEffectHelper.h"

#include "platform/WallClock.h"

bool SoundEffectHelper::effectCanPlay(const char* name) {
    if (!name)
        return false;
    uint32_t now = engine::WallClock::millis32();
    auto [it, first] = _lastStart.try_emplace(name, now);
    if (first)
        return true;
    // Unsigned difference, like every clock reading of the game: a wrap of
    // the 32-bit clock still gives the right gap.
    if (static_cast<uint32_t>(now - it->second) > kMinGapMs) {
        it->second = now;
        return true;
    }
    return false;
}

const char* SoundEffectHelper::getSoundNameByType(SoundType type) {
    switch (type) {
    case SoundClick: return "click.mp3";
    case SoundFruitLand: return "fruit_land.mp3";
    case SoundChocolateRemoved: return "chocolate_removed.mp3";
    }
    return nullptr;
}
