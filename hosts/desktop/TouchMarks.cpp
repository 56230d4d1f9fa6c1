/*
 * Keeps one translucent square per touch under a root node, tagged with the touch id plus one.
 * There is no separate table: adding, moving and removing a mark look it up by that tag, so the
 * root's child count is the number of marks.
 */
#include "desktop/TouchMarks.h"

#include "platform/Director.h"
#include "platform/LayerColor.h"

using namespace engine;

namespace desktop {

namespace {
constexpr float kMarkSize = 36;
// Tags are touch ids shifted past Node::INVALID_TAG.
int tagFor(int id) { return id + 1; }
} // namespace

TouchMarks::TouchMarks() : _root(Node::create()) {}

void TouchMarks::began(const std::vector<TouchPoint>& points) {
    for (const TouchPoint& point : points) {
        // A repeated begin for an id keeps the mark it already has, so its tag stays unique.
        if (_root->getChildByTag(tagFor(point.id))) continue;
        _root->addChild(LayerColor::create(Color4B(230, 80, 120, 160), kMarkSize, kMarkSize), 0, tagFor(point.id));
        place(point);
    }
}

void TouchMarks::moved(const std::vector<TouchPoint>& points) {
    for (const TouchPoint& point : points) place(point);
}

void TouchMarks::ended(const std::vector<TouchPoint>& points) {
    for (const TouchPoint& point : points) {
        if (Node* mark = _root->getChildByTag(tagFor(point.id))) _root->removeChild(mark);
    }
}

void TouchMarks::place(const TouchPoint& point) {
    if (Node* mark = _root->getChildByTag(tagFor(point.id))) {
        Vec2 at = Director::getInstance()->convertToGL(Vec2(point.x, point.y));
        // Half the side, 18, comes off both axes: a converted point at (100, 200) puts the mark at
        // (82, 182).
        mark->setPosition(at - Vec2(kMarkSize / 2, kMarkSize / 2));
    }
}

} // namespace desktop
