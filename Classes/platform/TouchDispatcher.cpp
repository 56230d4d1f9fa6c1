/*
 * Turns the host's touch points into Touch objects and hands them to the registered handlers.
 * deliver keeps one Touch per finger id in _active from its begin to its end or cancel, and
 * dispatch offers each touch to the targeted handlers in order, then passes those left over to the
 * standard handlers as one set. Callbacks may add or remove handlers: while _dispatchDepth is
 * above 0 such changes wait in _pending, and the outermost dispatch applies them when it finishes.
 */
#include "platform/TouchDispatcher.h"

#include "platform/SessionTap.h"

#include "platform/Director.h"
#include "platform/Touch.h"

#include <algorithm>

namespace engine {

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

// Skips entries marked removed, so a delegate removed during a delivery counts as unregistered
// although its entry is still in the list.
TouchDispatcher::Targeted* TouchDispatcher::findTargeted(const TargetedTouchDelegate* delegate) {
    for (auto& handler : _targeted) {
        if (handler->delegate == delegate && !handler->removed) return handler.get();
    }
    return nullptr;
}

TouchDispatcher::Standard* TouchDispatcher::findStandard(const StandardTouchDelegate* delegate) {
    for (auto& handler : _standard) {
        if (handler->delegate == delegate && !handler->removed) return handler.get();
    }
    return nullptr;
}

// Lower priority numbers are served first. Handlers added as A (0), B (0) and C (-1) end up as C,
// B, A.
void TouchDispatcher::sortHandlers() {
    auto order = [](const auto& a, const auto& b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->serial > b->serial;  // newest first among equals
    };
    std::stable_sort(_targeted.begin(), _targeted.end(), order);
    std::stable_sort(_standard.begin(), _standard.end(), order);
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    if (_dispatchDepth > 0) {
        // The queued call runs this method again at depth 0, so the new handler does not see the
        // event now being delivered.
        _pending.push_back([=, this] { addTargetedDelegate(delegate, priority, swallowsTouches); });
        return;
    }
    // Adding a registered delegate again changes nothing: it keeps its old priority and swallow
    // flag.
    if (findTargeted(delegate)) return;
    auto handler = std::make_unique<Targeted>();
    handler->delegate = delegate;
    handler->priority = priority;
    handler->swallows = swallowsTouches;
    handler->serial = ++_nextSerial;
    _targeted.push_back(std::move(handler));
    sortHandlers();
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    if (!delegate) return;
    if (_dispatchDepth > 0) {
        _pending.push_back([=, this] { addStandardDelegate(delegate, priority); });
        return;
    }
    if (findStandard(delegate)) return;
    auto handler = std::make_unique<Standard>();
    handler->delegate = delegate;
    handler->priority = priority;
    handler->serial = ++_nextSerial;
    _standard.push_back(std::move(handler));
    sortHandlers();
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
    if (!delegate) return;
    // Silenced at once; erased when no delivery is walking the list.
    if (Targeted* handler = findTargeted(delegate)) handler->removed = true;
    if (_dispatchDepth > 0) {
        // Queued even when no entry was found above: an add from the same delivery may be waiting
        // in front of it, and this call then takes that entry out again.
        _pending.push_back([=, this] { removeDelegate(delegate); });
        return;
    }
    // Erases only marked entries. After a remove and a re-add in one delivery, the queue runs in
    // that order, so the old entry goes before the new one is made.
    std::erase_if(_targeted, [&](const auto& h) { return h->delegate == delegate && h->removed; });
}

void TouchDispatcher::removeDelegate(StandardTouchDelegate* delegate) {
    if (!delegate) return;
    if (Standard* handler = findStandard(delegate)) handler->removed = true;
    if (_dispatchDepth > 0) {
        _pending.push_back([=, this] { removeDelegate(delegate); });
        return;
    }
    std::erase_if(_standard, [&](const auto& h) { return h->delegate == delegate && h->removed; });
}

// During a delivery the handlers fall silent at once, and the queued call clears the lists later.
// It also wipes adds queued before it, while adds queued after it survive. Touches in _active are
// left alone.
void TouchDispatcher::removeAllDelegates() {
    for (auto& handler : _targeted) handler->removed = true;
    for (auto& handler : _standard) handler->removed = true;
    if (_dispatchDepth > 0) {
        _pending.push_back([this] { removeAllDelegates(); });
        return;
    }
    _targeted.clear();
    _standard.clear();
}

void TouchDispatcher::setPriority(int priority, TargetedTouchDelegate* delegate) {
    // Sorting now would shift the indices dispatch is walking with, so that a handler could be
    // skipped or called twice.
    if (_dispatchDepth > 0) {
        _pending.push_back([=, this] { setPriority(priority, delegate); });
        return;
    }
    if (Targeted* handler = findTargeted(delegate)) {
        // The serial stays as it was, so among equal priorities the handler keeps its place by age
        // of registration.
        handler->priority = priority;
        sortHandlers();
    }
}

// An add still waiting in _pending reads as not registered.
bool TouchDispatcher::isRegistered(const TargetedTouchDelegate* delegate) const {
    return std::any_of(_targeted.begin(), _targeted.end(),
                       [&](const auto& h) { return h->delegate == delegate && !h->removed; });
}

bool TouchDispatcher::isRegistered(const StandardTouchDelegate* delegate) const {
    return std::any_of(_standard.begin(), _standard.end(),
                       [&](const auto& h) { return h->delegate == delegate && !h->removed; });
}

void TouchDispatcher::setDispatchEvents(bool dispatch) {
    if (_dispatchEvents == dispatch) return;
    _dispatchEvents = dispatch;
    // Handlers holding a touch get a cancel instead of waiting for an end that will not come.
    // Since _active is emptied too, later moves of those fingers are ignored even if dispatching
    // is switched on again.
    if (!dispatch) cancelActiveTouches();
}

void TouchDispatcher::cancelActiveTouches() {
    if (_dispatchDepth > 0) {
        // The delivery in progress finishes first; the outermost dispatch then calls this method
        // again.
        _cancelPending = true;
        return;
    }
    _cancelPending = false;
    if (_active.empty()) return;
    // Keeps the touches alive through the dispatch, because _active lets go of them before it.
    std::vector<RefPtr<Touch>> held;
    std::vector<Touch*> touches;
    for (auto& [id, touch] : _active) {
        held.push_back(touch);
        touches.push_back(touch.get());
    }
    // Emptied first, so a handler that asks for another cancel from its callback finds nothing
    // left to cancel and the calls come to an end.
    _active.clear();
    dispatch(Phase::Cancelled, touches);
}

void TouchDispatcher::applyPendingChanges() {
    // Changes queued while applying are applied in the same pass.
    while (!_pending.empty()) {
        // The batch is moved out so that a change which queues another one cannot disturb the
        // vector being walked.
        auto changes = std::move(_pending);
        _pending.clear();
        for (auto& change : changes) change();
    }
}

// Began is offered to the targeted handlers until one both claims and swallows it; the later
// phases go only to handlers that claimed that touch. If touch 1 is swallowed and touch 2 is not,
// the standard handlers receive a set holding touch 2 alone.
void TouchDispatcher::dispatch(Phase phase, const std::vector<Touch*>& touches) {
    ++_dispatchDepth;
    std::vector<Touch*> unswallowed;
    for (Touch* touch : touches) {
        bool swallowed = false;
        // Adds and erasures wait until the delivery ends, so indices hold.
        for (std::size_t i = 0; i < _targeted.size() && !swallowed; ++i) {
            Targeted* handler = _targeted[i].get();
            if (handler->removed) continue;
            if (phase == Phase::Began) {
                if (handler->delegate->ccTouchBegan(touch, nullptr)) {
                    // A handler that removed itself inside ccTouchBegan records no claim, but its
                    // swallow flag still counts for this touch.
                    if (!handler->removed) handler->claimed.insert(touch);
                    swallowed = handler->swallows;
                }
                continue;
            }
            if (handler->claimed.count(touch) == 0) continue;
            switch (phase) {
                case Phase::Moved: handler->delegate->ccTouchMoved(touch, nullptr); break;
                case Phase::Ended:
                    // Claims are raw pointers, so they have to go when the touch ends: a later
                    // Touch could be created at the same address and would look claimed.
                    handler->claimed.erase(touch);
                    handler->delegate->ccTouchEnded(touch, nullptr);
                    break;
                case Phase::Cancelled:
                    handler->claimed.erase(touch);
                    handler->delegate->ccTouchCancelled(touch, nullptr);
                    break;
                case Phase::Began: break;
            }
            swallowed = handler->swallows;
        }
        if (!swallowed) unswallowed.push_back(touch);
    }
    if (!unswallowed.empty()) {
        for (std::size_t i = 0; i < _standard.size(); ++i) {
            Standard* handler = _standard[i].get();
            // A callback earlier in this delivery may have removed this handler, whose entry stays
            // in the list until the end.
            if (handler->removed) continue;
            switch (phase) {
                case Phase::Began: handler->delegate->ccTouchesBegan(unswallowed, nullptr); break;
                case Phase::Moved: handler->delegate->ccTouchesMoved(unswallowed, nullptr); break;
                case Phase::Ended: handler->delegate->ccTouchesEnded(unswallowed, nullptr); break;
                case Phase::Cancelled: handler->delegate->ccTouchesCancelled(unswallowed, nullptr); break;
            }
        }
    }
    // Must drop before the changes are applied. Above 0 each change would queue itself again and
    // applyPendingChanges would never finish.
    --_dispatchDepth;
    if (_dispatchDepth == 0) {
        applyPendingChanges();
        // Comes after the changes, so removed handlers get no cancel call and the cancel walks the
        // updated lists.
        if (_cancelPending) cancelActiveTouches();
    }
}

void TouchDispatcher::deliver(Phase phase, const std::vector<TouchPoint>& points, bool inDesign) {
    Director* director = Director::getInstance();
    // The tap gets its copy in design space before the _dispatchEvents test, so it also hears
    // touches that are then dropped.
    if (SessionTap* tap = SessionTap::current(); tap && !points.empty()) {
        std::vector<TouchPoint> designPoints = points;
        if (!inDesign) {
            for (TouchPoint& point : designPoints) {
                Vec2 design = director->convertToGL(Vec2(point.x, point.y));
                point.x = design.x;
                point.y = design.y;
            }
        }
        tap->touches(phase, designPoints);
    }
    if (!_dispatchEvents || points.empty()) return;
    // An ended touch leaves _active before it is dispatched; this hold keeps it alive until the
    // handlers are done.
    std::vector<RefPtr<Touch>> held;
    std::vector<Touch*> touches;
    for (const TouchPoint& point : points) {
        // Both positions are filled in whichever space the points came in; the missing one is
        // converted by the director.
        Vec2 view = inDesign ? director->convertToUI(Vec2(point.x, point.y)) : Vec2(point.x, point.y);
        Vec2 design = inDesign ? Vec2(point.x, point.y) : director->convertToGL(view);
        auto it = _active.find(point.id);
        if (phase == Phase::Began) {
            if (it != _active.end()) {
                // The host lost this finger's end; close it before reusing the id.
                RefPtr<Touch> stale = it->second;
                // Erased before the cancel goes out, while `stale` keeps the old Touch alive for
                // the handlers.
                _active.erase(it);
                dispatch(Phase::Cancelled, {stale.get()});
            }
            RefPtr<Touch> touch(new Touch());
            touch->release();  // the RefPtr holds the only count
            touch->setTouchInfo(point.id, design, view);
            _active[point.id] = touch;
            held.push_back(touch);
            touches.push_back(touch.get());
            continue;
        }
        if (it == _active.end()) continue;  // a finger we never saw begin
        RefPtr<Touch> touch = it->second;
        touch->setTouchInfo(point.id, design, view);
        // Done before the dispatch, so a cancel requested by a handler does not reach a touch that
        // has already ended.
        if (phase == Phase::Ended || phase == Phase::Cancelled) _active.erase(it);
        held.push_back(touch);
        touches.push_back(touch.get());
    }
    if (!touches.empty()) dispatch(phase, touches);
}

void TouchDispatcher::handleTouchesBegan(const std::vector<TouchPoint>& points) { deliver(Phase::Began, points); }
void TouchDispatcher::handleTouchesMoved(const std::vector<TouchPoint>& points) { deliver(Phase::Moved, points); }
void TouchDispatcher::handleTouchesEnded(const std::vector<TouchPoint>& points) { deliver(Phase::Ended, points); }
void TouchDispatcher::handleTouchesCancelled(const std::vector<TouchPoint>& points) {
    deliver(Phase::Cancelled, points);
}
// For points already in design space; deliver works out their window positions instead.
void TouchDispatcher::handleDesignTouches(Phase phase, const std::vector<TouchPoint>& designPoints) {
    deliver(phase, designPoints, true);
}

// Counts registrations, so an object in both lists counts twice. Entries marked removed and adds
// still queued are left out.
std::size_t TouchDispatcher::delegateCount() const {
    auto live = [](const auto& handler) { return !handler->removed; };
    return static_cast<std::size_t>(std::count_if(_targeted.begin(), _targeted.end(), live) +
                                    std::count_if(_standard.begin(), _standard.end(), live));
}

} // namespace engine
