#pragma once
// Keeps the dictionary of one level in memory, keyed by its level number:
// asking again for the same level reuses it, asking for another level reads
// that level's file and releases the previous dictionary.
#include <memory>
#include <string>

#include "platform/Value.h"

class LevelConfigCache {
public:
    // The level's dictionary, or nullptr when its file cannot be used (the
    // reason is in lastError() and in the log). A failed level is remembered
    // like a loaded one, so asking again does not read the file again until
    // another level is asked for or clear() is called. The pointer stays
    // valid until another level is loaded or the cache is cleared.
    const engine::ValueMap* get(unsigned level);
    void clear();

    const std::string& lastError() const { return lastError_; }
    // Level files read so far (successful or not).
    unsigned readCount() const { return readCount_; }
    // true when `level` is the cached level (loaded or failed).
    bool holds(unsigned level) const { return hasLevel_ && level_ == level; }

private:
    bool hasLevel_ = false;
    unsigned level_ = 0;
    std::unique_ptr<engine::ValueMap> config_;
    std::string lastError_;
    unsigned readCount_ = 0;
};
