/*
 * Implements the scene graph node: a tree of retained children with local transforms, cascading
 * opacity and colour, and enter and exit calls that hold or release timers and actions. Setters
 * change a field and bump ScreenRevision, while the matrix and the child order are only marked
 * stale and rebuilt on the next read. Adding a child to a running node enters it at once;
 * otherwise it enters with its parent. Timers and actions live in the director's Scheduler and
 * ActionManager with the node as their target, so exit pauses them and clean-up or destruction
 * removes them.
 */
#include "platform/Node.h"

#include "platform/ActionInterval.h"

#include "platform/ActionInstant.h"

#include "platform/Action.h"
#include "platform/ActionManager.h"
#include "platform/Director.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/ScreenRevision.h"
#include "platform/Touch.h"

#include <algorithm>

namespace engine {

namespace {
// Arrival numbers keep equal z-orders in the order children were added (or
// reordered) across the whole graph.
unsigned g_orderOfArrival = 0;

// Teardown paths (destructors, clean-up) must not bring a director back to
// life after the host destroyed it.
Scheduler* existingScheduler() {
    Director* director = Director::current();
    return director ? director->getScheduler() : nullptr;
}
ActionManager* existingActionManager() {
    Director* director = Director::current();
    return director ? director->getActionManager() : nullptr;
}
} // namespace

Node::Node() = default;

bool Node::init() { return true; }

Node::~Node() {
    if (Scheduler* scheduler = existingScheduler()) {
        scheduler->unscheduleAllForTarget(this);
        scheduler->forgetTarget(this);
    }
    if (ActionManager* actions = existingActionManager()) actions->removeAllActionsFromTarget(this);
    // An observer that forgot to sign off must not be called once it is gone.
    if (NotificationCenter* center = NotificationCenter::current()) center->removeAllObservers(this);
    // The list is emptied before any child is released, so code run by a child's destructor finds
    // no half-destroyed entries here. A child that someone else still retains lives on, and its
    // cleared _parent keeps it from pointing at this dead node. No exit call-backs run on this
    // path.
    std::vector<Node*> children;
    children.swap(_children);
    for (Node* child : children) {
        child->_parent = nullptr;
        child->release();
    }
}

// --- geometry -------------------------------------------------------------

void Node::markTransformDirty() {
    // Nothing is computed here: getNodeToParentTransform() rebuilds the matrix on the next read,
    // so several setters in a row cost one rebuild. Children need no marking, because each caches
    // only its own local matrix.
    _transformDirty = true;
    ScreenRevision::bump();
}

void Node::setPosition(const Vec2& position) {
    // Setting an unchanged value leaves both the cached matrix and the screen revision alone. The
    // other geometry setters with such a test work the same way.
    if (position == _position) return;
    _position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == _anchorPoint) return;
    _anchorPoint = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
}

