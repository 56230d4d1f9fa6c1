/*
 * Makes a scene window-sized, with a middle anchor that does not shift its position.
 */
#include "platform/Scene.h"

#include "platform/Director.h"

namespace engine {

bool Scene::init() {
    if (!Node::init()) return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace engine
