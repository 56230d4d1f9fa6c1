#pragma once
// Starts a level from the map: the one seam between the map and the play
// scene. The play scene registers how it is made; the launcher sets the
// current level, builds the scene, takes the life only once the scene
// exists (a level that cannot be built costs nothing and the map stays),
// and fades over to it.
#include <functional>

namespace engine {
class Scene;
}

class LevelLauncher {
public:
    static constexpr float kFadeTime = 1;
    using Factory = std::function<engine::Scene*()>;

    // The play scene of DataManager's current level, or nullptr when that
    // level cannot be built. An empty factory removes it.
    static void setPlaySceneFactory(Factory factory);
    static bool hasPlaySceneFactory();

    // true when the play scene is on its way; false (with one log line) when
    // there is no factory, no life or the scene could not be built.
    static bool startLevel(unsigned level);
};
