#pragma once
// Every named picture the game can make a sprite from. Frame lists are
// plist dictionaries: "frames" maps each picture name to its rectangle in
// the sheet ("frame" / "textureRect"), its offset ("offset" /
// "spriteOffset"), whether it is turned ("rotated" / "textureRotated") and
// its untrimmed size ("sourceSize" / "spriteSourceSize"); "metadata" names
// the sheet picture ("textureFileName").
//
// Adding a list always registers it again, with the texture as the texture
// cache now has it, so a sheet reloaded after its texture was dropped gets
// fresh frames while sprites made earlier keep their old ones alive.
#include "platform/SpriteFrame.h"
#include "platform/Value.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // The list's picture is found through its metadata, next to the list
    // first, then through the search paths. false (and a log line) when the
    // list or its picture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Registers the frames of an already-read list; `source` is the key that
    // removeSpriteFramesFromFile later uses. Returns how many were added.
    std::size_t addSpriteFramesWithDictionary(const ValueMap& list, Texture2D* texture,
                                              const std::string& source = "");

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame, or nullptr and one log line per missing name (a name is
    // reported once, however often it is asked for).
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // The same without the log line, for callers that have a fallback.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return findSpriteFrame(name) != nullptr; }

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    // Distinct registered frames cut from the texture (an alias counts once).
    std::size_t countFramesOfTexture(const Texture2D* texture) const;
    // The same for every texture at once, in one pass over the frames.
    std::map<const Texture2D*, std::size_t> countFramesByTexture() const;
    // Drops the frames no sprite or animation holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

    std::size_t getSpriteFrameCount() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    std::string listKey(const std::string& plist) const;
    std::string texturePathFor(const std::string& plist, const ValueMap& list) const;

    // Looked up by name for every sprite and flip-book frame: hashed.
    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    std::map<std::string, std::set<std::string>> _namesByList;
    std::unordered_set<std::string> _reportedMissing;
};

} // namespace engine
