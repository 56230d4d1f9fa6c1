/*
 * Builds a node from one bone's data and moves it to follow the skeleton. When the data names a
 * picture, a sprite of it becomes the first display; after that setPose splits each matrix it is
 * given into the position, rotation, scale and skew of a node.
 */
#include "platform/Bone.h"

#include "platform/Sprite.h"
#include "platform/SpriteFrameCache.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kDegrees = 57.29577951308232f;
}

Bone* Bone::create(const BoneData& data) {
    return createAutoreleasedWith<Bone>([&](Bone& bone) { return bone.initWithData(data); });
}

bool Bone::initWithData(const BoneData& data) {
    if (!Node::init()) return false;
    _data = data;
    setName(data.name);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    if (!data.display.empty()) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(data.display);
        sprite->setAnchorPoint(data.displayAnchor);
        setDisplayNode(sprite);
    }
    return true;
}

void Bone::setDisplayNode(Node* display) {
    if (display == _display.get()) return;
    if (_display) removeChild(_display.get(), true);
    _display = display;
    if (display) addChild(display);
}

void Bone::setPose(const AffineTransform& m) {
    _pose = m;
    // Written as position, rotation, x skew and scale, so the node's own
    // transform (and everything that reads it, touches included) is the pose.
    float scaleX = std::sqrt(m.a * m.a + m.b * m.b);
    float angle = std::atan2(m.b, m.a);  // counter-clockwise, radians
    float cs = std::cos(angle), sn = std::sin(angle);
    // Turning the y column back by the angle leaves the shear in c2 and the y scale in d2. With
    // a=0, b=2, c=-3, d=0 the angle is 90 degrees, c2 is 0 and d2 is 3, so the node gets rotation
    // -90 and scale (2, 3). A mirrored pose comes out as a negative d2.
    float c2 = cs * m.c + sn * m.d;
    float d2 = -sn * m.c + cs * m.d;
    setPosition(Vec2(m.tx, m.ty));
    setRotation(-angle * kDegrees);
    // With d2 at zero the skew below would divide by zero.
    if (scaleX == 0 || d2 == 0) {
        setScale(scaleX, d2);
        setSkewX(0);
        return;
    }
    setScale(scaleX, d2);
    setSkewX(std::atan(c2 / d2) * kDegrees);
}

} // namespace engine
