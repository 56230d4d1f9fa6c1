/*
 * Opens scalable fonts with FreeType, turns their unscaled metrics into text widths and line
 * metrics, and converts text between UTF-8 and code points. A font name goes through the name
 * cache, the resource search and the path cache before a file is read and parsed; a name that
 * fails ends at the fallback font. Each opened face owns its file bytes and a share of the
 * FreeType library, and both must outlive the FreeType face. Measuring works on code points, so
 * UTF-8 text is decoded first.
 */
#include "platform/FontFace.h"

#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/Singletons.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <map>
#include <set>

namespace engine {

namespace {

// The FreeType library outlives every face made with it: each face holds a
// share of it, so clearing the cache during teardown cannot free the library
// under a label that still measures text.
std::shared_ptr<FT_LibraryRec_> library() {
    // Held weakly, so this variable does not keep FreeType running: when the last share goes, the
    // deleter shuts the library down, and the next call starts a new one.
    static std::weak_ptr<FT_LibraryRec_> shared;
    if (auto existing = shared.lock()) return existing;
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0) {
        log("FontFace: FreeType could not start");
        return nullptr;
    }
    std::shared_ptr<FT_LibraryRec_> made(raw, [](FT_Library lib) { FT_Done_FreeType(lib); });
    shared = made;
    return made;
}

struct Cache {
    // Keyed by full path, so different names that resolve to the same path share one face.
    std::map<std::string, std::shared_ptr<const FontFace>> faces;
    // Every label asks for its font by name; resolving the name walks the
    // search path on disk, so the answer is kept until the next teardown.
    std::map<std::string, std::shared_ptr<const FontFace>> byName;
    std::set<std::string> reportedMissing;
    bool registered = false;
};

Cache& cache() {
    static Cache instance;
    // Teardown empties the cache and clears the flag, so the first use afterwards registers the
    // callback again.
    if (!instance.registered) {
        instance.registered = true;
        Singletons::add("FontFace", [] {
            cache().faces.clear();
            cache().byName.clear();
            cache().reportedMissing.clear();
            // Must stay last: with the flag already false, another cache() call in this callback
            // would register it anew.
            cache().registered = false;
        });
    }
    return instance;
}

// Only a dot in the last path component counts: in "fonts.v2/Arial" the dot is at 5 and the slash
// at 8, so there is no extension.
bool hasExtension(const std::string& name) {
    auto dot = name.rfind('.');
    auto slash = name.rfind('/');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

} // namespace

// Destroying an Impl does not close the face; FontFace's destructor does. Code that drops an Impl
// earlier must close an opened face itself.
struct FontFace::Impl {
    std::shared_ptr<FT_LibraryRec_> library;
    std::vector<uint8_t> bytes;  // FreeType reads the face from here for its whole life
    FT_Face face = nullptr;
};

FontFace::FontFace(std::unique_ptr<Impl> impl, std::string path) : _impl(std::move(impl)), _path(std::move(path)) {}

// The face is closed in the body, before the members are destroyed, while the library and bytes it
// uses still exist.
FontFace::~FontFace() {
    if (_impl && _impl->face) FT_Done_Face(_impl->face);
}

const char* FontFace::fallbackPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

std::string FontFace::findFontFile(const std::string& fontName) {
    if (fontName.empty()) return "";
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(fontName);
    if (path.empty() && !hasExtension(fontName)) path = files->fullPathForFilename(fontName + ".ttf");
    return path;
}

std::shared_ptr<const FontFace> FontFace::forName(const std::string& fontName) {
    Cache& shared = cache();
    if (auto it = shared.byName.find(fontName); it != shared.byName.end()) return it->second;
    std::string path = findFontFile(fontName);
    if (!path.empty()) {
        if (auto face = open(path)) return shared.byName[fontName] = face;
    }
    // A missing font is looked for again next time: it may be generated or
    // installed later in the session.
    if (shared.reportedMissing.insert(fontName).second)
        log("FontFace: font \"%s\" %s, using %s", fontName.c_str(), path.empty() ? "not found" : "unusable",
            fallbackPath());
    return open(fallbackPath());
}

std::shared_ptr<const FontFace> FontFace::open(const std::string& fullPath) {
    Cache& shared = cache();
    if (auto it = shared.faces.find(fullPath); it != shared.faces.end()) return it->second;

    auto impl = std::make_unique<Impl>();
    impl->library = library();
    if (!impl->library) return nullptr;
    auto bytes = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (!bytes || bytes->empty()) {
        log("FontFace: cannot read font file \"%s\"", fullPath.c_str());
        return nullptr;
    }
    // FreeType keeps a pointer into this buffer, so the bytes reach their final owner before the
    // face is made. Moving impl later leaves the buffer where it is.
    impl->bytes = std::move(*bytes);
    if (FT_New_Memory_Face(impl->library.get(), impl->bytes.data(), FT_Long(impl->bytes.size()), 0, &impl->face) != 0) {
        log("FontFace: \"%s\" is not a font FreeType can read", fullPath.c_str());
        return nullptr;
    }
    // Every metric is divided by units_per_EM, so it must not be zero, and bitmap-only fonts have
    // no outline units to scale.
    if (!FT_IS_SCALABLE(impl->face) || impl->face->units_per_EM == 0) {
        log("FontFace: \"%s\" is not a scalable font", fullPath.c_str());
        FT_Done_Face(impl->face);
        return nullptr;
    }
    std::shared_ptr<const FontFace> face(new FontFace(std::move(impl), fullPath));
    // Only successes are stored, so a path that failed is read again on the next call.
    shared.faces[fullPath] = face;
    return face;
}

void FontFace::clearCache() { cache().faces.clear(); }

// Font units scale as units * size / units_per_EM: 1536 units in a 2048-unit em at size 20 give
// 15.
float FontFace::ascender(float size) const {
    return float(_impl->face->ascender) * size / float(_impl->face->units_per_EM);
}

float FontFace::descender(float size) const {
    return float(_impl->face->descender) * size / float(_impl->face->units_per_EM);
}

float FontFace::lineHeight(float size) const {
    return float(_impl->face->height) * size / float(_impl->face->units_per_EM);
}

float FontFace::advance(char32_t previous, char32_t current, float size) const {
    FT_Face face = _impl->face;
    // Needed even when the advance is cached, because kerning works on glyphs. A character the
    // font lacks gives glyph 0, the missing-glyph shape, and gets its width.
    FT_UInt glyph = FT_Get_Char_Index(face, FT_ULong(current));
    long units = 0;
    if (auto it = _advanceUnits.find(current); it != _advanceUnits.end()) {
        units = it->second;
    } else {
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) == 0) units = long(advance);
        // Stored without kerning, which depends on the previous character, and in font units, so
        // one entry serves every size. A failed lookup is stored as 0.
        _advanceUnits.emplace(current, units);
    }
    if (previous != 0 && FT_HAS_KERNING(face)) {
        FT_Vector kerning{0, 0};
        FT_UInt left = FT_Get_Char_Index(face, FT_ULong(previous));
        if (FT_Get_Kerning(face, left, glyph, FT_KERNING_UNSCALED, &kerning) == 0) units += long(kerning.x);
    }
    // For example, 600 units with kerning of -50 in a 1000-unit em at size 20 give 550 * 20 / 1000
    // = 11.
    return float(units) * size / float(face->units_per_EM);
}

