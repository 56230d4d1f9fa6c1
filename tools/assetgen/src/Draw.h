#pragma once
// Drawing helpers shared by the painters: colours, the house style (soft dark
// outline, top-left light, one glossy highlight) and text in the game font.
#include <cairo.h>

#include <functional>
#include <string>

namespace assetgen {

struct Color {
    double r = 1, g = 1, b = 1, a = 1;
    static Color hex(const std::string& text);   // "rrggbb" or "rrggbbaa"
    static Color rgb(int r, int g, int b, double a = 1.0) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
    Color lighter(double t) const;               // toward white
    Color darker(double t) const;                // toward a deep warm shade, not grey
    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    Color mix(const Color& other, double t) const;
};

// The treat colours 0-5 and 6 for "none" (sugar white).
Color treatColor(int color);

void setColor(cairo_t* cr, const Color& c);
// The source becomes a linear gradient from `from` at (x0, y0) to `to` at
// (x1, y1); the context keeps the pattern as long as it uses it.
void setLinearGradient(cairo_t* cr, double x0, double y0, double x1, double y1, const Color& from, const Color& to);
using PathFn = std::function<void(cairo_t*)>;

// The house style: a soft shadow, a gradient fill lit from the top left, a dark
// tinted outline and one glossy highlight clipped to the shape.
struct GlossStyle {
    double outline = 3.0;
    double shadow = 2.0;
    double gloss = 0.55;      // highlight strength
    double lightness = 0.35;  // how much lighter the lit side is
};
void glossShape(cairo_t* cr, const PathFn& path, const Color& base, double cx, double cy, double radius,
                const GlossStyle& style = {});
void flatShape(cairo_t* cr, const PathFn& path, const Color& fill, const Color& line, double lineWidth);
// Fills the current path with `fill` and outlines it with `line`.
void fillAndOutline(cairo_t* cr, const Color& fill, const Color& line, double lineWidth);

// Paths (each starts a new path).
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void circlePath(cairo_t* cr, double cx, double cy, double r);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);
void heartPath(cairo_t* cr, double cx, double cy, double size);
void dropPath(cairo_t* cr, double cx, double cy, double size);
void leafPath(cairo_t* cr, double cx, double cy, double size);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);

// A soft radial glow (for effects and particles).
void softGlow(cairo_t* cr, double cx, double cy, double radius, const Color& c, double falloff = 1.0);
// Highlight blob: a white ellipse fading out, clipped by the current clip.
void highlight(cairo_t* cr, double cx, double cy, double rx, double ry, double strength);

// Text in the game font, the plain sans font (`plain`) or its heavy cut
// (`bold`, for words that must read at phone size).
void setFontFiles(const std::string& gameFont, const std::string& plainFont, const std::string& boldFont);
struct TextStyle {
    double size = 40;
    Color fill = Color::hex("ffffff");
    Color outline = Color::hex("7a3b14");
    double outlineWidth = -1;   // <0: a size-relative default; 0: none
    bool gradient = true;       // lighter top, deeper bottom
    bool plain = false;         // use the plain font
    bool bold = false;          // use the heavy sans font
    bool shadow = true;
};
// Draws `text` centred at (cx, cy), shrunk to fit within maxWidth x maxHeight.
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, double maxWidth, double maxHeight,
              TextStyle style);
// Wraps `text` into lines that fit maxWidth and draws them centred in the box,
// starting at style.size and shrinking until the lines fit.
void drawParagraph(cairo_t* cr, const std::string& text, double x, double y, double w, double h, TextStyle style);
void drawParagraph(cairo_t* cr, const std::string& text, double x, double y, double w, double h, double size,
                   const Color& color, bool plain = false);
// The style of words baked into pictures: heavy brown letters with a cream rim.
TextStyle bakedWords(double size);
// Flat letters of one colour, without outline, gradient or shadow (labels of
// the review sheets, small print on pictures).
TextStyle flatWords(double size, const Color& fill, bool plain);
double textWidth(cairo_t* cr, const std::string& text, const TextStyle& style);
double textWidth(cairo_t* cr, const std::string& text, double size, bool plain = false);

// A small deterministic generator for scattering details; never time-seeded.
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    double fraction() { return (next() >> 8) / double(1 << 24); }
    double range(double a, double b) { return a + (b - a) * fraction(); }

private:
    uint32_t state_;
};

} // namespace assetgen
