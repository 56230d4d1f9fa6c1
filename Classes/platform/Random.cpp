/*
 * Holds one locked, process-wide generator for the game's draws and beside it a separate small
 * sequence of seeds for effects.
 */
#include "platform/Random.h"

#include <chrono>
#include <mutex>
#include <random>

namespace engine {

namespace {

constexpr uint32_t kEffectStart = 0x2545F491u;

struct Source {
    std::mutex mutex;
    std::mt19937 engine{static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count())};
    uint32_t effect = kEffectStart;
};

// Built on first use, which C++ makes safe across threads.
Source& source() {
    static Source s;
    return s;
}

} // namespace

uint32_t Random::next32() {
    auto& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    return static_cast<uint32_t>(s.engine());
}

// The largest draw, 4294967295, still gives less than 1, since a double holds the quotient
// exactly.
double Random::fraction() { return static_cast<double>(next32()) * (1.0 / 4294967296.0); }

void Random::seed(uint32_t value) {
    auto& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.engine.seed(value);
    // Unsigned arithmetic wraps, so the same seed restarts the same effect sequence.
    s.effect = kEffectStart ^ (value * 2654435761u);
}

uint32_t Random::effectSeed() {
    auto& s = source();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.effect = s.effect * 1664525u + 1013904223u;
    // Setting the lowest bit keeps the seed from being 0; the stored state stays unchanged.
    return s.effect | 1u;
}

} // namespace engine
