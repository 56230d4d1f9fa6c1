/*
 * Drawing helpers on top of cairo: colours, outlines of basic shapes, shaded or flat painting of
 * those outlines, and fitted text. The path functions only replace the current path; glossShape
 * and flatShape take such a function and do the painting, so any outline can be combined with
 * either look. Text goes through three shared font faces that setFontFiles loads, which has to
 * happen before anything is measured or drawn. drawParagraph wraps with textWidth and hands each
 * finished line to drawText.
 */
#include "Draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace assetgen {

// Takes rrggbb or rrggbbaa and scales each pair to 0..1; without the last pair the colour is
// opaque. "ff80c4" gives 1.0, about 0.50, about 0.77 and alpha 1.
Color Color::hex(const std::string& text) {
    if (text.size() != 6 && text.size() != 8) throw std::runtime_error("bad colour " + text);
    auto byte = [&](size_t i) { return std::stoi(text.substr(i, 2), nullptr, 16) / 255.0; };
    return {byte(0), byte(2), byte(4), text.size() == 8 ? byte(6) : 1.0};
}

// t = 0 changes nothing and t = 1 gives white; the target carries this colour's alpha, so
// transparency stays as it was.
Color Color::lighter(double t) const { return mix(Color{1, 1, 1, a}, t); }

// At t = 1 white lands on 0.43, 0.28, 0.41, while black rises slightly to 0.08, 0.03, 0.06. Alpha
// is kept.
Color Color::darker(double t) const {
    // Deepen toward a warm brown-violet so outlines stay colourful rather than grey.
    Color deep{r * 0.35 + 0.08, g * 0.25 + 0.03, b * 0.35 + 0.06, a};
    return mix(deep, t);
}

// Straight blend of the four channels: from 0.2 to 0.6 at t = 0.25 gives 0.3. t is not clamped, so
// callers keep it within 0..1.
Color Color::mix(const Color& o, double t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

Color treatColor(int color) {
    static const char* kColors[] = {"ff3d4a", "ffc61e", "2f9bff", "4ccf3a", "a45cff", "ff80c4", "f5efe4"};
    // Any number outside the table falls back to its last entry instead of reading past the array.
    if (color < 0 || color > 6) color = 6;
    return Color::hex(kColors[color]);
}

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void setLinearGradient(cairo_t* cr, double x0, double y0, double x1, double y1, const Color& from, const Color& to) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(gradient, 0, from.r, from.g, from.b, from.a);
    cairo_pattern_add_color_stop_rgba(gradient, 1, to.r, to.g, to.b, to.a);
    cairo_set_source(cr, gradient);
    // The context holds its own reference to the pattern, so this drops only ours.
    cairo_pattern_destroy(gradient);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Half the shorter side is the largest radius that fits: a 40 by 20 box asked for 30 gets 10,
    // and its short ends become half circles.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_path(cr);
    // cairo joins the current point to the start of the next arc with a line, so the four corner
    // arcs, taken clockwise, also produce the straight sides.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void circlePath(cairo_t* cr, double cx, double cy, double r) {
    // Without a fresh path the arc would be joined by a line to whatever point was current before.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring brings back the old scale but keeps the path, so a later stroke has an even width
    // and is not stretched with the ellipse. rx and ry must not be zero, as cairo cannot invert
    // such a scale.
    cairo_restore(cr);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_path(cr);
    // Rounded tips: each tip and notch is a short curve through its point.
    std::vector<std::pair<double, double>> pts;
    // Even entries are tips and odd ones notches. Five points give ten entries 36 degrees apart;
    // with y pointing down, -M_PI / 2 puts the first tip at the top when rotation is 0.
    for (int i = 0; i < points * 2; ++i) {
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double r = (i % 2 == 0) ? outer : inner;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    size_t n = pts.size();
    auto mid = [&](size_t i, size_t j, double t) {
        return std::make_pair(pts[i].first + (pts[j].first - pts[i].first) * t,
                              pts[i].second + (pts[j].second - pts[i].second) * t);
    };
    // This is 18% of the way from tip 0 to the next notch, exactly where the last curve ends, so
    // the outline closes without a step.
    auto start = mid(0, 1, 0.18);
    cairo_move_to(cr, start.first, start.second);
    // Runs from 1 to n so that tip 0, where the path started, is rounded last through the modulo.
    for (size_t k = 1; k <= n; ++k) {
        size_t i = k % n, prev = (k - 1) % n, next = (k + 1) % n;
        // Tips are cut back further than notches, which makes them look rounder.
        double t = (i % 2 == 0) ? 0.18 : 0.12;
        auto a = mid(i, prev, t);
        auto b = mid(i, next, t);
        cairo_line_to(cr, a.first, a.second);
        // Both control points sit on the corner itself, so the curve is pulled towards it but
        // turns just short of it.
        cairo_curve_to(cr, pts[i].first, pts[i].second, pts[i].first, pts[i].second, b.first, b.second);
    }
    cairo_close_path(cr);
}

// s is the full width. With s = 100 the heart reaches 50 to each side, 48 above cy and 42 below;
// the right half mirrors the left one, so a change to one side needs its twin.
void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy + 0.42 * s);
    cairo_curve_to(cr, cx - 0.18 * s, cy + 0.28 * s, cx - 0.5 * s, cy + 0.08 * s, cx - 0.5 * s, cy - 0.16 * s);
    cairo_curve_to(cr, cx - 0.5 * s, cy - 0.4 * s, cx - 0.3 * s, cy - 0.48 * s, cx - 0.22 * s, cy - 0.48 * s);
    cairo_curve_to(cr, cx - 0.1 * s, cy - 0.48 * s, cx - 0.02 * s, cy - 0.4 * s, cx, cy - 0.3 * s);
    cairo_curve_to(cr, cx + 0.02 * s, cy - 0.4 * s, cx + 0.1 * s, cy - 0.48 * s, cx + 0.22 * s, cy - 0.48 * s);
    cairo_curve_to(cr, cx + 0.3 * s, cy - 0.48 * s, cx + 0.5 * s, cy - 0.4 * s, cx + 0.5 * s, cy - 0.16 * s);
    cairo_curve_to(cr, cx + 0.5 * s, cy + 0.08 * s, cx + 0.18 * s, cy + 0.28 * s, cx, cy + 0.42 * s);
    cairo_close_path(cr);
}

