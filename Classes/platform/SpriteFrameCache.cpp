/*
 * Loads frame lists, cuts their textures into named SpriteFrame objects and hands these out by
 * name. The file overloads read the list, find its picture through TextureCache and pass both to
 * addSpriteFramesWithDictionary(), where entries of three key formats are reduced to one
 * FrameFields form. Two tables share the state: _frames maps a name to its frame, and _namesByList
 * remembers which names a list brought so that they can be removed together. Frames are reference
 * counted, so dropping one here does not take it from a sprite that holds it.
 */
#include "platform/SpriteFrameCache.h"

#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/PlistReader.h"
#include "platform/Singletons.h"
#include "platform/TextureCache.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

namespace engine {

namespace {

// The slot is separate from getInstance() so that destroyInstance() can empty it without creating
// a cache first.
std::unique_ptr<SpriteFrameCache>& instanceSlot() {
    static std::unique_ptr<SpriteFrameCache> instance;
    return instance;
}

// Reads exactly `count` numbers from texts like "{{2,4},{30,40}}" or "{3,-1.5}".
bool parseNumbers(const std::string& text, float* out, std::size_t count) {
    // Braces, commas and blanks are all skipped as separators, so nesting is not checked:
    // "{{2,4},{30,40}}" simply yields 2, 4, 30, 40. After a failure `out` may be partly filled and
    // must not be used.
    const char* p = text.data();
    const char* end = p + text.size();
    std::size_t found = 0;
    while (p < end) {
        char c = *p;
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++p;
            continue;
        }
        // One number too many refuses the whole text; too few are caught by the final comparison.
        if (found == count) return false;
        // std::from_chars accepts a minus sign but no leading plus.
        if (c == '+') ++p;
        float value = 0;
        auto result = std::from_chars(p, end, value);
        if (result.ec != std::errc()) return false;
        out[found++] = value;
        p = result.ptr;
    }
    return found == count;
}

std::optional<Rect> rectFrom(const ValueMap& entry, const char* key) {
    const Value* value = find(entry, key);
    float n[4];
    if (!value || !value->isString() || !parseNumbers(value->asString(), n, 4)) return std::nullopt;
    // Only negative sizes are refused here; a negative position is reported later, when the
    // texture's size is known.
    if (n[2] < 0 || n[3] < 0) return std::nullopt;
    return Rect(n[0], n[1], n[2], n[3]);
}

std::optional<Vec2> pointFrom(const ValueMap& entry, const char* key) {
    const Value* value = find(entry, key);
    float n[2];
    if (!value || !value->isString() || !parseNumbers(value->asString(), n, 2)) return std::nullopt;
    return Vec2(n[0], n[1]);
}

// A missing key and a value that is not a number both count as 0, so loose-number entries may
// leave out their offsets.
float numberFrom(const ValueMap& entry, const char* key) {
    const Value* value = find(entry, key);
    return value && value->isNumber() ? float(value->asDouble()) : 0.f;
}

bool flagFrom(const ValueMap& entry, const char* key) {
    const Value* value = find(entry, key);
    return value && value->asBool();
}

// The common form of the three key sets; a default one has no rotation and no offset.
struct FrameFields {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
};

// The names one key set gives the rectangle, the rotation, the offset and
// the untrimmed size.
struct FrameKeys {
    const char* rect;
    const char* rotated;
    const char* offset;
    const char* sourceSize;
};

// A frame of a key set that writes the rectangle and sizes as "{x,y}" text;
// nullopt when the rectangle is missing or malformed.
std::optional<FrameFields> readTextFrame(const ValueMap& entry, const FrameKeys& keys) {
    auto rect = rectFrom(entry, keys.rect);
    if (!rect) return std::nullopt;
    FrameFields fields;
    fields.rect = *rect;
    fields.rotated = flagFrom(entry, keys.rotated);
    // Only the rectangle is mandatory. A missing or malformed offset becomes zero, and a missing
    // source size means that the picture was not trimmed.
    fields.offset = pointFrom(entry, keys.offset).value_or(Vec2::ZERO);
    auto source = pointFrom(entry, keys.sourceSize);
    fields.sourceSize = source ? Size(source->x, source->y) : rect->size;
    return fields;
}

// Frame entries come in three key sets: the current one ("textureRect"...),
// the common one ("frame", "offset", "rotated", "sourceSize") and the oldest
// one with loose numbers ("x", "y", "width", ...).
std::optional<FrameFields> readFrame(const ValueMap& entry) {
    // The key that is present decides the format: an entry with a malformed "textureRect" is
    // refused, not tried again as "frame".
    if (find(entry, "textureRect"))
        return readTextFrame(entry, {"textureRect", "textureRotated", "spriteOffset", "spriteSourceSize"});
    if (find(entry, "frame")) return readTextFrame(entry, {"frame", "rotated", "offset", "sourceSize"});
    FrameFields fields;
    if (find(entry, "width") && find(entry, "height")) {
        fields.rect = Rect(numberFrom(entry, "x"), numberFrom(entry, "y"), numberFrom(entry, "width"),
                           numberFrom(entry, "height"));
        if (fields.rect.size.width < 0 || fields.rect.size.height < 0) return std::nullopt;
        fields.offset = Vec2(numberFrom(entry, "offsetX"), numberFrom(entry, "offsetY"));
        float w = numberFrom(entry, "originalWidth"), h = numberFrom(entry, "originalHeight");
        // Both sizes must be positive to count; a width of 40 without a height falls back to the
        // rectangle's size.
        fields.sourceSize = (w > 0 && h > 0) ? Size(w, h) : fields.rect.size;
        return fields;
    }
    return std::nullopt;
}

std::string normalised(const std::string& path) {
    // Works on the text alone without touching the disk: "ui/./old/../board.plist" becomes
    // "ui/board.plist".
    return std::filesystem::path(path).lexically_normal().string();
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new SpriteFrameCache());
        // Registered at each creation, so a cache made again after a teardown is torn down as
        // well.
        Singletons::add("SpriteFrameCache", &SpriteFrameCache::destroyInstance);
    }
    return slot.get();
}

