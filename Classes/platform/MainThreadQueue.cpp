#include "platform/MainThreadQueue.h"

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
        ready.swap(_queue);
    }
    for (auto& work : ready) work();
    return ready.size();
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