// s is the full height, tip upwards; the widest part is 0.8 * s. The control points beside it
// share its x, which keeps the sides smooth where two curves meet.
void dropPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - 0.5 * s);
    cairo_curve_to(cr, cx + 0.1 * s, cy - 0.3 * s, cx + 0.4 * s, cy - 0.05 * s, cx + 0.4 * s, cy + 0.17 * s);
    cairo_curve_to(cr, cx + 0.4 * s, cy + 0.4 * s, cx + 0.22 * s, cy + 0.5 * s, cx, cy + 0.5 * s);
    cairo_curve_to(cr, cx - 0.22 * s, cy + 0.5 * s, cx - 0.4 * s, cy + 0.4 * s, cx - 0.4 * s, cy + 0.17 * s);
    cairo_curve_to(cr, cx - 0.4 * s, cy - 0.05 * s, cx - 0.1 * s, cy - 0.3 * s, cx, cy - 0.5 * s);
    cairo_close_path(cr);
}

void leafPath(cairo_t* cr, double cx, double cy, double s) {
    // A leaf lying on the diagonal, tip to the top right, stalk bottom left.
    cairo_new_path(cr);
    // Both edges run between these two points, so moving one of them moves the whole tip or stalk.
    double x0 = cx - 0.42 * s, y0 = cy + 0.42 * s, x1 = cx + 0.44 * s, y1 = cy - 0.44 * s;
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, cx - 0.62 * s, cy - 0.3 * s, cx - 0.1 * s, cy - 0.52 * s, x1, y1);
    cairo_curve_to(cr, cx + 0.52 * s, cy + 0.1 * s, cx + 0.3 * s, cy + 0.62 * s, x0, y0);
    cairo_close_path(cr);
}