float FontFace::measure(const std::u32string& text, float size) const {
    float width = 0;
    char32_t previous = 0;
    for (char32_t c : text) {
        width += advance(previous, c, size);
        previous = c;
    }
    return width;
}

bool FontFace::hasGlyph(char32_t codepoint) const { return FT_Get_Char_Index(_impl->face, FT_ULong(codepoint)) != 0; }

// The FontFace keeps ownership: the handle is valid only while the FontFace lives, and the caller
// must not close it.
void* FontFace::nativeHandle() const { return _impl->face; }

std::u32string FontFace::decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char lead = *p;
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a sequence.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        // A sequence needs extra + 1 bytes, so this also catches text that ends in the middle of
        // one.
        if (extra < 0 || end - p <= extra) {
            out.push_back(U'\uFFFD');
            ++p;
            continue;
        }
        char32_t code = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) { valid = false; break; }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (p[i] & 0x3F);
        }
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms as well, such as C0 80, which decodes to 0 although two bytes
        // must encode at least 0x80.
        if (!valid || code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out.push_back(U'\uFFFD');
            // Skips one byte only, so decoding can resume at a valid character inside the broken
            // stretch; a lone E2 82 yields two U+FFFD.
            ++p;
            continue;
        }
        out.push_back(code);
        p += extra + 1;
    }
    return out;
}

std::string FontFace::encodeUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            // The lead byte takes the top bits and each following byte six more: U+00E9 becomes C3
            // A9.
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace engine
