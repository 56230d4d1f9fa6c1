/*
 * Passes the game's sound requests on to a replaceable backend. Calls that take a file name go
 * through resolve first, which finds the full path and logs a missing file; the rest are forwarded
 * as they are. The engine keeps the clamped volumes itself, so they survive a change of backend. A
 * recording backend is installed from the start, so requests can be made before a real one is set.
 */
#include "platform/AudioEngine.h"

#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/Singletons.h"

#include <algorithm>

namespace engine {

namespace {
std::unique_ptr<AudioEngine>& instanceSlot() {
    static std::unique_ptr<AudioEngine> instance;
    return instance;
}

float clampVolume(float volume) {
    if (!(volume >= 0.0f)) return 0.0f;  // also catches NaN
    return std::min(volume, 1.0f);
}
} // namespace

AudioEngine::AudioEngine() : _backend(std::make_unique<RecordingAudioBackend>()) {}

AudioEngine* AudioEngine::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new AudioEngine());
        Singletons::add("AudioEngine", &AudioEngine::destroyInstance);
    }
    return slot.get();
}

void AudioEngine::destroyInstance() { instanceSlot().reset(); }

// The name is kept even when no path was found, and the request still reaches the backend, which
// can tell from the empty path.
AudioFile AudioEngine::resolve(const std::string& name) {
    AudioFile file{name, FileUtils::getInstance()->fullPathForFilename(name)};
    if (!file.found()) {
        // insert reports true only the first time a name is added, so a missing file is logged
        // once. Finding the file later clears the entry, and a new loss would be logged again.
        if (_reportedMissing.insert(name).second) log("AudioEngine: sound file not found: %s", name.c_str());
    } else {
        _reportedMissing.erase(name);
    }
    return file;
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    _backend->playMusic(resolve(path), loop);
}

void AudioEngine::stopBackgroundMusic() { _backend->stopMusic(); }
void AudioEngine::pauseBackgroundMusic() { _backend->pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { _backend->resumeMusic(); }
bool AudioEngine::isBackgroundMusicPlaying() const { return _backend->isMusicPlaying(); }
void AudioEngine::preloadBackgroundMusic(const std::string& path) { _backend->preloadMusic(resolve(path)); }

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    return _backend->playEffect(resolve(path), loop);
}

void AudioEngine::stopEffect(unsigned id) {
    // 0 is what playEffect returns when nothing played, so callers can pass its result back
    // without checking it.
    if (id != 0) _backend->stopEffect(id);
}

void AudioEngine::stopAllEffects() { _backend->stopAllEffects(); }
void AudioEngine::pauseAllEffects() { _backend->pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { _backend->resumeAllEffects(); }
void AudioEngine::preloadEffect(const std::string& path) { _backend->preloadEffect(resolve(path)); }
void AudioEngine::unloadEffect(const std::string& path) { _backend->unloadEffect(resolve(path)); }

void AudioEngine::setEffectsVolume(float volume) {
    // 1.5 is stored as 1 and -0.2 as 0, so the getter returns what the backend was told.
    _effectsVolume = clampVolume(volume);
    _backend->setEffectsVolume(_effectsVolume);
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampVolume(volume);
    _backend->setMusicVolume(_musicVolume);
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Passing null puts the recorder back. The other methods rely on this, as they use the backend
    // without a null test.
    if (!backend) backend = std::make_unique<RecordingAudioBackend>();
    // This destroys the old backend, so pointers obtained earlier from getBackend or getRecording
    // must not be used any more.
    _backend = std::move(backend);
    _backend->setMusicVolume(_musicVolume);
    _backend->setEffectsVolume(_effectsVolume);
}

RecordingAudioBackend* AudioEngine::getRecording() const {
    return dynamic_cast<RecordingAudioBackend*>(_backend.get());
}

} // namespace engine
