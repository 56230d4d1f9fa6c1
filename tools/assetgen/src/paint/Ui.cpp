// Interface pictures: words and digit strips in the game font, glossy
// buttons, round icon buttons, cream panels with a caramel rim, badges.
#include "Painters.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Points are fractions of s measured from (cx, cy), so an icon scales with its button. Ink is
// white and the edge colour is the button's own colour darkened. A name that matches no branch
// draws nothing. The save and restore pair keeps the round caps and joins from reaching the
// caller.
void drawIcon(cairo_t* cr, const std::string& icon, double cx, double cy, double s, const Color& base) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Color ink = Color::hex("ffffff");
    Color edge = base.darker(0.6);
    // Strokes the current path twice: first in the edge colour, 4 units wider, then in white. The
    // first stroke must preserve the path, or there would be nothing left for the second. With s =
    // 100 the plus gets a white line of 14 over an edge line of 18, so 2 units of edge show on
    // either side.
    auto strokeBoth = [&](double width) {
        setColor(cr, edge);
        cairo_set_line_width(cr, width + 4);
        cairo_stroke_preserve(cr);
        setColor(cr, ink);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    };
    auto fillBoth = [&] { fillAndOutline(cr, ink, edge, 2.5); };
    if (icon == "plus") {
        cairo_move_to(cr, cx - 0.28 * s, cy);
        cairo_line_to(cr, cx + 0.28 * s, cy);
        cairo_move_to(cr, cx, cy - 0.28 * s);
        cairo_line_to(cr, cx, cy + 0.28 * s);
        strokeBoth(0.14 * s);
    } else if (icon == "cross") {
        cairo_move_to(cr, cx - 0.22 * s, cy - 0.22 * s);
        cairo_line_to(cr, cx + 0.22 * s, cy + 0.22 * s);
        cairo_move_to(cr, cx + 0.22 * s, cy - 0.22 * s);
        cairo_line_to(cr, cx - 0.22 * s, cy + 0.22 * s);
        strokeBoth(0.13 * s);
    } else if (icon == "pause") {
        // The two bars run from -0.22 to -0.07 and from 0.07 to 0.22 of s, so the pair is centred
        // on cx with a gap of 0.14 * s.
        roundRectPath(cr, cx - 0.22 * s, cy - 0.25 * s, 0.15 * s, 0.5 * s, 0.05 * s);
        fillBoth();
        roundRectPath(cr, cx + 0.07 * s, cy - 0.25 * s, 0.15 * s, 0.5 * s, 0.05 * s);
        fillBoth();
    } else if (icon == "question") {
        TextStyle t;
        t.size = s * 0.75;
        t.outline = edge;
        drawText(cr, "?", cx, cy, s, s, t);
    } else if (icon == "music") {
        cairo_new_path(cr);
        // Both note heads go down first. The single line then climbs from the left head, crosses
        // as the beam and drops to the right head. Its ends lie inside the heads (x = -0.08
        // against a head that reaches -0.06), so no gap shows at the joins.
        ellipsePath(cr, cx - 0.16 * s, cy + 0.2 * s, 0.1 * s, 0.08 * s);
        fillBoth();
        ellipsePath(cr, cx + 0.18 * s, cy + 0.14 * s, 0.1 * s, 0.08 * s);
        fillBoth();
        cairo_move_to(cr, cx - 0.08 * s, cy + 0.2 * s);
        cairo_line_to(cr, cx - 0.08 * s, cy - 0.24 * s);
        cairo_line_to(cr, cx + 0.26 * s, cy - 0.3 * s);
        cairo_line_to(cr, cx + 0.26 * s, cy + 0.14 * s);
        strokeBoth(0.06 * s);
    } else if (icon == "sound") {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 0.3 * s, cy - 0.1 * s);
        cairo_line_to(cr, cx - 0.16 * s, cy - 0.1 * s);
        cairo_line_to(cr, cx + 0.02 * s, cy - 0.26 * s);
        cairo_line_to(cr, cx + 0.02 * s, cy + 0.26 * s);
        cairo_line_to(cr, cx - 0.16 * s, cy + 0.1 * s);
        cairo_line_to(cr, cx - 0.3 * s, cy + 0.1 * s);
        cairo_close_path(cr);
        fillBoth();
        cairo_new_path(cr);
        // Angle 0 points right, so -0.8 to 0.8 radians opens the wave about 46 degrees above and
        // below the speaker's axis. cairo_arc draws a line from any current point to its start,
        // which is why each wave begins on an empty path.
        cairo_arc(cr, cx + 0.04 * s, cy, 0.16 * s, -0.8, 0.8);
        strokeBoth(0.05 * s);
        cairo_new_path(cr);
        cairo_arc(cr, cx + 0.04 * s, cy, 0.27 * s, -0.8, 0.8);
        strokeBoth(0.05 * s);
    } else if (icon == "camera") {
        roundRectPath(cr, cx - 0.3 * s, cy - 0.16 * s, 0.6 * s, 0.4 * s, 0.08 * s);
        fillBoth();
        roundRectPath(cr, cx - 0.1 * s, cy - 0.24 * s, 0.2 * s, 0.1 * s, 0.03 * s);
        fillBoth();
        // The lens takes the button's colour instead of white, so it looks like a hole through the
        // camera. It has to come after the body, which would cover it.
        circlePath(cr, cx, cy + 0.04 * s, 0.12 * s);
        fillAndOutline(cr, base, edge, 3);
    } else if (icon == "gear") {
        cairo_new_path(cr);
        // Sixteen steps of 22.5 degrees alternate between radius 0.3 * s and 0.23 * s, which makes
        // eight teeth. Each step adds two points at one radius, the second 0.05 radians short of
        // the next step. That small angle is what slants the tooth flanks.
        for (int i = 0; i < 16; ++i) {
            double a = i * M_PI / 8, r = (i % 2 == 0) ? 0.3 * s : 0.23 * s;
            double a1 = a + M_PI / 8;
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
            cairo_line_to(cr, cx + r * std::cos(a1 - 0.05), cy + r * std::sin(a1 - 0.05));
        }
        cairo_close_path(cr);
        // The new sub-path stops cairo from joining the rim to the circle with a line. The circle
        // runs backwards, against the direction of the rim, so under the default winding rule the
        // two cancel out in the middle and the hub stays open.
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, cx, cy, 0.1 * s, 2 * M_PI, 0);
        fillBoth();
    } else if (icon == "coinvideo") {
        // The coin comes first because the play triangle overlaps its upper right edge and must
        // lie on top.
        paintCoin(cr, cx - 0.05 * s, cy + 0.04 * s, 0.24 * s);
        cairo_new_path(cr);
        cairo_move_to(cr, cx + 0.12 * s, cy - 0.32 * s);
        cairo_line_to(cr, cx + 0.34 * s, cy - 0.2 * s);
        cairo_line_to(cr, cx + 0.12 * s, cy - 0.08 * s);
        cairo_close_path(cr);
        fillBoth();
    }
    cairo_restore(cr);
}

