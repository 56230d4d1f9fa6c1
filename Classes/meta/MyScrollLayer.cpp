/*
 * Moves an inner content layer under a clip rectangle that stays in place. A touch picks the
 * finger to follow, its moves go through dragAxis, and update runs springBack on the movable axes
 * in frames without a drag. On an axis with a limit, both change the offset and the content's
 * position by equal and opposite amounts; code that moves the content without the offset would
 * leave the limits out of step with what is shown.
 */
#include "meta/MyScrollLayer.h"

#include "platform/render/Renderer.h"
#include "platform/Touch.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
// Below this the spring would creep for ever; the last bit is taken at once.
constexpr float kSnapDistance = 0.5f;
constexpr float kSpringFraction = 0.2f;
} // namespace

MyScrollLayer* MyScrollLayer::create(float width, float height) {
    return createAutoreleasedWith<MyScrollLayer>(
        [&](MyScrollLayer& layer) { return layer.initWithSize(width, height); });
}

bool MyScrollLayer::initWithSize(float width, float height) {
    if (!Layer::init()) return false;
    setContentSize(Size(width, height));
    _content = Layer::create();
    addChild(_content.get());
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

void MyScrollLayer::addContentChild(Node* node) { _content->addChild(node); }

void MyScrollLayer::setContentSize(const Size& size) { Layer::setContentSize(size); }

Rect MyScrollLayer::getClipRect() const {
    Vec2 origin = convertToWorldSpace(Vec2::ZERO);
    float scaleX = 1, scaleY = 1;
    if (Node* parent = getParent()) {
        scaleX = parent->getScaleX();
        scaleY = parent->getScaleY();
    }
    const Size& size = getContentSize();
    return Rect(origin.x, origin.y, size.width * scaleX, size.height * scaleY);
}

bool MyScrollLayer::ccTouchBegan(Touch* touch, Event*) {
    // One finger drives the content; a second one would make it jump
    // between the two.
    if (_touchId >= 0) return false;
    // _dragging stays false until the first move, so a spring already under way goes on while the
    // finger only rests.
    _touchId = touch->getID();
    _lastPoint = touch->getLocation();
    return true;
}

void MyScrollLayer::ccTouchMoved(Touch* touch, Event*) {
    if (touch->getID() != _touchId) return;
    _dragging = true;
    Vec2 point = touch->getLocation();
    Vec2 delta = _lastPoint - point;
    if (_hornMovable) dragAxis(delta.x, _offsetX, _maxDeltaX, true);
    if (_vertMovable) dragAxis(delta.y, _offsetY, _maxDeltaY, false);
    _lastPoint = point;
}

void MyScrollLayer::ccTouchEnded(Touch* touch, Event*) {
    if (touch->getID() != _touchId) return;
    _touchId = -1;
    _dragging = false;
}

void MyScrollLayer::ccTouchCancelled(Touch* touch, Event* event) { ccTouchEnded(touch, event); }

// A leftover id would make ccTouchBegan refuse every later finger, and a leftover _dragging would
// keep update from springing back.
void MyScrollLayer::onExit() {
    // Leaving the stage unregisters the handler: no end will come.
    _touchId = -1;
    _dragging = false;
    Layer::onExit();
}

void MyScrollLayer::moveContent(float amount, bool horizontal) {
    Vec2 position = _content->getPosition();
    if (horizontal) position.x += amount;
    else position.y += amount;
    _content->setPosition(position);
}

void MyScrollLayer::dragAxis(float delta, float& offset, float maximum, bool horizontal) {
    // The offset is left alone here, so it stays at 0 and springBack does not pull the content
    // back.
    if (maximum == 0) {
        moveContent(-delta, horizontal);
        return;
    }
    float overshoot = horizontal ? _overshootX : _overshootY;
    // A negative maximum mirrors the range: -300 with an overshoot of 200 allows offsets from -500
    // to 200.
    float low = maximum > 0 ? -overshoot : maximum - overshoot;
    float high = maximum > 0 ? maximum + overshoot : overshoot;
    float next = offset + delta;
    // A step past the limit is dropped whole, not shortened: with a maximum of 300, a delta of 20
    // at offset 490 gives 510, above 500, and nothing moves.
    if (next < low || next > high) return;
    offset = next;
    moveContent(-delta, horizontal);
}

void MyScrollLayer::springBack(float& offset, float maximum, bool horizontal) {
    // Sorting the ends keeps low <= high for a negative maximum, which std::clamp requires.
    float low = std::min(0.0f, maximum), high = std::max(0.0f, maximum);
    float target = std::clamp(offset, low, high);
    float left = target - offset;
    if (left == 0) return;
    // With a maximum of 300 and an offset of 400, left is -100 and step -20: the offset becomes
    // 380 and the content moves by +20.
    float step = std::fabs(left) < kSnapDistance ? left : left * kSpringFraction;
    offset += step;
    moveContent(-step, horizontal);
}

void MyScrollLayer::update(float) {
    if (_dragging) return;
    if (_hornMovable) springBack(_offsetX, _maxDeltaX, true);
    if (_vertMovable) springBack(_offsetY, _maxDeltaY, false);
}

void MyScrollLayer::drawSubtree(Renderer& renderer, const AffineTransform& world) {
    bool clipping = renderer.beginStencilMask(1);
    if (clipping) {
        // The mask is drawn in world space: it is the clip rectangle itself.
        renderer.drawSolid(AffineTransform::identity(), getClipRect(), Color4B(255, 255, 255, 255),
                           BlendFunc::ALPHA_PREMULTIPLIED);
        renderer.endStencilMask(false);
    }
    renderer.visitChildren(this, world, [] {});
    // Popped only if the mask was begun; without one the children are drawn unclipped.
    if (clipping) renderer.popStencil();
}
