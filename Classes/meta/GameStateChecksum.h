#pragma once
// The state checksum of session recordings: what must come out the same when
// a session is replayed. It covers every board on the running scene (each
// cell's kinds, cover and obstacle, each piece's kind, colour, bomb, dirt and
// clock, the board's score and state), the level score kept in DataManager
// and the saved progress (the key-value store and the balances). What the
// screen shows is left out: a host with drawing and one without build a
// few pictures differently, and neither changes how the game plays.
#include <cstdint>

namespace engine {
class Node;
class StateDigest;
} // namespace engine

class Box;

class GameStateChecksum {
public:
    static uint64_t compute();
    static void addBoard(const Box& box, engine::StateDigest& digest);

private:
    static void addBoards(const engine::Node* node, engine::StateDigest& digest);
};
