// Treats, special pieces and bombs. Each colour has its own silhouette (red
// round, yellow star, blue drop, green leaf, purple grape, pink heart) so the
// board reads without colour vision; bombs keep the treat's colour and add a
// pattern that tells what they clear.
#include "Painters.h"

#include <cmath>
#include <vector>

namespace assetgen {

namespace {

// The outline path of the treat of colour c, centred at (cx, cy), about s across.
void treatPath(cairo_t* cr, int c, double cx, double cy, double s) {
    switch (c) {
    case 0: circlePath(cr, cx, cy + 0.02 * s, 0.45 * s); break;
    case 1: starPath(cr, cx, cy + 0.04 * s, 0.54 * s, 0.29 * s, 5); break;
    case 2: dropPath(cr, cx, cy, 1.02 * s); break;
    case 3: leafPath(cr, cx, cy, 1.0 * s); break;
    case 4: {
        cairo_new_path(cr);
        const double r = 0.17 * s;
        const double pts[][2] = {{-0.26, -0.2}, {0, -0.22}, {0.26, -0.2}, {-0.13, 0.04}, {0.13, 0.04}, {0, 0.28}};
        for (auto& p : pts) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + p[0] * s, cy + p[1] * s + 0.04 * s, r, 0, 2 * M_PI);
        }
        break;
    }
    case 5: heartPath(cr, cx, cy + 0.04 * s, 1.0 * s); break;
    default: roundRectPath(cr, cx - 0.4 * s, cy - 0.36 * s, 0.8 * s, 0.76 * s, 0.2 * s); break;
    }
}

// Sugar details that make each treat look baked rather than flat.
void treatDetails(cairo_t* cr, int c, double cx, double cy, double s) {
    Color base = treatColor(c);
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (c) {
    case 0: { // jelly round: a sugar ring and three sprinkles
        cairo_set_line_width(cr, 0.05 * s);
        setColor(cr, base.lighter(0.45).withAlpha(0.85));
        cairo_arc(cr, cx, cy + 0.02 * s, 0.3 * s, M_PI * 0.15, M_PI * 0.85);
        cairo_stroke(cr);
        setColor(cr, Color::hex("fff6e8"));
        const double dots[][2] = {{0.12, -0.1}, {-0.06, 0.06}, {0.16, 0.14}};
        for (auto& d : dots) {
            ellipsePath(cr, cx + d[0] * s, cy + d[1] * s, 0.045 * s, 0.03 * s);
            cairo_fill(cr);
        }
        break;
    }
    case 1: { // star cookie: icing dots in the arms
        setColor(cr, Color::hex("fffbe9"));
        for (int i = 0; i < 5; ++i) {
            double a = -M_PI / 2 + i * 2 * M_PI / 5;
            circlePath(cr, cx + 0.3 * s * std::cos(a), cy + 0.04 * s + 0.3 * s * std::sin(a), 0.04 * s);
            cairo_fill(cr);
        }
        setColor(cr, base.darker(0.2));
        circlePath(cr, cx, cy + 0.05 * s, 0.08 * s);
        cairo_fill(cr);
        break;
    }
    case 2: { // gummy drop: an inner bubble
        setColor(cr, Color::hex("ffffff").withAlpha(0.35));
        ellipsePath(cr, cx + 0.1 * s, cy + 0.22 * s, 0.12 * s, 0.08 * s);
        cairo_fill(cr);
        break;
    }
    case 3: { // mint leaf: the vein
        setColor(cr, base.darker(0.35));
        cairo_set_line_width(cr, 0.045 * s);
        cairo_move_to(cr, cx - 0.34 * s, cy + 0.34 * s);
        cairo_curve_to(cr, cx - 0.1 * s, cy + 0.02 * s, cx + 0.1 * s, cy - 0.14 * s, cx + 0.34 * s, cy - 0.34 * s);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 0.03 * s);
        for (double t : {0.35, 0.6}) {
            double x = cx - 0.34 * s + t * 0.68 * s, y = cy + 0.34 * s - t * 0.68 * s;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x - 0.14 * s, y - 0.08 * s);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 0.08 * s, y + 0.14 * s);
        }
        cairo_stroke(cr);
        break;
    }
    case 4: { // grapes: a stem and a leaf on top
        setColor(cr, Color::hex("6b8e23"));
        leafPath(cr, cx + 0.14 * s, cy - 0.4 * s, 0.26 * s);
        cairo_fill(cr);
        setColor(cr, Color::hex("7a4a1e"));
        cairo_set_line_width(cr, 0.05 * s);
        cairo_move_to(cr, cx, cy - 0.26 * s);
        cairo_line_to(cr, cx + 0.03 * s, cy - 0.44 * s);
        cairo_stroke(cr);
        // one glint per grape
        setColor(cr, Color::hex("ffffff").withAlpha(0.7));
        const double pts[][2] = {{-0.26, -0.2}, {0, -0.22}, {0.26, -0.2}, {-0.13, 0.04}, {0.13, 0.04}, {0, 0.28}};
        for (auto& p : pts) {
            circlePath(cr, cx + p[0] * s - 0.06 * s, cy + p[1] * s - 0.02 * s, 0.035 * s);
            cairo_fill(cr);
        }
        break;
    }
    case 5: { // heart cookie: an icing drizzle
        setColor(cr, Color::hex("fff0f6"));
        cairo_set_line_width(cr, 0.04 * s);
        cairo_move_to(cr, cx - 0.3 * s, cy - 0.02 * s);
        for (int i = 0; i < 4; ++i)
            cairo_rel_curve_to(cr, 0.05 * s, -0.1 * s, 0.1 * s, 0.1 * s, 0.15 * s, 0);
        cairo_stroke(cr);
        break;
    }
    default: break;
    }
    cairo_restore(cr);
}

