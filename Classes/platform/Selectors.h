#pragma once
// Member-function call-backs in the scene graph's classic style:
// schedule(schedule_selector(Box::onCheck), 0.3f) and unschedule by the same
// selector. Game classes derive (singly) from Ref, so the casts are exact.
#include <functional>

namespace engine {

class Ref;
class Node;

using SEL_SCHEDULE = void (Ref::*)(float);
using SEL_CallFunc = void (Ref::*)();
using SEL_CallFuncN = void (Ref::*)(Node*);
using SEL_CallFuncND = void (Ref::*)(Node*, void*);
using SEL_CallFuncO = void (Ref::*)(Ref*);
using SEL_MenuHandler = void (Ref::*)(Ref*);

} // namespace engine

#define schedule_selector(_SELECTOR) static_cast<::engine::SEL_SCHEDULE>(&_SELECTOR)
#define callfunc_selector(_SELECTOR) static_cast<::engine::SEL_CallFunc>(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) static_cast<::engine::SEL_CallFuncN>(&_SELECTOR)
#define callfuncND_selector(_SELECTOR) static_cast<::engine::SEL_CallFuncND>(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) static_cast<::engine::SEL_CallFuncO>(&_SELECTOR)
#define menu_selector(_SELECTOR) static_cast<::engine::SEL_MenuHandler>(&_SELECTOR)
