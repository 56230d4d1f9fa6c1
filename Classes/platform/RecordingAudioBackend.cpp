/*
 * Appends one event for each request, and plays nothing. Music requests also move a small state
 * machine between stopped, playing and paused, while effects only receive ids. The query methods
 * filter the event list, so they reach back no further than the last clear().
 */
#include "platform/RecordingAudioBackend.h"

namespace engine {

// Copies the name and path, so events stay valid after the caller's AudioFile is gone. Requests
// without a file leave both empty.
void RecordingAudioBackend::note(Kind kind, const AudioFile* file, bool loop, unsigned id, float volume) {
    Event event{kind, file ? file->name : std::string(), file ? file->path : std::string(), loop, id, volume};
    _events.push_back(std::move(event));
}

void RecordingAudioBackend::playMusic(const AudioFile& file, bool loop) {
    note(Kind::PlayMusic, &file, loop);
    // A missing track leaves silence, as a real player would.
    _musicState = file.found() ? MusicState::Playing : MusicState::Stopped;
    // The name is kept even if the track was not found, so currentMusic() can name a track while
    // isMusicPlaying() is false.
    _currentMusic = file.name;
    _musicLoop = loop;
}

void RecordingAudioBackend::stopMusic() {
    note(Kind::StopMusic);
    _musicState = MusicState::Stopped;
    _currentMusic.clear();
}

void RecordingAudioBackend::pauseMusic() {
    note(Kind::PauseMusic);
    // The request is recorded in any state, but only playing music becomes paused.
    if (_musicState == MusicState::Playing) _musicState = MusicState::Paused;
}

void RecordingAudioBackend::resumeMusic() {
    note(Kind::ResumeMusic);
    // Resuming after a stop changes nothing, as only paused music can go on.
    if (_musicState == MusicState::Paused) _musicState = MusicState::Playing;
}

void RecordingAudioBackend::preloadMusic(const AudioFile& file) { note(Kind::PreloadMusic, &file); }

unsigned RecordingAudioBackend::playEffect(const AudioFile& file, bool loop) {
    // A missing file gets id 0 and uses up no number: found, missing, found gives 1, 0, 2.
    unsigned id = file.found() ? _nextEffectId++ : 0;
    note(Kind::PlayEffect, &file, loop, id);
    return id;
}

// The id is recorded as given, without a check that such an effect was started.
void RecordingAudioBackend::stopEffect(unsigned id) { note(Kind::StopEffect, nullptr, false, id); }
void RecordingAudioBackend::stopAllEffects() { note(Kind::StopAllEffects); }
void RecordingAudioBackend::pauseAllEffects() { note(Kind::PauseAllEffects); }
void RecordingAudioBackend::resumeAllEffects() { note(Kind::ResumeAllEffects); }
void RecordingAudioBackend::preloadEffect(const AudioFile& file) { note(Kind::PreloadEffect, &file); }
void RecordingAudioBackend::unloadEffect(const AudioFile& file) { note(Kind::UnloadEffect, &file); }
void RecordingAudioBackend::setMusicVolume(float volume) { note(Kind::MusicVolume, nullptr, false, 0, volume); }
void RecordingAudioBackend::setEffectsVolume(float volume) { note(Kind::EffectsVolume, nullptr, false, 0, volume); }

std::vector<std::string> RecordingAudioBackend::effectsPlayed() const {
    std::vector<std::string> names;
    for (const auto& e : _events) {
        // Missing files and repeats are listed too, since the event is recorded either way.
        if (e.kind == Kind::PlayEffect) names.push_back(e.file);
    }
    return names;
}

std::vector<std::string> RecordingAudioBackend::musicPlayed() const {
    std::vector<std::string> names;
    for (const auto& e : _events) {
        if (e.kind == Kind::PlayMusic) names.push_back(e.file);
    }
    return names;
}

} // namespace engine
