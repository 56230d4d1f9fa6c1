#pragma once
// Delivers the host's touches to the scene graph's handlers.
//
// Targeted handlers (one touch at a time) are asked in priority order, lower
// first; among equal priorities the most recently registered is asked first
// (a dialog at -128 registered before its own menu at -128 lets the menu's
// buttons work, and a newer dialog sits above an older one). A handler that
// answers true to "began" claims the touch and receives its moves, end or
// cancel; if it swallows, no later handler sees that touch. Touch-set
// handlers then get every touch no targeted handler swallowed.
//
// Handlers may be added or removed while a touch is being delivered: changes
// take effect after the current delivery, except that a removed handler
// receives nothing more, at once.
//
// Turning dispatch off (scene transitions) cancels the touches in progress,
// so no handler is left waiting for an end that never comes.
#include "platform/Geometry.h"
#include "platform/Ref.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace engine {

class Touch;
class TargetedTouchDelegate;
class StandardTouchDelegate;

// One finger as the host reports it: window pixels, y down.
struct TouchPoint {
    int id = 0;
    float x = 0;
    float y = 0;
};

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Registering a delegate twice keeps the first registration.
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    void removeDelegate(TargetedTouchDelegate* delegate);
    void removeDelegate(StandardTouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TargetedTouchDelegate* delegate);
    bool isRegistered(const TargetedTouchDelegate* delegate) const;
    bool isRegistered(const StandardTouchDelegate* delegate) const;

    void setDispatchEvents(bool dispatch);
    bool isDispatchEvents() const { return _dispatchEvents; }

    // Host entry points (window pixels, converted with Director::convertToGL).
    void handleTouchesBegan(const std::vector<TouchPoint>& points);
    void handleTouchesMoved(const std::vector<TouchPoint>& points);
    void handleTouchesEnded(const std::vector<TouchPoint>& points);
    void handleTouchesCancelled(const std::vector<TouchPoint>& points);

    enum class Phase { Began, Moved, Ended, Cancelled };
    // Points already in design coordinates (a recorded session played back),
    // so they reach the game exactly as they were recorded.
    void handleDesignTouches(Phase phase, const std::vector<TouchPoint>& designPoints);

    // Fingers currently down.
    std::size_t activeTouchCount() const { return _active.size(); }
    // Registered delegates, targeted and standard.
    std::size_t delegateCount() const;

private:
    struct Targeted {
        TargetedTouchDelegate* delegate = nullptr;
        int priority = 0;
        bool swallows = false;
        uint64_t serial = 0;
        bool removed = false;
        std::set<const Touch*> claimed;
    };
    struct Standard {
        StandardTouchDelegate* delegate = nullptr;
        int priority = 0;
        uint64_t serial = 0;
        bool removed = false;
    };

    void dispatch(Phase phase, const std::vector<Touch*>& touches);
    void deliver(Phase phase, const std::vector<TouchPoint>& points, bool design = false);
    void cancelActiveTouches();
    void applyPendingChanges();
    void sortHandlers();
    Targeted* findTargeted(const TargetedTouchDelegate* delegate);
    Standard* findStandard(const StandardTouchDelegate* delegate);

    std::vector<std::unique_ptr<Targeted>> _targeted;  // asking order
    std::vector<std::unique_ptr<Standard>> _standard;
    std::vector<std::function<void()>> _pending;  // changes made during a delivery
    std::map<int, RefPtr<Touch>> _active;         // by finger id
    uint64_t _nextSerial = 0;
    int _dispatchDepth = 0;
    bool _dispatchEvents = true;
    bool _cancelPending = false;
};

} // namespace engine
