// Movement, scale, rotation and skew actions.
#include "platform/ActionInterval.h"

#include "platform/Node.h"

#include <cmath>

namespace engine {

namespace {

// At t >= 1 the end value is returned as it is, since from + (to - from) can round to something
// slightly off. From 2 to 6 at t = 0.25 gives 3; a t below 0 is extrapolated, not clamped.
float lerp(float from, float to, float t) { return t >= 1 ? to : from + (to - from) * t; }

} // namespace

// --- PositionPathAction -------------------------------------------------------

void PositionPathAction::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The path is measured from where the node stands now, so starting the same action again
    // begins at the new place with no old drift.
    _startPosition = target->getPosition();
    _previousPosition = _startPosition;
    _drift = Vec2::ZERO;
}

void PositionPathAction::update(float t)
{
    if (!_target) return;
    // Whatever moved the node since our last step (another movement running
    // at the same time) is kept, so concurrent movements add up.
    _drift += _target->getPosition() - _previousPosition;
    // pathAt() gives an absolute point, not a step, so rounding does not build up along the path.
    // If the last write was (10, 0) and the node is now at (10, 5), the drift grows by (0, 5) and
    // a path point of (20, 0) is written as (20, 5).
    const Vec2 position = pathAt(t) + _drift;
    _target->setPosition(position);
    // The stored position includes the drift; without it the next frame would count the same drift
    // a second time.
    _previousPosition = position;
}

// --- MoveBy / MoveTo ----------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createAutoreleased<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta)
{
    _delta = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const { return create(_duration, _delta); }

MoveBy* MoveBy::reverse() const { return create(_duration, -_delta); }

Vec2 MoveBy::pathAt(float t) const { return _startPosition + _delta * t; }

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position)
{
    _endPosition = position;
    return initWithDuration(duration);
}

MoveTo* MoveTo::clone() const { return create(_duration, _endPosition); }

// Reaches _endPosition exactly at t >= 1, but update() still adds the drift, so a concurrent
// movement shifts where the node ends up.
Vec2 MoveTo::pathAt(float t) const
{
    return {lerp(_startPosition.x, _endPosition.x, t), lerp(_startPosition.y, _endPosition.y, t)};
}

// --- JumpBy / JumpTo ----------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps)
{
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps)
{
    _delta = delta;
    _height = height;
    _jumps = jumps;
    return initWithDuration(duration);
}

JumpBy* JumpBy::clone() const { return create(_duration, _delta, _height, _jumps); }

// Only the travel is negated. The height keeps its sign, so the way back hops to the same side.
JumpBy* JumpBy::reverse() const { return create(_duration, -_delta, _height, _jumps); }

Vec2 JumpBy::hopOffset(const Vec2& delta, float t) const
{
    const float hops = t * static_cast<float>(_jumps);
    // The fraction is the progress within the current hop, and it restarts at 0 with each new one.
    const float f = hops - std::floor(hops);
    // 4 * f * (1 - f) is a parabola that is 0 at both ends of a hop and 1 in its middle. With 2
    // jumps, t = 0.25 gives f = 0.5 and the full height, while t = 0.5 and t = 1 give f = 0, so
    // the node is back on the straight line.
    return {delta.x * t, delta.y * t + _height * 4 * f * (1 - f)};
}

Vec2 JumpBy::pathAt(float t) const { return _startPosition + hopOffset(_delta, t); }

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps)
{
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps)
{
    _endPosition = position;
    // The travel can't be known before the start position is, so zero stands in until
    // startWithTarget() works it out.
    return JumpBy::init(duration, Vec2::ZERO, height, jumps);
}

JumpTo* JumpTo::clone() const { return create(_duration, _endPosition, _height, _jumps); }

void JumpTo::startWithTarget(Node* target)
{
    // The base call has to come first, because it records the _startPosition that the delta is
    // taken from.
    JumpBy::startWithTarget(target);
    _delta = _endPosition - _startPosition;
}

// Start plus delta can miss the goal by a rounding error, so the last step returns the goal
// itself.
Vec2 JumpTo::pathAt(float t) const { return t >= 1 ? _endPosition : JumpBy::pathAt(t); }

// --- BezierBy / BezierTo ------------------------------------------------------

