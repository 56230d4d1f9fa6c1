#pragma once
#include "platform/Geometry.h"
#include "platform/Ref.h"

#include <vector>

namespace engine {

// One finger. Locations are in design space (y up); the "InView" forms are
// the window pixels (y down) the host reported.
class Touch : public Ref {
public:
    Touch() = default;
    int getID() const { return _id; }
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _previousPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    Vec2 getDelta() const { return _point - _previousPoint; }
    Vec2 getLocationInView() const { return _viewPoint; }

    // Set by the dispatcher.
    void setTouchInfo(int id, const Vec2& designPoint, const Vec2& viewPoint);

private:
    int _id = 0;
    bool _started = false;
    Vec2 _point, _previousPoint, _startPoint, _viewPoint;
};

class Event;  // never used by the game; kept for the classic signatures

// A handler of one touch at a time (see TouchDispatcher for the ordering).
class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    // true claims the touch: its moves, end or cancel come here.
    virtual bool ccTouchBegan(Touch* touch, Event* event) { return false; }
    virtual void ccTouchMoved(Touch* touch, Event* event) {}
    virtual void ccTouchEnded(Touch* touch, Event* event) {}
    virtual void ccTouchCancelled(Touch* touch, Event* event) {}
};

// A handler of touch sets (multi-touch): gets the touches no targeted
// handler swallowed.
class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void ccTouchesBegan(const std::vector<Touch*>& touches, Event* event) {}
    virtual void ccTouchesMoved(const std::vector<Touch*>& touches, Event* event) {}
    virtual void ccTouchesEnded(const std::vector<Touch*>& touches, Event* event) {}
    virtual void ccTouchesCancelled(const std::vector<Touch*>& touches, Event* event) {}
};

// A receiver of the back key (see TouchDispatcher / Director for routing).
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

} // namespace engine