// Lays out one character per cell of equal width, left to right, so a reader of the strip can find
// a digit by its index times the cell width. The characters and their order come from "chars".
void paintDigits(cairo_t* cr, double w, double h, const Params& p) {
    int cell = p.num("cell");
    std::string chars = p.str("chars", "0123456789");
    TextStyle style;
    style.fill = Color::hex(p.str("color", "ffffff"));
    style.outline = Color::hex(p.str("outline", "7a3b14"));
    // glyph=N (per cent) draws smaller digits standing on the cell's foot: a
    // count laid over the lower part of a picture then leaves its top in view.
    const double glyph = std::clamp(p.num("glyph", 100), 20, 100) / 100.0;
    // The foot stays at h - 0.5 for any scale, because the centre used below is half the glyph
    // height above it. With h = 41, glyph=100 spans 0.5 to 40.5 and glyph=50 spans 20.5 to 40.5.
    // Font size and outline shrink by the same factor, so the digits keep their proportions.
    const double glyphH = (h - 1) * glyph;
    style.size = h * 0.95 * glyph;
    style.outlineWidth = h * 0.09 * glyph;
    // Stops at the first cell that would not fit whole: with cell = 20 and w = 190 nine characters
    // are drawn, since the tenth would need 200. The centre of character 2 is then at 20 * 2.5 =
    // 50.
    for (size_t i = 0; i < chars.size() && (i + 1) * size_t(cell) <= size_t(w); ++i)
        drawText(cr, std::string(1, chars[i]), cell * (i + 0.5), h - 0.5 - glyphH / 2, cell - 1, glyphH, style);
}

// Draws the two tails, then the band, then the words, and each layer relies on covering the one
// before. For w = 200 the left tail runs from 2 to 34 and the band starts at 24, so the inner end
// of the tail is hidden. The notch is cut 0.06 * w into the tail, halfway down its height.
void titleRibbon(cairo_t* cr, double w, double h, const std::string& text) {
    Color ribbon = Color::hex("ff6a5a");
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        double x = side < 0 ? 2 : w - 2;
        cairo_move_to(cr, x, h * 0.3);
        cairo_line_to(cr, x + side * -0.16 * w, h * 0.3);
        cairo_line_to(cr, x + side * -0.16 * w, h * 0.92);
        cairo_line_to(cr, x, h * 0.92);
        cairo_line_to(cr, x + side * -0.06 * w, h * 0.61);
        cairo_close_path(cr);
        fillAndOutline(cr, ribbon.darker(0.3), ribbon.darker(0.6), 2.5);
    }
    // The upper and lower edges bow upwards by the same amount, since their control points are
    // each 0.1 * h above their ends. This keeps the band 0.68 * h thick along its whole length.
    // Changing one curve alone would pinch or swell the middle.
    glossShape(cr, [&](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, 0.12 * w, 0.1 * h);
        cairo_curve_to(c, 0.4 * w, 0.0, 0.6 * w, 0.0, 0.88 * w, 0.1 * h);
        cairo_line_to(c, 0.88 * w, 0.78 * h);
        cairo_curve_to(c, 0.6 * w, 0.68 * h, 0.4 * w, 0.68 * h, 0.12 * w, 0.78 * h);
        cairo_close_path(c);
    }, ribbon, w / 2, h * 0.4, w * 0.4, {3, 2, 0.4, 0.25});
    TextStyle t;
    t.size = h * 0.55;
    t.outline = ribbon.darker(0.65);
    drawText(cr, text, w / 2, h * 0.42, w * 0.7, h * 0.62, t);
}

} // namespace

