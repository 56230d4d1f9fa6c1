#pragma once
// Moves a node's anchor point without moving its picture: the position is
// shifted by the anchor's change times the node's own size, so later scaling
// and turning happen round the new point (a piece squashing against the
// floor, a treat tipping over an edge). Instant: it acts when reached.
#include "platform/ActionInstant.h"

class AnchorSet : public engine::ActionInstant {
public:
    static AnchorSet* create(const engine::Vec2& anchor);
    bool init(const engine::Vec2& anchor);
    AnchorSet* clone() const override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

private:
    engine::Vec2 _anchor;            // the new anchor
    engine::Vec2 _startPosition;     // the node's position at the start
    engine::Vec2 _startAnchor;       // and its anchor then
};
