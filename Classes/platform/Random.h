#pragma once
// The one uniform 32-bit random source of the process. The host seeds it
// (tests and the level bot with fixed seeds for repeatable boards); the game
// only draws from it. Unseeded, it starts from the clock.
#include <cstdint>

namespace engine {

class Random {
public:
    static uint32_t next32();
    // next32() x 2^-32: uniform in [0, 1).
    static double fraction();
    // Also restarts effectSeed(), so a seeded session repeats its particles too.
    static void seed(uint32_t value);
    // Seeds for effects that keep a generator of their own (particles): a
    // separate sequence, so drawing them never shifts the game's choices.
    static uint32_t effectSeed();
};

} // namespace engine
