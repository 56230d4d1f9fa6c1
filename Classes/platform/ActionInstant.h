#pragma once
// Actions that act once and are done: run on their own they act in their
// first step; inside a Sequence they act when the sequence reaches them.
#include "platform/Action.h"
#include "platform/Geometry.h"
#include "platform/Selectors.h"

#include <functional>

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInstant* clone() const override = 0;

protected:
    bool _done = false;
};

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    Show* clone() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    Hide* clone() const override;
    void update(float t) override;
};

// Mirrors a Sprite's picture; other nodes are left alone (with a log line).
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flip);
    bool init(bool flip);
    FlipX* clone() const override;
    void update(float t) override;

private:
    bool _flip = false;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

private:
    Vec2 _position;
};

// Takes the node out of its parent; with clean-up (the default) that also
// stops the node's actions, this one included.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    RemoveSelf* clone() const override;
    void update(float t) override;

private:
    bool _cleanup = true;
};

// Calls a function or a game method. A method's object is retained until the
// action is destroyed, so the call never reaches a freed object.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    bool init(std::function<void()> function);
    bool init(Ref* target, SEL_CallFunc selector);
    CallFunc* clone() const override;
    void update(float t) override;

private:
    std::function<void()> _function;
    RefPtr<Ref> _selectorTarget;
    SEL_CallFunc _selector = nullptr;
};

// Calls with the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    bool init(std::function<void(Node*)> function);
    bool init(Ref* target, SEL_CallFuncN selector);
    CallFuncN* clone() const override;
    void update(float t) override;

private:
    std::function<void(Node*)> _function;
    RefPtr<Ref> _selectorTarget;
    SEL_CallFuncN _selector = nullptr;
};

// Calls with the node and a data pointer (not owned: the caller keeps the
// data alive, or better, carries it in a lambda's captures).
class CallFuncND : public ActionInstant {
public:
    static CallFuncND* create(Ref* target, SEL_CallFuncND selector, void* data);
    static CallFuncND* create(std::function<void(Node*, void*)> function, void* data);
    bool init(Ref* target, SEL_CallFuncND selector, void* data);
    bool init(std::function<void(Node*, void*)> function, void* data);
    CallFuncND* clone() const override;
    void update(float t) override;

private:
    std::function<void(Node*, void*)> _function;
    RefPtr<Ref> _selectorTarget;
    SEL_CallFuncND _selector = nullptr;
    void* _data = nullptr;
};

// Calls with an object that the action retains until it is destroyed.
class CallFuncO : public ActionInstant {
public:
    static CallFuncO* create(Ref* target, SEL_CallFuncO selector, Ref* object);
    bool init(Ref* target, SEL_CallFuncO selector, Ref* object);
    CallFuncO* clone() const override;
    void update(float t) override;
    Ref* getObject() const { return _object.get(); }

private:
    RefPtr<Ref> _selectorTarget;
    SEL_CallFuncO _selector = nullptr;
    RefPtr<Ref> _object;
};

} // namespace engine
