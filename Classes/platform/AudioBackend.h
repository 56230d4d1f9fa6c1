#pragma once
// What actually makes sound for the AudioEngine: SDL2_mixer in the desktop
// host, a recorder in tests and the headless host.
//
// Every file arrives as the name the game asked for plus its resolved path;
// the path is "" when no such file exists, and a backend then plays nothing
// (a recorder still notes the request).
#include <string>

namespace engine {

struct AudioFile {
    std::string name;
    std::string path;
    bool found() const { return !path.empty(); }
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void playMusic(const AudioFile& file, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void preloadMusic(const AudioFile& file) = 0;

    // Returns an id for stopEffect(), 0 when nothing could be played.
    virtual unsigned playEffect(const AudioFile& file, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void preloadEffect(const AudioFile& file) = 0;
    virtual void unloadEffect(const AudioFile& file) = 0;

    // 0 (silent) to 1 (full).
    virtual void setMusicVolume(float volume) = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

} // namespace engine
