#pragma once
// The scene graph's base node. Conventions (see the engine contract):
// position is where the anchor sits in the parent's space; rotation is in
// degrees, positive clockwise on screen; the local transform is
// translate(position) * rotate * skew * scale * translate(-anchor * size).
// Children are kept sorted by z-order; equal z-orders keep insertion order.
#include "platform/Geometry.h"
#include "platform/Ref.h"
#include "platform/Selectors.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class Touch;
class Renderer;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    ENGINE_CREATE_FUNC(Node)
    // Public so that createAutoreleased<T>() can build every subclass; use
    // create() in game code.
    Node();
    virtual bool init();
    ~Node() override;

    // --- geometry ---------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    // Anchor in points: anchor * content size.
    Vec2 getAnchorPointInPoints() const;

    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return _contentSize; }

    // Scenes, layers and menus position their lower-left corner whatever
    // their anchor.
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    // The x scale; callers that scale unevenly read getScaleX/getScaleY.
    float getScale() const { return _scaleX; }
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    // --- appearance -------------------------------------------------------
    virtual void setVisible(bool visible);
    bool isVisible() const { return _visible; }
    // A looping look (sparkles, a glow, a pulse, a character breathing)
    // whose changes may reach the screen less often than every frame while
    // nothing else changes. Holds for the node's children and the node's own
    // scaling, turning and colour; moving the node (or its parents) is not
    // part of the look and shows at once.
    void setAmbient(bool ambient) { _ambient = ambient; }
    bool isAmbient() const { return _ambient; }

    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _opacity; }
    // Opacity after cascading from parents that cascade.
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _color; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    // Recomputes the displayed values from the parent's displayed values.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- hierarchy --------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int zOrder);
    // First child with the tag, or nullptr.
    Node* getChildByTag(int tag) const;
    // Children in drawing order (z-order, then insertion order).
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    void setParent(Node* parent) { _parent = parent; }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }

    // An optional retained object carried by the node (game data).
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return _userObject.get(); }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

    // --- transforms -------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The node's rectangle in its parent's space.
    Rect getBoundingBox() const;

    // --- lifecycle --------------------------------------------------------
    // onEnter: parent first, then children; onExit: children first.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops every action and timer of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    // The part of the design space the screen shows has changed (the window
    // was resized). Nodes that laid themselves out from the visible size
    // override this to lay out again; the default passes it to the children.
    virtual void onVisibleRectChanged(const Rect& visible);

    // --- actions ----------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Runs `step` after `delay` seconds as one of this node's actions, so
    // stopping the node's actions (or removing it with clean-up) cancels it.
    // A delay of 0 runs it in the next frame's actions.
    void runAfter(float delay, std::function<void()> step);
    // The same, but a delay of 0 or less runs `step` at once: for chains of
    // steps whose every wait may be zero.
    void runNowOrAfter(float delay, std::function<void()> step);
    std::size_t getNumberOfRunningActions() const;

    // --- timers -----------------------------------------------------------
    // Every frame: update(dt).
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // interval 0: every frame. repeat: extra firings after the first
    // (kRepeatForever for no limit); delay before the first firing.
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;
    // Lambda timers, cancelled by key.
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllSelectors();

    // Pauses or resumes this node's timers and actions. Independently of
    // this, a node that is not on stage (not under the running scene) keeps
    // its timers and actions waiting: onEnter lets them run, onExit holds
    // them again. So a node built before it is added, or a scene waiting
    // behind a fade, starts its work when it enters.
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return _paused; }

    // --- drawing ----------------------------------------------------------
    // The renderer (render/Renderer) walks the graph itself in drawing order
    // and draws the engine's own node kinds; draw() is the hook for a game
    // node with a picture of its own, called between the negative-z children
    // and the others. A node that must control how its whole subtree is drawn
    // implements render/SubtreeDrawer instead. The logic half never draws.
    virtual void draw(Renderer& renderer, const AffineTransform& transform);

    // A node off stage (not under the running scene) or paused keeps its
    // timers and actions waiting.
    bool isEffectivelyPaused() const { return _paused || !_running; }

protected:
    void sortChildrenIfNeeded() const;
    // Shared by the addChild overloads.
    void insertChild(Node* child, int zOrder, int tag);
    // Detaches one child (onExit, clean-up) without erasing it from _children.
    void detachChild(Node* child, bool cleanup);
    void markTransformDirty();

    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    bool _ignoreAnchorPointForPosition = false;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    float _skewX = 0, _skewY = 0;

    bool _visible = true;
    bool _ambient = false;
    uint8_t _opacity = 255;
    uint8_t _displayedOpacity = 255;
    Color3B _color;
    Color3B _displayedColor;
    bool _cascadeOpacity = false;
    bool _cascadeColor = false;

    Node* _parent = nullptr;
    mutable std::vector<Node*> _children;  // retained
    mutable bool _childrenNeedSort = false;
    int _localZOrder = 0;
    unsigned _orderOfArrival = 0;
    int _tag = INVALID_TAG;
    std::string _name;
    RefPtr<Ref> _userObject;
    void* _userData = nullptr;

    bool _running = false;
    bool _paused = false;
    mutable bool _transformDirty = true;
    mutable AffineTransform _transform;

    friend class Renderer;
};

constexpr unsigned kRepeatForever = static_cast<unsigned>(-1) - 1;

} // namespace engine
