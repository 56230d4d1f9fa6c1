#pragma once
// The board's effects companion: it lives as a child of the board. The
// entry, praise and link effects join it as the board's play grows; for now
// it draws the light beams of exploding line bombs.
#include <vector>

#include "platform/Node.h"

class Box;

class BoxEffectPart : public engine::Node {
public:
    // One beam: its turn in degrees and its offset from the blast centre.
    struct Beam {
        float rotation = 0;
        engine::Vec2 offset;
    };
    static constexpr int kBeamDepth = 14;
    static constexpr float kBeamSeconds = 0.3f;

    static BoxEffectPart* create(Box* box);
    bool init(Box* box);
    Box* getBox() const { return _box; }

    // Adds growing "rainbow.png" beams with their sparkle at `point` of
    // `layer` (the layer that holds the board background).
    static void addLineEffects(engine::Node* layer, const engine::Vec2& point, const std::vector<Beam>& beams);

    BoxEffectPart() = default;

private:
    Box* _box = nullptr;  // the owner; not retained
};
