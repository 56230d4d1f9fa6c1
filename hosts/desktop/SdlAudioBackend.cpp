/*
 * Plays music and sound effects through SDL_mixer, loading each file on first use and keeping it
 * by path. The constructor decides once whether sound works; when it does not, _open stays false,
 * both loaders return null and the playback calls do nothing. An effect goes from chunkFor to a
 * free mixer channel, and _channelOwner ties that channel to the id handed to the caller, which
 * stopEffect later looks up. Music has a single stream, so its calls need no id.
 */
#include "desktop/SdlAudioBackend.h"

#include "platform/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

using engine::AudioFile;
using engine::log;

namespace desktop {

namespace {
constexpr int kChannels = 16;

// Clamps to 0..1, scales to the mixer's 0..128 and rounds to the nearest step: 0.7 gives 89.6 +
// 0.5, cut to 90.
int mixerVolume(float volume) { return int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
} // namespace

SdlAudioBackend::SdlAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("Audio: no sound device (%s); playing nothing", SDL_GetError());
        return;
    }
    int formats = Mix_Init(MIX_INIT_MP3);
    // Only logged, since other formats can still play without the MP3 decoder.
    if (!(formats & MIX_INIT_MP3)) log("Audio: SDL2_mixer has no MP3 decoder (%s)", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("Audio: cannot open the sound device (%s); playing nothing", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    // 0 marks a channel without an owner, which is why effect ids start at 1.
    _channelOwner.assign(kChannels, 0);
    _open = true;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (!_open) return;
    // Playback stops before the chunks and music are freed, and both are freed while the device is
    // still open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : _chunks) Mix_FreeChunk(chunk);
    for (auto& [path, music] : _music) Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns the cached chunk or loads it. A failed load is not cached, so the next request tries the
// file again.
Mix_Chunk* SdlAudioBackend::chunkFor(const AudioFile& file) {
    if (!_open || !file.found()) return nullptr;
    if (auto it = _chunks.find(file.path); it != _chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(file.path.c_str());
    if (!chunk) {
        log("Audio: cannot load effect %s (%s)", file.path.c_str(), Mix_GetError());
        return nullptr;
    }
    _chunks[file.path] = chunk;
    return chunk;
}

Mix_Music* SdlAudioBackend::musicFor(const AudioFile& file) {
    if (!_open || !file.found()) return nullptr;
    if (auto it = _music.find(file.path); it != _music.end()) return it->second;
    Mix_Music* music = Mix_LoadMUS(file.path.c_str());
    if (!music) {
        log("Audio: cannot load music %s (%s)", file.path.c_str(), Mix_GetError());
        return nullptr;
    }
    _music[file.path] = music;
    return music;
}

void SdlAudioBackend::playMusic(const AudioFile& file, bool loop) {
    Mix_Music* music = musicFor(file);
    if (!music) return;
    // Music counts plays (1 is once), while Mix_PlayChannel counts extra repeats (0 is once); -1
    // loops forever in both.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        log("Audio: cannot play music %s (%s)", file.path.c_str(), Mix_GetError());
        return;
    }
    _musicPath = file.path;
}

void SdlAudioBackend::stopMusic() {
    if (_open) Mix_HaltMusic();
}

void SdlAudioBackend::pauseMusic() {
    if (_open) Mix_PauseMusic();
}

void SdlAudioBackend::resumeMusic() {
    if (_open) Mix_ResumeMusic();
}

// Mix_PlayingMusic stays true for paused music, hence the second test.
bool SdlAudioBackend::isMusicPlaying() const { return _open && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlAudioBackend::preloadMusic(const AudioFile& file) { musicFor(file); }

unsigned SdlAudioBackend::playEffect(const AudioFile& file, bool loop) {
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return 0;
    Mix_VolumeChunk(chunk, _effectsVolume);
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel busy: a dropped effect is better than a cut one.
        return 0;
    }
    unsigned id = _nextId++;
    // After the counter wraps, 0 is skipped because it means nothing was played.
    if (_nextId == 0) _nextId = 1;
    if (channel < int(_channelOwner.size())) _channelOwner[channel] = id;
    return id;
}

// An id whose channel was taken by a newer effect matches nothing, so a late stop cannot cut the
// wrong sound.
void SdlAudioBackend::stopEffect(unsigned id) {
    if (!_open || id == 0) return;
    for (std::size_t channel = 0; channel < _channelOwner.size(); ++channel) {
        if (_channelOwner[channel] == id) {
            Mix_HaltChannel(int(channel));
            _channelOwner[channel] = 0;
        }
    }
}

void SdlAudioBackend::stopAllEffects() {
    if (!_open) return;
    Mix_HaltChannel(-1);
    std::fill(_channelOwner.begin(), _channelOwner.end(), 0);
}

void SdlAudioBackend::pauseAllEffects() {
    if (_open) Mix_Pause(-1);
}

void SdlAudioBackend::resumeAllEffects() {
    if (_open) Mix_Resume(-1);
}

void SdlAudioBackend::preloadEffect(const AudioFile& file) { chunkFor(file); }

void SdlAudioBackend::unloadEffect(const AudioFile& file) {
    auto it = _chunks.find(file.path);
    if (it == _chunks.end()) return;
    // A chunk still playing must not be freed under the mixer.
    for (int channel = 0; channel < int(_channelOwner.size()); ++channel)
        if (Mix_GetChunk(channel) == it->second) Mix_HaltChannel(channel);
    Mix_FreeChunk(it->second);
    // Without the erase, chunkFor would hand out the freed chunk.
    _chunks.erase(it);
}

void SdlAudioBackend::setMusicVolume(float volume) {
    if (_open) Mix_VolumeMusic(mixerVolume(volume));
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    _effectsVolume = mixerVolume(volume);
    if (_open) Mix_Volume(-1, _effectsVolume);
}

} // namespace desktop
