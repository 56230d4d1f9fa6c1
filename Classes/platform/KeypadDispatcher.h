#pragma once
// Routes the back (and menu) key to the most recently added delegate that is
// still registered: layers register when they enter the stage, so the front
// layer that listens gets the key.
#include <vector>

namespace engine {

class KeypadDelegate;

class KeypadDispatcher {
public:
    // Adding a delegate that is already registered moves it to the front.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool isRegistered(const KeypadDelegate* delegate) const;
    // false when nobody listens.
    bool dispatchBackClicked();
    bool dispatchMenuClicked();
    std::size_t delegateCount() const { return _delegates.size(); }

private:
    KeypadDelegate* front() const;
    std::vector<KeypadDelegate*> _delegates;  // oldest first; not owned
};

} // namespace engine
