/*
 * Maps normalised full paths to textures and reads a picture's file only when no entry answers.
 * addImage resolves the name, reads the bytes, takes the size from the header, and only then lets
 * the renderer's loader work on the pixels. The cleanup methods judge use by reference count, in
 * which the cache's own hold is 1, so an extra reference kept anywhere makes a texture count as in
 * use.
 */
#include "platform/TextureCache.h"

#include "platform/SpriteFrameCache.h"

#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/Singletons.h"
#include "platform/render/SheetCodec.h"

#include <stb/stb_image.h>

#include <climits>
#include <filesystem>
#include <memory>

namespace engine {

namespace {
std::unique_ptr<TextureCache>& instanceSlot() {
    static std::unique_ptr<TextureCache> instance;
    return instance;
}

// Paths built by joining folders ("root/xhdpi/../xhdpi/a.png", "root//a.png")
// must name the same cache entry as the plain path.
std::string normalised(const std::string& path) {
    // Works on the text alone and never looks at the disk: the first path above becomes
    // "root/xhdpi/a.png", and symbolic links stay unresolved.
    return std::filesystem::path(path).lexically_normal().string();
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The length test must come first: for "a.png" (5) and ".pvr.ccz" (8) the subtraction would
    // wrap around to a huge position.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
} // namespace

TextureCache* TextureCache::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new TextureCache());
        Singletons::add("TextureCache", &TextureCache::destroyInstance);
    }
    return slot.get();
}

void TextureCache::destroyInstance() { instanceSlot().reset(); }

std::optional<Size> TextureCache::probeSize(const std::string& fileName, const std::vector<uint8_t>& bytes) {
    if (endsWith(fileName, ".pvr.ccz")) {
        auto header = SheetCodec::readHeader(bytes.data(), bytes.size());
        if (!header) return std::nullopt;
        return Size(float(header->width), float(header->height));
    }
    // stb_image takes the length as an int, so a larger buffer is refused before the cast below.
    if (bytes.empty() || bytes.size() > size_t(INT_MAX)) return std::nullopt;
    int width = 0, height = 0, components = 0;
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &width, &height, &components)) return std::nullopt;
    return Size(float(width), float(height));
}

// Turns a name into the key addImage stored it under. A name that cannot be resolved comes back
// unchanged, so the caller's lookup simply misses.
std::string TextureCache::keyFor(const std::string& nameOrPath) const {
    if (_textures.count(nameOrPath)) return nameOrPath;
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(nameOrPath);
    return fullPath.empty() ? nameOrPath : normalised(fullPath);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        log("TextureCache: empty picture file name");
        return nullptr;
    }
    // Hits only when the caller passes the normalised full path; a bare file name misses here and
    // is looked up again once resolved.
    if (auto it = _textures.find(path); it != _textures.end()) return it->second.get();

    FileUtils* files = FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(path);
    if (!fullPath.empty()) fullPath = normalised(fullPath);
    if (fullPath.empty()) {
        log("TextureCache: picture file \"%s\" not found", path.c_str());
        return nullptr;
    }
    if (auto it = _textures.find(fullPath); it != _textures.end()) return it->second.get();

    auto bytes = files->getDataFromFile(fullPath);
    if (!bytes) {
        log("TextureCache: cannot read picture file \"%s\"", fullPath.c_str());
        return nullptr;
    }
    // Counts the read before the picture is checked. Failures are not cached, so asking again for
    // a broken file reads and counts it again.
    ++_loadCount;
    auto size = probeSize(fullPath, *bytes);
    if (!size) {
        log("TextureCache: \"%s\" is not a picture this game can read", fullPath.c_str());
        return nullptr;
    }
    // The RefPtr keeps the texture alive until the map takes its own hold below.
    RefPtr<Texture2D> texture = Texture2D::create(fullPath, int(size->width), int(size->height));
    if (!texture) return nullptr;
    if (!texture->loadPixels(*bytes)) {
        // Keep the sized texture: layouts stay right and the screen shows a gap
        // instead of the game stopping.
        log("TextureCache: the renderer could not load the pixels of \"%s\"", fullPath.c_str());
    }
    _textures[fullPath] = texture;
    return texture.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(keyFor(key));
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) { _textures.erase(keyFor(key)); }

// The map is keyed by path, so the texture is found by a linear search. The erase may destroy it,
// so the caller's pointer may be dead afterwards.
void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second.get() == texture) {
            _textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeAllTextures() { _textures.clear(); }

std::size_t TextureCache::unloadUnshownPixels() {
    const std::map<const Texture2D*, std::size_t> frames = SpriteFrameCache::getInstance()->countFramesByTexture();
    std::size_t count = 0;
    for (auto& [key, texture] : _textures) {
        if (!texture->getName()) continue;
        auto held = frames.find(texture.get());
        // One reference for the cache and one for each registered frame. With 3 frames a count of
        // 4 means nobody else holds it; a sprite holding it makes 5, and its pixels stay.
        if (texture->getReferenceCount() != 1 + (held == frames.end() ? 0 : held->second)) continue;
        texture->unloadPixels();
        ++count;
    }
    return count;
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A registered frame's hold also keeps the count above 1, so unused sprite frames have to
        // be dropped before their sheets can go.
        if (it->second->getReferenceCount() == 1) it = _textures.erase(it);
        else ++it;
    }
}

} // namespace engine
