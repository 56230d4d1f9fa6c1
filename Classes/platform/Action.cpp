#include "platform/Action.h"

#include <new>
#include <vector>

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ACTION_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ACTION_POOL 0
#endif
#endif
#ifndef ENGINE_ACTION_POOL
#define ENGINE_ACTION_POOL 1
#endif

// Freed action blocks, one list per 16-byte size class, per thread (an
// action freed on another thread than it was made on simply moves over).
// A sanitizer build goes straight to the heap so that it still sees every
// use after free.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 32;          // blocks up to 512 bytes
constexpr std::size_t kKeptPerClass = 4096;   // beyond that, back to the heap

struct FreeBlock {
    FreeBlock* next;
};

struct ActionPool {
    FreeBlock* heads[kClasses] = {};
    std::size_t counts[kClasses] = {};
    ~ActionPool();
};

thread_local bool t_poolGone = false;
thread_local ActionPool t_pool;

ActionPool::~ActionPool() {
    t_poolGone = true;
    for (std::size_t c = 0; c < kClasses; ++c)
        while (FreeBlock* block = heads[c]) {
            heads[c] = block->next;
            ::operator delete(static_cast<void*>(block));
        }
}

std::size_t sizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain; }

} // namespace

void* Action::operator new(std::size_t size) {
    const std::size_t c = sizeClass(size);
    if (ENGINE_ACTION_POOL && c < kClasses && !t_poolGone) {
        if (FreeBlock* block = t_pool.heads[c]) {
            t_pool.heads[c] = block->next;
            --t_pool.counts[c];
            return block;
        }
        return ::operator new(c * kGrain);
    }
    return ::operator new(size);
}

void Action::operator delete(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = sizeClass(size);
    if (ENGINE_ACTION_POOL && c < kClasses && !t_poolGone && t_pool.counts[c] < kKeptPerClass) {
        auto* free = static_cast<FreeBlock*>(block);
        free->next = t_pool.heads[c];
        t_pool.heads[c] = free;
        ++t_pool.counts[c];
        return;
    }
    ::operator delete(block);
}


// A bare action has nothing to do: it is done as soon as it is looked at.
bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target)
{
    _originalTarget = target;
    _target = target;
}

// Dropping the target is what tells composite actions, in the middle of their
// own step, that a call-back has stopped them and they must not go on.
void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

} // namespace engine