// Chocolate dirt creeping over a treat, frame 0 (clean) to 5 (covered).
void dirtOverlay(cairo_t* cr, int c, double cx, double cy, double s, int dirt) {
    if (dirt <= 0) return;
    cairo_save(cr);
    treatPath(cr, c, cx, cy, s);
    cairo_clip(cr);
    Rng rng(uint32_t(c * 31 + 7));
    Color mud = Color::hex("5a3418");
    int blobs = 3 + dirt * 3;
    double grow = dirt / 5.0;
    for (int i = 0; i < blobs; ++i) {
        double a = rng.range(0, 2 * M_PI), d = rng.range(0, 0.42) * s;
        double r = (0.08 + 0.14 * grow) * s * rng.range(0.7, 1.2);
        setColor(cr, mud.withAlpha(0.55 + 0.4 * grow));
        circlePath(cr, cx + d * std::cos(a), cy + d * std::sin(a), r);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // drips over the edge once the treat is mostly dirty
    if (dirt >= 3) {
        setColor(cr, mud.withAlpha(0.9));
        for (int i = 0; i < dirt - 2; ++i) {
            double x = cx + (-0.2 + 0.2 * i) * s;
            dropPath(cr, x, cy + 0.36 * s, 0.16 * s);
            cairo_fill(cr);
        }
    }
    if (dirt == 5) {
        // two sad eyes show the treat is stuck under the dirt
        setColor(cr, Color::hex("fff3e6"));
        for (int e : {-1, 1}) {
            circlePath(cr, cx + e * 0.12 * s, cy - 0.02 * s, 0.05 * s);
            cairo_fill(cr);
        }
    }
}

void paintMarshmallow(cairo_t* cr, double cx, double cy, double s) {
    auto body = [&](cairo_t* c) { roundRectPath(c, cx - 0.38 * s, cy - 0.3 * s, 0.76 * s, 0.68 * s, 0.22 * s); };
    glossShape(cr, body, Color::hex("fbf3ea"), cx, cy, 0.45 * s);
    setColor(cr, Color::hex("ffc7dc"));
    ellipsePath(cr, cx, cy - 0.16 * s, 0.3 * s, 0.1 * s);
    cairo_fill(cr);
}

void paintDonut(cairo_t* cr, double cx, double cy, double s) {
    auto ring = [&](cairo_t* c) {
        circlePath(c, cx, cy, 0.45 * s);
        cairo_new_sub_path(c);
        cairo_arc_negative(c, cx, cy, 0.15 * s, 2 * M_PI, 0);
    };
    glossShape(cr, ring, Color::hex("d9954a"), cx, cy, 0.45 * s);
    // white glaze with a wavy edge
    cairo_save(cr);
    cairo_new_path(cr);
    for (int i = 0; i <= 48; ++i) {
        double a = i * 2 * M_PI / 48, r = 0.38 * s + 0.035 * s * std::sin(a * 7);
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, 0.2 * s, 2 * M_PI, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColor(cr, Color::hex("fff8f0"));
    cairo_fill(cr);
    cairo_restore(cr);
    Rng rng(77);
    const char* sprinkles[] = {"ff5a6e", "4cc3ff", "ffd23a", "7be05a"};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 0.04 * s);
    for (int i = 0; i < 10; ++i) {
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
        cairo_move_to(cr, cx + i * 0.12 * s, cy + 0.05 * s);
        cairo_line_to(cr, cx + i * 0.09 * s, cy + 0.43 * s);
    }
    cairo_stroke(cr);
    // swirl of cream
    auto cream = [&](cairo_t* c) {
        cairo_new_path(c);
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
        int k = (i % 2 == 0) ? i / 2 : 4 - i / 2; // draw the ends first, the middle on top
        double a = M_PI * (1.12 + 0.19 * k);
        double r = (k == 2 ? 0.2 : (k == 1 || k == 3) ? 0.16 : 0.12) * s;
        double x = cx + 0.3 * s * std::cos(a), y = cy + 0.12 * s + 0.3 * s * std::sin(a) + 0.16 * s;
        glossShape(cr, [&](cairo_t* c) { ellipsePath(c, x, y, r, r * 1.15); }, crust, x, y, r, {2.5, 1.5, 0.45, 0.4});
    }
}

} // namespace

