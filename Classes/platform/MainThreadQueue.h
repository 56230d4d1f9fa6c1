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
    // While drain() runs: the place of the item running now among those it
    // runs (0 for the first). A recorder notes it so that a played-back
    // reply runs at the same place.
    std::size_t drainPosition() const { return _drainPosition; }
    bool isDraining() const { return _draining; }
    // Puts work at `position` among what is queued (at the end when fewer
    // are queued).
    void insert(std::size_t position, std::function<void()> work);
    // Drops queued work without running it (host teardown).
    void discardAll();

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _queue;
    std::size_t _drainPosition = 0;
    bool _draining = false;
};

} // namespace engine
