#pragma once
// A window-sized node that can take touches and the back key. It registers
// its handlers when it enters the stage and removes them when it leaves;
// children enter after their parent, so a child at the same priority is
// asked first.
#include "platform/Node.h"
#include "platform/Touch.h"

namespace engine {

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate, public KeypadDelegate {
public:
    ENGINE_CREATE_FUNC(Layer)
    ~Layer() override;
    bool init() override;

    void onEnter() override;
    void onExit() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // OneByOne: targeted handler (priority, swallow); AllAtOnce: touch sets.
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return _touchMode; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return _touchPriority; }
    // Swallowing applies to OneByOne; on by default.
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return _swallowsTouches; }
    // Default: OneByOne -> addTargetedDelegate(this, priority, swallows);
    // AllAtOnce -> addStandardDelegate(this, priority).
    virtual void registerWithTouchDispatcher();

    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return _keypadEnabled; }

protected:
    void unregisterTouch();
    // Re-registers with the current settings when it is registered now.
    void refreshTouchRegistration();

    bool _touchEnabled = false;
    TouchMode _touchMode = TouchMode::AllAtOnce;
    int _touchPriority = 0;
    bool _swallowsTouches = true;
    bool _keypadEnabled = false;
};

} // namespace engine
