#pragma once
// The bot's player on the real play scene, moving as a finger does: it waits
// until the scene lets the player move, drags the best-ranked swap from one
// cell onto the other with touches through the host, and lets the board
// settle. Recorded sessions of real play are made with it (tests and the
// replay benchmark), since everything it does is input the host delivers.
#include "platform/Geometry.h"

#include <optional>
#include <utility>

class HeadlessHost;
class PlayScene;

class TouchPlayer {
public:
    explicit TouchPlayer(HeadlessHost& host) : _host(host) {}

    // The running play scene, or nullptr.
    PlayScene* scene() const;
    // Runs frames until the player may move; false after `limit` seconds.
    bool waitForPlay(double limit = 30);
    // Drags the best move on offer (a frame passes between the finger going
    // down and moving, as on a screen); false when the level has ended or
    // the board offers no move.
    bool drag();
    // Where the best move on offer starts and ends, in design coordinates;
    // nullopt when the level has ended or the board offers no move. Hosts
    // of their own (the desktop window) drag along it themselves.
    static std::optional<std::pair<engine::Vec2, engine::Vec2>> bestDrag(const PlayScene& play);
    // Runs frames until the board rests or the level ends; false after `limit` seconds.
    bool settle(double limit = 60);
    // The longest cascade seen while settling (the board's combo count).
    int longestChain() const { return _longestChain; }

private:
    HeadlessHost& _host;
    int _longestChain = 0;
};
