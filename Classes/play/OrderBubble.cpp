/*
 * Wraps one sprite in a node and tags the sprite, not the node: order 3 gives tag 203.
 */
#include "play/OrderBubble.h"

using namespace engine;

OrderBubble* OrderBubble::create(int order) { return createAutoreleased<OrderBubble>(order); }

bool OrderBubble::init(int order) {
    if (!Node::init())
        return false;
    _order = order;
    _bubble = Sprite::createWithSpriteFrameName("pop_big.png");
    _bubble->setTag(kBubbleTagBase + order);
    addChild(_bubble);
    return true;
}