void Node::setContentSize(const Size& size) {
    if (size == _contentSize) return;
    _contentSize = size;
    markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setScale(float scale) {
    if (scale == _scaleX && scale == _scaleY) return;
    _scaleX = _scaleY = scale;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    if (scaleX == _scaleX && scaleY == _scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    if (scaleX == _scaleX) return;
    _scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    if (scaleY == _scaleY) return;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (degrees == _rotation) return;
    _rotation = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    if (degrees == _skewX) return;
    _skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    if (degrees == _skewY) return;
    _skewY = degrees;
    markTransformDirty();
}

// --- appearance -----------------------------------------------------------

void Node::setVisible(bool visible) {
    // Only this node's own flag changes; the children keep theirs and need no restoring when the
    // node is shown again.
    if (visible == _visible) return;
    _visible = visible;
    ScreenRevision::bump();
}

void Node::setOpacity(uint8_t opacity) {
    _opacity = opacity;
    // A parent that does not cascade counts as fully opaque, so the node's own opacity passes
    // through unchanged.
    uint8_t parentOpacity = (_parent && _parent->_cascadeOpacity) ? _parent->_displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so 255 * 255 does not overflow, and the division rounds
    // down. For example, opacity 128 under a parent displayed at 128 gives 16384 / 255 = 64.
    auto displayed = static_cast<uint8_t>(_opacity * parentOpacity / 255);
    if (displayed != _displayedOpacity) ScreenRevision::bump();
    _displayedOpacity = displayed;
    // The walk goes on even when this node's displayed value did not change. The call is virtual,
    // so a subclass can react to each new value.
    if (_cascadeOpacity) {
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::setColor(const Color3B& color) {
    _color = color;
    // White is the neutral colour: multiplying by 255 and dividing by 255 leaves each channel as
    // it was.
    Color3B parentColor = (_parent && _parent->_cascadeColor) ? _parent->_displayedColor : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled on its own, like opacity: red 200 under a parent red of 100 gives
    // 20000 / 255 = 78.
    Color3B displayed(static_cast<uint8_t>(_color.r * parentColor.r / 255),
                      static_cast<uint8_t>(_color.g * parentColor.g / 255),
                      static_cast<uint8_t>(_color.b * parentColor.b / 255));
    if (!(displayed == _displayedColor)) ScreenRevision::bump();
    _displayedColor = displayed;
    if (_cascadeColor) {
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacity == enabled) return;
    _cascadeOpacity = enabled;
    // Switching the cascade off passes 255, which brings each child back to its own opacity
    // instead of leaving it at the last cascaded value.
    uint8_t passed = enabled ? _displayedOpacity : 255;
    for (Node* child : _children) child->updateDisplayedOpacity(passed);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColor == enabled) return;
    _cascadeColor = enabled;
    Color3B passed = enabled ? _displayedColor : Color3B::WHITE;
    for (Node* child : _children) child->updateDisplayedColor(passed);
}

// --- hierarchy ------------------------------------------------------------

void Node::addChild(Node* child) { insertChild(child, child ? child->_localZOrder : 0, child ? child->_tag : INVALID_TAG); }

// The three overloads lead straight to insertChild() and not to one another, so a subclass that
// wants to catch every addition must override all three.
void Node::addChild(Node* child, int zOrder) { insertChild(child, zOrder, child ? child->_tag : INVALID_TAG); }

void Node::addChild(Node* child, int zOrder, int tag) { insertChild(child, zOrder, tag); }

void Node::insertChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log("Node::addChild: child is null");
        return;
    }
    if (child->_parent) {
        log("Node::addChild: child already has a parent; ignored");
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child");
        return;
    }
    // The parent holds one reference for as long as the child is in _children; removeChild(),
    // removeAllChildrenWithCleanup() and the destructor give it back.
    child->retain();
    child->_localZOrder = zOrder;
    child->_tag = tag;
    child->_orderOfArrival = ++g_orderOfArrival;
    child->_parent = this;
    _children.push_back(child);
    // Sorting waits until someone needs the order, so adding many children in a row costs one
    // sort.
    _childrenNeedSort = true;
    ScreenRevision::bump();
    // The cascaded values are brought up to date before onEnter(), so the child's enter code
    // already reads the right displayed opacity and colour.
    if (_cascadeOpacity) child->updateDisplayedOpacity(_displayedOpacity);
    if (_cascadeColor) child->updateDisplayedColor(_displayedColor);
    // Under a node that is not running the child just waits: the parent's onEnter() will reach it
    // later.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    // The parent link is cleared last, so the exit call-backs and clean-up can still call
    // getParent(). Without clean-up, timers and actions stay registered but paused, and onEnter()
    // resumes them if the child is added again.
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->_parent = nullptr;
    ScreenRevision::bump();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    // Keep the child alive through its exit call-backs.
    child->retain();
    detachChild(child, cleanup);
    // The call-backs may have changed the child list; look again.
    it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) {
        _children.erase(it);
        // This gives back the parent's reference. The release below pairs with the temporary
        // retain and may destroy the child, so child must not be used after it.
        child->release();
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        log("Node::removeChildByTag: no child with tag %d", tag);
    }
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // The list is taken away first, so exit call-backs see a parent without children and can add
    // new ones without disturbing this loop. The children are detached directly, so an overridden
    // removeChild() is not called for them.
    children.swap(_children);
    for (Node* child : children) {
        detachChild(child, cleanup);
        child->release();
    }
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    // A node that is not a direct child is ignored without a log line.
    if (!child || child->_parent != this) return;
    child->_localZOrder = zOrder;
    // The fresh arrival number moves the child behind its equals even when zOrder stays the same:
    // with A, B and C all at 0, reordering A to 0 gives B, C, A.
    child->_orderOfArrival = ++g_orderOfArrival;
    _childrenNeedSort = true;
    ScreenRevision::bump();
}

