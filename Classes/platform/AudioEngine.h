#pragma once
// The game's sound: short effects by file name and one background track.
// File names are resolved through FileUtils before they reach the backend;
// a name that resolves to nothing is a log line and silence, never a crash.
// The default backend records instead of playing (tests, headless host);
// the desktop host installs a real one. Main thread only.
#include "platform/AudioBackend.h"

#include <memory>
#include <set>
#include <string>

namespace engine {

class RecordingAudioBackend;

class AudioEngine {
public:
    static AudioEngine* getInstance();
    static void destroyInstance();

    void playBackgroundMusic(const std::string& path, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void preloadBackgroundMusic(const std::string& path);

    // An id for stopEffect(); 0 when nothing plays.
    unsigned playEffect(const std::string& path, bool loop = false);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);

    // Clamped to [0, 1]; the backend hears the clamped value.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return _effectsVolume; }
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return _musicVolume; }

    // The new backend starts with the current volumes.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return _backend.get(); }
    // The backend when it is the recording one, else nullptr.
    RecordingAudioBackend* getRecording() const;

private:
    AudioEngine();
    AudioFile resolve(const std::string& name);

    std::unique_ptr<AudioBackend> _backend;
    float _effectsVolume = 1.0f;
    float _musicVolume = 1.0f;
    // Missing names already reported, so a sound played every move does
    // not fill the log.
    std::set<std::string> _reportedMissing;
};

} // namespace engine
