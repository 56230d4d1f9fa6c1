#include "board/BoxAnalyzePart.h"

BoxAnalyzePart* BoxAnalyzePart::create(Box* box) { return engine::createAutoreleased<BoxAnalyzePart>(box); }

bool BoxAnalyzePart::init(Box* box) {
    if (!Node::init())
        return false;
    _box = box;
    return true;
}