namespace {

float cubic(float p1, float p2, float p3, float t)
{
    // The start point is the origin of the relative curve.
    const float u = 1 - t;
    // This is the cubic Bezier sum without its first term, which is zero for a curve starting at
    // the origin. With p1 = 0, p2 = 10, p3 = 10 and t = 0.5 it gives 3.75 + 1.25 = 5; at t = 1
    // only p3 is left.
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

} // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config)
{
    return createAutoreleased<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config)
{
    _config = config;
    // pathAt() reads only _relative. For BezierBy it equals the given points; BezierTo refills it
    // at each start and keeps _config untouched for clone() and the exact end point.
    _relative = config;
    return initWithDuration(duration);
}

BezierBy* BezierBy::clone() const { return create(_duration, _config); }

Vec2 BezierBy::pathAt(float t) const
{
    return _startPosition + Vec2(cubic(_relative.controlPoint_1.x, _relative.controlPoint_2.x,
                                       _relative.endPosition.x, t),
                                 cubic(_relative.controlPoint_1.y, _relative.controlPoint_2.y,
                                       _relative.endPosition.y, t));
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config)
{
    return createAutoreleased<BezierTo>(duration, config);
}

BezierTo* BezierTo::clone() const { return create(_duration, _config); }

void BezierTo::startWithTarget(Node* target)
{
    BezierBy::startWithTarget(target);
    // Absolute points become offsets from the start: with a start of (100, 50), an end of (300,
    // 50) turns into (200, 0).
    _relative.controlPoint_1 = _config.controlPoint_1 - _startPosition;
    _relative.controlPoint_2 = _config.controlPoint_2 - _startPosition;
    _relative.endPosition = _config.endPosition - _startPosition;
}

Vec2 BezierTo::pathAt(float t) const { return t >= 1 ? _config.endPosition : BezierBy::pathAt(t); }

// --- ScaleTo / ScaleBy --------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY)
{
    // The given values are kept apart from _endX and _endY, which are set at each start, so a
    // clone gets the original numbers even from an action that has already run.
    _givenX = scaleX;
    _givenY = scaleY;
    return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _givenX, _givenY); }

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    _endX = _givenX;
    _endY = _givenY;
}

void ScaleTo::update(float t)
{
    if (!_target) return;
    _target->setScaleX(lerp(_startX, _endX, t));
    _target->setScaleY(lerp(_startY, _endY, t));
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY)
{
    return createAutoreleased<ScaleBy>(duration, scaleX, scaleY);
}

ScaleBy* ScaleBy::clone() const { return create(_duration, _givenX, _givenY); }

ScaleBy* ScaleBy::reverse() const
{
    // A factor of 0 has no reciprocal, so there is no way back and callers must expect null.
    // Otherwise a factor of 2 is undone by 0.5.
    if (_givenX == 0 || _givenY == 0) return nullptr;
    return create(_duration, 1 / _givenX, 1 / _givenY);
}

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    // Replaces the end values the base class has just set: a start scale of 1.5 and a factor of 2
    // end at 3.
    _endX = _startX * _givenX;
    _endY = _startY * _givenY;
}

// --- RotateTo / RotateBy ------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) { return createAutoreleased<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees)
{
    _endAngle = degrees;
    return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const { return create(_duration, _endAngle); }

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startAngle = target->getRotation();
    // Picks the shorter way round. fmod keeps the sign, so the result lies between -360 and 360
    // and one correction brings it above -180 and up to 180. From 350 to 10 the raw -340 becomes
    // 20; from 10 to 350, 340 becomes -20. A half turn always comes out as +180.
    float difference = std::fmod(_endAngle - _startAngle, 360.0f);
    if (difference > 180) difference -= 360;
    if (difference <= -180) difference += 360;
    _difference = difference;
}

void RotateTo::update(float t)
{
    if (!_target) return;
    // The final step writes the requested angle itself, not the running sum: going from 350 to 10
    // the sum reaches 370, and the node is left at 10.
    _target->setRotation(t >= 1 ? _endAngle : _startAngle + _difference * t);
}

RotateBy* RotateBy::create(float duration, float degrees) { return createAutoreleased<RotateBy>(duration, degrees); }

bool RotateBy::init(float duration, float degrees)
{
    _angle = degrees;
    return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const { return create(_duration, _angle); }

RotateBy* RotateBy::reverse() const { return create(_duration, -_angle); }

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startAngle = target->getRotation();
}

void RotateBy::update(float t)
{
    // The angle is not wrapped, unlike in RotateTo, so 720 makes two full turns.
    if (_target) _target->setRotation(_startAngle + _angle * t);
}

// --- SkewBy -------------------------------------------------------------------

SkewBy* SkewBy::create(float duration, float skewX, float skewY)
{
    return createAutoreleased<SkewBy>(duration, skewX, skewY);
}

bool SkewBy::init(float duration, float skewX, float skewY)
{
    _deltaX = skewX;
    _deltaY = skewY;
    return initWithDuration(duration);
}

SkewBy* SkewBy::clone() const { return create(_duration, _deltaX, _deltaY); }

SkewBy* SkewBy::reverse() const { return create(_duration, -_deltaX, -_deltaY); }

void SkewBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Each step is computed from these start values, not from the node's current skew, so a skew
    // set by something else in the meantime is overwritten by the next update.
    _startX = target->getSkewX();
    _startY = target->getSkewY();
}

void SkewBy::update(float t)
{
    if (!_target) return;
    _target->setSkewX(_startX + _deltaX * t);
    _target->setSkewY(_startY + _deltaY * t);
}

} // namespace engine
