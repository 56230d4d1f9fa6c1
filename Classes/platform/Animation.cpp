/*
 * Builds and copies the frame list and timing of a flip-book. Frames given directly, loaded from a
 * picture file or looked up by name all pass through addSpriteFrame(), which skips null, so the
 * list holds only real frames. The lookups report failure and leave the list as it was.
 */
#include "platform/Animation.h"

#include "platform/SpriteFrameCache.h"
#include "platform/TextureCache.h"

namespace engine {

Animation* Animation::create() { return createAutoreleased<Animation>(std::vector<SpriteFrame*>{}, 0.f, 1u); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    return createAutoreleased<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    _frames.clear();
    // Skipped nulls also shorten the duration: five pointers with one null give four frames, so
    // one pass lasts four delays.
    for (SpriteFrame* frame : frames) addSpriteFrame(frame);
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) _frames.emplace_back(frame);
}

bool Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return false;
    addSpriteFrame(SpriteFrame::create(texture, Rect(Vec2::ZERO, texture->getContentSize())));
    return true;
}

bool Animation::addSpriteFrameWithName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return false;
    addSpriteFrame(frame);
    return true;
}

Animation* Animation::clone() const {
    Animation* copy = create();
    // Copies the list but shares the frames in it, so adding a frame to the copy leaves the source
    // unchanged.
    copy->_frames = _frames;
    copy->_delayPerUnit = _delayPerUnit;
    copy->_loops = _loops;
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

} // namespace engine
