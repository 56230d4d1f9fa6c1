#pragma once
// The music and sound switches of the settings and pause dialogs; both
// dialogs flip the same saved settings the same way.
class SoundSwitches {
public:
    static constexpr const char* kMapMusic = "map_bg.mp3";

    // Off: stops the music at once. On: starts the map's tune, looping.
    // Returns the new state.
    static bool toggleMusic();
    static bool toggleSound();
};
