#pragma once
// A picture known to the engine. The logic half only needs its pixel size
// (read from the file header), so a texture exists and has its true size
// with no GL context at all. When a renderer is present it installs a
// loader that turns the file bytes into a GL texture and records its id
// with setName(); the unloader gives the GL texture back when the last
// user lets go.
#include "platform/Geometry.h"
#include "platform/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Texture2D : public Ref {
public:
    // Receives the texture (path and size already set) and the whole file as
    // read from disk (a ".pvr.ccz" sheet still encrypted). Returns false when
    // the pixels could not be made; the texture then keeps its size and
    // draws as nothing.
    using Loader = std::function<bool(Texture2D* texture, const std::vector<uint8_t>& fileBytes)>;
    using Unloader = std::function<void(Texture2D* texture)>;

    // A texture of the given pixel size; `path` is the file it came from
    // (empty for pictures made at run time, such as render targets).
    static Texture2D* create(const std::string& path, int pixelsWide, int pixelsHigh);
    bool init(const std::string& path, int pixelsWide, int pixelsHigh);
    Texture2D() = default;
    ~Texture2D() override;

    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    // In points; the game runs at content scale 1, so points are pixels.
    Size getContentSize() const { return Size(float(_pixelsWide), float(_pixelsHigh)); }
    const std::string& getPath() const { return _path; }

    // GL texture id; 0 while no renderer has loaded the pixels.
    unsigned getName() const { return _name; }
    void setName(unsigned name) { _name = name; }
    bool hasPremultipliedAlpha() const { return _premultipliedAlpha; }
    void setPremultipliedAlpha(bool premultiplied) { _premultipliedAlpha = premultiplied; }

    // Renderer hooks; empty functions (the default) mean "no GL".
    static void setLoader(Loader loader);
    static const Loader& getLoader();
    static void setUnloader(Unloader unloader);

    // Runs the installed loader on this texture; true when there is none.
    bool loadPixels(const std::vector<uint8_t>& fileBytes);
    // Gives the GL copy back while the texture itself (path, size) stays
    // known; the renderer reads the file again if it is ever drawn.
    void unloadPixels();

private:
    std::string _path;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    unsigned _name = 0;
    bool _premultipliedAlpha = false;
};

} // namespace engine
