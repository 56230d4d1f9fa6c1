/*
 * Collects work under a mutex from any thread and runs it in batches on the thread that calls
 * drain.
 */
#include "platform/MainThreadQueue.h"

#include <algorithm>

namespace engine {

MainThreadQueue& MainThreadQueue::instance() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(_mutex);
    _queue.push_back(std::move(work));
}

std::size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Swapping empties the queue in one step and frees the lock before anything runs, so an
        // item may itself call post without deadlock. Its work lands in the next batch, and
        // pending no longer counts this one.
        ready.swap(_queue);
    }
    // Nested drains do not happen: the director drains once per frame.
    _draining = true;
    for (std::size_t i = 0; i < ready.size(); ++i) {
        _drainPosition = i;
        ready[i]();
    }
    _drainPosition = 0;
    _draining = false;
    return ready.size();
}

void MainThreadQueue::insert(std::size_t position, std::function<void()> work) {
    std::lock_guard<std::mutex> lock(_mutex);
    // With 2 items queued, position 5 becomes 2, the end.
    position = std::min(position, _queue.size());
    _queue.insert(_queue.begin() + static_cast<std::ptrdiff_t>(position), std::move(work));
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _queue.size();
}

void MainThreadQueue::discardAll() {
    std::lock_guard<std::mutex> lock(_mutex);
    _queue.clear();
}

} // namespace engine
