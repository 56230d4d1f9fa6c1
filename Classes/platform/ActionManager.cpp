#include "platform/ActionManager.h"

#include "platform/Action.h"
#include "platform/Log.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

struct TargetState;

struct Entry {
    Action* action = nullptr;   // retained while the entry is live
    Node* target = nullptr;
    // The target's state, looked up once at the start: a target's state is
    // only ever dropped once it has no live entry, and the map keeps its
    // elements in place, so this stays valid while the entry is live.
    TargetState* state = nullptr;
    bool removed = false;
};

struct TargetState {
    std::vector<Entry*> entries;   // this target's live actions, in start order
    bool paused = false;
};

} // namespace

struct ActionManager::Impl {
    // Every action in the order it was started, across all targets; the
    // frame steps them in this order. Entries removed while a frame is being
    // stepped stay here (marked) until the frame ends, so indices stay valid.
    std::vector<std::unique_ptr<Entry>> running;
    std::unordered_map<const Node*, TargetState> targets;
    int updating = 0;
    std::size_t removedCount = 0;   // marked entries still in `running`
    std::vector<std::unique_ptr<Entry>> spare;

    TargetState* find(const Node* target)
    {
        auto it = targets.find(target);
        return it == targets.end() ? nullptr : &it->second;
    }
    const TargetState* find(const Node* target) const
    {
        auto it = targets.find(target);
        return it == targets.end() ? nullptr : &it->second;
    }

    // Forgets a target that has nothing left worth remembering. Targets whose
    // last action ends are otherwise kept until the node stops all its
    // actions (cleanup, destruction), which every node does on its way out.
    void dropIfIdle(const Node* target)
    {
        auto it = targets.find(target);
        if (it != targets.end() && it->second.entries.empty() && !it->second.paused) targets.erase(it);
    }

    // Takes the entry out of its target's list, stops the action and drops
    // the manager's reference. The entry itself goes at the next compaction.
    void retire(Entry* entry, bool alreadyStopped)
    {
        if (entry->removed) return;
        entry->removed = true;
        if (TargetState* state = entry->state) {
            auto& list = state->entries;
            list.erase(std::remove(list.begin(), list.end(), entry), list.end());
        }
        Action* action = std::exchange(entry->action, nullptr);
        if (!alreadyStopped) action->stop();
        action->release();
        ++removedCount;
    }

    // Sweeps out marked entries: always after a frame, and between frames
    // once they make up half the list, so stopping many actions one by one
    // stays linear.
    void compactIfIdle(bool endOfFrame = false)
    {
        if (updating > 0 || removedCount == 0) return;
        if (!endOfFrame && removedCount * 2 < running.size()) return;
        // Swept entries are kept for reuse: actions start and end by the
        // thousand in a busy move.
        std::size_t kept = 0;
        for (auto& entry : running) {
            if (entry->removed) spare.push_back(std::move(entry));
            else running[kept++] = std::move(entry);
        }
        running.resize(kept);
        removedCount = 0;
    }

    std::unique_ptr<Entry> newEntry()
    {
        if (spare.empty()) return std::make_unique<Entry>();
        std::unique_ptr<Entry> entry = std::move(spare.back());
        spare.pop_back();
        *entry = Entry();
        return entry;
    }
};

ActionManager::ActionManager() : _impl(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) {
        log("ActionManager: addAction ignored (action %p, target %p)", static_cast<void*>(action),
            static_cast<void*>(target));
        return;
    }
    TargetState& state = _impl->targets[target];
    for (const Entry* entry : state.entries) {
        if (entry->action == action) {
            log("ActionManager: action %p is already running on target %p", static_cast<void*>(action),
                static_cast<void*>(target));
            return;
        }
    }
    // A target paused on purpose stays paused when it is given a new action.
    state.paused = state.paused || paused;

    auto entry = _impl->newEntry();
    entry->action = action;
    entry->target = target;
    entry->state = &state;
    action->retain();
    state.entries.push_back(entry.get());
    _impl->running.push_back(std::move(entry));
    action->startWithTarget(target);
}

void ActionManager::removeAllActions()
{
    ++_impl->updating;
    for (std::size_t i = 0; i < _impl->running.size(); ++i) _impl->retire(_impl->running[i].get(), false);
    --_impl->updating;
    std::erase_if(_impl->targets, [](const auto& item) { return item.second.entries.empty(); });
    _impl->compactIfIdle();
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    TargetState* state = _impl->find(target);
    if (!state) return;
    // Stopping an action may remove others (a stop that triggers clean-up), so
    // work from a snapshot and let retire() skip what is already gone.
    ++_impl->updating;
    std::vector<Entry*> entries = state->entries;
    for (Entry* entry : entries) _impl->retire(entry, false);
    --_impl->updating;
    // The target is going away (or starting afresh): forget its pause too, so
    // a new node that later gets the same address starts clean.
    _impl->targets.erase(target);
    _impl->compactIfIdle();
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    TargetState* state = _impl->find(action->getOriginalTarget());
    if (!state) return;
    for (Entry* entry : state->entries) {
        if (entry->action == action) {
            _impl->retire(entry, false);
            _impl->compactIfIdle();
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    TargetState* state = _impl->find(target);
    if (!state) return;
    for (Entry* entry : state->entries) {
        if (entry->action->getTag() == tag) {
            _impl->retire(entry, false);
            _impl->compactIfIdle();
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    const TargetState* state = _impl->find(target);
    if (!state) return nullptr;
    for (const Entry* entry : state->entries) {
        if (entry->action->getTag() == tag) return entry->action;
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    const TargetState* state = _impl->find(target);
    return state ? state->entries.size() : 0;
}

std::size_t ActionManager::getNumberOfRunningActions() const
{
    return _impl->running.size() - _impl->removedCount;
}

std::size_t ActionManager::getTargetCount() const { return _impl->targets.size(); }

void ActionManager::pauseTarget(Node* target)
{
    if (target) _impl->targets[target].paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    TargetState* state = _impl->find(target);
    if (!state) return;
    state->paused = false;
    _impl->dropIfIdle(target);
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    const TargetState* state = _impl->find(target);
    return state && state->paused;
}

void ActionManager::update(float dt)
{
    ++_impl->updating;
    // Actions started during this frame wait for the next one.
    const std::size_t count = _impl->running.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry* entry = _impl->running[i].get();
        if (entry->removed) continue;
        if (entry->state->paused) continue;

        // Our own hold keeps the action alive even if a call-back inside its
        // step removes it (and with it the manager's reference).
        RefPtr<Action> action(entry->action);
        action->step(dt);
        // The target's (now possibly empty) state is kept: most targets get
        // another action soon, and the node forgets it when it goes away.
        if (!entry->removed && action->isDone()) _impl->retire(entry, false);
    }
    --_impl->updating;
    _impl->compactIfIdle(true);
}

} // namespace engine
