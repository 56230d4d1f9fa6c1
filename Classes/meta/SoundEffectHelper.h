#pragma once
// Keeps one effect from being restarted over itself: a cascade can ask for
// the same landing sound dozens of times in one frame, and playing each would
// only make it louder and muddier.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "meta/SoundType.h"
#include "platform/Ref.h"

class SoundEffectHelper : public engine::Ref {
public:
    // Requests of one name closer together than this are refused.
    static constexpr uint32_t kMinGapMs = 20;

    ENGINE_CREATE_FUNC(SoundEffectHelper)
    bool init() { return true; }

    // Allowed when the name has never played or more than kMinGapMs have
    // passed since it last started; an allowed request becomes the new start.
    bool effectCanPlay(const char* name);
    // The effect file of a kind, nullptr for an unknown kind.
    static const char* getSoundNameByType(SoundType type);

private:
    std::unordered_map<std::string, uint32_t> _lastStart;
};
