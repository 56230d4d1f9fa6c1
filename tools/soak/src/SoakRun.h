#pragma once
// A long session of the whole game played through its real screens by
// touches only: from a fresh save the map, the farthest open level's goal
// dialog and Play!, the board played with the level bot's swaps, the
// out-of-moves offer taken or declined, the result dialog's Next, Retry or
// way back to the map, and on to the next level; lives refilled through the
// lives dialog with coins, or by the clock when the coins are short.
//
// At every step it checks that the screen it waits for comes within a bound
// of game time (nothing stuck, every button answers), that the save says
// what the dialogs said (stars, coins, lives, the open level) and that the
// map shows the save (the marker, the stars, the open buttons). At every
// return to the map it takes a SoakSample, so a maintainer can see whether
// anything grows with the number of levels played.
#include "SoakSample.h"
#include "TouchPlayer.h"

#include "meta/LevelState.h"

#include <functional>
#include <string>
#include <vector>

class HeadlessHost;
class MapScene;
class PlayScene;
class LevelGoalLayer;
class LevelCompleteLayer;
class LevelFailedLayer;
namespace engine {
class Node;
}

struct SoakOptions {
    // Levels to play; every Play! counts, a retry too.
    unsigned plays = 30;
    // Game seconds from Play! to the level's result dialog.
    double levelLimit = 900;
    // Game seconds a screen or dialog has to appear after the touch that asks for it.
    double screenLimit = 10;
    // Samples at the start that settle the caches and are not held to the bound.
    unsigned warmUp = 3;
    // Told one line per level played, as it ends.
    std::function<void(const std::string&)> report;
};

// One level as it was played.
struct SoakPlay {
    unsigned level = 0;
    bool won = false;
    LevelState stars = LevelStateOpen;
    int reward = 0;
    int moves = 0;
    bool playedOn = false;
    double seconds = 0;  // game time from Play! to the result dialog
    std::string line() const;
};

class SoakRun {
public:
    SoakRun(HeadlessHost& host, SoakOptions options);

    // Launches the game and plays; false at the first fault (fault()).
    bool run();
    const std::string& fault() const { return _fault; }
    const std::vector<SoakPlay>& plays() const { return _plays; }
    // One per return to the map, the first right after launch.
    const std::vector<SoakSample>& samples() const { return _samples; }
    // The figures that rose past their bound after the warm-up, one line
    // each; empty when nothing grows.
    std::vector<std::string> growth() const;
    // Lives refilled with coins, and by the clock.
    unsigned refillsBought() const { return _refillsBought; }
    unsigned refillsWaited() const { return _refillsWaited; }

private:
    // The screens, found the way a test finds them: by type, on the running
    // scene or one level below it, and the dialogs by their tags.
    template <class T>
    T* find() const;
    template <class T>
    T* dialog(engine::Node* parent, int tag) const;
    MapScene* map() const { return find<MapScene>(); }
    PlayScene* play() const { return find<PlayScene>(); }

    bool fail(const std::string& what);
    // Runs frames until `done`, else fails with "stuck: <what>".
    bool waitFor(const std::function<bool()>& done, double limit, const std::string& what);
    // A tap in the middle of the node as drawn.
    void tapNode(engine::Node* node);

    bool launch();
    bool checkMap(MapScene& map);
    LevelGoalLayer* openFromMap(MapScene& map);
    bool start(LevelGoalLayer* goal);
    bool refillLives(engine::Node* where);
    bool playLevel(SoakPlay& play);
    bool takeOffer(SoakPlay& play);
    bool checkWon(const LevelCompleteLayer& complete, SoakPlay& play);
    bool checkLost(SoakPlay& play);
    // Leaves the result dialog; the goal dialog it opened, or nullptr for the map.
    bool leaveResult(const SoakPlay& play, LevelGoalLayer*& next);
    void sample();
    // Draws the screen as it stands when the host makes pictures, so the
    // pictures' pixels come and go as on a phone.
    void draw();

    HeadlessHost& _host;
    SoakOptions _options;
    TouchPlayer _player;
    LoopingEffects _loops;
    std::string _fault;
    std::vector<SoakPlay> _plays;
    std::vector<SoakSample> _samples;
    unsigned _refillsBought = 0;
    unsigned _refillsWaited = 0;
    unsigned _lossesInRow = 0;
    // What the save said when Play! was tapped, and after it.
    unsigned _coinsAtStart = 0;
    int _livesAfterStart = 0;
    LevelState _stateAtStart = LevelStateOpen;
    unsigned _farthestAtStart = 0;
    int _spent = 0;
    PlayScene* _lastPlay = nullptr;
};
