#pragma once
// One font file opened with FreeType, shared by every label that uses it.
// Metrics are read in the font's own units and scaled, so measuring text at
// any size (25.3125 included) needs no rasterising and no GL; the renderer
// reuses the same face for its glyph atlas.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FontFace {
public:
    // The font every label falls back to when its own file is missing.
    static const char* fallbackPath();

    // Full path of the font for a name such as "DRAgu.ttf", "Arial" or an
    // absolute path, trying "<name>.ttf" for names without an extension.
    // "" when there is no such file.
    static std::string findFontFile(const std::string& fontName);
    // The face for a font name, falling back (with one log line per missing
    // name) to the fallback font; nullptr only when no font can be opened.
    static std::shared_ptr<const FontFace> forName(const std::string& fontName);
    // The face of one font file, shared while anybody holds it.
    static std::shared_ptr<const FontFace> open(const std::string& fullPath);
    // Forgets the shared faces (those still held stay valid).
    static void clearCache();

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& getPath() const { return _path; }
    // Metrics at `size` points (pixels at content scale 1).
    float ascender(float size) const;
    float descender(float size) const;  // negative: below the baseline
    float lineHeight(float size) const;
    // Horizontal advance of `current` after `previous` (0 for none),
    // kerning included.
    float advance(char32_t previous, char32_t current, float size) const;
    // Width of a run of characters on one line.
    float measure(const std::u32string& text, float size) const;
    bool hasGlyph(char32_t codepoint) const;

    // The FreeType face (FT_Face) for the renderer.
    void* nativeHandle() const;

    // UTF-8 to code points; a broken sequence becomes U+FFFD.
    static std::u32string decodeUtf8(const std::string& text);
    static std::string encodeUtf8(const std::u32string& text);

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl, std::string path);

    std::unique_ptr<Impl> _impl;
    std::string _path;
    mutable std::unordered_map<char32_t, long> _advanceUnits;
};

} // namespace engine
