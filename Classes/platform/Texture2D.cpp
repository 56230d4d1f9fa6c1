/*
 * Holds a picture's path and pixel size and passes the pixel work to two hooks shared by all
 * textures. With no loader installed loadPixels reports success, and the unloader runs only for a
 * texture whose id is not 0.
 */
#include "platform/Texture2D.h"

#include "platform/Log.h"

namespace engine {

namespace {
Texture2D::Loader& loaderSlot() {
    // Function-local, so the slot is ready on first use, even from another file's static
    // initialiser.
    static Texture2D::Loader loader;
    return loader;
}
Texture2D::Unloader& unloaderSlot() {
    static Texture2D::Unloader unloader;
    return unloader;
}
} // namespace

Texture2D* Texture2D::create(const std::string& path, int pixelsWide, int pixelsHigh) {
    return createAutoreleased<Texture2D>(path, pixelsWide, pixelsHigh);
}

bool Texture2D::init(const std::string& path, int pixelsWide, int pixelsHigh) {
    if (pixelsWide < 0 || pixelsHigh < 0) {
        log("Texture2D: negative size %dx%d for \"%s\"", pixelsWide, pixelsHigh, path.c_str());
        return false;
    }
    _path = path;
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    return true;
}

Texture2D::~Texture2D() {
    if (_name != 0 && unloaderSlot()) unloaderSlot()(this);
}

void Texture2D::setLoader(Loader loader) { loaderSlot() = std::move(loader); }
const Texture2D::Loader& Texture2D::getLoader() { return loaderSlot(); }
void Texture2D::setUnloader(Unloader unloader) { unloaderSlot() = std::move(unloader); }

// _name is not reset here: an unloader that leaves it non-zero is called again by the destructor
// for the same id.
void Texture2D::unloadPixels() {
    if (_name != 0 && unloaderSlot()) unloaderSlot()(this);
}

bool Texture2D::loadPixels(const std::vector<uint8_t>& fileBytes) {
    const Loader& loader = loaderSlot();
    if (!loader) return true;
    return loader(this, fileBytes);
}

} // namespace engine
