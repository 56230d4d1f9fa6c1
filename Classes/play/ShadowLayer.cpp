/*
 * Puts the given nodes under one stencil and draws a half-clear black layer through an inverted
 * clipper, so the shade is missing where the nodes show.
 */
#include "play/ShadowLayer.h"

#include "platform/Log.h"

using namespace engine;

ShadowLayer* ShadowLayer::create(const std::vector<Node*>& nodes) { return createAutoreleased<ShadowLayer>(nodes); }

bool ShadowLayer::init(const std::vector<Node*>& nodes) {
    if (!Layer::init())
        return false;
    Node* stencil = Node::create();
    for (Node* node : nodes) {
        if (!node)
            continue;
        // A node has one parent at a time, so one already in the scene is skipped and cuts no
        // hole.
        if (node->getParent()) {
            log("ShadowLayer: a cut-out already has a parent; it is left where it is");
            continue;
        }
        stencil->addChild(node);
    }
    _clipper = ClippingNode::create(stencil);
    _clipper->setInverted(true);
    _clipper->setAlphaThreshold(kAlphaThreshold);
    _shade = LayerColor::create(Color4B(0, 0, 0, kShadowOpacity));
    _clipper->addChild(_shade);
    addChild(_clipper, 1);
    return true;
}
