#pragma once
// Intrusive reference counting for everything in the scene graph.
//
// A new Ref starts with a count of 1 owned by its creator. create() functions
// hand the object to the autorelease pool, which drops that count at the end
// of the frame unless somebody retained it meanwhile (a parent retains its
// children, a RefPtr member retains what it holds).
#include <cstddef>
#include <utility>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    // Queues one release for the end of the current frame; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }
    // Refs alive in the process: a long session whose figure keeps rising
    // between like moments holds on to something it no longer shows.
    static std::size_t liveCount();

protected:
    Ref();

private:
    unsigned _referenceCount = 1;
};

// Owning handle for a Ref: retains on assignment, releases on reset and on
// destruction. Game code keeps its Refs in these and never calls release().
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : _ptr(object) { if (_ptr) _ptr->retain(); }
    RefPtr(const RefPtr& other) : RefPtr(other._ptr) {}
    RefPtr(RefPtr&& other) noexcept : _ptr(std::exchange(other._ptr, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) { assign(other._ptr); return *this; }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) { reset(); _ptr = std::exchange(other._ptr, nullptr); }
        return *this;
    }
    RefPtr& operator=(T* object) { assign(object); return *this; }
    RefPtr& operator=(std::nullptr_t) { reset(); return *this; }

    void reset() {
        if (_ptr) { T* old = std::exchange(_ptr, nullptr); old->release(); }
    }
    T* get() const { return _ptr; }
    T* operator->() const { return _ptr; }
    T& operator*() const { return *_ptr; }
    explicit operator bool() const { return _ptr != nullptr; }
    operator T*() const { return _ptr; }

private:
    void assign(T* object) {
        if (object == _ptr) return;
        if (object) object->retain();
        T* old = std::exchange(_ptr, object);
        if (old) old->release();
    }

    T* _ptr = nullptr;
};

// The standard two-step construction: allocate, initialise with `init`
// (called with the new object), autorelease; nullptr when `init` fails. For
// classes whose initialiser has a name of its own (initWithColor, ...).
template <class T, class Init>
T* createAutoreleasedWith(Init&& init) {
    T* object = new T();
    if (std::forward<Init>(init)(*object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// The same with init(): used by every create() of the engine and the game.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    return createAutoreleasedWith<T>([&](T& object) { return object.init(std::forward<Args>(args)...); });
}

} // namespace engine

// Declares `static T* create()` calling `bool init()`.
#define ENGINE_CREATE_FUNC(T) \
    static T* create() { return ::engine::createAutoreleased<T>(); }