// A dull star differs only in its weaker gloss. The colour is used as given, so a caller that
// wants a greyed star must pass a grey one.
void paintStar(cairo_t* cr, double cx, double cy, double r, const Color& c, bool dull) {
    GlossStyle style;
    style.gloss = dull ? 0.15 : 0.65;
    // The outline never gets thinner than 2 units: r = 20 would give 1.6 and is raised to 2, while
    // r = 50 gives 4.
    style.outline = std::max(2.0, r * 0.08);
    glossShape(cr, [&](cairo_t* cc) { starPath(cc, cx, cy + r * 0.05, r, r * 0.5, 5); }, c, cx, cy, r, style);
}

// Everything scales with r except the line widths, which have lower limits so that small coins
// keep a readable rim. The outline holds at 2 up to r = 25, and the inner ring at 1.5 up to about
// r = 21.
void paintCoin(cairo_t* cr, double cx, double cy, double r) {
    Color gold = Color::hex("ffc21e");
    glossShape(cr, [&](cairo_t* c) { circlePath(c, cx, cy, r); }, gold, cx, cy, r, {std::max(2.0, r * 0.08), 2, 0.6, 0.4});
    circlePath(cr, cx, cy, r * 0.72);
    setColor(cr, gold.darker(0.3));
    cairo_set_line_width(cr, std::max(1.5, r * 0.07));
    cairo_stroke(cr);
    // a little cupcake stamp
    setColor(cr, gold.darker(0.4));
    cairo_new_path(cr);
    cairo_move_to(cr, cx - r * 0.3, cy);
    cairo_line_to(cr, cx + r * 0.3, cy);
    cairo_line_to(cr, cx + r * 0.2, cy + r * 0.35);
    cairo_line_to(cr, cx - r * 0.2, cy + r * 0.35);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The icing dips below the top edge of the cup, from 0.3 * r above cy to 0.14 * r below it.
    // Both are filled in the same colour, so they merge into one silhouette without a seam.
    ellipsePath(cr, cx, cy - r * 0.08, r * 0.34, r * 0.22);
    cairo_fill(cr);
}

// Here size is the whole extent and not a radius, unlike the star and coin painters, so the gloss
// gets half of it. The outline stays at 2.5 until size passes 50.
void paintHeart(cairo_t* cr, double cx, double cy, double size, const Color& c) {
    glossShape(cr, [&](cairo_t* cc) { heartPath(cc, cx, cy, size); }, c, cx, cy, size * 0.5,
               {std::max(2.5, size * 0.05), 2, 0.6, 0.35});
}

void paintTick(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // cairo_stroke clears the path, so it is built again for the second pass. The dark stroke has
    // to come first: at s = 100 it is 26 wide under a light one of 15, which leaves a border of
    // 5.5 on each side. The round caps carry that border around the ends.
    auto path = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 0.3 * s, cy);
        cairo_line_to(cr, cx - 0.08 * s, cy + 0.22 * s);
        cairo_line_to(cr, cx + 0.32 * s, cy - 0.26 * s);
    };
    path();
    setColor(cr, Color::hex("1f6e12"));
    cairo_set_line_width(cr, 0.26 * s);
    cairo_stroke(cr);
    path();
    setColor(cr, Color::hex("6ee04a"));
    cairo_set_line_width(cr, 0.15 * s);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The face covers the top 0.9 * h and is painted over the lip, so only the lowest tenth of the lip
// shows. With h = 100 the lip fills 8 to 100, the face 0 to 90. Labels should be centred on the
// face, a little above the middle of the picture. The 3 unit outline reaches 1.5 beyond the
// rectangle, so callers must leave a margin.
void paintButtonBase(cairo_t* cr, double x, double y, double w, double h, const Color& c) {
    double r = h * 0.42;
    // the darker lip below gives the button its depth
    roundRectPath(cr, x, y + h * 0.08, w, h * 0.92, r);
    setColor(cr, c.darker(0.45));
    cairo_fill(cr);
    roundRectPath(cr, x, y, w, h * 0.9, r);
    setLinearGradient(cr, 0, y, 0, y + h * 0.9, c.lighter(0.35), c.darker(0.12));
    cairo_fill_preserve(cr);
    setColor(cr, c.darker(0.6));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The shine is inset by half the corner radius at both ends, which keeps it centred and away
    // from the rounded corners. It is half transparent, so it must be painted after the face.
    roundRectPath(cr, x + r * 0.5, y + h * 0.08, w - r, h * 0.3, h * 0.15);
    setColor(cr, Color::hex("ffffff").withAlpha(0.45));
    cairo_fill(cr);
}

