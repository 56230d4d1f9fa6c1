#pragma once
// Work handed to the main thread by worker threads (HTTP replies). Any
// thread may post; Director::tick runs what is queued at the start of each
// frame, in posting order, on the main thread.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    void post(std::function<void()> work);
    // Runs everything queued so far; work posted meanwhile waits for the next
    // call. Returns how many items ran.
    std::size_t drain();
    std::size_t pending() const;
    // Drops queued work without running it (host teardown).
    void discardAll();

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _queue;
};

} // namespace engine
