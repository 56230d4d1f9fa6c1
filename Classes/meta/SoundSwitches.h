#pragma once
// The music and sound switches of the settings and pause dialogs; both
// dialogs flip the same saved settings the same way and show them with the
// same two-picture toggle.
#include <functional>

namespace engine {
class MenuItemToggle;
class Ref;
} // namespace engine

class SoundSwitches {
public:
    static constexpr const char* kMapMusic = "map_bg.mp3";

    // Off: stops the music at once. On: starts `tune` from its start,
    // looping (the map's tune unless the caller plays elsewhere). Returns
    // the new state.
    static bool toggleMusic(const char* tune = kMapMusic);
    static bool toggleSound();

    // A toggle between the two pictures that first shows the one of the
    // current setting; the off picture is greyed.
    static engine::MenuItemToggle* makeSwitch(const char* onFrame, const char* offFrame, bool on,
                                              std::function<void(engine::Ref*)> callback);
};
