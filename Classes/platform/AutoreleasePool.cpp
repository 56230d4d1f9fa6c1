#include "platform/AutoreleasePool.h"

#include "platform/Ref.h"
#include "platform/Singletons.h"

#include <algorithm>
#include <memory>

namespace engine {

namespace {
std::unique_ptr<AutoreleasePool> g_pool;
}

AutoreleasePool* AutoreleasePool::getInstance() {
    if (!g_pool) {
        g_pool = std::make_unique<AutoreleasePool>();
        // Registered first, so it is torn down last: other singletons may
        // still autorelease while they are destroyed.
        Singletons::add("AutoreleasePool", [] { AutoreleasePool::destroyInstance(); });
    }
    return g_pool.get();
}

void AutoreleasePool::destroyInstance() {
    if (!g_pool) return;
    // Drain until nothing is left: releasing may autorelease more.
    while (g_pool->size() > 0) g_pool->clear();
    g_pool.reset();
}

void AutoreleasePool::addObject(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::clear() {
    std::vector<Ref*> draining = std::move(_spare);
    draining.clear();
    draining.swap(_objects);
    for (Ref* object : draining) object->release();
    draining.clear();
    _spare = std::move(draining);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

} // namespace engine
