#pragma once
// A flip-book: sprite frames shown one after the other, each for the same
// delay. An Animate action plays it on a sprite.
#include "platform/Ref.h"
#include "platform/SpriteFrame.h"

#include <string>
#include <vector>

namespace engine {

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             unsigned loops = 1);
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);
    Animation() = default;

    void addSpriteFrame(SpriteFrame* frame);
    // A frame of the whole picture file; false (and the cache's log line)
    // when the file cannot be loaded.
    bool addSpriteFrameWithFile(const std::string& file);
    // A named frame of the sprite-frame cache; false when it is unknown.
    bool addSpriteFrameWithName(const std::string& frameName);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return _frames; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    // One pass through the frames.
    float getDuration() const { return _delayPerUnit * float(_frames.size()); }
    unsigned getLoops() const { return _loops; }
    void setLoops(unsigned loops) { _loops = loops; }
    // When set, the sprite gets back the picture it had before playing.
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }

    Animation* clone() const;

private:
    std::vector<RefPtr<SpriteFrame>> _frames;
    float _delayPerUnit = 0;
    unsigned _loops = 1;
    bool _restoreOriginalFrame = false;
};

} // namespace engine
