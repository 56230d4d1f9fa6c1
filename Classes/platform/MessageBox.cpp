/*
 * Records each message under a mutex and hands it to the host's backend, or to the log when there
 * is none. All calls share one State, and the first show() or setBackend() registers a teardown
 * that empties it.
 */
#include "platform/MessageBox.h"

#include "platform/Log.h"
#include "platform/Singletons.h"

#include <mutex>

namespace engine {

namespace {

struct State {
    std::mutex mutex;
    MessageBox::Backend backend;
    std::vector<std::pair<std::string, std::string>> shown;
    bool registered = false;
};

State& state() {
    static State s;
    return s;
}

// Called with the mutex held.
void registerTeardown(State& s) {
    if (s.registered) return;
    s.registered = true;
    Singletons::add("MessageBox", [] {
        State& st = state();
        std::lock_guard<std::mutex> lock(st.mutex);
        st.backend = nullptr;
        st.shown.clear();
        // Clearing the flag lets the next show() or setBackend() register a teardown again.
        st.registered = false;
    });
}

} // namespace

void MessageBox::show(const std::string& message, const std::string& title) {
    Backend backend;
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        registerTeardown(s);
        s.shown.emplace_back(message, title);
        // The copy stays callable after the lock is gone, even if setBackend() replaces the
        // original meanwhile. Holding the lock during the call would deadlock a backend that calls
        // show(), since std::mutex is not recursive.
        backend = s.backend;
    }
    // Called without the lock: a backend may well show another box.
    if (backend) {
        backend(message, title);
    } else {
        log("MessageBox: %s%s%s", title.c_str(), title.empty() ? "" : ": ", message.c_str());
    }
}

void MessageBox::setBackend(Backend backend) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    registerTeardown(s);
    s.backend = std::move(backend);
}

std::vector<std::pair<std::string, std::string>> MessageBox::shown() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.shown;
}

void MessageBox::clearShown() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.shown.clear();
}

} // namespace engine