// Paints from back to front: shadow, rim, inner field, dots. The body is only h - 6 high, and the
// 6 units left below it hold the shadow, so the whole panel stays within the height it was given.
void paintPanel(cairo_t* cr, double x, double y, double w, double h, const Color& fill, const Color& rim) {
    double r = std::min(w, h) * 0.09;
    roundRectPath(cr, x + 2, y + 6, w - 4, h - 6, r);
    setColor(cr, Color::rgb(60, 25, 10, 0.3));
    cairo_fill(cr);
    roundRectPath(cr, x, y, w - 2, h - 6, r);
    setLinearGradient(cr, 0, y, 0, y + h, rim.lighter(0.25), rim.darker(0.1));
    cairo_fill_preserve(cr);
    setColor(cr, rim.darker(0.55));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The rim is 3.5 per cent of the shorter side but at least 10 units. A 400 by 300 panel gets
    // 10.5, and anything with a shorter side under about 286 gets 10.
    double b = std::max(10.0, std::min(w, h) * 0.035);
    // The 2 and 6 taken off the outer body are taken off here as well. Without them the rim would
    // be narrower on the right and at the bottom than on the other two sides.
    roundRectPath(cr, x + b, y + b, w - 2 - 2 * b, h - 6 - 2 * b, r * 0.7);
    setLinearGradient(cr, 0, y, 0, y + h, fill.lighter(0.4), fill);
    cairo_fill_preserve(cr);
    setColor(cr, rim.darker(0.3));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // stitched icing dots along the rim
    setColor(cr, Color::hex("fff6ea").withAlpha(0.85));
    double step = 22;
    // Dots start past the corner curve and sit in the middle of the rim, at b / 2 from the body's
    // edge. The spacing is fixed and not stretched to fit, so the space after the last dot varies.
    // For w = 400 and r = 27 they run from 31 to 361, sixteen in each row.
    for (double px = x + r + 4; px < x + w - r - 6; px += step) {
        circlePath(cr, px, y + b * 0.5, 2);
        cairo_fill(cr);
        circlePath(cr, px, y + h - 6 - b * 0.5, 2);
        cairo_fill(cr);
    }
}

