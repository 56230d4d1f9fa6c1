#pragma once
#include <vector>

namespace engine {

class Ref;

// Holds the pending releases of autoreleased objects until the end of the
// frame (Director::tick drains it).
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    static void destroyInstance();

    void addObject(Ref* object);
    // Releases every queued object once. Objects autoreleased while draining
    // are kept for the next drain.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
    // The buffer of the last drain, kept so that each frame's queue reuses
    // its capacity instead of growing from nothing again.
    std::vector<Ref*> _spare;
};

} // namespace engine
