/*
 * Remembers the target's position and anchor when the action starts and computes from those in
 * update, so a repeated update gives the same place instead of shifting the node again.
 */
#include "elements/AnchorSet.h"

#include "platform/Node.h"

using engine::Vec2;

AnchorSet* AnchorSet::create(const Vec2& anchor) { return engine::createAutoreleased<AnchorSet>(anchor); }

bool AnchorSet::init(const Vec2& anchor)
{
    _anchor = anchor;
    return true;
}

AnchorSet* AnchorSet::clone() const { return create(_anchor); }

void AnchorSet::startWithTarget(engine::Node* target)
{
    ActionInstant::startWithTarget(target);
    _startPosition = target->getPosition();
    _startAnchor = target->getAnchorPoint();
}

void AnchorSet::update(float)
{
    if (!_target) return;
    const engine::Size& size = _target->getContentSize();
    _target->setAnchorPoint(_anchor);
    // Anchor x going from 0.5 to 0 on a node 100 wide moves the position 50 left.
    _target->setPosition(Vec2(_startPosition.x + (_anchor.x - _startAnchor.x) * size.width,
                              _startPosition.y + (_anchor.y - _startAnchor.y) * size.height));
}
