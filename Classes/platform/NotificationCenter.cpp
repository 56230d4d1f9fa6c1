/*
 * Keeps one process-wide list of named observers and calls the matching ones when a name is
 * posted. Both addObserver forms append to the same list, and find screens out a second live entry
 * with the same owner and name. Removal only sets a flag; compact later erases flagged entries,
 * and it waits until no post is running. That lets handlers add, remove or post again from inside
 * a post without upsetting the loop that is calling them.
 */
#include "platform/NotificationCenter.h"

#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/Singletons.h"

#include <algorithm>

namespace engine {

namespace {
std::unique_ptr<NotificationCenter> g_center;
}

struct NotificationCenter::Observer {
    // Identity used for lookup and removal. It is compared as a raw address and not dereferenced,
    // so removal must pass the same pointer value that registration stored.
    const void* owner = nullptr;
    std::string name;
    Ref* target = nullptr;
    SEL_CallFuncO selector = nullptr;
    // Null accepts posts with any object; otherwise the posted object must be this very pointer.
    Ref* sender = nullptr;
    std::function<void(Ref*)> callback;
    // Set instead of erasing at once, because a post further up the stack may still be walking the
    // list by index.
    bool removed = false;
};

NotificationCenter* NotificationCenter::getInstance() {
    if (!g_center) {
        g_center = std::make_unique<NotificationCenter>();
        // Registered at each creation, so a centre made again after destroyInstance gets its own
        // teardown entry.
        Singletons::add("NotificationCenter", [] { NotificationCenter::destroyInstance(); });
    }
    return g_center.get();
}

NotificationCenter* NotificationCenter::current() { return g_center.get(); }

// Pointers obtained earlier from getInstance or current dangle after this call.
void NotificationCenter::destroyInstance() { g_center.reset(); }

NotificationCenter::Observer* NotificationCenter::find(const void* target, const std::string& name) const {
    for (const auto& observer : _observers) {
        // Flagged entries don't count, so an observer removed during a post can register again in
        // that same post.
        if (!observer->removed && observer->owner == target && observer->name == name) return observer.get();
    }
    return nullptr;
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender) {
    if (!target || !selector) return;
    if (find(target, name)) {
        log("NotificationCenter: %s already observed by this target; ignored", name.c_str());
        return;
    }
    auto observer = std::make_unique<Observer>();
    observer->owner = target;
    observer->name = name;
    observer->target = target;
    observer->selector = selector;
    observer->sender = sender;
    // The list holds pointers, so growth during a post moves the pointers but leaves each Observer
    // where it is, including the one being called.
    _observers.push_back(std::move(observer));
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, std::function<void(Ref*)> callback) {
    if (!owner || !callback) return;
    if (find(owner, name)) {
        log("NotificationCenter: %s already observed by this owner; ignored", name.c_str());
        return;
    }
    auto observer = std::make_unique<Observer>();
    observer->owner = owner;
    observer->name = name;
    observer->callback = std::move(callback);
    _observers.push_back(std::move(observer));
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    if (Observer* observer = find(target, name)) observer->removed = true;
    // Does nothing inside a post; the outermost post then erases the entry when it ends.
    compact();
}

int NotificationCenter::removeAllObservers(const void* target) {
    int removed = 0;
    for (auto& observer : _observers) {
        if (!observer->removed && observer->owner == target) {
            observer->removed = true;
            ++removed;
        }
    }
    compact();
    return removed;
}

void NotificationCenter::postNotification(const std::string& name) { postNotification(name, nullptr); }

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // The object stays alive through the post even if an observer drops the
    // last other reference to it.
    RefPtr<Ref> held(object);
    // A depth rather than a flag, since a handler may post in turn. With two posts nested, the
    // inner one ends at depth 1 and erases nothing; the outer one reaches 0 and erases.
    ++_postDepth;
    // Observers added during the post land past `count`.
    const std::size_t count = _observers.size();
    for (std::size_t i = 0; i < count; ++i) {
        Observer* observer = _observers[i].get();
        if (observer->removed || observer->name != name) continue;
        if (observer->sender && observer->sender != object) continue;
        if (observer->selector) {
            (observer->target->*(observer->selector))(object);
        } else {
            auto callback = observer->callback;  // the observer may remove itself
            callback(object);
        }
    }
    --_postDepth;
    compact();
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    return find(target, name) != nullptr;
}

bool NotificationCenter::hasObservers(const std::string& name) const {
    for (const auto& observer : _observers)
        if (!observer->removed && observer->name == name) return true;
    return false;
}

std::size_t NotificationCenter::observerCount() const {
    return static_cast<std::size_t>(
        std::count_if(_observers.begin(), _observers.end(), [](const auto& o) { return !o->removed; }));
}

void NotificationCenter::compact() {
    if (_postDepth > 0) return;
    // Keeps the survivors in their order, which is the order of calling.
    std::erase_if(_observers, [](const auto& o) { return o->removed; });
}

} // namespace engine