void paintTreat(cairo_t* cr, double w, double h, int kind, int dirt) {
    double s = std::min(w, h) * 0.9, cx = w / 2, cy = h / 2;
    if (kind >= 0 && kind <= 5) {
        glossShape(cr, [&](cairo_t* c) { treatPath(c, kind, cx, cy, s); }, treatColor(kind), cx, cy, 0.45 * s);
        treatDetails(cr, kind, cx, cy, s);
        dirtOverlay(cr, kind, cx, cy, s, dirt);
        return;
    }
    switch (kind) {
    case 6: paintMarshmallow(cr, cx, cy, s); break;
    case 7: paintDonut(cr, cx, cy, s); break;
    case 8: paintCupcake(cr, cx, cy, s); break;
    case 10: paintCroissant(cr, cx, cy, s); break;
    default: paintMarshmallow(cr, cx, cy, s); break;
    }
    if (kind == 6 || kind == 7) {
        // colourless treats can be dirty too; their dirt is a chocolate splash
        if (dirt > 0) {
            Rng rng(uint32_t(kind * 13));
            for (int i = 0; i < dirt * 3; ++i) {
                setColor(cr, Color::hex("5a3418").withAlpha(0.75));
                circlePath(cr, cx + rng.range(-0.3, 0.3) * s, cy + rng.range(-0.3, 0.3) * s, 0.06 * s * (1 + dirt * 0.2));
                cairo_fill(cr);
            }
        }
    }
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
        parts.push_back([&, side](cairo_t* c) {
            cairo_save(c);
            cairo_translate(c, cx + side * 0.12 * s, cy + 0.28 * s);
            cairo_rotate(c, -side * 0.35);
            roundRectPath(c, -0.085 * s, -0.12 * s, 0.17 * s, 0.34 * s, 0.085 * s);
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
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
    cairo_pattern_t* fill = cairo_pattern_create_radial(cx - 0.15 * s, cy - 0.3 * s, 0.05 * s, cx, cy, 0.6 * s);
    Color lit = dough.lighter(0.3), deep = dough.darker(0.2);
    cairo_pattern_add_color_stop_rgb(fill, 0, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, deep.r, deep.g, deep.b);
    for (const auto& part : parts) {
        part(cr);
        cairo_set_source(cr, fill);
        cairo_fill(cr);
    }
    cairo_pattern_destroy(fill);
    highlight(cr, cx - 0.08 * s, cy - 0.33 * s, 0.1 * s, 0.06 * s, 0.5);
    cairo_restore(cr);
    // icing zigzags on arms and legs
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, Color::hex("fffaf2"));
    cairo_set_line_width(cr, 0.035 * s);
    for (int side : {-1, 1}) {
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
            cairo_arc_negative(cr, cx + e * 0.07 * s, cy - 0.28 * s, 0.035 * s, 0, M_PI);
            cairo_stroke(cr);
        }
        cairo_arc(cr, cx, cy - 0.22 * s, 0.08 * s, 0.1 * M_PI, 0.9 * M_PI);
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
    if (color >= 0 && color <= 5) {
        glossShape(cr, [&](cairo_t* cc) {
            cairo_new_path(cc);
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
    circlePath(cr, cx, cy, 0.29 * s);
    cairo_clip(cr);
    setColor(cr, Color::hex("ffffff").withAlpha(0.55));
    cairo_set_line_width(cr, 0.07 * s);
    for (int i = -3; i <= 3; ++i) {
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
        double a = rng.range(0, 2 * M_PI), d = std::sqrt(rng.fraction()) * r * 0.78, t = rng.range(0, M_PI);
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
    r["treat"] = [](cairo_t* cr, double w, double h, const Params& p) {
        paintTreat(cr, w, h, p.num("kind"), p.num("dirt"));
    };
    r["ginger"] = [](cairo_t* cr, double w, double h, const Params& p) {
        paintGinger(cr, w / 2, h / 2 + 1, std::min(w, h) * 0.95, p.num("color", 6), p.flag("smile"));
    };
    r["gingerbreak"] = [](cairo_t* cr, double w, double h, const Params& p) {
        // The cookie breaks into head, body and limbs that fly apart and fade.
        int frame = p.num("frame", 1);
        double t = frame / 4.0, s = std::min(w, h) * 0.62;
        Color dough = Color::hex("c8773a");
        Rng rng(uint32_t(frame * 3 + 1));
        struct Piece { double x, y, r, dx, dy; };
        const Piece pieces[] = {{0, -0.25, 0.2, 0, -0.5}, {0, 0.08, 0.2, 0, 0.1},   {-0.38, 0.0, 0.1, -0.6, -0.1},
                                {0.38, 0.0, 0.1, 0.6, -0.1}, {-0.14, 0.34, 0.1, -0.4, 0.5}, {0.14, 0.34, 0.1, 0.4, 0.5}};
        double alpha = 1.0 - 0.2 * (frame - 1);
        for (const auto& pc : pieces) {
            double x = w / 2 + (pc.x + pc.dx * t * 0.55) * s, y = h / 2 + (pc.y + pc.dy * t * 0.55) * s;
            cairo_save(cr);
            cairo_push_group(cr);
            glossShape(cr, [&](cairo_t* cc) { circlePath(cc, x, y, pc.r * s); }, dough, x, y, pc.r * s,
                       {2.5, 1, 0.4, 0.3});
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
            cairo_restore(cr);
        }
        for (int i = 0; i < 4 + frame * 2; ++i) {
            double a = rng.range(0, 2 * M_PI), d = rng.range(0.2, 0.45 + 0.2 * t) * w;
            setColor(cr, dough.darker(0.15).withAlpha(alpha));
            circlePath(cr, w / 2 + d * std::cos(a) * 0.8, h / 2 + d * std::sin(a) * 0.8, rng.range(1.5, 3.5));
            cairo_fill(cr);
        }
        Color c = treatColor(p.num("color", 6));
        if (p.num("color", 6) <= 5) {
            setColor(cr, c.withAlpha(alpha));
            circlePath(cr, w / 2, h / 2 + 0.08 * s + t * 4, 0.06 * s);
            cairo_fill(cr);
        }
    };
    r["crumb"] = [](cairo_t* cr, double w, double h, const Params& p) {
        Rng rng(uint32_t(p.num("seed") + 11));
        Color dough = Color::hex("c8773a").mix(Color::hex("e0a060"), rng.fraction());
        cairo_new_path(cr);
        int n = 7;
        for (int i = 0; i < n; ++i) {
            double a = i * 2 * M_PI / n, rr = std::min(w, h) * rng.range(0.3, 0.45);
            double x = w / 2 + rr * std::cos(a), y = h / 2 + rr * std::sin(a);
            if (i == 0) cairo_move_to(cr, x, y);
            else cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        setColor(cr, dough);
        cairo_fill_preserve(cr);
        setColor(cr, dough.darker(0.5));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    };
    r["timebomb"] = [](cairo_t* cr, double w, double h, const Params& p) {
        paintTimeBomb(cr, w / 2, h / 2, std::min(w, h) * 0.92, p.num("color"));
    };
    r["bombline"] = [](cairo_t* cr, double w, double h, const Params& p) {
        int c = p.num("color");
        std::string dir = p.str("dir", "h");
        double s = std::min(w, h) * 0.9, cx = w / 2, cy = h / 2;
        Color base = treatColor(c);
        glossShape(cr, [&](cairo_t* cc) { treatPath(cc, c, cx, cy, s); }, base, cx, cy, 0.45 * s);
        cairo_save(cr);
        treatPath(cr, c, cx, cy, s);
        cairo_clip(cr);
        setColor(cr, Color::hex("ffffff").withAlpha(0.8));
        for (int i = -3; i <= 3; i += 2) {
            if (dir.find('h') != std::string::npos) {
                cairo_rectangle(cr, 0, cy + i * 0.09 * s - 0.04 * s, w, 0.08 * s);
            }
            if (dir.find('v') != std::string::npos) {
                cairo_rectangle(cr, cx + i * 0.09 * s - 0.04 * s, 0, 0.08 * s, h);
            }
        }
        cairo_fill(cr);
        cairo_restore(cr);
        // arrow tips say which way it blasts
        setColor(cr, Color::hex("ffffff"));
        auto tip = [&](double x, double y, double ang) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, ang);
            cairo_new_path(cr);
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
        glossShape(cr, [&](cairo_t* cc) { treatPath(cc, c, cx, cy, s); }, base, cx, cy, 0.45 * s);
        cairo_save(cr);
        treatPath(cr, c, cx, cy, s);
        cairo_clip(cr);
        setColor(cr, Color::hex("ffffff").withAlpha(0.85));
        cairo_set_line_width(cr, 0.1 * s);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, w, h);
        cairo_move_to(cr, w, 0);
        cairo_line_to(cr, 0, h);
        cairo_stroke(cr);
        cairo_restore(cr);
        starPath(cr, cx, cy, 0.16 * s, 0.07 * s, 4, M_PI / 4);
        setColor(cr, Color::hex("fff6c0"));
        cairo_fill_preserve(cr);
        setColor(cr, base.darker(0.6));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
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
            const double tilts[] = {0, -0.12, 0, 0.12};
            tilt = tilts[frame % 4];
            earWiggle = (frame % 2) ? 0.08 : 0;
        }
        if (pose == "eat") cy += (frame % 2) ? 0.02 * s : 0;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, tilt);
        cairo_translate(cr, -cx, -cy);
        Color fur = Color::hex("a8a4b4"), pink = Color::hex("ffb3c6");
        for (int side : {-1, 1}) {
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
        bool half = pose == "blink" && frame == 0;
        for (int side : {-1, 1}) {
            double ex = cx + side * 0.12 * s, ey = cy + 0.01 * s;
            if (closed || pose == "cry") {
                setColor(cr, Color::hex("2a2030"));
                cairo_set_line_width(cr, 0.035 * s);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                if (pose == "cry") {
                    cairo_move_to(cr, ex - 0.05 * s, ey - 0.03 * s * side);
                    cairo_line_to(cr, ex + 0.05 * s, ey + 0.03 * s * side);
                } else {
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
                cairo_move_to(cr, cx + side * 0.1 * s, cy + 0.15 * s + k * 0.03 * s);
                cairo_line_to(cr, cx + side * 0.32 * s, cy + 0.13 * s + k * 0.07 * s);
            }
        }
        cairo_stroke(cr);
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
