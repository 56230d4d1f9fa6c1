#pragma once
// What a long session is made of at one moment: the engine's live objects,
// the running scene's nodes, the caches, the timers and actions, the input
// and notification registrations, the sounds still looping and the heap.
// Taken at like moments (the map settled after a level), a figure that keeps
// rising is something the game holds on to and no longer shows.
#include <array>
#include <vector>
#include <cstddef>
#include <string>
#include <string_view>

class HeadlessHost;

struct SoakSample {
    // The names of the figures, in the order of values.
    static constexpr std::array<std::string_view, 17> kNames = {
        "refs",    "nodes",   "textures",  "frames", "animations", "timers", "paused", "actions", "targets",
        "touches", "keys",    "observers", "pool",   "loops",      "heap_kB", "gl",    "gl_kB"};

    unsigned play = 0;     // plays finished before the sample
    unsigned farthest = 0; // the open level at the time
    std::array<std::size_t, kNames.size()> values{};

    std::size_t value(std::string_view name) const;
    // One line: the play, the open level and every figure.
    std::string line() const;
    static std::string header();
};

// Counts the sounds that are looping now. The recording backend keeps every
// request it was given; the counter reads them as they come and clears them,
// so a session of hours does not keep a list of every sound it played.
class LoopingEffects {
public:
    void absorb(HeadlessHost& host);
    std::size_t count() const { return _playing.size(); }

private:
    std::vector<unsigned> _playing;
};

// Reads every figure of the running game.
SoakSample takeSoakSample(HeadlessHost& host, LoopingEffects& loops);