// Each painter is stored under the name it is looked up by, and a later entry with the same name
// replaces the earlier one. The lambdas capture nothing from this function, so they stay valid
// after it returns. Coordinates start at the picture's top left corner, with y growing downwards.
void registerUiPainters(PainterRegistry& r) {
    r["word"] = [](cairo_t* cr, double w, double h, const Params& p) {
        TextStyle t;
        t.size = p.num("size", int(h * 0.8));
        t.fill = Color::hex(p.str("color", "ffffff"));
        t.outline = Color::hex(p.str("outline", "7a3b14"));
        // band=N keeps the word in the picture's top N points and leaves the
        // rest clear, for a word whose centre must sit above a number below it.
        const double band = std::clamp(double(p.num("band", int(h))), 8.0, h);
        // With h = 100 and band = 60 the word is centred at 30 in a box 56 high, and the lower 40
        // units stay clear. Without the parameter the band is the full height and the word is
        // centred in the picture.
        drawText(cr, p.str("text"), w / 2, band / 2, w - 4, band - 4, t);
    };
    r["letter"] = [](cairo_t* cr, double w, double h, const Params& p) {
        // the heavy sans face: in the script font an S reads as an 8
        Color c = Color::hex(p.str("color", "ff5a5a"));
        TextStyle t;
        t.size = h * 0.8;
        t.bold = true;
        t.fill = c;
        // The outline is derived from the fill, so one "color" parameter recolours the whole
        // letter.
        t.outline = c.darker(0.65);
        t.outlineWidth = h * 0.07;
        drawText(cr, p.str("text"), w / 2, h / 2, w - 6, h - 6, t);
        // a sugar sparkle on each letter
        starPath(cr, w * 0.78, h * 0.2, h * 0.09, h * 0.03, 4);
        setColor(cr, Color::hex("ffffff").withAlpha(0.9));
        cairo_fill(cr);
    };
    r["digits"] = paintDigits;
    r["button"] = [](cairo_t* cr, double w, double h, const Params& p) {
        Color c = Color::hex(p.str("color", "4cc43a"));
        paintButtonBase(cr, 3, 3, w - 6, h - 8, c);
        std::string text = p.str("text");
        double textX = w / 2;
        // A coin moves the text to the right and narrows its box from 0.82 to 0.6 of the width.
        // For a 200 by 60 button the coin ends at 55 and the text box runs from 56 to 176, so the
        // two just clear each other. Change these fractions together.
        if (p.flag("coin")) {
            paintCoin(cr, w * 0.2, h * 0.45, h * 0.25);
            textX = w * 0.58;
        }
        // Text is optional, so the same painter also makes a blank button or one with a coin
        // alone.
        if (!text.empty()) {
            TextStyle t;
            t.size = h * 0.5;
            t.outline = c.darker(0.65);
            drawText(cr, text, textX, h * 0.43, w * (p.flag("coin") ? 0.6 : 0.82), h * 0.6, t);
        }
    };
    r["pricebutton"] = [](cairo_t* cr, double w, double h, const Params& p) {
        Color c = Color::hex(p.str("color", "4cc43a"));
        paintButtonBase(cr, 3, 3, w - 6, h - 8, c);
        TextStyle t;
        t.size = h * 0.3;
        t.outline = c.darker(0.65);
        // The words keep a gap before the price tag.
        drawText(cr, p.str("text"), w * 0.37, h * 0.44, w * 0.54, h * 0.5, t);
        // The words' box ends at 0.64 * w and the tag starts at 0.7 * w. Inside the tag the coin
        // is centred at 0.74 and the price box covers 0.79 to 0.95, so a longer price has no spare
        // room to either side.
        roundRectPath(cr, w * 0.7, h * 0.18, w * 0.26, h * 0.5, h * 0.2);
        setColor(cr, c.darker(0.35));
        cairo_fill(cr);
        paintCoin(cr, w * 0.74, h * 0.43, h * 0.14);
        t.size = h * 0.26;
        drawText(cr, p.str("price"), w * 0.87, h * 0.43, w * 0.16, h * 0.4, t);
    };
    // A darker disc 3 units lower is painted first and shows as a lip under the glossy one. The
    // centre is raised by 1 to make room: at 100 by 100 the radius is 45, the top is at 4 and the
    // lip ends at 97.
    r["roundicon"] = [](cairo_t* cr, double w, double h, const Params& p) {
        Color c = Color::hex(p.str("color", "3cb4ff"));
        double rad = std::min(w, h) * 0.45, cx = w / 2, cy = h / 2 - 1;
        circlePath(cr, cx, cy + 3, rad);
        setColor(cr, c.darker(0.5));
        cairo_fill(cr);
        glossShape(cr, [&](cairo_t* cc) { circlePath(cc, cx, cy, rad); }, c, cx, cy, rad,
                   {p.flag("small") ? 2.0 : 3.0, 0, 0.55, 0.35});
        if (p.flag("big")) {
            circlePath(cr, cx, cy, rad * 0.82);
            setColor(cr, Color::hex("ffffff").withAlpha(0.35));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        drawIcon(cr, p.str("icon"), cx, cy, rad * 1.6, c);
        if (p.flag("off")) {
            // The slash goes over the finished icon. White is stroked first and the path kept for
            // the narrower red, which leaves a white edge of 0.05 * rad on each side, so the red
            // stands out from the button.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_move_to(cr, cx - rad * 0.6, cy - rad * 0.6);
            cairo_line_to(cr, cx + rad * 0.6, cy + rad * 0.6);
            setColor(cr, Color::hex("ffffff"));
            cairo_set_line_width(cr, rad * 0.22);
            cairo_stroke_preserve(cr);
            setColor(cr, Color::hex("e03a3a"));
            cairo_set_line_width(cr, rad * 0.12);
            cairo_stroke(cr);
        }
    };
    r["panel"] = [](cairo_t* cr, double w, double h, const Params& p) {
        paintPanel(cr, 0, 0, w, h, Color::hex(p.str("color", "fff4e0")), Color::hex(p.str("rim", "e8944a")));
        // High enough to stay clear of the button at the panel's middle.
        if (p.flag("heart")) paintHeart(cr, w / 2, h * 0.22, std::min(w, h) * 0.26, Color::hex("ff4f6d"));
    };
    r["inset"] = [](cairo_t* cr, double w, double h, const Params& p) {
        Color c = Color::hex(p.str("color", "ffe2bf"));
        double rr = std::min(w, h) * 0.12;
        roundRectPath(cr, 2, 2, w - 4, h - 4, rr);
        fillAndOutline(cr, c, c.darker(0.35), 3);
        // inner shadow along the top edge
        cairo_save(cr);
        // cairo_paint fills everything inside the clip, so the clip has to repeat the outline of
        // the shape or the shadow would spill over its corners. The restore afterwards removes the
        // clip.
        roundRectPath(cr, 2, 2, w - 4, h - 4, rr);
        cairo_clip(cr);
        // Both stops have the same colour and only the alpha falls to 0 at y = 14. A cairo
        // gradient continues with its last stop, so everything below that stays untouched.
        setLinearGradient(cr, 0, 0, 0, 14, Color{0.45, 0.22, 0.08, 0.25}, Color{0.45, 0.22, 0.08, 0});
        cairo_paint(cr);
        cairo_restore(cr);
    };
    r["title"] = [](cairo_t* cr, double w, double h, const Params& p) { titleRibbon(cr, w, h, p.str("text")); };
    r["caption"] = [](cairo_t* cr, double w, double h, const Params& p) {
        drawParagraph(cr, p.str("text"), 4, 2, w - 8, h - 4, bakedWords(h * 0.42));
    };
    r["pill"] = [](cairo_t* cr, double w, double h, const Params& p) {
        Color c = Color::hex(p.str("color", "7a3b14"));
        // A radius of half the height turns both ends into half circles. The fill is 78 per cent
        // opaque, so the scene behind shows through slightly.
        roundRectPath(cr, 2, 4, w - 4, h - 8, (h - 8) / 2);
        fillAndOutline(cr, c.withAlpha(0.78), Color::hex("ffe6c4"), 3);
        if (p.str("icon") == "coin") paintCoin(cr, h * 0.5, h / 2, h * 0.36);
    };
    r["star"] = [](cairo_t* cr, double w, double h, const Params& p) {
        paintStar(cr, w / 2, h / 2, std::min(w, h) * 0.46, Color::hex(p.str("color", "ffd21f")), p.flag("dull"));
    };
    r["tick"] = [](cairo_t* cr, double w, double h, const Params&) { paintTick(cr, w / 2, h / 2, std::min(w, h)); };
    r["coin"] = [](cairo_t* cr, double w, double h, const Params&) {
        paintCoin(cr, w / 2, h / 2, std::min(w, h) * 0.45);
    };
    r["heart"] = [](cairo_t* cr, double w, double h, const Params&) {
        // The height counts for 10 per cent more than it is, so a wide picture gives a larger
        // heart: 100 by 80 yields min(100, 88) * 0.95 = 83.6 instead of 76.
        paintHeart(cr, w / 2, h / 2, std::min(w, h * 1.1) * 0.95, Color::hex("ff4f6d"));
    };
    r["badge"] = [](cairo_t* cr, double w, double h, const Params& p) {
        Color c = Color::hex(p.str("color", "ff5a3c"));
        glossShape(cr, [&](cairo_t* cc) { circlePath(cc, w / 2, h / 2, std::min(w, h) * 0.44); }, c, w / 2, h / 2,
                   w * 0.44, {2.5, 1, 0.5, 0.35});
        circlePath(cr, w / 2, h / 2, std::min(w, h) * 0.44);
        setColor(cr, Color::hex("ffffff"));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    };
    r["progressbg"] = [](cairo_t* cr, double w, double h, const Params&) {
        roundRectPath(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
        fillAndOutline(cr, Color::hex("6a3418"), Color::hex("ffe6c4"), 3);
    };
    r["progressbar"] = [](cairo_t* cr, double w, double h, const Params&) {
        roundRectPath(cr, 1, 1, w - 2, h - 2, (h - 2) / 2);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.45, 0.62);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 1.0, 0.76, 0.2);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.45, 0.85, 0.3);
        // cairo_set_source takes its own reference to the pattern. The one from the create call
        // still belongs to this code and must be released, or each bar drawn would leak a pattern.
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        roundRectPath(cr, 6, 3, w - 12, h * 0.3, h * 0.15);
        setColor(cr, Color::hex("ffffff").withAlpha(0.5));
        cairo_fill(cr);
    };
    r["tool"] = [](cairo_t* cr, double w, double h, const Params& p) {
        glossShape(cr, [&](cairo_t* c) { roundRectPath(c, 6, 6, w - 12, h - 12, w * 0.22); }, Color::hex("ffe9c8"),
                   w / 2, h / 2, w * 0.45, {3, 3, 0.35, 0.25});
        std::string icon = p.str("icon");
        double s = w * 0.62;
        if (icon == "spoon") {
            cairo_save(cr);
            // The spoon is drawn upright around the origin and the rotation then leans its bowl to
            // the upper left. The handle comes first because the bowl, reaching 0.15 * s below the
            // origin, hides the handle's upper end.
            cairo_translate(cr, w / 2, h / 2);
            cairo_rotate(cr, -M_PI / 4);
            roundRectPath(cr, -4, 0, 8, s * 0.55, 4);
            fillAndOutline(cr, Color::hex("b0703a"), Color::hex("6a3a18"), 2);
            glossShape(cr, [&](cairo_t* c) { ellipsePath(c, 0, -s * 0.12, s * 0.2, s * 0.27); }, Color::hex("dfe6ee"),
                       0, -s * 0.12, s * 0.25, {2.5, 1, 0.7, 0.3});
            cairo_restore(cr);
        } else if (icon == "rowrocket" || icon == "colrocket") {
            cairo_save(cr);
            cairo_translate(cr, w / 2, h / 2);
            // The rocket is drawn once, pointing right. A quarter turn anticlockwise makes it
            // point up, so both icons share the same coordinates and a change to the shape applies
            // to both.
            if (icon == "colrocket") cairo_rotate(cr, -M_PI / 2);
            glossShape(cr, [&](cairo_t* c) { roundRectPath(c, -s * 0.42, -s * 0.14, s * 0.7, s * 0.28, s * 0.14); },
                       Color::hex("ff5a5a"), 0, 0, s * 0.4);
            cairo_new_path(cr);
            cairo_move_to(cr, s * 0.28, -s * 0.14);
            cairo_line_to(cr, s * 0.48, 0);
            cairo_line_to(cr, s * 0.28, s * 0.14);
            cairo_close_path(cr);
            setColor(cr, Color::hex("ffd23a"));
            cairo_fill(cr);
            // The sign of side mirrors the fin across the rocket's long axis, giving one on each
            // flank.
            for (int side : {-1, 1}) {
                cairo_new_path(cr);
                cairo_move_to(cr, -s * 0.3, side * s * 0.12);
                cairo_line_to(cr, -s * 0.46, side * s * 0.28);
                cairo_line_to(cr, -s * 0.18, side * s * 0.12);
                cairo_close_path(cr);
                setColor(cr, Color::hex("3cb4ff"));
                cairo_fill(cr);
            }
            softGlow(cr, -s * 0.5, 0, s * 0.16, Color::hex("ffb020"));
            cairo_restore(cr);
        } else if (icon == "colorball") {
            paintColorBall(cr, w / 2, h / 2, s * 0.42);
        }
    };
    r["boosterslot"] = [](cairo_t* cr, double w, double h, const Params& p) {
        glossShape(cr, [&](cairo_t* c) { circlePath(c, w / 2, h / 2, w * 0.44); }, Color::hex("ffe0b8"), w / 2, h / 2,
                   w * 0.44, {3, 3, 0.35, 0.2});
        circlePath(cr, w / 2, h / 2, w * 0.36);
        setColor(cr, Color::hex("f3b978"));
        cairo_fill(cr);
        // Any name other than "plus5" or "wrap", including none, gives the colour ball. The tool
        // painter differs here: it leaves its tile empty for a name it does not know.
        std::string icon = p.str("icon");
        if (icon == "plus5") {
            TextStyle t;
            t.size = h * 0.45;
            t.fill = Color::hex("7df05a");
            t.outline = Color::hex("256e14");
            drawText(cr, "+5", w / 2, h / 2, w * 0.66, h * 0.6, t);
        } else if (icon == "wrap") {
            paintWrappedCandy(cr, w / 2, h / 2, w * 0.62, 0);
        } else {
            paintColorBall(cr, w / 2, h / 2, w * 0.27);
        }
    };
    r["lockslot"] = [](cairo_t* cr, double w, double h, const Params&) {
        circlePath(cr, w / 2, h / 2, w * 0.44);
        setColor(cr, Color::rgb(90, 70, 60, 0.6));
        cairo_fill(cr);
        // At half scale a lock of w by 1.2 * h covers 0.25 to 0.75 of the width and 0.2 to 0.8 of
        // the height, which centres it on the slot. The offsets depend on the scale and on the
        // 1.2, so change them together.
        cairo_translate(cr, w * 0.25, h * 0.2);
        cairo_scale(cr, 0.5, 0.5);
        // The lookup happens when the slot is drawn, so it does not matter that the padlock is
        // registered further down. Renaming that entry means changing the name here too.
        auto it = painters().find("padlock");
        it->second(cr, w, h * 1.2, {});
    };
    r["padlock"] = [](cairo_t* cr, double w, double h, const Params&) {
        cairo_set_line_width(cr, w * 0.13);
        setColor(cr, Color::hex("9aa4b2"));
        // With y growing downwards, the arc from pi to 2 * pi passes over the top. Its ends stop
        // at 0.42 * h, and the body, painted later from 0.4 * h, covers them so that the shackle
        // seems to go in.
        cairo_arc(cr, w / 2, h * 0.42, w * 0.26, M_PI, 2 * M_PI);
        cairo_stroke(cr);
        glossShape(cr, [&](cairo_t* c) { roundRectPath(c, w * 0.12, h * 0.4, w * 0.76, h * 0.52, w * 0.12); },
                   Color::hex("ffc21e"), w / 2, h * 0.66, w * 0.4);
        circlePath(cr, w / 2, h * 0.62, w * 0.08);
        setColor(cr, Color::hex("6a4a10"));
        cairo_fill(cr);
        cairo_rectangle(cr, w / 2 - w * 0.03, h * 0.64, w * 0.06, h * 0.14);
        cairo_fill(cr);
    };
    r["movie"] = [](cairo_t* cr, double w, double h, const Params&) {
        glossShape(cr, [&](cairo_t* c) { roundRectPath(c, 4, 8, w - 8, h - 16, 10); }, Color::hex("ff6a5a"), w / 2,
                   h / 2, w * 0.45);
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.4, h * 0.32);
        cairo_line_to(cr, w * 0.66, h * 0.5);
        cairo_line_to(cr, w * 0.4, h * 0.68);
        cairo_close_path(cr);
        setColor(cr, Color::hex("ffffff"));
        cairo_fill(cr);
        paintCoin(cr, w * 0.84, h * 0.78, h * 0.18);
    };
    r["dayframe"] = [](cairo_t* cr, double w, double h, const Params& p) {
        bool now = p.flag("now");
        Color c = now ? Color::hex("ffd86a") : Color::hex("ffeed6");
        Color rim = now ? Color::hex("ff8a2a") : Color::hex("e3a96a");
        roundRectPath(cr, 3, 5, w - 6, h - 8, 18);
        setColor(cr, Color::rgb(60, 25, 10, 0.25));
        cairo_fill(cr);
        roundRectPath(cr, 3, 3, w - 6, h - 8, 18);
        // The current day is set apart by warmer colours, a border of 5 instead of 3 and two
        // sparkles near the foot. The frame keeps its size in both states, so they can replace
        // each other in place.
        fillAndOutline(cr, c, rim, now ? 5 : 3);
        roundRectPath(cr, 10, 10, w - 20, h * 0.22, 10);
        setColor(cr, rim.withAlpha(0.5));
        cairo_fill(cr);
        if (now) {
            for (double x : {0.12, 0.88}) {
                starPath(cr, w * x, h * 0.88, 8, 3, 4);
                setColor(cr, Color::hex("ffffff"));
                cairo_fill(cr);
            }
        }
    };
    r["failpic"] = [](cairo_t* cr, double w, double h, const Params& p) {
        double s = h * 0.7;
        // Only "ginger" selects the gingerbread picture, and any other value falls back to the
        // time bomb. The picture is sized from the height but placed by the width, so a frame less
        // than about twice as wide as it is high would bring it under the text.
        if (p.str("icon") == "ginger") paintGinger(cr, w * 0.18, h * 0.5, s, 0, false);
        else paintTimeBomb(cr, w * 0.18, h * 0.5, s, 0);
        drawParagraph(cr, p.str("text"), w * 0.36, 6, w * 0.62, h - 12, bakedWords(h * 0.2));
    };
    r["brokenheart"] = [](cairo_t* cr, double w, double h, const Params&) {
        double s = std::min(w, h) * 0.95;
        // Paints the whole heart twice, each time clipped to one half that has been shifted by
        // 0.06 * s and turned by 0.12 radians. The halves turn opposite ways, so the gap widens
        // towards the top and closes about half a heart below the centre.
        for (int side : {-1, 1}) {
            cairo_save(cr);
            cairo_translate(cr, w / 2 + side * s * 0.06, h / 2);
            cairo_rotate(cr, side * 0.12);
            // Together with the two calls above, this turns the half around the picture's centre
            // and not its corner. The clip is set afterwards, so the cut edge moves with its half.
            // The restore undoes both before the other side begins.
            cairo_translate(cr, -w / 2, -h / 2);
            cairo_new_path(cr);
            cairo_rectangle(cr, side < 0 ? 0 : w / 2, 0, w / 2, h);
            cairo_clip(cr);
            paintHeart(cr, w / 2, h / 2, s, Color::hex("ff4f6d"));
            cairo_restore(cr);
        }
        // Drawn once the transforms are gone, so the crack runs straight down the gap between the
        // halves. Its zigzag offsets are fixed units and do not grow with the picture.
        setColor(cr, Color::hex("7a1a2a"));
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, w / 2, h * 0.25);
        cairo_line_to(cr, w / 2 - 6, h * 0.42);
        cairo_line_to(cr, w / 2 + 5, h * 0.55);
        cairo_line_to(cr, w / 2 - 3, h * 0.72);
        cairo_stroke(cr);
    };
    r["plusfive"] = [](cairo_t* cr, double w, double h, const Params&) {
        glossShape(cr, [&](cairo_t* c) { circlePath(c, w / 2, h / 2, std::min(w, h) * 0.45); }, Color::hex("4cc43a"),
                   w / 2, h / 2, h * 0.45);
        TextStyle t;
        t.size = h * 0.5;
        t.outline = Color::hex("1f6e12");
        drawText(cr, "+5", w / 2, h * 0.46, w * 0.7, h * 0.5, t);
        // The copy keeps the outline colour of the large text, while its own width of 2 keeps the
        // outline from clogging the small letters.
        TextStyle m = t;
        m.size = h * 0.16;
        m.outlineWidth = 2;
        drawText(cr, "moves", w / 2, h * 0.74, w * 0.6, h * 0.2, m);
    };
    r["coinbadge"] = [](cairo_t* cr, double w, double h, const Params& p) {
        roundRectPath(cr, 3, 6, w - 6, h - 12, (h - 12) / 2);
        fillAndOutline(cr, Color::hex("ff5a3c"), Color::hex("ffffff"), 3);
        paintCoin(cr, h * 0.45, h / 2, h * 0.28);
        TextStyle t;
        t.size = h * 0.45;
        t.outline = Color::hex("8a1a0a");
        drawText(cr, p.str("text"), w * 0.62, h / 2, w * 0.5, h * 0.6, t);
    };
    r["sign"] = [](cairo_t* cr, double w, double h, const Params& p) {
        cairo_rectangle(cr, w / 2 - 4, h * 0.6, 8, h * 0.4);
        setColor(cr, Color::hex("8a5a2a"));
        cairo_fill(cr);
        // The board is painted after the post and reaches to 4 + 0.62 * h, so it hides the post's
        // top end at 0.6 * h.
        glossShape(cr, [&](cairo_t* c) { roundRectPath(c, 4, 4, w - 8, h * 0.62, 12); }, Color::hex("ffb3d1"), w / 2,
                   h * 0.32, w * 0.45, {3, 2, 0.3, 0.25});
        TextStyle t;
        t.size = h * 0.32;
        t.outline = Color::hex("8a1f5a");
        drawText(cr, p.str("text"), w / 2, h * 0.34, w * 0.85, h * 0.5, t);
    };
}

} // namespace assetgen
