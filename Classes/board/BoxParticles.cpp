/*
 * Makes an empty node named after the effect's file, which removes itself after kBurstLife if
 * asked; otherwise the caller must remove it.
 */
#include "board/BoxParticles.h"

#include "platform/ActionInstant.h"
#include "platform/ActionInterval.h"
#include "platform/Node.h"

engine::Node* BoxParticles::create(const std::string& plistFile, bool autoRemove) {
    engine::Node* effect = engine::Node::create();
    effect->setName(plistFile);
    if (autoRemove)
        effect->runAction(engine::Sequence::create(engine::DelayTime::create(kBurstLife), engine::RemoveSelf::create()));
    return effect;
}