// Paints from back to front: shadow, shaded body, outline, highlight. path is called again for
// several layers, so it must start its own path, give the same shape each time and paint nothing.
// cx, cy and radius only place the light; they do not affect the outline.
void glossShape(cairo_t* cr, const PathFn& path, const Color& base, double cx, double cy, double radius,
                const GlossStyle& style) {
    cairo_save(cr);
    if (style.shadow > 0) {
        cairo_save(cr);
        // Shifting the coordinates moves the same outline down by the shadow distance; the restore
        // below takes the shift back before the body is drawn.
        cairo_translate(cr, 0, style.shadow);
        path(cr);
        cairo_set_source_rgba(cr, 0.25, 0.1, 0.05, 0.22);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    path(cr);
    // The inner circle sits up and to the left to suggest light from there. For radius 100 it is
    // 35 left, 40 above and 10 wide in radius, inside an outer circle of 115 that reaches a little
    // past the shape.
    cairo_pattern_t* fill = cairo_pattern_create_radial(cx - radius * 0.35, cy - radius * 0.4, radius * 0.1, cx, cy,
                                                        radius * 1.15);
    Color lit = base.lighter(style.lightness), deep = base.darker(0.28);
    cairo_pattern_add_color_stop_rgba(fill, 0, lit.r, lit.g, lit.b, base.a);
    cairo_pattern_add_color_stop_rgba(fill, 0.55, base.r, base.g, base.b, base.a);
    cairo_pattern_add_color_stop_rgba(fill, 1, deep.r, deep.g, deep.b, base.a);
    cairo_set_source(cr, fill);
    // Keeps the path for the outline stroke that follows.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    if (style.outline > 0) {
        setColor(cr, base.darker(0.62));
        cairo_set_line_width(cr, style.outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        // Nothing consumed the preserved path in this case, so it is dropped here to keep it out
        // of later drawing.
        cairo_new_path(cr);
    }
    if (style.gloss > 0) {
        cairo_save(cr);
        path(cr);
        // Confines the highlight to the shape and uses up the path; the restore after it lifts the
        // clip again.
        cairo_clip(cr);
        highlight(cr, cx - radius * 0.3, cy - radius * 0.45, radius * 0.5, radius * 0.3, style.gloss);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// A line width of zero or less means fill only.
void flatShape(cairo_t* cr, const PathFn& path, const Color& fill, const Color& line, double lineWidth) {
    path(cr);
    if (lineWidth > 0) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        fillAndOutline(cr, fill, line, lineWidth);
    } else {
        setColor(cr, fill);
        cairo_fill(cr);
    }
}

// Works on the current path and uses it up. The stroke is centred on the edge, so a width of 4
// covers 2 units of the fill and adds 2 outside, which is why the fill comes first.
void fillAndOutline(cairo_t* cr, const Color& fill, const Color& line, double lineWidth) {
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    setColor(cr, line);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

void softGlow(cairo_t* cr, double cx, double cy, double radius, const Color& c, double falloff) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a);
    // falloff moves the 60% stop outwards: at 1 it lies at 35% of the radius, at 2 at 70%, which
    // gives a fuller glow with a steeper rim.
    cairo_pattern_add_color_stop_rgba(p, 0.35 * falloff, c.r, c.g, c.b, c.a * 0.6);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    circlePath(cr, cx, cy, radius);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void highlight(cairo_t* cr, double cx, double cy, double rx, double ry, double strength) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.5);
    // Scaling comes last in the calls, so the unit circle is stretched first and then turned; the
    // other order would skew the ellipse. The gradient is set in the same space and therefore
    // stretches with it.
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, -0.2, 0.05, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, strength);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 1, 1, strength * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    // Adds to the current path, so callers must arrive without one; in glossShape the clip has
    // just cleared it.
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// ------------------------------------------------------------------ text
namespace {
// Held only while setFontFiles loads; selectFont reads the faces without it, so loading must be
// finished before other threads use text.
std::mutex gFontMutex;
FT_Library gLibrary = nullptr;
cairo_font_face_t* gGameFace = nullptr;
cairo_font_face_t* gPlainFace = nullptr;
cairo_font_face_t* gBoldFace = nullptr;

// Needs gLibrary to be started already. A file that FreeType cannot open ends in an exception.
cairo_font_face_t* loadFace(const std::string& file) {
    FT_Face face = nullptr;
    if (FT_New_Face(gLibrary, file.c_str(), 0, &face) != 0) throw std::runtime_error("cannot open font " + file);
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    static const cairo_user_data_key_t key{};
    // cairo may hold on to the font face after our last reference, so the FreeType face is freed
    // by cairo's own clean-up. The key is static because its address identifies the entry.
    cairo_font_face_set_user_data(cf, &key, face, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
    return cf;
}

void selectFont(cairo_t* cr, double size, bool plain, bool bold = false) {
    // Bold wins over plain when both are set.
    cairo_set_font_face(cr, bold ? gBoldFace : plain ? gPlainFace : gGameFace);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    // With hinting off, glyph shapes and advances grow evenly with the size, so measured widths
    // still hold when drawText scales the text.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}
} // namespace

void setFontFiles(const std::string& gameFont, const std::string& plainFont, const std::string& boldFont) {
    std::lock_guard<std::mutex> lock(gFontMutex);
    // FreeType is started on the first call only; later calls reuse the library.
    if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0) throw std::runtime_error("FreeType failed to start");
    gGameFace = loadFace(gameFont);
    gPlainFace = loadFace(plainFont);
    gBoldFace = loadFace(boldFont);
}

TextStyle bakedWords(double size) {
    TextStyle style;
    style.size = size;
    style.bold = true;
    style.fill = Color::hex("6a3418");
    style.outline = Color::hex("fffaf0");
    // Below a size of about 13.6 the share of 11% would fall under 1.5, so the minimum takes over:
    // size 10 gets 1.5, size 30 gets 3.3.
    style.outlineWidth = std::max(1.5, size * 0.11);
    style.gradient = false;
    style.shadow = false;
    return style;
}

TextStyle flatWords(double size, const Color& fill, bool plain) {
    TextStyle style;
    style.size = size;
    style.fill = fill;
    // Has to be 0, not negative: drawText replaces a negative width with its own default.
    style.outlineWidth = 0;
    style.gradient = false;
    style.shadow = false;
    style.plain = plain;
    return style;
}

double textWidth(cairo_t* cr, const std::string& text, double size, bool plain) {
    TextStyle style;
    style.size = size;
    style.plain = plain;
    return textWidth(cr, text, style);
}

double textWidth(cairo_t* cr, const std::string& text, const TextStyle& style) {
    double size = style.size;
    cairo_save(cr);
    selectFont(cr, size, style.plain, style.bold);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_restore(cr);
    // The advance includes the space around the glyphs but no outline, so drawParagraph adds the
    // outline itself.
    return ext.x_advance;
}

// Centres the visible ink, not the advance box, on (cx, cy). Text that is too large is scaled down
// to the box; smaller text is never enlarged.
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, double maxWidth, double maxHeight,
              TextStyle style) {
    if (text.empty()) return;
    cairo_save(cr);
    // A negative width asks for the default of 16% of the size: 8 for size 50.
    double outline = style.outlineWidth < 0 ? style.size * 0.16 : style.outlineWidth;
    selectFont(cr, style.size, style.plain, style.bold);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    double w = ext.width + outline * 2, h = ext.height + outline * 2;
    // The tighter direction decides: 200 by 40 in a box of 100 by 40 gives 0.5. The lower limit of
    // 1 avoids dividing by zero for text without ink, such as blanks.
    double scale = std::min(1.0, std::min(maxWidth / std::max(w, 1.0), maxHeight / std::max(h, 1.0)));
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    // Cancels the bearings so the ink box is centred on the origin. With a bearing of 2 and a
    // width of 40, x is -22 and the ink runs from -20 to 20.
    double x = -ext.x_bearing - ext.width / 2, y = -ext.y_bearing - ext.height / 2;
    if (style.shadow && outline > 0) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, y + outline * 0.6);
        cairo_text_path(cr, text.c_str());
        cairo_set_source_rgba(cr, 0.2, 0.08, 0.03, 0.35);
        // Double width, because half of the stroke falls inside the letters. The shadow is drawn
        // first and slightly lower, so only its lower rim shows under the outline.
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    if (outline > 0) {
        setColor(cr, style.outline);
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The stroke comes before the fill so that the fill covers its inner half and the letters
        // keep their full weight.
        cairo_stroke_preserve(cr);
    }
    if (style.gradient) {
        // The origin is already the middle of the ink, so the gradient spans exactly the letters'
        // height.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, -ext.height / 2, 0, ext.height / 2);
        Color top = style.fill.lighter(0.45), bottom = style.fill.mix(style.outline, 0.18);
        cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, style.fill.a);
        cairo_pattern_add_color_stop_rgba(p, 0.5, style.fill.r, style.fill.g, style.fill.b, style.fill.a);
        cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, style.fill.a);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    } else {
        setColor(cr, style.fill);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawParagraph(cairo_t* cr, const std::string& text, double x, double y, double w, double h, double size,
                   const Color& color, bool plain) {
    drawParagraph(cr, text, x, y, w, h, flatWords(size, color, plain));
}

void drawParagraph(cairo_t* cr, const std::string& text, double x, double y, double w, double h, TextStyle style) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    // Remembers the outline as a share of the size, so it can shrink along with the letters.
    const double start = style.size, outlineShare = style.outlineWidth > 0 ? style.outlineWidth / start : 0;
    // Shrink until the wrapped lines fit the box.
    for (double size = start; size > 8; size *= 0.92) {
        style.size = size;
        if (outlineShare > 0) style.outlineWidth = std::max(1.2, size * outlineShare);
        // The outline adds its width on both sides of a line.
        double pad = 2 * std::max(0.0, style.outlineWidth);
        std::vector<std::string> lines;
        std::string line;
        for (const auto& word : words) {
            std::string trial = line.empty() ? word : line + " " + word;
            // The first word of a line is taken even if it is too wide; the width check after
            // wrapping then rejects this size.
            if (!line.empty() && textWidth(cr, trial, style) + pad > w) {
                lines.push_back(line);
                line = word;
            } else {
                line = trial;
            }
        }
        if (!line.empty()) lines.push_back(line);
        // Size 20 with an outline of 2 has pad 4 and a line height of 23 + 2 = 25.
        double lineHeight = size * 1.15 + pad * 0.5;
        bool fits = lines.size() * lineHeight <= h;
        for (const auto& l : lines) fits = fits && textWidth(cr, l, style) + pad <= w;
        if (!fits) continue;
        // Centres the block vertically: three lines of 25 in a box of 100 start 12.5 below its
        // top.
        double top = y + (h - lines.size() * lineHeight) / 2;
        for (size_t i = 0; i < lines.size(); ++i)
            drawText(cr, lines[i], x + w / 2, top + lineHeight * (i + 0.5), w, lineHeight, style);
        return;
    }
}

} // namespace assetgen
