#pragma once
// Observers by name. Posting calls every observer of the name at once,
// inside the post, in registration order. An observer removed during a post
// is not called later in that post; one added during a post waits for the
// next post. Targets are not retained: owners remove themselves when done
// (a Node that is destroyed still registered is removed by its destructor).
#include "platform/Selectors.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Ref;

class NotificationCenter {
public:
    static NotificationCenter* getInstance();
    // The centre if one exists, without creating it (teardown paths).
    static NotificationCenter* current();
    static void destroyInstance();

    // `sender`, when given, restricts the observer to posts with that object.
    // A second registration of the same (target, name) is ignored.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender);
    void addObserver(const void* owner, const std::string& name, std::function<void(Ref*)> callback);
    void removeObserver(const void* target, const std::string& name);
    // Returns how many observers were removed.
    int removeAllObservers(const void* target);

    void postNotification(const std::string& name);
    void postNotification(const std::string& name, Ref* object);

    bool hasObserver(const void* target, const std::string& name) const;
    // Whether a post of `name` would reach anyone: lets a poster skip
    // building a payload nobody reads.
    bool hasObservers(const std::string& name) const;
    std::size_t observerCount() const;

private:
    struct Observer;
    Observer* find(const void* target, const std::string& name) const;
    void compact();

    std::vector<std::unique_ptr<Observer>> _observers;
    int _postDepth = 0;
};

} // namespace engine
