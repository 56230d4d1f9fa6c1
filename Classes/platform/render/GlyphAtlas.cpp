/*
 * Renders a character with FreeType the first time a face and size ask for it, and packs the
 * bitmap into shared textures. find() answers from the cache or, on a miss, renders, has place()
 * reserve a rectangle, uploads the pixels there and records the texture coordinates. Entries and
 * pages stay until the atlas is destroyed. A miss uploads, so it needs a current GL context.
 */
#include "platform/render/GlyphAtlas.h"

#include "platform/render/DamageTracker.h"

#include "platform/FontFace.h"
#include "platform/render/TextureUploader.h"

#include <GLES2/gl2.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace engine {

GlyphAtlas::~GlyphAtlas() {
    for (Page& page : _pages) TextureUploader::release(page.texture);
}

// Fills the newest page in shelves, left to right. Each bitmap reserves one spare pixel to its
// right and below: a 20x30 glyph at x 0 moves shelfX to 21 and makes the shelf at least 31 high.
// At x 500 the same glyph would pass 512, so a new shelf starts under the tallest glyph of the old
// one.
bool GlyphAtlas::place(int width, int height, Page*& page, int& x, int& y) {
    const int pad = 1;  // keeps linear filtering from bleeding neighbours in
    if (width + pad > kPageSize || height + pad > kPageSize) return false;
    if (!_pages.empty()) {
        Page& last = _pages.back();
        if (last.shelfX + width + pad > kPageSize) {
            last.shelfY += last.shelfHeight;
            last.shelfX = 0;
            last.shelfHeight = 0;
        }
        if (last.shelfY + height + pad <= kPageSize) {
            page = &last;
            x = last.shelfX;
            y = last.shelfY;
            last.shelfX += width + pad;
            if (height + pad > last.shelfHeight) last.shelfHeight = height + pad;
            return true;
        }
    }
    Page fresh;
    std::vector<uint8_t> clear(size_t(kPageSize) * kPageSize * 4, 0);
    fresh.texture = TextureUploader::upload(clear.data(), kPageSize, kPageSize);
    if (!fresh.texture) return false;
    _pages.push_back(fresh);
    // Recurses once at most, since the size check above guarantees that an empty page takes the
    // glyph. `page` points into _pages and holds only until another page is pushed.
    return place(width, height, page, x, y);
}

const Glyph* GlyphAtlas::find(const FontFace& face, float size, char32_t codepoint) {
    // Rounding to whole 1/64 units lets nearly equal sizes share an entry: 12.3 becomes 787.
    int size64 = int(std::lround(size * 64));
    Key key{&face, size64, codepoint};
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second.get();

    auto ftFace = static_cast<FT_Face>(face.nativeHandle());
    std::unique_ptr<Glyph> glyph;
    if (ftFace && size64 > 0 && FT_Set_Char_Size(ftFace, 0, size64, 72, 72) == 0 &&
        FT_Load_Char(ftFace, codepoint, FT_LOAD_RENDER) == 0) {
        const FT_Bitmap& bitmap = ftFace->glyph->bitmap;
        glyph = std::make_unique<Glyph>();
        glyph->width = int(bitmap.width);
        glyph->height = int(bitmap.rows);
        glyph->left = ftFace->glyph->bitmap_left;
        glyph->top = ftFace->glyph->bitmap_top;
        if (glyph->width > 0 && glyph->height > 0 && bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            Page* page = nullptr;
            int x = 0, y = 0;
            if (place(glyph->width, glyph->height, page, x, y)) {
                std::vector<uint8_t> rgba(size_t(glyph->width) * glyph->height * 4);
                for (int row = 0; row < glyph->height; ++row) {
                    // Source rows are `pitch` bytes apart, which may be more than the width, so
                    // each row start is computed from it.
                    const uint8_t* src = bitmap.buffer + row * bitmap.pitch;
                    uint8_t* dst = &rgba[size_t(row) * glyph->width * 4];
                    for (int col = 0; col < glyph->width; ++col) {
                        uint8_t coverage = src[col];
                        dst[col * 4 + 0] = dst[col * 4 + 1] = dst[col * 4 + 2] = dst[col * 4 + 3] = coverage;
                    }
                }
                glBindTexture(GL_TEXTURE_2D, page->texture);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, glyph->width, glyph->height, GL_RGBA, GL_UNSIGNED_BYTE,
                                rgba.data());
                // A scaled neighbour glyph may filter into the new pixels.
                DamageTracker::notePicturesChanged();
                glyph->texture = page->texture;
                glyph->u0 = float(x) / kPageSize;
                glyph->v0 = float(y) / kPageSize;
                glyph->u1 = float(x + glyph->width) / kPageSize;
                glyph->v1 = float(y + glyph->height) / kPageSize;
            }
        }
    }
    const Glyph* result = glyph.get();
    // Failures are stored as null and blank characters without a texture, so neither is rendered
    // again. The unique_ptr keeps a Glyph's address fixed when the map rehashes.
    _glyphs.emplace(key, std::move(glyph));
    return result;
}

} // namespace engine
