#pragma once
// Actions with a duration.
//
// Timing: each step adds dt to the elapsed time and applies progress
// t = min(1, elapsed / duration); a duration of 0 reaches t = 1 in its first
// step. Composite actions (Sequence, Spawn, Repeat, RepeatForever) hand the
// time left over when one of their parts ends to the next part within the
// same step, so one long step and many short steps end in the same state, and
// the instant parts they reach (call-backs and the like) run in order.
//
// Relative movements (MoveBy, JumpBy, BezierBy, and the "To" forms built on
// them) add up when several run on one node at once: each frame they carry
// over whatever the other actions did to the position since their last step.
#include "platform/Action.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <vector>

namespace engine {

class Animation;
class SpriteFrame;

// Frame times arrive as floats and rarely add up exactly; an end reached to
// within this many seconds counts as reached.
constexpr double kActionTimeEpsilon = 1e-6;

class ActionInterval : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInterval* clone() const override = 0;

    double getElapsed() const { return _elapsed; }

protected:
    bool initWithDuration(float duration);

    double _elapsed = 0;
    bool _done = false;
};

// Parts one after the other; a part starts (reads its node) when it is reached.
class Sequence : public ActionInterval {
public:
    // Accepts a trailing nullptr, as the classic variadic form ends with one.
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest)
    {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    bool init(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    // Each part with its end time within the sequence, side by side: one
    // block per sequence, and sequences are made by the thousand.
    struct Part {
        RefPtr<FiniteTimeAction> action;
        double end = 0;
    };
    std::vector<Part> _parts;
    std::size_t _current = 0;       // the part in progress
    bool _currentStarted = false;
};

// Parts together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <class... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest)
    {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    bool init(const std::vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<bool> _finished;
};

// The inner action `times` times in a row, each run started afresh.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    bool init(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return _inner.get(); }

private:
    RefPtr<FiniteTimeAction> _inner;
    unsigned _times = 0;
    unsigned _completed = 0;
    bool _innerStarted = false;
};

// The inner action over and over until stopped; never done. The time left
// over when a run ends goes into the next run at once.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    bool init(ActionInterval* action);
    RepeatForever* clone() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    // Only steps drive it: a never-ending action has no progress to map.
    void update(float) override {}
    ActionInterval* getInnerAction() const { return _inner.get(); }

private:
    RefPtr<ActionInterval> _inner;
    double _loopTime = 0;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    DelayTime* clone() const override;
    void update(float) override {}
};

// --- movement ---------------------------------------------------------------

// Shared by the movements: follows a path that starts at the node's position
// and adds to it whatever other actions did to the position meanwhile.
class PositionPathAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // The position the path reaches at t, ignoring other actions.
    virtual Vec2 pathAt(float t) const = 0;

    Vec2 _startPosition;
    Vec2 _previousPosition;
    Vec2 _drift;   // movement made by others since the start
};

class MoveBy : public PositionPathAction {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    Vec2 pathAt(float t) const override;
    Vec2 _delta;
};

// Ends exactly on the point when nothing else moves the node.
class MoveTo : public PositionPathAction {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    MoveTo* clone() const override;

protected:
    Vec2 pathAt(float t) const override;
    Vec2 _endPosition;
};

// Hops along delta: at t, f = frac(t * jumps); offset = (delta.x t,
// delta.y t + height * 4 f (1 - f)).
class JumpBy : public PositionPathAction {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    Vec2 pathAt(float t) const override;
    Vec2 hopOffset(const Vec2& delta, float t) const;
    Vec2 _delta;
    float _height = 0;
    int _jumps = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    Vec2 pathAt(float t) const override;
    Vec2 _endPosition;
};

struct BezierConfig {
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
    Vec2 endPosition;
};

// The cubic (1-t)^3 P0 + 3(1-t)^2 t c1 + 3(1-t) t^2 c2 + t^3 end, with every
// point relative to the start position.
class BezierBy : public PositionPathAction {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    BezierBy* clone() const override;

protected:
    Vec2 pathAt(float t) const override;
    BezierConfig _config;       // as given
    BezierConfig _relative;     // relative to the start position
};

// Control points and end in the parent's space.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    Vec2 pathAt(float t) const override;
};

// --- scale, rotation, skew ----------------------------------------------------

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _givenX = 1, _givenY = 1;     // parameters as created
    float _startX = 1, _startY = 1;
    float _endX = 1, _endY = 1;
};

// Multiplies the scale found at the start.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

// Turns from the angle found at the start towards `degrees` the short way
// round (a signed difference in (-180, 180]); at the end the rotation reads
// exactly `degrees`.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _endAngle = 0;
    float _startAngle = 0;
    float _difference = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _angle = 0;
    float _startAngle = 0;
};

class SkewBy : public ActionInterval {
public:
    static SkewBy* create(float duration, float skewX, float skewY);
    bool init(float duration, float skewX, float skewY);
    SkewBy* clone() const override;
    SkewBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _deltaX = 0, _deltaY = 0;
    float _startX = 0, _startY = 0;
};

// --- appearance ---------------------------------------------------------------

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t _toOpacity = 255;
    uint8_t _fromOpacity = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    bool init(float duration, const Color3B& color);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B _to;
    Color3B _from;
};

// Shows frame i of the animation during [i * delay, (i + 1) * delay) on a
// Sprite; when the animation asks for it, the picture the sprite had before
// comes back when the action ends or is stopped.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    ~Animate() override;
    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return _animation.get(); }

private:
    RefPtr<Animation> _animation;
    RefPtr<SpriteFrame> _originalFrame;
    int _shownIndex = -1;
};

// Drives a ProgressTimer's percentage from its current value to `percent`.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    bool init(float duration, float percent);
    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _to = 100;
    float _from = 0;
};

} // namespace engine
