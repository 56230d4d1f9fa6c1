/*
 * Keeps a layer's touch and back-key registrations in step with its enable flags and its time on
 * stage. While the layer is not running the setters only store values; onEnter registers from them
 * and onExit takes the registrations away. On a running layer the enable setters act at once, and
 * a change of mode, priority or swallowing removes the touch handler and adds it again.
 */
#include "platform/Layer.h"

#include "platform/Director.h"
#include "platform/KeypadDispatcher.h"
#include "platform/TouchDispatcher.h"

namespace engine {

namespace {
// Used on the removal paths: with no director there is no dispatcher to leave, so null is passed
// on and the removal is skipped.
TouchDispatcher* existingTouchDispatcher() {
    Director* director = Director::current();
    return director ? director->getTouchDispatcher() : nullptr;
}
KeypadDispatcher* existingKeypadDispatcher() {
    Director* director = Director::current();
    return director ? director->getKeypadDispatcher() : nullptr;
}
} // namespace

Layer::~Layer() {
    // A layer destroyed while still registered (no onExit) must not be
    // called afterwards.
    unregisterTouch();
    if (KeypadDispatcher* keypad = existingKeypadDispatcher()) keypad->removeDelegate(this);
}

bool Layer::init() {
    if (!Node::init()) return false;
    // With the anchor ignored for position, setPosition places the lower-left corner even though
    // the anchor is the middle.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    if (_touchMode == TouchMode::OneByOne) {
        dispatcher->addTargetedDelegate(this, _touchPriority, _swallowsTouches);
    } else {
        dispatcher->addStandardDelegate(this, _touchPriority);
    }
}

void Layer::unregisterTouch() {
    if (TouchDispatcher* dispatcher = existingTouchDispatcher()) {
        // Both roles are removed whatever the current mode, because setTouchMode stores the new
        // mode before the old registration is taken away. The casts name which delegate base is
        // meant.
        dispatcher->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
        dispatcher->removeDelegate(static_cast<StandardTouchDelegate*>(this));
    }
}

void Layer::refreshTouchRegistration() {
    // Off stage nothing needs replacing, since onEnter will read the new values.
    if (!_running || !_touchEnabled) return;
    unregisterTouch();
    registerWithTouchDispatcher();
}

void Layer::onEnter() {
    // Registered before the children enter, so that children registered at
    // the same priority are asked before their parent.
    if (_touchEnabled) registerWithTouchDispatcher();
    if (_keypadEnabled) Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    if (_touchEnabled) unregisterTouch();
    if (_keypadEnabled) {
        if (KeypadDispatcher* keypad = existingKeypadDispatcher()) keypad->removeDelegate(this);
    }
    Node::onExit();
}

void Layer::setTouchEnabled(bool enabled) {
    // Repeating the current value stops here, so a running layer is not added twice.
    if (_touchEnabled == enabled) return;
    _touchEnabled = enabled;
    if (!_running) return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        unregisterTouch();
    }
}

void Layer::setTouchMode(TouchMode mode) {
    if (_touchMode == mode) return;
    _touchMode = mode;
    refreshTouchRegistration();
}

void Layer::setTouchPriority(int priority) {
    if (_touchPriority == priority) return;
    _touchPriority = priority;
    refreshTouchRegistration();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (_swallowsTouches == swallows) return;
    _swallowsTouches = swallows;
    refreshTouchRegistration();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (_keypadEnabled == enabled) return;
    _keypadEnabled = enabled;
    if (!_running) return;
    if (enabled) {
        Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
    } else if (KeypadDispatcher* keypad = existingKeypadDispatcher()) {
        keypad->removeDelegate(this);
    }
}

} // namespace engine