void SpriteFrameCache::destroyInstance() { instanceSlot().reset(); }

// Adding and removing must arrive at the same key, so both go through here: different spellings of
// one path meet in the normalised full path. A list that cannot be found is keyed by its name as
// given.
std::string SpriteFrameCache::listKey(const std::string& plist) const {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plist);
    return fullPath.empty() ? plist : normalised(fullPath);
}

// Chooses the picture in this order: the list's namesake when the metadata names none, an absolute
// name as it is, a file beside the list, and finally the bare name, left for the texture cache to
// resolve.
std::string SpriteFrameCache::texturePathFor(const std::string& plist, const ValueMap& list) const {
    std::string textureName;
    if (const Value* metadata = find(list, "metadata"); metadata && metadata->isMap()) {
        if (const Value* name = find(metadata->asValueMap(), "textureFileName"); name && name->isString())
            textureName = name->asString();
    }
    if (textureName.empty()) {
        // No metadata: the picture is the list's namesake.
        textureName = plist;
        auto dot = textureName.rfind('.');
        auto slash = textureName.rfind('/');
        // The dot must come after the last slash to be an extension: "ui/board.plist" becomes
        // "ui/board.png", while "ui.v2/board" keeps its directory and becomes "ui.v2/board.png".
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) textureName.resize(dot);
        textureName += ".png";
        return textureName;
    }
    if (textureName.front() == '/') return textureName;
    // The sheet's picture normally sits next to its list.
    FileUtils* files = FileUtils::getInstance();
    std::string listPath = files->fullPathForFilename(plist);
    if (auto slash = listPath.rfind('/'); slash != std::string::npos) {
        // For "/res/ui/board.plist" and "board.png" this gives "/res/ui/board.png"; normalising
        // also resolves names such as "../board.png".
        std::string besideList = normalised(listPath.substr(0, slash + 1) + textureName);
        if (files->isFileExist(besideList)) return besideList;
    }
    return textureName;
}

// True means that the list and its picture were loaded; single frames may still have been skipped
// with a log line.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    std::string error;
    auto list = PlistReader::readFile(plist, error);
    if (!list) {
        log("SpriteFrameCache: cannot read frame list \"%s\": %s", plist.c_str(), error.c_str());
        return false;
    }
    std::string texturePath = texturePathFor(plist, *list);
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        log("SpriteFrameCache: no picture \"%s\" for frame list \"%s\"", texturePath.c_str(), plist.c_str());
        return false;
    }
    addSpriteFramesWithDictionary(*list, texture, listKey(plist));
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // The picture is loaded first, so a missing one is reported without reading the list.
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        log("SpriteFrameCache: no picture \"%s\" for frame list \"%s\"", textureFile.c_str(), plist.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (!texture) {
        log("SpriteFrameCache: no picture given for frame list \"%s\"", plist.c_str());
        return false;
    }
    std::string error;
    auto list = PlistReader::readFile(plist, error);
    if (!list) {
        log("SpriteFrameCache: cannot read frame list \"%s\": %s", plist.c_str(), error.c_str());
        return false;
    }
    addSpriteFramesWithDictionary(*list, texture, listKey(plist));
    return true;
}

