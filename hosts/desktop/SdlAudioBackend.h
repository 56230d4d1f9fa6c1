#pragma once
// Sound through SDL2_mixer: effects as decoded chunks on mixer channels, one
// music stream. Without a sound device (a server, a CI box) the backend stays
// silent and says so once in the log.
#include "platform/AudioBackend.h"

#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace desktop {

class SdlAudioBackend : public engine::AudioBackend {
public:
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    bool isOpen() const { return _open; }

    void playMusic(const engine::AudioFile& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void preloadMusic(const engine::AudioFile& file) override;

    unsigned playEffect(const engine::AudioFile& file, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void preloadEffect(const engine::AudioFile& file) override;
    void unloadEffect(const engine::AudioFile& file) override;

    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;

private:
    Mix_Chunk* chunkFor(const engine::AudioFile& file);
    Mix_Music* musicFor(const engine::AudioFile& file);

    bool _open = false;
    std::map<std::string, Mix_Chunk*> _chunks;  // by path
    std::map<std::string, Mix_Music*> _music;   // by path
    std::string _musicPath;
    // Which effect id each mixer channel plays now; a channel reused by a
    // newer effect no longer answers to the old id.
    std::vector<unsigned> _channelOwner;
    unsigned _nextId = 1;
    int _effectsVolume = 128;
};

} // namespace desktop
