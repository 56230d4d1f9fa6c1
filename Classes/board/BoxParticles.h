#pragma once
// Every particle effect of the board is made here, in one place. The
// engine has no particle system yet, so an effect is a plain node named
// after its particle file, kept on screen for about as long as a burst
// lasts; the particle engine replaces the body of this function.
#include <string>

namespace engine {
class Node;
}

class BoxParticles {
public:
    // Seconds a one-shot effect stays before it removes itself.
    static constexpr float kBurstLife = 1.0f;
    // autoRemove: the effect removes itself when its burst is over.
    static engine::Node* create(const std::string& plistFile, bool autoRemove);
};
