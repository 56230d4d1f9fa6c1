#pragma once
// Glyphs rasterised with FreeType into shared texture pages, so every label
// of the scene draws from the same few textures and batches together.
// Glyphs are white with coverage in alpha (premultiplied), tinted by the
// vertex colour. Keyed by face, size (1/64 point) and code point.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class FontFace;

struct Glyph {
    unsigned texture = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0;
    // Bitmap position from the pen: left of the pen, top above the baseline.
    int left = 0, top = 0;
};

class GlyphAtlas {
public:
    // A page is a texture held whole in memory from its first glyph on: a
    // screen's labels fit in one of this size, and a busier one adds pages.
    static constexpr int kPageSize = 512;

    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // nullptr when the face cannot render the character (the label leaves
    // its advance blank).
    const Glyph* find(const FontFace& face, float size, char32_t codepoint);
    std::size_t pageCount() const { return _pages.size(); }
    std::size_t glyphCount() const { return _glyphs.size(); }

private:
    struct Page {
        unsigned texture = 0;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
    };
    bool place(int width, int height, Page*& page, int& x, int& y);

    struct Key {
        const void* face;
        int size64;
        char32_t codepoint;
        bool operator==(const Key& o) const {
            return face == o.face && size64 == o.size64 && codepoint == o.codepoint;
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.face) ^ (std::size_t(k.size64) * 0x9E3779B1u) ^
                   (std::size_t(k.codepoint) << 20);
        }
    };
    std::unordered_map<Key, std::unique_ptr<Glyph>, KeyHash> _glyphs;
    std::vector<Page> _pages;
};

} // namespace engine