void Node::setLocalZOrder(int z) {
    if (_parent) {
        // With a parent the change must go through reorderChild(), which marks the list for
        // sorting. Without one the value is just stored, and addChild(child) uses it later.
        _parent->reorderChild(this, z);
    } else {
        _localZOrder = z;
    }
}

void Node::sortChildrenIfNeeded() const {
    // Const readers such as getChildren() call this, which is why _children and the flag are
    // mutable.
    if (!_childrenNeedSort) return;
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _childrenNeedSort = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    // This is the live list, not a copy. Adding or removing children while walking it invalidates
    // the iterators, so callers that run foreign code in the loop should copy it first, as
    // onVisibleRectChanged() does.
    return _children;
}

Node* Node::getChildByTag(int tag) const {
    // INVALID_TAG marks a child without a tag, so searching for it finds nothing rather than the
    // first untagged child. Only direct children are searched.
    if (tag == INVALID_TAG) return nullptr;
    sortChildrenIfNeeded();
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

void Node::setUserObject(Ref* object) { _userObject = object; }

// --- transforms -----------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    if (_transformDirty) {
        Vec2 anchor = getAnchorPointInPoints();
        // Layers and scenes put their lower-left corner at the position but
        // still rotate and scale about their anchor.
        Vec2 origin = _ignoreAnchorPointForPosition ? _position + anchor : _position;
        // The factors apply to a point from right to left: the anchor moves to the origin, then
        // scale, skew and rotation act about it, then the result moves into place. With size 100 x
        // 50, anchor (0.5, 0.5) and position (200, 100), the lower-left corner lands at (150, 75).
        // When the anchor is ignored for position, origin becomes (250, 125) and the corner lands
        // at (200, 100). Factors that would change nothing are skipped.
        AffineTransform t = AffineTransform::translation(origin.x, origin.y);
        if (_rotation != 0) t = t * AffineTransform::rotationClockwise(_rotation);
        if (_skewX != 0 || _skewY != 0) t = t * AffineTransform::skewing(_skewX, _skewY);
        if (_scaleX != 1 || _scaleY != 1) t = t * AffineTransform::scaling(_scaleX, _scaleY);
        if (anchor.x != 0 || anchor.y != 0) t = t * AffineTransform::translation(-anchor.x, -anchor.y);
        _transform = t;
        _transformDirty = false;
    }
    return _transform;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so a point passes through the nearest parent first
    // and the root last. The world matrix is not cached; each call walks up to the root, so keep
    // the result when converting many points.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Node space has its zero at the lower-left corner, so the anchor is subtracted to measure
    // from it. With the anchor at (50, 25) in points, the corner itself comes out as (-50, -25).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// The touch must not be null; its location is taken as a world point.
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

Rect Node::getBoundingBox() const {
    // Only the node's own content size counts; children that reach beyond it do not enlarge the
    // box.
    return getNodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// --- lifecycle ------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so a child added by an enter call-back is entered by
    // insertChild() and the loop below can skip it.
    _running = true;
    // A node paused by pause() stays held after entering until resume() is called. Its children
    // enter all the same and follow their own flags.
    if (!_paused) {
        if (Scheduler* scheduler = existingScheduler()) scheduler->resumeTarget(this);
        if (ActionManager* actions = existingActionManager()) actions->resumeTarget(this);
    }
    // A child's onEnter may add or remove siblings; walk a snapshot and skip
    // the ones that already entered (addChild enters them itself) or left.
    sortChildrenIfNeeded();
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (Node* child : children) {
        if (child->_parent == this && !child->_running) child->onEnter();
    }
}

void Node::onVisibleRectChanged(const Rect& visible) {
    // A copy: a child that lays out again may add or remove its siblings.
    std::vector<RefPtr<Node>> children(getChildren().begin(), getChildren().end());
    for (const RefPtr<Node>& child : children) child->onVisibleRectChanged(visible);
}

