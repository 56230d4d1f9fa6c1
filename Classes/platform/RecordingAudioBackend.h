#pragma once
// A silent backend that writes down every request, so tests can check which
// sounds the game asked for and in which order. It also keeps the music
// state a real player would have (playing, paused, stopped).
#include "platform/AudioBackend.h"

#include <string>
#include <vector>

namespace engine {

class RecordingAudioBackend : public AudioBackend {
public:
    enum class Kind {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        PreloadMusic,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        PreloadEffect,
        UnloadEffect,
        MusicVolume,
        EffectsVolume,
    };
    struct Event {
        Kind kind;
        std::string file;  // the name the game asked for ("" when none)
        std::string path;  // where it was found ("" when missing)
        bool loop = false;
        unsigned id = 0;   // effect id, for PlayEffect and StopEffect
        float volume = 0;  // for the volume events
    };

    void playMusic(const AudioFile& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return _musicState == MusicState::Playing; }
    void preloadMusic(const AudioFile& file) override;

    unsigned playEffect(const AudioFile& file, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void preloadEffect(const AudioFile& file) override;
    void unloadEffect(const AudioFile& file) override;

    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;

    const std::vector<Event>& events() const { return _events; }
    // Names of the effects played, in order.
    std::vector<std::string> effectsPlayed() const;
    // Names of the music tracks started, in order.
    std::vector<std::string> musicPlayed() const;
    // The track last started ("" after a stop).
    const std::string& currentMusic() const { return _currentMusic; }
    bool isMusicLooping() const { return _musicLoop; }
    // Forgets the events; the music state stays.
    void clear() { _events.clear(); }

private:
    enum class MusicState { Stopped, Playing, Paused };

    void note(Kind kind, const AudioFile* file = nullptr, bool loop = false, unsigned id = 0, float volume = 0);

    std::vector<Event> _events;
    MusicState _musicState = MusicState::Stopped;
    std::string _currentMusic;
    bool _musicLoop = false;
    unsigned _nextEffectId = 1;
};

} // namespace engine
