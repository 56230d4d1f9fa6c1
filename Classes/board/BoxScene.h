#pragma once
// What the board needs from the screen it plays on. The play scene
// implements it; board tests use a small fake. Kept narrow on purpose so the
// board never depends on the play scene's own classes.
namespace engine {
class Node;
}

class BoxScene {
public:
    virtual ~BoxScene() = default;
    // The node that holds the board's background (at depth -2) and the
    // things that float above the board: exit markers, portals, flying
    // treats, effects. Its space is the play scene's space.
    virtual engine::Node* getBoxLayer() = 0;
};
