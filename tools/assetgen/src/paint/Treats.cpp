// Treats, special pieces and bombs. Each colour has its own silhouette (red
// round, yellow star, blue drop, green leaf, purple grape, pink heart) so the
// board reads without colour vision; bombs keep the treat's colour and add a
// pattern that tells what they clear.
#include "Painters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <vector>

namespace assetgen {

namespace {

// The grapes of the purple bunch, back row first so each one in front hides
// the outline of the ones behind it.
struct Grape {
    // Offsets from the treat's centre in units of its size s, with y growing downwards. At s = 100
    // the entry (0, 0.3) puts a grape's centre 30 units below the middle.
    double x, y;
};
// The painter, the silhouette path and the dirt band all walk this table, so a moved grape stays
// consistent between them. The order matters to the painter and to grapeEdges, which both let
// later grapes cover earlier ones.
const Grape kGrapes[] = {{-0.25, -0.16}, {0.25, -0.16}, {0, -0.2}, {-0.13, 0.07}, {0.13, 0.07}, {0, 0.3}};
// Also in units of s. The lowest grape then ends at 0.3 + 0.175 = 0.475, which keeps the bunch
// inside half the treat's size.
constexpr double kGrapeRadius = 0.175;

// The outline path of the treat of colour c, centred at (cx, cy), about s across.
void treatPath(cairo_t* cr, int c, double cx, double cy, double s) {
    // This is the silhouette that clips bomb marks and dirt, so its numbers must agree with what
    // the painters below draw. The jelly, gumdrop and leaf painters repeat their numbers instead
    // of calling this, and a change to one side has to be made on the other.
    switch (c) {
    case 0: circlePath(cr, cx, cy + 0.02 * s, 0.45 * s); break;
    case 1: starPath(cr, cx, cy + 0.04 * s, 0.54 * s, 0.29 * s, 5); break;
    case 2: dropPath(cr, cx, cy, 1.02 * s); break;
    case 3: leafPath(cr, cx, cy, 0.9 * s); break;
    case 4: {
        cairo_new_path(cr);
        for (const auto& g : kGrapes) {
            // Without a new subpath cairo_arc would join each circle to the end of the previous
            // one with a straight line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + g.x * s, cy + g.y * s, kGrapeRadius * s, 0, 2 * M_PI);
        }
        break;
    }
    case 5: heartPath(cr, cx, cy + 0.04 * s, 1.0 * s); break;
    // Any colour outside 0 to 5 gets a plain rounded box, so a caller still has a usable path to
    // fill or clip.
    default: roundRectPath(cr, cx - 0.4 * s, cy - 0.36 * s, 0.8 * s, 0.76 * s, 0.2 * s); break;
    }
}

const Color kBiscuit = Color::hex("e2a657");

// Sugar grains scattered over whatever the current clip leaves.
void sugarGrains(cairo_t* cr, double cx, double cy, double spread, double s, int count, uint32_t seed, double alpha) {
    // The layout follows from the seed and the order of the draws below. An extra or reordered
    // draw shifts the grains that come after it.
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // The square root spreads the grains evenly over the disc; a plain fraction would crowd
        // them at the centre. A draw of 0.25 lands at half the spread, and the disc inside that
        // radius holds just a quarter of the area.
        double a = rng.range(0, 2 * M_PI), d = std::sqrt(rng.fraction()) * spread;
        // g is half the side of a grain, so at s = 100 the squares are between 3.6 and 6 units
        // wide.
        double x = cx + d * std::cos(a), y = cy + d * std::sin(a), g = s * rng.range(0.018, 0.03);
        // Saved for each grain, because the translate and rotate would otherwise pile up from one
        // grain to the next.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rng.range(0, M_PI));
        cairo_rectangle(cr, -g, -g, 2 * g, 2 * g);
        cairo_set_source_rgba(cr, 1, 1, 1, alpha * rng.range(0.6, 1.0));
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// Red: a glossy jelly dome; the light passes through it and pools at the
// bottom, and a dusting of sugar sits on top.
void paintJelly(cairo_t* cr, double cx, double cy, double s) {
    Color red = treatColor(0);
    double r = 0.45 * s;
    // Moves the centre for everything below, which makes the dome the same circle as case 0 of
    // treatPath: at s = 100, radius 45 and 2 units below the middle.
    cy += 0.02 * s;
    auto dome = [&](cairo_t* c) { circlePath(c, cx, cy, r); };
    glossShape(cr, dome, red, cx, cy, r, {3, 2, 0, 0.3});
    // The clip keeps the glow, the rim and the sugar inside the dome. It lasts until the restore
    // at the end of the function.
    cairo_save(cr);
    dome(cr);
    cairo_clip(cr);
    softGlow(cr, cx + 0.12 * s, cy + 0.2 * s, 0.3 * s, red.lighter(0.45).withAlpha(0.7));
    // the jelly's thickness: a darker rim inside the edge
    circlePath(cr, cx, cy, r * 0.88);
    setColor(cr, red.darker(0.35).withAlpha(0.35));
    // A stroke of 0.14 r centred on 0.88 r covers the ring from 0.81 r to 0.95 r, leaving the very
    // edge as glossShape drew it.
    cairo_set_line_width(cr, r * 0.14);
    cairo_stroke(cr);
    // the big window highlight, curved along the dome
    cairo_new_path(cr);
    // The outer arc runs from 189 to 279 degrees, which is the upper left on screen since y points
    // down. The inner arc comes back the other way around a centre shifted by 0.08 r, so the
    // closed shape is a crescent of uneven thickness.
    cairo_arc(cr, cx, cy, r * 0.72, M_PI * 1.05, M_PI * 1.55);
    cairo_arc_negative(cr, cx + r * 0.08, cy + r * 0.08, r * 0.5, M_PI * 1.55, M_PI * 1.05);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
    circlePath(cr, cx + r * 0.42, cy - r * 0.38, r * 0.07);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_fill(cr);
    sugarGrains(cr, cx, cy, r * 0.85, s, 16, 5, 0.75);
    cairo_restore(cr);
}

// A biscuit base with a glossy icing of the treat's colour on top.
void paintIcedCookie(cairo_t* cr, int c, double cx, double cy, double s) {
    // Called with 1 for the star and 5 for the heart. Any other value would get a heart topping
    // over its own treatPath base.
    Color icing = treatColor(c);
    auto base = [&](cairo_t* cc) { treatPath(cc, c, cx, cy, s); };
    glossShape(cr, base, kBiscuit, cx, cy, 0.45 * s, {3, 2, 0.15, 0.25});
    // baked speckles on the biscuit rim
    cairo_save(cr);
    base(cr);
    cairo_clip(cr);
    // The seed depends on the colour, 41 for the star and 45 for the heart, so the two cookies are
    // speckled differently.
    Rng rng(uint32_t(40 + c));
    for (int i = 0; i < 14; ++i) {
        // Speckles land between 0.3 s and 0.5 s from the centre. Those outside the biscuit are
        // clipped away, and the icing painted afterwards hides those that fall under it, which
        // leaves specks on the bare rim.
        double a = rng.range(0, 2 * M_PI), d = rng.range(0.3, 0.5) * s;
        circlePath(cr, cx + d * std::cos(a), cy + d * std::sin(a), 0.012 * s);
        setColor(cr, kBiscuit.darker(0.45));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    auto top = [&](cairo_t* cc) {
        // The topping is a smaller copy of the base, 0.44 s against 0.54 s at the star's points,
        // and the difference is the biscuit rim that stays visible.
        if (c == 1) starPath(cc, cx, cy + 0.02 * s, 0.44 * s, 0.235 * s, 5);
        else heartPath(cc, cx, cy + 0.01 * s, 0.8 * s);
    };
    glossShape(cr, top, icing, cx, cy - 0.02 * s, 0.38 * s, {1.5, 0, 0.7, 0.35});
    // piped white icing dots
    setColor(cr, Color::hex("fffbf2"));
    if (c == 1) {
        for (int i = 0; i < 5; ++i) {
            // The first dot sits straight up and the others follow at steps of 72 degrees. They
            // circle cy + 0.02 s, the centre of the star topping, and not that of the biscuit.
            double a = -M_PI / 2 + i * 2 * M_PI / 5;
            circlePath(cr, cx + 0.27 * s * std::cos(a), cy + 0.02 * s + 0.27 * s * std::sin(a), 0.035 * s);
            cairo_fill(cr);
        }
        glossShape(cr, [&](cairo_t* cc) { circlePath(cc, cx, cy + 0.03 * s, 0.07 * s); }, Color::hex("fff3c8"), cx,
                   cy + 0.03 * s, 0.07 * s, {1.2, 0, 0.8, 0.3});
    } else {
        // a zigzag of piped icing across the pink, clipped to it
        cairo_save(cr);
        // Retraces the topping as a clip, because the zigzag's line starts at 0.4 s left of the
        // centre and would otherwise run over the biscuit rim.
        top(cr);
        cairo_clip(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, 0.026 * s);
        cairo_move_to(cr, cx - 0.4 * s, cy - 0.12 * s);
        // Each step goes 0.085 s to the right and 0.03 s down, while its end height alternates
        // between 0 and -0.1 s; that alternation makes the zigzag. The last step, i = 8, ends at x
        // = (-0.31 + 0.68) s = 0.37 s and y = 0.24 s.
        for (int i = 0; i < 9; ++i)
            cairo_curve_to(cr, cx + (-0.36 + 0.085 * i) * s, cy - 0.2 * s + 0.03 * i * s,
                           cx + (-0.33 + 0.085 * i) * s, cy + 0.06 * s + 0.03 * i * s,
                           cx + (-0.31 + 0.085 * i) * s, cy + (i % 2 ? -0.1 : 0.0) * s + 0.03 * i * s);
        cairo_set_source_rgba(cr, 1, 0.98, 0.95, 0.9);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// Blue: a sugar-coated gumdrop with a flat base.
void paintGumdrop(cairo_t* cr, double cx, double cy, double s) {
    Color blue = treatColor(2);
    // The same drop as case 2 of treatPath. If the two differ, dirt and bomb stripes no longer
    // follow the gumdrop's edge.
    auto drop = [&](cairo_t* c) { dropPath(c, cx, cy, 1.02 * s); };
    glossShape(cr, drop, blue, cx, cy + 0.05 * s, 0.45 * s, {3, 2, 0.35, 0.35});
    cairo_save(cr);
    drop(cr);
    cairo_clip(cr);
    // the base it stands on
    ellipsePath(cr, cx, cy + 0.47 * s, 0.4 * s, 0.12 * s);
    // The ellipse reaches from 0.35 s to 0.59 s below the centre, and the clip trims it to the
    // drop, so what remains is a dark band along the bottom.
    setColor(cr, blue.darker(0.35).withAlpha(0.55));
    cairo_fill(cr);
    // soft ridges the mould left
    cairo_set_line_width(cr, 0.03 * s);
    // Runs for -1 and +1 only, which mirrors one ridge to the left and right of the centre line.
    for (int i = -1; i <= 1; i += 2) {
        cairo_move_to(cr, cx + i * 0.05 * s, cy - 0.38 * s);
        cairo_curve_to(cr, cx + i * 0.22 * s, cy - 0.1 * s, cx + i * 0.26 * s, cy + 0.2 * s, cx + i * 0.2 * s,
                       cy + 0.42 * s);
        setColor(cr, blue.lighter(0.3).withAlpha(0.45));
        cairo_stroke(cr);
    }
    sugarGrains(cr, cx, cy + 0.12 * s, 0.36 * s, s, 30, 9, 0.8);
    cairo_restore(cr);
}

// Green: a marzipan leaf, pressed veins and a dusting of icing sugar.
void paintMarzipanLeaf(cairo_t* cr, double cx, double cy, double s) {
    Color green = treatColor(3);
    // The same leaf as case 3 of treatPath, and it has to stay so for the dirt and the bomb marks
    // to fit.
    auto leaf = [&](cairo_t* c) { leafPath(c, cx, cy, 0.9 * s); };
    // the stalk, behind the leaf
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, Color::hex("6e4220"));
    cairo_set_line_width(cr, 0.07 * s);
    // The stalk's upper end starts at the lower left of the leaf. It is drawn first so the leaf
    // covers the place where they join.
    cairo_move_to(cr, cx - 0.34 * s, cy + 0.34 * s);
    cairo_line_to(cr, cx - 0.44 * s, cy + 0.44 * s);
    cairo_stroke(cr);
    glossShape(cr, leaf, green, cx, cy, 0.42 * s, {3, 2, 0.35, 0.3});
    cairo_save(cr);
    leaf(cr);
    cairo_clip(cr);
    // Draws the midrib and its side veins as one pattern. dx and dy shift the whole of it, so two
    // calls with different colours give the pressed look.
    auto vein = [&](double width, double dx, double dy, const Color& col) {
        cairo_set_line_width(cr, width);
        setColor(cr, col);
        cairo_move_to(cr, cx - 0.32 * s + dx, cy + 0.32 * s + dy);
        cairo_curve_to(cr, cx - 0.1 * s + dx, cy + 0.04 * s + dy, cx + 0.08 * s + dx, cy - 0.12 * s + dy,
                       cx + 0.3 * s + dx, cy - 0.3 * s + dy);
        // t runs along the straight line from the midrib's start to its end, so the side veins are
        // rooted on that line, close to the curve. At t = 0.3 the root is 0.134 s left of and
        // below the centre. The length shrinks towards the tip, from 0.152 s at t = 0.3 to about
        // 0.114 s at t = 0.78.
        for (double t : {0.3, 0.55, 0.78}) {
            double x = cx - 0.32 * s + t * 0.62 * s + dx, y = cy + 0.32 * s - t * 0.62 * s + dy;
            double len = 0.16 * (1.1 - t * 0.5) * s;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x - len, y - len * 0.35);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + len * 0.35, y + len);
        }
        // A single stroke for the whole pattern, so a translucent colour does not get denser where
        // the veins meet the midrib.
        cairo_stroke(cr);
    };
    // a pressed vein: light ridge below, dark groove on top
    vein(0.04 * s, 0.012 * s, 0.012 * s, green.lighter(0.45).withAlpha(0.8));
    // Must come second and without an offset: it covers most of the light pass and leaves a thin
    // bright edge of it showing at the lower right.
    vein(0.035 * s, 0, 0, green.darker(0.35));
    sugarGrains(cr, cx - 0.08 * s, cy - 0.1 * s, 0.28 * s, s, 22, 13, 0.85);
    cairo_restore(cr);
}

// Purple: sugared grapes, each its own glossy berry, on a little stem.
void paintSugaredGrapes(cairo_t* cr, double cx, double cy, double s) {
    Color purple = treatColor(4);
    // the stem and its leaf sit behind the top grapes
    setColor(cr, Color::hex("6e4220"));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 0.06 * s);
    // The stem starts 0.3 s above the centre, inside the top middle grape, which reaches up to
    // 0.375 s. The grapes painted later hide that end.
    cairo_move_to(cr, cx, cy - 0.3 * s);
    cairo_curve_to(cr, cx, cy - 0.4 * s, cx + 0.04 * s, cy - 0.44 * s, cx + 0.08 * s, cy - 0.47 * s);
    cairo_stroke(cr);
    glossShape(cr, [&](cairo_t* c) { leafPath(c, cx + 0.2 * s, cy - 0.38 * s, 0.26 * s); }, Color::hex("5fb83a"),
               cx + 0.2 * s, cy - 0.38 * s, 0.12 * s, {1.8, 0, 0.3, 0.3});
    // one shadow for the whole bunch
    cairo_save(cr);
    cairo_translate(cr, 0, 2);
    // Filling all circles as one path gives an even shadow. Separate translucent fills would come
    // out darker where grapes overlap.
    treatPath(cr, 4, cx, cy, s);
    // The circles overlap, and the winding rule fills their union; the even-odd rule would leave
    // gaps in the overlaps.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgba(cr, 0.25, 0.1, 0.05, 0.22);
    cairo_fill(cr);
    cairo_restore(cr);
    const double r = kGrapeRadius * s;
    // Goes through the table in order, so each grape is painted over its earlier neighbours and
    // hides part of their outlines.
    for (size_t i = 0; i < std::size(kGrapes); ++i) {
        double x = cx + kGrapes[i].x * s, y = cy + kGrapes[i].y * s;
        // Berries with an even index take a quarter of the second purple and odd ones stay plain,
        // which helps neighbours stand apart.
        Color berry = purple.mix(Color::hex("7a3ad8"), i % 2 ? 0.0 : 0.25);
        glossShape(cr, [&](cairo_t* c) { circlePath(c, x, y, r); }, berry, x, y, r, {2.2, 0, 0, 0.35});
        cairo_save(cr);
        circlePath(cr, x, y, r);
        cairo_clip(cr);
        ellipsePath(cr, x - r * 0.35, y - r * 0.4, r * 0.32, r * 0.2);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
        cairo_fill(cr);
        // The seed changes with the index; with a shared one the six grapes would carry the same
        // pattern of grains.
        sugarGrains(cr, x, y, r * 0.9, s, 5, uint32_t(20 + i), 0.85);
        cairo_restore(cr);
    }
}

// The coloured treats: one confection per colour, each keeping its silhouette.
void paintConfection(cairo_t* cr, int c, double cx, double cy, double s) {
    // Each painter's outline has to match treatPath for the same colour, because paintTreat and
    // paintBombTreat clip to that path after calling this.
    switch (c) {
    case 0: paintJelly(cr, cx, cy, s); break;
    case 1: paintIcedCookie(cr, 1, cx, cy, s); break;
    case 2: paintGumdrop(cr, cx, cy, s); break;
    case 3: paintMarzipanLeaf(cr, cx, cy, s); break;
    case 4: paintSugaredGrapes(cr, cx, cy, s); break;
    default: paintIcedCookie(cr, 5, cx, cy, s); break;
    }
}

// The treat a striped or crossed bomb is made of (its confection, or a
// glossy shape of its silhouette for the other kinds), then a saved state
// clipped to that silhouette for the marks drawn over it; the caller
// restores it.
void paintBombTreat(cairo_t* cr, int c, double cx, double cy, double s) {
    if (c <= 5) paintConfection(cr, c, cx, cy, s);
    else glossShape(cr, [&](cairo_t* cc) { treatPath(cc, c, cx, cy, s); }, treatColor(c), cx, cy, 0.45 * s);
    // The save comes before the clip because cairo can only narrow a clip, and a restore is the
    // way back to the full area. The bombline and bombx painters do that restore once their marks
    // are drawn.
    cairo_save(cr);
    treatPath(cr, c, cx, cy, s);
    cairo_clip(cr);
}

// A lumpy splash outline around (x, y), added to the current path.
// Splashes alternate long and short lobes; chunks (`splash` false) are rounder.
void splashSubPath(cairo_t* cr, double x, double y, double r, uint32_t seed, bool splash = true) {
    Rng rng(seed);
    // The lobe count is also the number of points below. With the odd 11, points 10 and 0 are both
    // long, so two long lobes meet where the ring closes.
    const int n = splash ? 11 : 7;
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < n; ++i) {
        // The jitter of 0.15 either way is small beside the step, about 0.57 radians for 11
        // points, so neighbours cannot swap places and the outline does not fold over itself.
        double a = i * 2 * M_PI / n + rng.range(-0.15, 0.15);
        // Chunks stay between 0.78 r and 1.05 r. Splashes take 0.9 r to 1.15 r for even points and
        // 0.62 r to 0.8 r for odd ones. Each point uses one draw whichever case applies.
        double rr = r * (!splash ? rng.range(0.78, 1.05) : i % 2 ? rng.range(0.62, 0.8) : rng.range(0.9, 1.15));
        pts.emplace_back(x + rr * std::cos(a), y + rr * std::sin(a));
    }
    cairo_new_sub_path(cr);
    // The curve joins the midpoints between neighbouring points and uses the point between them as
    // both control points, which rounds off each corner. The loop runs one step past n to come
    // full circle: with n = 7, step 7 bends around point 0 and ends at the midpoint of points 0
    // and 1, where step 0 began.
    for (int i = 0; i <= n; ++i) {
        const auto& p = pts[size_t(i % n)];
        const auto& q = pts[size_t((i + 1) % n)];
        double mx = (p.first + q.first) / 2, my = (p.second + q.second) / 2;
        if (i == 0) cairo_move_to(cr, mx, my);
        else cairo_curve_to(cr, p.first, p.second, p.first, p.second, mx, my);
    }
    cairo_close_path(cr);
}

void chunkPath(cairo_t* cr, double x, double y, double r, uint32_t seed) {
    // Clears the path first, unlike splashSubPath, so the chunk can be filled or used as a clip by
    // itself.
    cairo_new_path(cr);
    splashSubPath(cr, x, y, r, seed, false);
}

// Chocolate splashes, shaded as one wet coat so overlapping ones merge
// instead of piling up; each splash flings a few droplets around it.
void chocolateCoat(cairo_t* cr, const std::vector<std::array<double, 3>>& splashes) {
    const Color choc = Color::hex("5c3118");
    // Traced again for the outline, the fill and the clip, so it has to give the same shape each
    // time. The generators are therefore made afresh from the splash's index on each call.
    auto coat = [&](cairo_t* c) {
        cairo_new_path(c);
        for (size_t i = 0; i < splashes.size(); ++i) {
            const auto& [x, y, r] = splashes[i];
            // Seeding by index also means splash i keeps its shape when more splashes are added
            // after it, so a treat's dirt grows from stage to stage without being reshuffled.
            splashSubPath(c, x, y, r, uint32_t(100 + i));
            Rng rng(uint32_t(i * 7 + 3));
            for (int k = 0; k < 3; ++k) {
                // Droplets are centred just outside the nominal radius, at 1.12 r to 1.4 r. The
                // largest and farthest reach 1.57 r.
                double a = rng.range(0, 2 * M_PI), d = r * rng.range(1.12, 1.4), dr = r * rng.range(0.1, 0.17);
                cairo_new_sub_path(c);
                cairo_arc(c, x + d * std::cos(a), y + d * std::sin(a), dr, 0, 2 * M_PI);
            }
        }
    };
    // The shading is centred on the mean of the splash centres, and its size follows the largest
    // single radius. An empty list leaves all three at zero, and the division inside the loop
    // never runs.
    double cx = 0, cy = 0, extent = 0;
    for (const auto& [x, y, r] : splashes) {
        cx += x / double(splashes.size());
        cy += y / double(splashes.size());
        extent = std::max(extent, r);
    }
    // outline first, fill over it: only the outside edge of the merged coat keeps a line
    coat(cr);
    setColor(cr, choc.darker(0.6));
    cairo_set_line_width(cr, 2.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    glossShape(cr, coat, choc, cx, cy, extent * 1.6, {0, 0, 0, 0.22});
    // chocolate is glossy: a small bright streak on the lit side of each splash
    cairo_save(cr);
    // The streaks are clipped to the coat, since an uneven lobe may not reach as far as its
    // highlight.
    coat(cr);
    cairo_clip(cr);
    // At most the first four splashes get a streak. They are the first four of the caller's list,
    // so at heavier stages the same ones keep shining.
    for (size_t i = 0; i < std::min<size_t>(splashes.size(), 4); ++i) {
        const auto& [x, y, r] = splashes[i];
        highlight(cr, x - r * 0.3, y - r * 0.35, r * 0.36, r * 0.13, 0.45);
    }
    cairo_restore(cr);
}

// A broken-off bit of gingerbread: a lumpy baked chunk with darker specks.
void crumbBlob(cairo_t* cr, double x, double y, double r, uint32_t seed) {
    Rng rng(seed);
    Color dough = Color::hex("c8773a").mix(Color::hex("dd9a58"), rng.fraction());
    // Captured as a function because it is traced twice, for the shading and for the clip. The
    // derived seed gives the outline its own sequence, apart from the one that picks the dough's
    // tint and the specks.
    auto chunk = [&](cairo_t* c) { chunkPath(c, x, y, r, seed * 3 + 1); };
    // The lower limits keep the first two values from vanishing on tiny crumbs: at r = 2 they
    // would be 0.28 and 0.2, and become 1.0 and 0.6.
    glossShape(cr, chunk, dough, x, y, r, {std::max(1.0, r * 0.14), std::max(0.6, r * 0.1), 0.35, 0.35});
    // Specks would be under 0.4 units in radius here, so small crumbs stay plain. The crumbs shed
    // by the breaking cookie are 1.6 to 3.2 in radius and always stop at this point.
    if (r < 4) return;
    cairo_save(cr);
    chunk(cr);
    cairo_clip(cr);
    for (int i = 0; i < 3; ++i) {
        circlePath(cr, x + rng.range(-0.5, 0.5) * r, y + rng.range(-0.4, 0.5) * r, r * 0.09);
        setColor(cr, dough.darker(0.5));
        cairo_fill(cr);
    }
    // One seed in three shows icing. The crumb painter adds 11 to its parameter, so its seed 1
    // becomes 12 and gets the fleck, while seed 0 becomes 11 and does not.
    if (seed % 3 == 0) {
        // a fleck of the icing it wore
        roundRectPath(cr, x - r * 0.35, y - r * 0.45, r * 0.5, r * 0.18, r * 0.09);
        setColor(cr, Color::hex("fffaf2"));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Chocolate splashed over a treat, stage 1 (a first small splash) to 5
// (nearly coated). Each stage keeps the splashes of the one before and adds larger
// ones; all of it stays inside the treat's silhouette, and `edges` draws the
// treat's outlines that stay clear of it so the shape still reads.
void dirtOverlay(cairo_t* cr, const PathFn& silhouette, const PathFn& edges, double cx, double cy, double s,
                 int dirt) {
    // Zero or less means a clean treat, and nothing is drawn.
    if (dirt <= 0) return;
    // Each row is an x offset, a y offset and a radius, all in units of s. Stages take rows from
    // the front, so the order decides which splash appears when.
    static const double splashes[][3] = {{-0.1, -0.06, 0.17}, {0.14, 0.16, 0.14},  {0.16, -0.18, 0.13},
                                         {-0.16, 0.2, 0.14},  {0.02, 0.04, 0.2},   {0.24, 0.0, 0.13},
                                         {-0.24, -0.04, 0.13}, {0.0, 0.3, 0.14},   {-0.02, -0.28, 0.14}};
    // How many rows each stage uses, indexed by the stage itself. The numbers must not fall from
    // one stage to the next, or a splash would vanish as dirt increases, and the last may not
    // exceed the nine rows above.
    static const int counts[] = {0, 1, 2, 3, 5, 9};
    // Scales the radii per stage. At s = 100, stage 1 draws one splash of 17 * 0.85 = 14.45, while
    // at stage 5 that same splash has grown to 17 * 1.7 = 28.9 and eight others have joined it.
    static const double grow[] = {0, 0.85, 1.0, 1.15, 1.4, 1.7};
    // Keeps the stage inside both tables; a dirt of 9 is drawn as stage 5.
    dirt = std::min(dirt, 5);
    std::vector<std::array<double, 3>> placed;
    for (int i = 0; i < counts[dirt]; ++i)
        placed.push_back({cx + splashes[i][0] * s, cy + splashes[i][1] * s, splashes[i][2] * s * grow[dirt]});
    cairo_save(cr);
    silhouette(cr);
    cairo_clip(cr);
    // The chocolate goes on a layer of its own, so that the erasing below removes chocolate and
    // not the treat already painted underneath.
    cairo_push_group(cr);
    chocolateCoat(cr, placed);
    // A second layer collects the lines to keep clear. Its opacity becomes the mask for the
    // erasing.
    cairo_push_group(cr);
    edges(cr);
    cairo_pattern_t* band = cairo_pop_group(cr);
    // Removes the chocolate wherever the mask is opaque. It is set after the inner group is
    // popped, because popping brings back the state saved when the group was pushed.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source(cr, band);
    cairo_paint(cr);
    // cairo_pop_group hands its pattern to the caller, so it has to be released here.
    cairo_pattern_destroy(band);
    // Popping the outer group also undoes the erase operator, so the paint that follows lays the
    // chocolate over the treat with the operator that was set before.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The usual clear band: the silhouette's own outline.
PathFn outlineBand(const PathFn& silhouette) {
    // The silhouette is captured by copy because the returned function outlives this call's
    // argument.
    return [silhouette](cairo_t* c) {
        silhouette(c);
        // Only the opacity counts, as the result is used for erasing; the black never reaches the
        // picture.
        cairo_set_source_rgba(c, 0, 0, 0, 1);
        // The line straddles the edge and dirtOverlay clips to the silhouette, so 2 of these 4
        // units remain as a clear band inside the treat.
        cairo_set_line_width(c, 4);
        cairo_stroke(c);
    };
}

// The grapes' band: the outline of each grape where no grape in front hides it.
void grapeEdges(cairo_t* cr, double cx, double cy, double s) {
    // Back to front: each grape first wipes its own disc, taking away the earlier outlines it
    // covers, and then adds its own outline.
    for (const auto& g : kGrapes) {
        circlePath(cr, cx + g.x * s, cy + g.y * s, kGrapeRadius * s);
        // This wipes whatever is on the current target, so the function must be drawn into a layer
        // of its own, as dirtOverlay does. Run directly on the picture it would cut holes in the
        // treat.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        // Keeps the circle as the current path for the stroke below.
        cairo_fill_preserve(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
}

void marshmallowPath(cairo_t* cr, double cx, double cy, double s) {
    // Shared by the painter and by the dirt clip in paintTreat, so the two cannot drift apart.
    roundRectPath(cr, cx - 0.38 * s, cy - 0.3 * s, 0.76 * s, 0.68 * s, 0.22 * s);
}

void donutPath(cairo_t* cr, double cx, double cy, double s) {
    circlePath(cr, cx, cy, 0.45 * s);
    cairo_new_sub_path(cr);
    // The hole is traced backwards, from a full turn to zero, so the winding rule leaves it open
    // for fills and for clips alike.
    cairo_arc_negative(cr, cx, cy, 0.15 * s, 2 * M_PI, 0);
}

void paintMarshmallow(cairo_t* cr, double cx, double cy, double s) {
    auto body = [&](cairo_t* c) { marshmallowPath(c, cx, cy, s); };
    glossShape(cr, body, Color::hex("fbf3ea"), cx, cy, 0.45 * s);
    setColor(cr, Color::hex("ffc7dc"));
    ellipsePath(cr, cx, cy - 0.16 * s, 0.3 * s, 0.1 * s);
    cairo_fill(cr);
}

void paintDonut(cairo_t* cr, double cx, double cy, double s) {
    auto ring = [&](cairo_t* c) { donutPath(c, cx, cy, s); };
    glossShape(cr, ring, Color::hex("d9954a"), cx, cy, 0.45 * s);
    // white glaze with a wavy edge
    cairo_save(cr);
    cairo_new_path(cr);
    for (int i = 0; i <= 48; ++i) {
        // Seven ripples move the glaze's edge between 0.345 s and 0.415 s, inside the dough's 0.45
        // s. The loop includes step 48, which returns to the starting point.
        double a = i * 2 * M_PI / 48, r = 0.38 * s + 0.035 * s * std::sin(a * 7);
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The hole in the glaze is 0.2 s against 0.15 s in the dough, so a ring of dough shows around
    // the middle.
    cairo_arc_negative(cr, cx, cy, 0.2 * s, 2 * M_PI, 0);
    // Leaves the hole empty whichever way the two outlines run. The restore below puts the
    // previous fill rule back.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColor(cr, Color::hex("fff8f0"));
    cairo_fill(cr);
    cairo_restore(cr);
    Rng rng(77);
    const char* sprinkles[] = {"ff5a6e", "4cc3ff", "ffd23a", "7be05a"};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 0.04 * s);
    for (int i = 0; i < 10; ++i) {
        // The centres stay between 0.25 s and 0.33 s, within the band of glaze that runs from 0.2
        // s to at least 0.345 s.
        double a = rng.range(0, 2 * M_PI), d = rng.range(0.25, 0.33) * s, t = rng.range(0, M_PI);
        setColor(cr, Color::hex(sprinkles[i % 4]));
        double x = cx + d * std::cos(a), y = cy + d * std::sin(a);
        cairo_move_to(cr, x - 0.04 * s * std::cos(t), y - 0.04 * s * std::sin(t));
        cairo_line_to(cr, x + 0.04 * s * std::cos(t), y + 0.04 * s * std::sin(t));
        cairo_stroke(cr);
    }
}

void paintCupcake(cairo_t* cr, double cx, double cy, double s) {
    // paper cup
    auto cup = [&](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, cx - 0.34 * s, cy + 0.02 * s);
        cairo_line_to(c, cx + 0.34 * s, cy + 0.02 * s);
        cairo_line_to(c, cx + 0.25 * s, cy + 0.46 * s);
        cairo_line_to(c, cx - 0.25 * s, cy + 0.46 * s);
        cairo_close_path(c);
    };
    glossShape(cr, cup, Color::hex("4cb8ff"), cx, cy + 0.24 * s, 0.35 * s, {3, 2, 0.2, 0.3});
    setColor(cr, Color::hex("ffffff").withAlpha(0.5));
    cairo_set_line_width(cr, 0.03 * s);
    for (int i = -2; i <= 2; ++i) {
        // The pleats stand 0.12 s apart at the top and 0.09 s at the bottom, narrowing with the
        // cup's slanted sides.
        cairo_move_to(cr, cx + i * 0.12 * s, cy + 0.05 * s);
        cairo_line_to(cr, cx + i * 0.09 * s, cy + 0.43 * s);
    }
    cairo_stroke(cr);
    // swirl of cream
    auto cream = [&](cairo_t* c) {
        cairo_new_path(c);
        // The cream's lower edge is at 0.06 s, below the cup's top at 0.02 s, and it is painted
        // later, so it covers the rim without a gap.
        cairo_move_to(c, cx - 0.42 * s, cy + 0.06 * s);
        cairo_curve_to(c, cx - 0.5 * s, cy - 0.14 * s, cx - 0.3 * s, cy - 0.22 * s, cx - 0.2 * s, cy - 0.2 * s);
        cairo_curve_to(c, cx - 0.2 * s, cy - 0.42 * s, cx + 0.1 * s, cy - 0.5 * s, cx + 0.16 * s, cy - 0.3 * s);
        cairo_curve_to(c, cx + 0.36 * s, cy - 0.32 * s, cx + 0.5 * s, cy - 0.14 * s, cx + 0.42 * s, cy + 0.06 * s);
        cairo_close_path(c);
    };
    glossShape(cr, cream, Color::hex("ffb3d1"), cx, cy - 0.14 * s, 0.4 * s);
    glossShape(cr, [&](cairo_t* c) { circlePath(c, cx + 0.04 * s, cy - 0.44 * s, 0.09 * s); },
               Color::hex("ff3d4a"), cx + 0.04 * s, cy - 0.44 * s, 0.09 * s, {2, 0, 0.8, 0.4});
}

void paintCroissant(cairo_t* cr, double cx, double cy, double s) {
    Color crust = Color::hex("e8a04a");
    // five overlapping puffy segments along an arc
    for (int i = 0; i < 5; ++i) {
        // For i = 0 to 4 this gives segments 0, 4, 1, 3, 2.
        int k = (i % 2 == 0) ? i / 2 : 4 - i / 2; // draw the ends first, the middle on top
        // Segment 2 gets 1.5 pi, straight up, and the others spread evenly to both sides, from
        // 1.12 pi to 1.88 pi.
        double a = M_PI * (1.12 + 0.19 * k);
        double r = (k == 2 ? 0.2 : (k == 1 || k == 3) ? 0.16 : 0.12) * s;
        // The arc's centre lies 0.28 s below the treat's centre. The middle segment therefore sits
        // at -0.02 s and the two ends at about 0.17 s, which makes the crescent.
        double x = cx + 0.3 * s * std::cos(a), y = cy + 0.12 * s + 0.3 * s * std::sin(a) + 0.16 * s;
        glossShape(cr, [&](cairo_t* c) { ellipsePath(c, x, y, r, r * 1.15); }, crust, x, y, r, {2.5, 1.5, 0.45, 0.4});
    }
}

} // namespace

void paintTreat(cairo_t* cr, double w, double h, int kind, int dirt) {
    // The treat takes 90 percent of the shorter side and is centred, so a box that is not square
    // leaves room on the longer side.
    double s = std::min(w, h) * 0.9, cx = w / 2, cy = h / 2;
    // Stays empty for kinds that cannot be dirty, and the test further down relies on that.
    PathFn silhouette;
    if (kind >= 0 && kind <= 5) {
        paintConfection(cr, kind, cx, cy, s);
        // Copies its values. The same path the confection was drawn to fit now serves as the limit
        // for the dirt.
        silhouette = [=](cairo_t* c) { treatPath(c, kind, cx, cy, s); };
    } else {
        switch (kind) {
        case 6: paintMarshmallow(cr, cx, cy, s); break;
        case 7: paintDonut(cr, cx, cy, s); break;
        case 8: paintCupcake(cr, cx, cy, s); break;
        case 10: paintCroissant(cr, cx, cy, s); break;
        default: paintMarshmallow(cr, cx, cy, s); break;
        }
        // of the colourless treats, the marshmallow and the donut can be dirty too
        if (kind == 6) silhouette = [=](cairo_t* c) { marshmallowPath(c, cx, cy, s); };
        if (kind == 7) silhouette = [=](cairo_t* c) { donutPath(c, cx, cy, s); };
    }
    if (!silhouette || dirt <= 0) return;
    // The grapes need their own band because stroking their joined path would also trace the parts
    // of circles that lie hidden behind other grapes, and lines would be cleared across the front
    // berries.
    PathFn edges = kind == 4 ? PathFn([=](cairo_t* c) { grapeEdges(c, cx, cy, s); }) : outlineBand(silhouette);
    dirtOverlay(cr, silhouette, edges, cx, cy, s, dirt);
}

void paintGinger(cairo_t* cr, double cx, double cy, double s, int color, bool smile) {
    Color dough = Color::hex("c8773a");
    // The cookie is a union of parts: outline them all first, then fill them
    // all, so the outline runs only around the outside.
    std::vector<PathFn> parts = {
        [&](cairo_t* c) { circlePath(c, cx, cy - 0.25 * s, 0.2 * s); },
        [&](cairo_t* c) { roundRectPath(c, cx - 0.17 * s, cy - 0.1 * s, 0.34 * s, 0.38 * s, 0.12 * s); },
        [&](cairo_t* c) { roundRectPath(c, cx - 0.46 * s, cy - 0.07 * s, 0.92 * s, 0.17 * s, 0.085 * s); },
    };
    for (int side : {-1, 1}) {
        // side is copied because the loop variable is gone by the time the function runs. The rest
        // may be held by reference, since the list does not leave paintGinger.
        parts.push_back([&, side](cairo_t* c) {
            cairo_save(c);
            cairo_translate(c, cx + side * 0.12 * s, cy + 0.28 * s);
            // The sign turns each leg outwards by about 20 degrees.
            cairo_rotate(c, -side * 0.35);
            roundRectPath(c, -0.085 * s, -0.12 * s, 0.17 * s, 0.34 * s, 0.085 * s);
            // Restoring the transform does not move the path: cairo fixes the points when they are
            // added, so the leg stays rotated for the fill or stroke that follows.
            cairo_restore(c);
        });
    }
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const auto& part : parts) {
        cairo_save(cr);
        cairo_translate(cr, 0, 2);
        part(cr);
        cairo_set_source_rgba(cr, 0.25, 0.1, 0.05, 0.22);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    for (const auto& part : parts) {
        part(cr);
        setColor(cr, dough.darker(0.6));
        // Half of the width lies outside the shape. The fills below cover the inner half and any
        // line crossing another part, leaving 3 units around the whole cookie.
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
    // One gradient in the cookie's coordinates serves all parts. A gradient for each part would
    // show seams where head, arms and legs meet the body.
    cairo_pattern_t* fill = cairo_pattern_create_radial(cx - 0.15 * s, cy - 0.3 * s, 0.05 * s, cx, cy, 0.6 * s);
    Color lit = dough.lighter(0.3), deep = dough.darker(0.2);
    cairo_pattern_add_color_stop_rgb(fill, 0, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, deep.r, deep.g, deep.b);
    for (const auto& part : parts) {
        part(cr);
        cairo_set_source(cr, fill);
        cairo_fill(cr);
    }
    // Releases this function's own reference; the context holds one of its own for as long as the
    // pattern is its source.
    cairo_pattern_destroy(fill);
    highlight(cr, cx - 0.08 * s, cy - 0.33 * s, 0.1 * s, 0.06 * s, 0.5);
    cairo_restore(cr);
    // icing zigzags on arms and legs
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, Color::hex("fffaf2"));
    cairo_set_line_width(cr, 0.035 * s);
    for (int side : {-1, 1}) {
        // One small V for each arm, 0.37 s out from the middle and so close to the hand, which
        // ends at 0.46 s.
        double x = cx + side * 0.37 * s;
        cairo_move_to(cr, x - 0.04 * s, cy - 0.03 * s);
        cairo_line_to(cr, x, cy + 0.05 * s);
        cairo_line_to(cr, x + 0.04 * s, cy - 0.03 * s);
        cairo_stroke(cr);
    }
    // face
    setColor(cr, Color::hex("3a1a0a"));
    if (smile) {
        cairo_set_line_width(cr, 0.035 * s);
        for (int e : {-1, 1}) {
            // Going backwards from 0 to pi passes over the top, so the eyes become raised arcs, as
            // when laughing.
            cairo_arc_negative(cr, cx + e * 0.07 * s, cy - 0.28 * s, 0.035 * s, 0, M_PI);
            cairo_stroke(cr);
        }
        cairo_arc(cr, cx, cy - 0.22 * s, 0.08 * s, 0.1 * M_PI, 0.9 * M_PI);
        // Closing the arc joins its ends with a straight line and makes an open mouth to fill; the
        // plain face below strokes its arc instead.
        cairo_close_path(cr);
        cairo_fill(cr);
    } else {
        for (int e : {-1, 1}) {
            circlePath(cr, cx + e * 0.07 * s, cy - 0.28 * s, 0.03 * s);
            cairo_fill(cr);
        }
        cairo_set_line_width(cr, 0.03 * s);
        cairo_arc(cr, cx, cy - 0.24 * s, 0.07 * s, 0.2 * M_PI, 0.8 * M_PI);
        cairo_stroke(cr);
    }
    // coloured buttons and a bow tie carry the colour it matches by
    Color c = treatColor(color);
    // Any other colour, such as the 6 the painters use by default, gives a plain cookie with two
    // white buttons and no tie.
    if (color >= 0 && color <= 5) {
        glossShape(cr, [&](cairo_t* cc) {
            cairo_new_path(cc);
            // Two triangles share the point (cx, cy - 0.06 s), which forms the knot. They are one
            // path, so they get a single shading.
            cairo_move_to(cc, cx, cy - 0.06 * s);
            cairo_line_to(cc, cx - 0.13 * s, cy - 0.12 * s);
            cairo_line_to(cc, cx - 0.13 * s, cy + 0.0 * s);
            cairo_close_path(cc);
            cairo_new_sub_path(cc);
            cairo_move_to(cc, cx, cy - 0.06 * s);
            cairo_line_to(cc, cx + 0.13 * s, cy - 0.12 * s);
            cairo_line_to(cc, cx + 0.13 * s, cy + 0.0 * s);
            cairo_close_path(cc);
        }, c, cx, cy - 0.06 * s, 0.13 * s, {2, 0, 0.5, 0.4});
        for (double y : {0.07, 0.17}) {
            glossShape(cr, [&](cairo_t* cc) { circlePath(cc, cx, cy + y * s, 0.045 * s); }, c, cx, cy + y * s,
                       0.045 * s, {1.5, 0, 0.6, 0.4});
        }
    } else {
        setColor(cr, Color::hex("fffaf2"));
        for (double y : {-0.02, 0.1}) {
            circlePath(cr, cx, cy + y * s, 0.04 * s);
            cairo_fill(cr);
        }
    }
}

void paintTimeBomb(cairo_t* cr, double cx, double cy, double s, int color) {
    Color c = treatColor(color);
    // fuse
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, Color::hex("5a3a22"));
    cairo_set_line_width(cr, 0.07 * s);
    // The fuse starts about 0.40 s from the body's centre, just inside its radius of 0.42 s, so
    // the body painted later hides that end.
    cairo_move_to(cr, cx + 0.18 * s, cy - 0.3 * s);
    cairo_curve_to(cr, cx + 0.25 * s, cy - 0.45 * s, cx + 0.36 * s, cy - 0.42 * s, cx + 0.38 * s, cy - 0.5 * s);
    cairo_stroke(cr);
    softGlow(cr, cx + 0.39 * s, cy - 0.5 * s, 0.12 * s, Color::hex("ffd24a"));
    starPath(cr, cx + 0.39 * s, cy - 0.5 * s, 0.08 * s, 0.035 * s, 6);
    setColor(cr, Color::hex("ffffff"));
    cairo_fill(cr);
    glossShape(cr, [&](cairo_t* cc) { circlePath(cc, cx - 0.02 * s, cy + 0.05 * s, 0.42 * s); }, c, cx, cy, 0.42 * s);
    // cream clock face for the moves left
    glossShape(cr, [&](cairo_t* cc) { circlePath(cc, cx - 0.06 * s, cy + 0.06 * s, 0.25 * s); },
               Color::hex("fff8e6"), cx - 0.06 * s, cy + 0.06 * s, 0.25 * s, {2, 0, 0.2, 0.1});
    setColor(cr, c.darker(0.5));
    for (int i = 0; i < 12; ++i) {
        // Twelve marks, 30 degrees apart, on a ring of 0.2 s inside the face's 0.25 s. The middle
        // of the face stays blank.
        double a = i * M_PI / 6;
        circlePath(cr, cx - 0.06 * s + 0.2 * s * std::cos(a), cy + 0.06 * s + 0.2 * s * std::sin(a), 0.012 * s);
        cairo_fill(cr);
    }
}

void paintWrappedCandy(cairo_t* cr, double cx, double cy, double s, int color) {
    Color c = treatColor(color);
    for (int side : {-1, 1}) {
        glossShape(cr, [&](cairo_t* cc) {
            cairo_new_path(cc);
            // Each twisted end begins 0.22 s from the middle, under the round body of 0.3 s. It
            // has to be painted before the body for the join to be hidden.
            cairo_move_to(cc, cx + side * 0.22 * s, cy);
            cairo_line_to(cc, cx + side * 0.5 * s, cy - 0.25 * s);
            cairo_curve_to(cc, cx + side * 0.42 * s, cy - 0.08 * s, cx + side * 0.42 * s, cy + 0.08 * s,
                           cx + side * 0.5 * s, cy + 0.25 * s);
            cairo_close_path(cc);
        }, c.lighter(0.2), cx + side * 0.38 * s, cy, 0.2 * s, {2.5, 1.5, 0.4, 0.35});
    }
    glossShape(cr, [&](cairo_t* cc) { circlePath(cc, cx, cy, 0.3 * s); }, c, cx, cy, 0.3 * s);
    // the wrapper's stripes
    cairo_save(cr);
    // Slightly smaller than the body's 0.3 s, which keeps the stripes off its outline.
    circlePath(cr, cx, cy, 0.29 * s);
    cairo_clip(cr);
    setColor(cr, Color::hex("ffffff").withAlpha(0.55));
    cairo_set_line_width(cr, 0.07 * s);
    for (int i = -3; i <= 3; ++i) {
        // The slanted lines run from 0.35 s above to 0.35 s below the centre, beyond the clip, so
        // their ends never show.
        cairo_move_to(cr, cx + i * 0.14 * s - 0.3 * s, cy - 0.35 * s);
        cairo_line_to(cr, cx + i * 0.14 * s + 0.3 * s, cy + 0.35 * s);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    highlight(cr, cx - 0.1 * s, cy - 0.14 * s, 0.14 * s, 0.08 * s, 0.7);
}

void paintColorBall(cairo_t* cr, double cx, double cy, double r) {
    glossShape(cr, [&](cairo_t* cc) { circlePath(cc, cx, cy, r); }, Color::hex("6a3a1c"), cx, cy, r);
    Rng rng(4242);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, r * 0.14);
    for (int i = 0; i < 26; ++i) {
        // The square root scatters the sprinkles evenly over the disc. The farthest reaches 0.78 r
        // plus half its length, 0.08 r, plus the round cap of 0.07 r, together 0.93 r, so none
        // sticks out of the ball.
        double a = rng.range(0, 2 * M_PI), d = std::sqrt(rng.fraction()) * r * 0.78, t = rng.range(0, M_PI);
        // Cycles through the six treat colours so that each appears: with 26 sprinkles, colours 0
        // and 1 come up five times and the others four.
        Color c = treatColor(i % 6).lighter(0.1);
        setColor(cr, c);
        double x = cx + d * std::cos(a), y = cy + d * std::sin(a);
        cairo_move_to(cr, x - r * 0.08 * std::cos(t), y - r * 0.08 * std::sin(t));
        cairo_line_to(cr, x + r * 0.08 * std::cos(t), y + r * 0.08 * std::sin(t));
        cairo_stroke(cr);
    }
    highlight(cr, cx - r * 0.35, cy - r * 0.45, r * 0.45, r * 0.25, 0.6);
}

void registerTreatPainters(PainterRegistry& r) {
    // Each entry turns a box of w by h and its named parameters into a centre and a size for one
    // of the painters above.
    r["treat"] = [](cairo_t* cr, double w, double h, const Params& p) {
        paintTreat(cr, w, h, p.num("kind"), p.num("dirt"));
    };
    r["ginger"] = [](cairo_t* cr, double w, double h, const Params& p) {
        // The cookie is set one unit low; the breaking cookie below adds the same unit. Without a
        // colour it falls back to 6, the plain cookie.
        paintGinger(cr, w / 2, h / 2 + 1, std::min(w, h) * 0.95, p.num("color", 6), p.flag("smile"));
    };
    r["gingerbreak"] = [](cairo_t* cr, double w, double h, const Params& p) {
        // The cookie cracks along jagged lines, then its pieces drift apart,
        // tip over and fade, shedding crumbs. The board pins these frames at
        // (0.573, 0.459) of their size, so the cookie sits there.
        int frame = std::clamp(p.num("frame", 1), 1, 4);
        // The size is fixed at 60.8 and does not follow the frame, which leaves room for pieces to
        // fly. It equals what the ginger painter uses in a box of 64. The vertical pin counts from
        // the bottom while cairo counts from the top, hence 1 - 0.459: at h = 100 the centre is at
        // 54.1.
        double s = 64 * 0.95, cx = w * 0.573, cy = h * (1 - 0.459);
        // The whole cookie is painted once off screen, and each piece below is a clipped copy of
        // that image.
        cairo_surface_t* cookie = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
        cairo_t* cc = cairo_create(cookie);
        paintGinger(cc, cx, cy + 1, s, p.num("color", 6), false);
        cairo_destroy(cc);
        // five crack lines from a point near the middle out past the rim
        const double angles[] = {-1.75, -0.55, 0.6, 1.85, 3.0};
        // Has to equal the number of angles above. It is also the number of pieces, as each lies
        // between one crack and the next.
        const int cracks = 5;
        // The seed does not depend on the frame, so the cracks run the same way in all four frames
        // and the pieces match as they drift.
        Rng rng(71);
        std::vector<std::vector<std::pair<double, double>>> lines(cracks);
        double ox = cx + 0.02 * s, oy = cy - 0.02 * s;
        for (int i = 0; i < cracks; ++i) {
            lines[size_t(i)].emplace_back(ox, oy);
            for (int k = 1; k <= 4; ++k) {
                // Steps of 0.17 s take each crack out to 0.68 s, past the cookie's rim. The inner
                // points are jittered, but the last lies exactly on its angle, which keeps the
                // outer corners of the pieces predictable.
                double d = k * 0.17 * s, a = angles[i] + (k < 4 ? rng.range(-0.28, 0.28) : 0);
                lines[size_t(i)].emplace_back(ox + d * std::cos(a), oy + d * std::sin(a));
            }
        }
        // This table and the next two are indexed by frame; entry 0 is never read, because the
        // frame is clamped to 1 to 4. In frame 3 a piece moves 0.12 * 60.8 = 7.3 units outwards,
        // turns by 0.18 radians and is painted at 85 percent.
        const double drift[] = {0, 0, 0.06, 0.12, 0.19};
        const double turn[] = {0, 0, 0.06, 0.18, 0.34};
        const double fade[] = {1, 1, 1, 0.85, 0.55};
        Color crack = Color::hex("5a2a0e");
        for (int i = 0; i < cracks; ++i) {
            const auto& a = lines[size_t(i)];
            const auto& b = lines[size_t((i + 1) % cracks)];
            // The direction halfway between the two cracks. The remainder takes the short way
            // round: from 3.0 to -1.75 the plain difference is -4.75, which becomes 1.53, so the
            // last piece heads towards 3.77 and not across the cookie.
            double mid = angles[i] + std::remainder(angles[(i + 1) % cracks] - angles[i], 2 * M_PI) / 2;
            if (i == cracks - 1) mid = (angles[i] + angles[0] + 2 * M_PI) / 2;
            // The point the piece turns about, roughly its own middle. Turning about the cookie's
            // centre would swing the piece sideways instead of tipping it.
            double px = ox + 0.25 * s * std::cos(mid), py = oy + 0.25 * s * std::sin(mid);
            cairo_save(cr);
            // On top of the outward drift the pieces sink, by 0.05 s in frame 3 and 0.1 s in frame
            // 4.
            cairo_translate(cr, drift[frame] * s * std::cos(mid), drift[frame] * s * std::sin(mid) +
                                                                       (frame >= 3 ? 0.05 * s * (frame - 2) : 0));
            // Read these three from the bottom up: the pivot goes to the origin, the piece turns,
            // and the pivot goes back. The drift set above is applied last, so the turn does not
            // bend its direction.
            cairo_translate(cr, px, py);
            cairo_rotate(cr, (i % 2 ? 1 : -1) * turn[frame]);
            cairo_translate(cr, -px, -py);
            // Cookie and broken edges are gathered in one layer and fade together; fading them
            // separately would let the cookie show through its edge lines.
            cairo_push_group(cr);
            cairo_save(cr);
            cairo_new_path(cr);
            // With no current point the first cairo_line_to acts as a move. The outline runs out
            // along one crack and back in along the next, hence the reversed second loop.
            for (const auto& pt : a) cairo_line_to(cr, pt.first, pt.second);
            for (auto it = b.rbegin(); it != b.rend(); ++it) cairo_line_to(cr, it->first, it->second);
            cairo_close_path(cr);
            cairo_clip(cr);
            cairo_set_source_surface(cr, cookie, 0, 0);
            cairo_paint(cr);
            // Drops the piece's clip before the edges are drawn, while the layer itself stays
            // open.
            cairo_restore(cr);
            // the broken edges, drawn only where there is cookie
            cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            for (const auto* line : {&a, &b}) {
                cairo_new_path(cr);
                for (const auto& pt : *line) cairo_line_to(cr, pt.first, pt.second);
                setColor(cr, crack);
                cairo_set_line_width(cr, frame == 1 ? 2.2 : 3.2);
                cairo_stroke(cr);
            }
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, fade[frame]);
            cairo_restore(cr);
        }
        cairo_surface_destroy(cookie);
        // crumbs shaken loose
        Rng crumbs(uint32_t(frame * 5 + 2));
        // None in frame 1, then 4, 8 and 12.
        for (int i = 0; i < (frame - 1) * 4; ++i) {
            // The farthest a crumb can lie grows with the frame, from 0.6 s in frame 2 to 0.8 s in
            // frame 4. The term added to y below makes them sink as well.
            double a = crumbs.range(0, 2 * M_PI), d = crumbs.range(0.3, 0.4 + 0.1 * frame) * s;
            double x = cx + d * std::cos(a), y = cy + d * std::sin(a) + 0.04 * s * frame;
            // A crumb is painted in several layers of its own, so it is grouped to fade as a
            // whole.
            cairo_push_group(cr);
            crumbBlob(cr, x, y, crumbs.range(1.6, 3.2), uint32_t(i + frame * 13));
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, fade[frame]);
        }
    };
    r["crumb"] = [](cairo_t* cr, double w, double h, const Params& p) {
        crumbBlob(cr, w / 2, h / 2, std::min(w, h) * 0.36, uint32_t(p.num("seed") + 11));
    };
    r["timebomb"] = [](cairo_t* cr, double w, double h, const Params& p) {
        paintTimeBomb(cr, w / 2, h / 2, std::min(w, h) * 0.92, p.num("color"));
    };
    r["bombline"] = [](cairo_t* cr, double w, double h, const Params& p) {
        int c = p.num("color");
        // Read letter by letter: an h gives horizontal stripes, a v vertical ones, and a value
        // holding both gives a grid with four arrow tips.
        std::string dir = p.str("dir", "h");
        double s = std::min(w, h) * 0.9, cx = w / 2, cy = h / 2;
        Color base = treatColor(c);
        paintBombTreat(cr, c, cx, cy, s);
        setColor(cr, Color::hex("ffffff").withAlpha(0.8));
        // Takes -3, -1, 1 and 3, so the stripes are centred at 0.09 s and 0.27 s on both sides of
        // the middle, 0.08 s wide with gaps of 0.1 s.
        for (int i = -3; i <= 3; i += 2) {
            if (dir.find('h') != std::string::npos) {
                cairo_rectangle(cr, 0, cy + i * 0.09 * s - 0.04 * s, w, 0.08 * s);
            }
            if (dir.find('v') != std::string::npos) {
                cairo_rectangle(cr, cx + i * 0.09 * s - 0.04 * s, 0, 0.08 * s, h);
            }
        }
        // All stripes are filled as one path, so the translucent white is no denser where
        // horizontal and vertical ones cross.
        cairo_fill(cr);
        // Ends the clip opened by paintBombTreat; the arrow tips below have to reach outside the
        // silhouette.
        cairo_restore(cr);
        // arrow tips say which way it blasts
        setColor(cr, Color::hex("ffffff"));
        auto tip = [&](double x, double y, double ang) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, ang);
            cairo_new_path(cr);
            // Drawn pointing right and then turned by the given angle. Its point lies 0.07 s ahead
            // of the origin, so a tip placed 0.07 s from the border just touches it.
            cairo_move_to(cr, 0.07 * s, 0);
            cairo_line_to(cr, -0.04 * s, -0.07 * s);
            cairo_line_to(cr, -0.04 * s, 0.07 * s);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill_preserve(cr);
            setColor(cr, base.darker(0.6));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            cairo_restore(cr);
        };
        if (dir.find('h') != std::string::npos) {
            tip(w - 0.07 * s, cy, 0);
            tip(0.07 * s, cy, M_PI);
        }
        if (dir.find('v') != std::string::npos) {
            tip(cx, 0.07 * s, -M_PI / 2);
            tip(cx, h - 0.07 * s, M_PI / 2);
        }
        highlight(cr, cx - 0.15 * s, cy - 0.2 * s, 0.18 * s, 0.1 * s, 0.6);
    };
    r["bombwrap"] = [](cairo_t* cr, double w, double h, const Params& p) {
        paintWrappedCandy(cr, w / 2, h / 2, std::min(w, h) * 0.98, p.num("color"));
    };
    r["bombx"] = [](cairo_t* cr, double w, double h, const Params& p) {
        int c = p.num("color");
        double s = std::min(w, h) * 0.9, cx = w / 2, cy = h / 2;
        Color base = treatColor(c);
        paintBombTreat(cr, c, cx, cy, s);
        setColor(cr, Color::hex("ffffff").withAlpha(0.85));
        cairo_set_line_width(cr, 0.1 * s);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, w, h);
        cairo_move_to(cr, w, 0);
        cairo_line_to(cr, 0, h);
        // Both diagonals go into one stroke, so their crossing is not brighter than the arms.
        cairo_stroke(cr);
        // Pairs with the save in paintBombTreat, so the star in the middle is drawn without the
        // clip.
        cairo_restore(cr);
        starPath(cr, cx, cy, 0.16 * s, 0.07 * s, 4, M_PI / 4);
        fillAndOutline(cr, Color::hex("fff6c0"), base.darker(0.6), 1.5);
    };
    r["bombcolor"] = [](cairo_t* cr, double w, double h, const Params&) {
        paintColorBall(cr, w / 2, h / 2, std::min(w, h) * 0.43);
    };
    r["mouse"] = [](cairo_t* cr, double w, double h, const Params& p) {
        std::string pose = p.str("pose", "idle");
        int frame = p.num("frame");
        double s = std::min(w, h) * 0.92, cx = w / 2, cy = h / 2 + 0.05 * s;
        double tilt = 0, earWiggle = 0;
        if (pose == "free") {
            // Four frames rock the head to one side, back, to the other side and back. The ears
            // spread on the odd frames, which are the tilted ones.
            const double tilts[] = {0, -0.12, 0, 0.12};
            tilt = tilts[frame % 4];
            earWiggle = (frame % 2) ? 0.08 : 0;
        }
        // The head dips on odd frames, the same ones that show the mouth shut further down. It has
        // to happen before the rotation and the features are placed, as they all use cy.
        if (pose == "eat") cy += (frame % 2) ? 0.02 * s : 0;
        cairo_save(cr);
        // Turns everything about the face's centre instead of the corner of the picture.
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, tilt);
        cairo_translate(cr, -cx, -cy);
        Color fur = Color::hex("a8a4b4"), pink = Color::hex("ffb3c6");
        for (int side : {-1, 1}) {
            // The ears are painted before the head, which covers their lower inner parts.
            double ex = cx + side * (0.27 + earWiggle) * s, ey = cy - 0.24 * s;
            glossShape(cr, [&](cairo_t* cc) { circlePath(cc, ex, ey, 0.19 * s); }, fur, ex, ey, 0.19 * s);
            setColor(cr, pink);
            circlePath(cr, ex, ey + 0.01 * s, 0.11 * s);
            cairo_fill(cr);
        }
        glossShape(cr, [&](cairo_t* cc) { ellipsePath(cc, cx, cy + 0.06 * s, 0.32 * s, 0.28 * s); }, fur, cx, cy,
                   0.32 * s);
        // muzzle
        setColor(cr, Color::hex("e6e2ee"));
        ellipsePath(cr, cx, cy + 0.17 * s, 0.16 * s, 0.1 * s);
        cairo_fill(cr);
        // eyes
        bool closed = pose == "blink" && frame == 1;
        // The blink runs from half shut in frame 0 to shut in frame 1; any other frame of that
        // pose has open eyes.
        bool half = pose == "blink" && frame == 0;
        for (int side : {-1, 1}) {
            double ex = cx + side * 0.12 * s, ey = cy + 0.01 * s;
            if (closed || pose == "cry") {
                setColor(cr, Color::hex("2a2030"));
                cairo_set_line_width(cr, 0.035 * s);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                if (pose == "cry") {
                    // Multiplying by side mirrors the slant, so the inner ends of both eyes are
                    // higher than the outer ones, which reads as sad.
                    cairo_move_to(cr, ex - 0.05 * s, ey - 0.03 * s * side);
                    cairo_line_to(cr, ex + 0.05 * s, ey + 0.03 * s * side);
                } else {
                    // The part of the circle from 0.15 pi to 0.85 pi is its lower side, so the
                    // closed lid curves downwards.
                    cairo_arc(cr, ex, ey - 0.01 * s, 0.045 * s, 0.15 * M_PI, 0.85 * M_PI);
                }
                cairo_stroke(cr);
            } else {
                setColor(cr, Color::hex("2a2030"));
                ellipsePath(cr, ex, ey, 0.05 * s, half ? 0.025 * s : 0.065 * s);
                cairo_fill(cr);
                setColor(cr, Color::hex("ffffff"));
                circlePath(cr, ex + 0.015 * s, ey - 0.02 * s, 0.018 * s);
                cairo_fill(cr);
            }
        }
        if (pose == "cry") {
            setColor(cr, Color::hex("6fd0ff"));
            for (int side : {-1, 1}) {
                // The tears slide down by 0.05 s per frame: in frame 0 they are 0.1 s below the
                // centre, in frame 2 they are at 0.2 s.
                dropPath(cr, cx + side * 0.16 * s, cy + 0.1 * s + frame * 0.05 * s, 0.1 * s);
                cairo_fill(cr);
            }
        }
        // nose and mouth
        setColor(cr, Color::hex("ff6f91"));
        ellipsePath(cr, cx, cy + 0.12 * s, 0.045 * s, 0.035 * s);
        cairo_fill(cr);
        setColor(cr, Color::hex("5a4a60"));
        cairo_set_line_width(cr, 0.02 * s);
        for (int side : {-1, 1}) {
            for (int k = -1; k <= 1; ++k) {
                // The three whiskers start 0.03 s apart and end 0.07 s apart, so they fan out from
                // the muzzle.
                cairo_move_to(cr, cx + side * 0.1 * s, cy + 0.15 * s + k * 0.03 * s);
                cairo_line_to(cr, cx + side * 0.32 * s, cy + 0.13 * s + k * 0.07 * s);
            }
        }
        cairo_stroke(cr);
        // Even frames open the mouth and show a tooth; odd ones show a crumb beside it instead. No
        // other pose draws a mouth.
        if (pose == "eat" && frame % 2 == 0) {
            setColor(cr, Color::hex("7a2a3a"));
            ellipsePath(cr, cx, cy + 0.22 * s, 0.07 * s, 0.05 * s);
            cairo_fill(cr);
            setColor(cr, Color::hex("ffffff"));
            cairo_rectangle(cr, cx - 0.03 * s, cy + 0.17 * s, 0.06 * s, 0.03 * s);
            cairo_fill(cr);
        } else if (pose == "eat") {
            setColor(cr, Color::hex("c8773a"));
            circlePath(cr, cx + 0.08 * s, cy + 0.24 * s, 0.04 * s);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    };
}

} // namespace assetgen
