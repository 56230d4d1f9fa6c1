#pragma once
// The board's match companion: a child of the board that shares its cells.
// Swap analysis, bomb forming, hints and shuffles are built on it.
#include "platform/Node.h"

class Box;

class BoxAnalyzePart : public engine::Node {
public:
    static BoxAnalyzePart* create(Box* box);
    bool init(Box* box);
    Box* getBox() const { return _box; }

    BoxAnalyzePart() = default;

private:
    Box* _box = nullptr;  // the owner; not retained
};
