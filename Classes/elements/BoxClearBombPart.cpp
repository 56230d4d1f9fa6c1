#include "elements/BoxClearBombPart.h"

BoxClearBombPart* BoxClearBombPart::create(Box* box) { return engine::createAutoreleased<BoxClearBombPart>(box); }

bool BoxClearBombPart::init(Box* box) {
    if (!Node::init())
        return false;
    _box = box;
    return true;
}
