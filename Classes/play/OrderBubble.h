#pragma once
// A customer's order as a plain speech bubble on the counter, holding the
// pictures of the foods the order asks for. It stands in for the customer
// until the customers themselves walk up to the counter; the play scene
// finds the bubble by its tag (200 + order) exactly as it will on them.
#include "platform/Node.h"
#include "platform/Sprite.h"

class OrderBubble : public engine::Node {
public:
    static constexpr int kBubbleTagBase = 200;

    static OrderBubble* create(int order);
    bool init(int order);

    int getOrder() const { return _order; }
    engine::Sprite* getBubble() const { return _bubble; }
    // Orders wait off stage until their turn.
    void setServing(bool serving) { setVisible(serving); }

    OrderBubble() = default;

private:
    int _order = 0;
    engine::Sprite* _bubble = nullptr;  // child
};
