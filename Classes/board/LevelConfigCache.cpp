#include "board/LevelConfigCache.h"

#include "board/LevelFile.h"
#include "platform/Log.h"

const engine::ValueMap* LevelConfigCache::get(unsigned level) {
    if (holds(level)) return config_.get();

    // Drop the previous level first: whatever happens next, its dictionary
    // must never be handed out for this level.
    config_.reset();
    hasLevel_ = true;
    level_ = level;
    ++readCount_;
    LevelLoad load = LevelFile::load(level);
    if (!load.ok()) {
        lastError_ = load.error;
        engine::log("level %u cannot be used: %s", level, load.error.c_str());
        return nullptr;
    }
    lastError_.clear();
    config_ = std::make_unique<engine::ValueMap>(std::move(*load.config));
    return config_.get();
}

void LevelConfigCache::clear() {
    hasLevel_ = false;
    level_ = 0;
    config_.reset();
    lastError_.clear();
}
