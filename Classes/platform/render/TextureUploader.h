#pragma once
// Puts pictures on the GPU. install() hooks the texture loader so that
// every picture the texture cache loads from then on gets a GL texture;
// the renderer also uploads, on first use, textures made before a context
// existed. uninstall() (when the context goes away) stops further GL calls.
#include "platform/Texture2D.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class TextureUploader {
public:
    static void install();
    static void uninstall();
    static bool isInstalled();
    // Large pictures without any transparency go to the GPU as RGB565
    // (dithered), half the memory of RGBA; off by default, so screenshots
    // and picture tests see the files' exact colours.
    static void setCompactOpaquePictures(bool on);
    // Pictures the cache loads get their pixels when a frame first draws
    // them, so sheets loaded ahead for later scenes cost no memory until
    // then (off by default: pixels at once, errors logged at once).
    static void setLoadOnFirstDraw(bool on);

    // Decodes and uploads; false (and one log line naming the file) when the
    // picture cannot be read.
    static bool load(Texture2D* texture, const std::vector<uint8_t>& fileBytes);
    // A GL texture from premultiplied RGBA, top row first; linear filtering,
    // clamped edges.
    static unsigned upload(const uint8_t* rgba, int width, int height);
    // An empty texture of the size (render targets).
    static unsigned allocate(int width, int height);
    static void release(unsigned name);
    // The same for a picture no frame ever drew a quad of (a renderer's
    // own scratch picture): kept frames stay valid.
    static void releaseUnshown(unsigned name);
    // What the live GL textures hold (4 bytes a pixel), and how many there are.
    static std::size_t residentBytes();
    static std::size_t residentCount();
    // true when load() already failed on this texture's file, so nobody
    // retries (and logs) it again.
    static bool hasFailed(const Texture2D* texture);

private:
    struct Upload {
        unsigned name = 0;
        int width = 0, height = 0;
        bool compact = false;
    };
    // A non-interlaced PNG goes up a band of rows at a time, so its pixels
    // never sit whole in ordinary memory next to the GPU's copy; anything
    // else is decoded whole first. false (with `error`) when it cannot be read.
    static bool uploadInBands(const std::string& path, const std::vector<uint8_t>& image, Upload& made,
                              std::string& error);
    static bool uploadWhole(const std::string& path, const std::vector<uint8_t>& image, Upload& made,
                            std::string& error);
};

} // namespace engine
