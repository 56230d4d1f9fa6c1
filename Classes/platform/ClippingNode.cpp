/*
 * Draws a subtree through a mask made by another node. The stencil is held outside the child list,
 * so Node's own stage events do not reach it; the overrides here pass each one on by hand. Drawing
 * goes in a fixed order: mask, children, then removal of the mask.
 */
#include "platform/ClippingNode.h"
#include "platform/ScreenRevision.h"

#include "platform/Log.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    return createAutoreleased<ClippingNode>(stencil);
}

ClippingNode::~ClippingNode() {
    if (_stencil && _stencil->isRunning()) _stencil->onExit();
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil.get()) return;
    ScreenRevision::bump();
    if (stencil && stencil->getParent()) {
        log("ClippingNode: the stencil already has a parent; it is drawn from there as well");
    }
    // The old stencil must leave the stage before the assignment, which drops this node's
    // reference to it.
    if (_stencil && _stencil->isRunning()) {
        _stencil->onExitTransitionDidStart();
        _stencil->onExit();
    }
    _stencil = stencil;
    // A stencil set while this node is already on stage has missed the enter events, so it gets
    // them now.
    if (_stencil && isRunning()) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::setAlphaThreshold(float threshold) {
    // NaN would pass through clamp unchanged, so it becomes 1; 1.5 also ends as 1.
    _alphaThreshold = std::isnan(threshold) ? 1.f : std::clamp(threshold, 0.f, 1.f);
    ScreenRevision::bump();
}

// The stencil runs its actions and timers while this node is on stage.
void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil && _stencil->isRunning()) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (_stencil) _stencil->cleanup();
    Node::cleanup();
}

void ClippingNode::drawSubtree(Renderer& renderer, const AffineTransform& world) {
    // When beginStencilMask returns false the children draw unclipped, and endStencilMask and
    // popStencil are skipped so the calls stay paired.
    bool clipped = _stencil && renderer.beginStencilMask(_alphaThreshold);
    if (clipped) {
        renderer.visit(_stencil.get(), world);
        renderer.endStencilMask(_inverted);
    }
    renderer.visitChildren(this, world, [&] { draw(renderer, world); });
    if (clipped) renderer.popStencil();
}

} // namespace engine
