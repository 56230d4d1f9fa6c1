#pragma once
// The common ground of the board's companion parts (analysis, bombs,
// effects, self-acting pieces, end of level): a child node of the board that
// works on the board's own cells. The board owns its parts; a part only
// points back at it.
#include "platform/Node.h"

class Box;

class BoxPart : public engine::Node {
public:
    // false without a board.
    bool init(Box* box) {
        if (!Node::init() || !box)
            return false;
        _box = box;
        return true;
    }
    Box* getBox() const { return _box; }

protected:
    Box* _box = nullptr;  // the owner; not retained
};
