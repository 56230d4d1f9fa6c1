#pragma once
// How many of the sound effects the game asked for name `file` (a sound is
// played by its path, so the name is looked for inside it).
#include "headless/HeadlessHost.h"
#include "platform/RecordingAudioBackend.h"

#include <string>

inline int countEffects(HeadlessHost& host, const std::string& file) {
    int count = 0;
    for (const auto& played : host.audio().effectsPlayed())
        count += played.find(file) != std::string::npos;
    return count;
}