// The texture must not be null, as its size is read for each frame; the file overloads check this
// beforehand. Returns the number of frames added, aliases not counted.
std::size_t SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& list, Texture2D* texture,
                                                            const std::string& source) {
    const Value* frames = find(list, "frames");
    if (!frames || !frames->isMap()) {
        log("SpriteFrameCache: frame list \"%s\" has no \"frames\" dictionary", source.c_str());
        return 0;
    }
    // Loading a list again adds to its existing set of names instead of starting a new one.
    std::set<std::string>& names = _namesByList[source];
    std::size_t added = 0;
    for (const auto& [name, entry] : frames->asValueMap()) {
        std::optional<FrameFields> fields;
        if (entry.isMap()) fields = readFrame(entry.asValueMap());
        if (!fields) {
            log("SpriteFrameCache: frame \"%s\" in \"%s\" has no usable rectangle", name.c_str(), source.c_str());
            // One bad entry costs only itself; the rest of the list still loads.
            continue;
        }
        // The rectangle gives the size as shown, but a rotated frame lies on its side in the
        // texture: one shown as 30x40 takes up 40 across and 30 down.
        float usedWide = fields->rotated ? fields->rect.size.height : fields->rect.size.width;
        float usedHigh = fields->rotated ? fields->rect.size.width : fields->rect.size.height;
        if (fields->rect.getMinX() < 0 || fields->rect.getMinY() < 0 ||
            fields->rect.getMinX() + usedWide > float(texture->getPixelsWide()) ||
            fields->rect.getMinY() + usedHigh > float(texture->getPixelsHigh())) {
            // This is only a warning; the frame is registered all the same.
            log("SpriteFrameCache: frame \"%s\" reaches outside its %dx%d picture", name.c_str(),
                texture->getPixelsWide(), texture->getPixelsHigh());
        }
        RefPtr<SpriteFrame> frame =
            SpriteFrame::create(texture, fields->rect, fields->rotated, fields->offset, fields->sourceSize);
        // A frame already stored under this name is replaced.
        _frames[name] = frame;
        names.insert(name);
        ++added;
        // Reading the entry as a map is valid here, because `fields` is filled only for map
        // entries.
        if (const Value* aliases = find(entry.asValueMap(), "aliases"); aliases && aliases->isVector()) {
            for (const Value& alias : aliases->asValueVector()) {
                if (!alias.isString() || alias.asString().empty()) continue;
                // An alias points to the same frame object, which the counting functions below
                // rely on.
                _frames[alias.asString()] = frame;
                names.insert(alias.asString());
            }
        }
    }
    return added;
}

// Frames added by hand are not noted in _namesByList, so they belong to no list. A null frame is
// ignored, which keeps _frames free of null entries that later loops would dereference.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.get();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    SpriteFrame* frame = findSpriteFrame(name);
    // insert() reports true only for a name not seen before, so a sprite asking every frame logs
    // once.
    if (!frame && _reportedMissing.insert(name).second)
        log("SpriteFrameCache: no sprite frame named \"%s\"", name.c_str());
    return frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = _namesByList.find(listKey(plist));
    if (it == _namesByList.end()) return;
    // The names include aliases, so the list's frames lose all the names it gave them.
    for (const std::string& name : it->second) _frames.erase(name);
    _namesByList.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // erase() returns the following iterator, since the erased one is no longer valid.
        if (it->second->getTexture() == texture) it = _frames.erase(it);
        else ++it;
    }
}

std::size_t SpriteFrameCache::countFramesOfTexture(const Texture2D* texture) const {
    // Goes through the full count so that both functions treat aliases alike.
    const std::map<const Texture2D*, std::size_t> counts = countFramesByTexture();
    auto it = counts.find(texture);
    return it == counts.end() ? 0 : it->second;
}

std::map<const Texture2D*, std::size_t> SpriteFrameCache::countFramesByTexture() const {
    std::set<const SpriteFrame*> seen;
    std::map<const Texture2D*, std::size_t> counts;
    for (const auto& [name, frame] : _frames) {
        // Frames are told apart by address: one with two aliases sits in _frames three times but
        // adds one to its texture.
        if (seen.insert(frame.get()).second) ++counts[frame->getTexture()];
    }
    return counts;
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A frame registered under several names (aliases) counts once per name.
    std::map<SpriteFrame*, unsigned> holds;
    for (const auto& [name, frame] : _frames) ++holds[frame.get()];
    // A frame is unused when the cache's own entries account for all its references: two names and
    // a count of 2 qualify, a count of 3 means someone else holds it. Names are collected first
    // because each erase lowers the count; erasing at once would leave 1 against 2 and keep the
    // second name.
    std::vector<std::string> unused;
    for (const auto& [name, frame] : _frames)
        if (frame->getReferenceCount() == holds[frame.get()]) unused.push_back(name);
    for (const std::string& name : unused) _frames.erase(name);
}

// _reportedMissing stays as it is, so a name already logged as missing is not logged again after a
// reload.
void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _namesByList.clear();
}

} // namespace engine
