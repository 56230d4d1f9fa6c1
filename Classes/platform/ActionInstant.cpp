/*
 * Runs actions that take no time: showing, hiding, mirroring, placing or removing a node, or
 * calling a function. An action run on its own fires from step(), where _done keeps it to one call
 * per start; a composite calls update() directly, and update() has no such guard. The update()
 * methods ignore their progress argument and do their work in full. clone() goes through create()
 * with the stored parameters, so a copy starts out unfired.
 */
#include "platform/ActionInstant.h"

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Sprite.h"

namespace engine {

// Clearing _done lets the same action object fire again when it is started anew.
void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

// The time passed does not matter: the first step after a start fires the action, even with a dt
// of 0.
void ActionInstant::step(float)
{
    if (_done) return;
    // Marked first: the call-back may remove this very action.
    _done = true;
    update(1);
}

// --- Show / Hide / FlipX / Place / RemoveSelf ---------------------------------

Show* Show::create() { return createAutoreleased<Show>(); }
Show* Show::clone() const { return create(); }
void Show::update(float)
{
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return createAutoreleased<Hide>(); }
Hide* Hide::clone() const { return create(); }
void Hide::update(float)
{
    if (_target) _target->setVisible(false);
}

FlipX* FlipX::create(bool flip) { return createAutoreleased<FlipX>(flip); }

bool FlipX::init(bool flip)
{
    _flip = flip;
    return true;
}

FlipX* FlipX::clone() const { return create(_flip); }

void FlipX::update(float)
{
    if (!_target) return;
    // The type is checked at run time, since the action can be started on any node. A null target
    // has already returned above without a log line.
    if (auto* sprite = dynamic_cast<Sprite*>(_target))
        sprite->setFlipX(_flip);
    else
        log("FlipX: the target is not a sprite; nothing to mirror");
}

Place* Place::create(const Vec2& position) { return createAutoreleased<Place>(position); }

bool Place::init(const Vec2& position)
{
    _position = position;
    return true;
}

Place* Place::clone() const { return create(_position); }

void Place::update(float)
{
    if (_target) _target->setPosition(_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return createAutoreleased<RemoveSelf>(cleanup); }

bool RemoveSelf::init(bool cleanup)
{
    _cleanup = cleanup;
    return true;
}

RemoveSelf* RemoveSelf::clone() const { return create(_cleanup); }

void RemoveSelf::update(float)
{
    // The node may be freed by its removal; nothing touches it afterwards.
    if (Node* node = _target) node->removeFromParentAndCleanup(_cleanup);
}

// --- CallFunc family ----------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> function)
{
    return createAutoreleased<CallFunc>(std::move(function));
}

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector)
{
    return createAutoreleased<CallFunc>(target, selector);
}

bool CallFunc::init(std::function<void()> function)
{
    _function = std::move(function);
    return true;
}

// Leaves _function empty, just as the other init() leaves _selector null; clone() and update()
// tell the two forms apart by that.
bool CallFunc::init(Ref* target, SEL_CallFunc selector)
{
    _selectorTarget = target;
    _selector = selector;
    return true;
}

CallFunc* CallFunc::clone() const
{
    // The copy calls the same object, not a copy of it; in the function form it gets its own
    // std::function, captures included.
    return _selector ? create(_selectorTarget.get(), _selector) : create(_function);
}

void CallFunc::update(float)
{
    if (_selector && _selectorTarget)
        (_selectorTarget.get()->*_selector)();
    else if (_function)
        _function();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function)
{
    return createAutoreleased<CallFuncN>(std::move(function));
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector)
{
    return createAutoreleased<CallFuncN>(target, selector);
}

bool CallFuncN::init(std::function<void(Node*)> function)
{
    _function = std::move(function);
    return true;
}

bool CallFuncN::init(Ref* target, SEL_CallFuncN selector)
{
    _selectorTarget = target;
    _selector = selector;
    return true;
}

CallFuncN* CallFuncN::clone() const
{
    return _selector ? create(_selectorTarget.get(), _selector) : create(_function);
}

void CallFuncN::update(float)
{
    // The node is passed as _target stands at the moment of the call, so one action object serves
    // whichever node it was last started on.
    if (_selector && _selectorTarget)
        (_selectorTarget.get()->*_selector)(_target);
    else if (_function)
        _function(_target);
}

CallFuncND* CallFuncND::create(Ref* target, SEL_CallFuncND selector, void* data)
{
    return createAutoreleased<CallFuncND>(target, selector, data);
}

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> function, void* data)
{
    return createAutoreleased<CallFuncND>(std::move(function), data);
}

bool CallFuncND::init(Ref* target, SEL_CallFuncND selector, void* data)
{
    _selectorTarget = target;
    _selector = selector;
    _data = data;
    return true;
}

bool CallFuncND::init(std::function<void(Node*, void*)> function, void* data)
{
    _function = std::move(function);
    _data = data;
    return true;
}

CallFuncND* CallFuncND::clone() const
{
    // Only the pointer is copied, so original and copy hand the same data to their calls, and it
    // has to outlive both.
    return _selector ? create(_selectorTarget.get(), _selector, _data) : create(_function, _data);
}

void CallFuncND::update(float)
{
    if (_selector && _selectorTarget)
        (_selectorTarget.get()->*_selector)(_target, _data);
    else if (_function)
        _function(_target, _data);
}

CallFuncO* CallFuncO::create(Ref* target, SEL_CallFuncO selector, Ref* object)
{
    return createAutoreleased<CallFuncO>(target, selector, object);
}

bool CallFuncO::init(Ref* target, SEL_CallFuncO selector, Ref* object)
{
    _selectorTarget = target;
    _selector = selector;
    _object = object;
    return true;
}

// The copy shares both the method's object and the argument; each action holds its own reference
// to them.
CallFuncO* CallFuncO::clone() const { return create(_selectorTarget.get(), _selector, _object.get()); }

void CallFuncO::update(float)
{
    // There is no function form to fall back on, so without a selector or its object nothing
    // happens. _object is passed on even when it is null.
    if (_selector && _selectorTarget) (_selectorTarget.get()->*_selector)(_object.get());
}

} // namespace engine
