/*
 * Keeps teardown functions in one list in the order they were added and runs them from the back.
 */
#include "platform/Singletons.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

namespace {
struct Entry {
    std::string name;
    std::function<void()> destroy;
};
std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}
} // namespace

void Singletons::add(const std::string& name, std::function<void()> destroy) {
    entries().push_back({name, std::move(destroy)});
}

void Singletons::destroyAll() {
    auto& list = entries();
    while (!list.empty()) {
        // The entry leaves the list before it runs, because destroy() may add entries and so
        // reallocate the vector.
        Entry last = std::move(list.back());
        list.pop_back();
        last.destroy();
    }
}

bool Singletons::isRegistered(const std::string& name) {
    const auto& list = entries();
    return std::any_of(list.begin(), list.end(), [&](const Entry& e) { return e.name == name; });
}

} // namespace engine
