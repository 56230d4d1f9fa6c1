#pragma once
// Starts and leaves levels: the one seam between the map and the play
// scene. The play scene registers how it is made; the launcher sets the
// current level, builds the scene with the chosen pre-level boosters, takes
// the life only once the scene exists (a level that cannot be built costs
// nothing and the player stays where they are), and fades over to it. The
// way back to the map goes through here too, so the dialogs around a level
// need not know the map.
#include <array>
#include <functional>

namespace engine {
class Scene;
}

class LevelLauncher {
public:
    static constexpr float kFadeTime = 1;
    // The chosen pre-level boosters, by ExtraBooster.
    using Boosters = std::array<bool, 3>;
    // The play scene of DataManager's current level with the boosters handed
    // over, or nullptr when that level cannot be built. An empty factory
    // removes it.
    using Factory = std::function<engine::Scene*(const Boosters& boosters)>;

    static void setPlaySceneFactory(Factory factory);
    static bool hasPlaySceneFactory();

    // true when the play scene is on its way; false (with one log line) when
    // there is no factory, no life or the scene could not be built. Without
    // `fade` the new scene replaces the running one at once.
    static bool startLevel(unsigned level, const Boosters& boosters = {}, bool fade = true);

    // A new map replaces the running scene behind a 1 s fade.
    static void returnToMap();
};
