#include "platform/KeypadDispatcher.h"

#include "platform/SessionTap.h"

#include "platform/Touch.h"

#include <algorithm>

namespace engine {

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate) return;
    std::erase(_delegates, delegate);
    _delegates.push_back(delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) { std::erase(_delegates, delegate); }

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    return std::find(_delegates.begin(), _delegates.end(), delegate) != _delegates.end();
}

KeypadDelegate* KeypadDispatcher::front() const { return _delegates.empty() ? nullptr : _delegates.back(); }

// Only one delegate is called, and it is chosen before the call, so a
// delegate that adds or removes others (or itself) while handling the key
// cannot make the key reach a second one.
bool KeypadDispatcher::dispatchBackClicked() {
    if (SessionTap* tap = SessionTap::current()) tap->backKey();
    KeypadDelegate* delegate = front();
    if (!delegate) return false;
    delegate->keyBackClicked();
    return true;
}

bool KeypadDispatcher::dispatchMenuClicked() {
    KeypadDelegate* delegate = front();
    if (!delegate) return false;
    delegate->keyMenuClicked();
    return true;
}

} // namespace engine
