#pragma once
// The board's bomb companion: a child of the board that shares its cells.
// The blasts and swap combinations are built on it.
#include "platform/Node.h"

class Box;

class BoxClearBombPart : public engine::Node {
public:
    static BoxClearBombPart* create(Box* box);
    bool init(Box* box);
    Box* getBox() const { return _box; }

    BoxClearBombPart() = default;

private:
    Box* _box = nullptr;  // the owner; not retained
};
