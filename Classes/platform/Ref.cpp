#include "platform/Ref.h"

#include "platform/AutoreleasePool.h"

#include <atomic>
#include <cassert>

namespace engine {

namespace {
// Atomic because a worker thread may make or drop a Ref (an HTTP reply).
std::atomic<std::size_t> liveRefs{0};
} // namespace

Ref::Ref() { liveRefs.fetch_add(1, std::memory_order_relaxed); }

Ref::~Ref() { liveRefs.fetch_sub(1, std::memory_order_relaxed); }

std::size_t Ref::liveCount() { return liveRefs.load(std::memory_order_relaxed); }

void Ref::retain() {
    assert(_referenceCount > 0 && "retain on a released object");
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0 && "release on a released object");
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

} // namespace engine