void Node::onEnterTransitionDidFinish() {
    // The snapshot retains the children, so one removed by a sibling's call-back is still a valid
    // object when its turn comes; the parent test then skips it.
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (Node* child : children) {
        if (child->_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (Node* child : children) {
        if (child->_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (Node* child : children) {
        if (child->_parent == this && child->_running) child->onExit();
    }
    // Paused rather than removed, so a later onEnter() can go on where they stopped. _paused is
    // left alone, because it records only explicit pause() calls.
    if (Scheduler* scheduler = existingScheduler()) scheduler->pauseTarget(this);
    if (ActionManager* actions = existingActionManager()) actions->pauseTarget(this);
    // Cleared last, so this node still counts as running while its children leave.
    _running = false;
}

void Node::cleanup() {
    // Unlike onExit(), this removes the work for good: a node added again after clean-up has to
    // start its actions and timers anew. It runs over the whole subtree, whether or not the nodes
    // are running.
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (Node* child : children) child->cleanup();
}

// --- actions --------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: action is null");
        return nullptr;
    }
    // An action started on a node that is off stage or paused is added as paused, and onEnter() or
    // resume() lets it go. This uses getInstance(), while the stopping calls use the existing
    // manager and do nothing without one.
    Director::getInstance()->getActionManager()->addAction(action, this, isEffectivelyPaused());
    return action;
}

void Node::stopAllActions() {
    if (ActionManager* actions = existingActionManager()) actions->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (ActionManager* actions = existingActionManager()) actions->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (ActionManager* actions = existingActionManager()) actions->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    ActionManager* actions = existingActionManager();
    return actions ? actions->getActionByTag(tag, this) : nullptr;
}

void Node::runAfter(float delay, std::function<void()> step) {
    // The wait and the step form one sequence, so the delay stands still while the node is paused
    // or off stage.
    runAction(Sequence::create(DelayTime::create(delay), CallFunc::create(std::move(step))));
}

void Node::runNowOrAfter(float delay, std::function<void()> step) {
    if (delay <= 0) {
        // The step runs before this call returns, even on a paused or off-stage node, and stopping
        // actions cannot cancel it. It must not be empty, since calling an empty std::function
        // throws. Nothing of the node is touched afterwards, so the step may remove it.
        step();
        return;
    }
    runAfter(delay, std::move(step));
}

std::size_t Node::getNumberOfRunningActions() const {
    ActionManager* actions = existingActionManager();
    return actions ? actions->getNumberOfRunningActionsInTarget(this) : 0;
}

// --- timers ---------------------------------------------------------------

void Node::scheduleUpdate() { Director::getInstance()->getScheduler()->scheduleUpdate(this, isEffectivelyPaused()); }

void Node::unscheduleUpdate() {
    if (Scheduler* scheduler = existingScheduler()) scheduler->unscheduleUpdate(this);
}

void Node::update(float dt) {}

void Node::schedule(SEL_SCHEDULE selector) { schedule(selector, 0, kRepeatForever, 0); }

void Node::schedule(SEL_SCHEDULE selector, float interval) { schedule(selector, interval, kRepeatForever, 0); }

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    // The timer is handed over already paused when the node is off stage, so timers set up before
    // the node is added start counting only once it enters.
    Director::getInstance()->getScheduler()->schedule(selector, this, interval, repeat, delay,
                                                      isEffectivelyPaused());
}

// A repeat of 0 means no extra firings after the first, so the selector fires once after the
// delay.
void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0, 0, delay); }

void Node::unschedule(SEL_SCHEDULE selector) {
    if (Scheduler* scheduler = existingScheduler()) scheduler->unschedule(selector, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    Scheduler* scheduler = existingScheduler();
    return scheduler && scheduler->isScheduled(selector, this);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    // The node is the target here too, so unscheduleAllSelectors(), clean-up and the destructor
    // drop keyed timers along with the selector ones.
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, kRepeatForever, 0,
                                                      isEffectivelyPaused(), key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, 0, 0, delay,
                                                      isEffectivelyPaused(), key);
}

void Node::unschedule(const std::string& key) {
    if (Scheduler* scheduler = existingScheduler()) scheduler->unschedule(key, this);
}

void Node::unscheduleAllSelectors() {
    if (Scheduler* scheduler = existingScheduler()) scheduler->unscheduleAllForTarget(this);
}

void Node::pause() {
    // Only this node is held; its children's timers and actions keep running unless they are
    // paused themselves.
    _paused = true;
    Director* director = Director::getInstance();
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
}

void Node::resume() {
    _paused = false;
    // Off stage only the flag changes. The node's work must go on waiting, and onEnter() will
    // resume it now that _paused is false.
    if (!_running) return;
    Director* director = Director::getInstance();
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->resumeTarget(this);
}

// --- drawing --------------------------------------------------------------

void Node::draw(Renderer& renderer, const AffineTransform& transform) {}

} // namespace engine
