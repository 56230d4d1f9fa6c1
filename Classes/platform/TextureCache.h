#pragma once
// The picture cache: one Texture2D per picture file, keyed by the file's
// resolved path (so "play.pvr.ccz" and its full path name the same entry).
// Sizes come from the file header (PNG/JPEG through stb_image, picture
// sheets through SheetCodec), so layout works without a GPU.
//
// Removing a texture only drops the cache's hold: sprites and frames that
// use it keep it alive, and the next addImage of the file loads it anew.
#include "platform/Texture2D.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // The cached texture for the picture, loading it on first use; nullptr
    // (and a log line naming the file) when the file is missing or is not a
    // picture.
    Texture2D* addImage(const std::string& path);
    // The texture under `key` (a file name or a full path), or nullptr.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    // Gives back the pixels of cached pictures that no sprite, label or
    // effect holds (only the cache and registered frames do); they stay
    // cached, and a frame that draws one loads its pixels again. Returns
    // how many gave their pixels back.
    std::size_t unloadUnshownPixels();

    std::size_t getTextureCount() const { return _textures.size(); }
    // How many picture files have been read so far (a second addImage of a
    // cached picture reads nothing).
    unsigned getLoadCount() const { return _loadCount; }

    // Pixel size from a picture file's bytes; `fileName` picks the format
    // (".pvr.ccz" is a picture sheet, anything else PNG or JPEG).
    static std::optional<Size> probeSize(const std::string& fileName, const std::vector<uint8_t>& bytes);

private:
    TextureCache() = default;
    std::string keyFor(const std::string& nameOrPath) const;

    std::map<std::string, RefPtr<Texture2D>> _textures;
    unsigned _loadCount = 0;
};

} // namespace engine
