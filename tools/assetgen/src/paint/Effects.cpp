// Effect pictures: bursts, rings, rays, sparks, the beam and the bolt, and the
// small pictures the particle files use.
#include "Painters.h"

#include <cmath>

namespace assetgen {

namespace {

// Draws count wedges from the centre, each 2 * da wide. With 12 rays the step is 30 degrees and da
// is 8.25, so each ray spans 16.5 degrees and leaves a gap of 13.5. All the wedges go into one
// path and share one radial gradient.
void rays(cairo_t* cr, double w, double h, const Color& c, int count) {
    double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 0.5, c.r, c.g, c.b, 0.35);
    // Alpha reaches zero exactly at r, where the wedges end, so their straight outer edges never
    // show.
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_new_path(cr);
    for (int i = 0; i < count; ++i) {
        double a = i * 2 * M_PI / count, da = M_PI / count * 0.55;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * std::cos(a - da), cy + r * std::sin(a - da));
        cairo_line_to(cr, cx + r * std::cos(a + da), cy + r * std::sin(a + da));
        cairo_close_path(cr);
    }
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern from cairo_set_source on, so this only
    // gives up ours. Without it each call would leak a pattern.
    cairo_pattern_destroy(g);
    softGlow(cr, cx, cy, r * 0.45, Color::hex("ffffff").withAlpha(0.9));
}

// Keeps the band inside the picture by taking width + 1 off the radius. In a 128 px square with
// width 6, r is 57: the hard stroke ends at 60 and the soft band at 63, one pixel short of the
// edge.
void ring(cairo_t* cr, double w, double h, const Color& c, double width, bool soft) {
    double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - width - 1;
    if (soft) {
        // The gradient starts at a circle of radius r - 1.5 * width, not at the centre. Inside
        // that circle the first stop's zero alpha carries on, which keeps the hole clear. The
        // brightest stop, 0.55 of the way out, lies at r - 0.125 * width.
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, r - width * 1.5, cx, cy, r + width);
        cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.55, c.r, c.g, c.b, 0.95);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, g);
        circlePath(cr, cx, cy, r + width);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    } else {
        circlePath(cr, cx, cy, r);
        setColor(cr, c);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    }
}

// Draws each arm as a polyline of 61 points whose radius and angle both grow evenly with t, which
// gives a spiral that turns 3.2 radians, about half a circle, on its way out. The glow is painted
// last and covers the place where the arms meet.
void swirl(cairo_t* cr, double w, double h, int arms) {
    double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int a = 0; a < arms; ++a) {
        // Steps through treat colours 0, 2 and 4 and then starts over, so with the default six
        // arms the ones opposite each other, such as 0 and 3, match.
        Color c = treatColor((a * 2) % 6);
        cairo_new_path(cr);
        for (int i = 0; i <= 60; ++i) {
            double t = i / 60.0, ang = a * 2 * M_PI / arms + t * 3.2, rr = r * t;
            double x = cx + rr * std::cos(ang), y = cy + rr * std::sin(ang);
            if (i == 0) cairo_move_to(cr, x, y);
            else cairo_line_to(cr, x, y);
        }
        setColor(cr, c.withAlpha(0.85));
        cairo_set_line_width(cr, r * 0.16);
        cairo_stroke(cr);
    }
    softGlow(cr, cx, cy, r * 0.5, Color::hex("ffffff").withAlpha(0.8));
}

} // namespace

// Fills the registry with painters keyed by name. Each lambda captures nothing and works only from
// the context, the size and the parameters it is given, so no picture depends on one drawn before
// it. Animated painters read a frame number and turn it into a time t.
void registerEffectPainters(PainterRegistry& r) {
    r["ring"] = [](cairo_t* cr, double w, double h, const Params& p) {
        ring(cr, w, h, Color::hex(p.str("color", "ffffff")), p.num("width", 6), p.flag("soft"));
    };
    r["glow"] = [](cairo_t* cr, double w, double h, const Params& p) {
        softGlow(cr, w / 2, h / 2, std::min(w, h) / 2, Color::hex(p.str("color", "ffffff")));
    };
    r["rays"] = [](cairo_t* cr, double w, double h, const Params& p) {
        rays(cr, w, h, Color::hex(p.str("color", "fff0b0")), 12);
    };
    r["swirl"] = [](cairo_t* cr, double w, double h, const Params& p) { swirl(cr, w, h, p.num("arms", 6)); };
    r["puff"] = [](cairo_t* cr, double w, double h, const Params&) {
        Rng rng(99);
        for (int i = 0; i < 7; ++i) {
            // Seven lobes sit 0.2 w from the centre with radii up to 0.26 w, so the cloud reaches
            // at most 0.46 w and stays inside a square picture. The larger glow after the loop
            // fills the middle.
            double a = i * 2 * M_PI / 7, d = w * 0.2;
            softGlow(cr, w / 2 + d * std::cos(a), h / 2 + d * std::sin(a), w * rng.range(0.18, 0.26),
                     Color::hex("f4eee8").withAlpha(0.9));
        }
        softGlow(cr, w / 2, h / 2, w * 0.3, Color::hex("ffffff"));
    };
    r["burst"] = [](cairo_t* cr, double w, double h, const Params& p) {
        // A sugar burst: a flash that opens into a ring of sparkles and fades.
        int f = p.num("frame");
        // Frame 14 is the end of the animation, where t is 1 and both the fade and the ring's line
        // width reach zero. A later frame would push them below zero, so frames must stay within 0
        // to 14.
        double t = f / 14.0, cx = w / 2, cy = h / 2, R = std::min(w, h) / 2;
        // Full strength up to t = 0.3, then a straight fall to zero. Frame 4 (t = 0.29) still
        // gives 1, and frame 7 (t = 0.5) gives about 0.71.
        double fade = t < 0.3 ? 1.0 : 1.0 - (t - 0.3) / 0.7;
        if (t < 0.45) softGlow(cr, cx, cy, R * (0.35 + t), Color::hex("fffbe6").withAlpha(0.95 * (1 - t * 1.8)));
        // The same seed on every frame, with two numbers drawn per sparkle in a fixed order, gives
        // each sparkle the same angle and relative size throughout. An extra draw inside the loop
        // would have to happen on every frame too, or the sparkles would jump about.
        Rng rng(321);
        for (int i = 0; i < 12; ++i) {
            // The square root makes the sparkles shoot out and then slow down: at t = 0.25 they
            // have already covered half their way from 0.15 R to 0.9 R. At t = 1 the largest is
            // 0.084 R in size, so it still ends inside R.
            double a = i * 2 * M_PI / 12 + rng.range(-0.2, 0.2), d = R * (0.15 + 0.75 * std::sqrt(t));
            double x = cx + d * std::cos(a), y = cy + d * std::sin(a);
            double size = R * (0.16 - 0.09 * t) * rng.range(0.8, 1.2);
            Color c = (i % 3 == 0) ? Color::hex("ffe14a") : (i % 3 == 1) ? Color::hex("ffffff") : Color::hex("ff9ad0");
            starPath(cr, x, y, size, size * 0.4, 4, a);
            setColor(cr, c.withAlpha(fade));
            cairo_fill(cr);
        }
        if (t > 0.1) {
            circlePath(cr, cx, cy, R * (0.2 + 0.7 * t));
            setColor(cr, Color::hex("ffffff").withAlpha(0.6 * fade));
            cairo_set_line_width(cr, R * 0.08 * (1 - t));
            cairo_stroke(cr);
        }
    };
    r["sparkring"] = [](cairo_t* cr, double w, double h, const Params& p) {
        int f = p.num("frame");
        // Six frames, 0 to 5, cover t from 0 to 1. The fade stops at 0.2, so the last frame is
        // still faintly visible.
        double t = f / 5.0, cx = w / 2, cy = h / 2, R = std::min(w, h) / 2;
        double fade = 1 - t * 0.8;
        ring(cr, w * (0.5 + 0.5 * t), h * (0.5 + 0.5 * t), Color::hex("fff2a8").withAlpha(fade), 6, true);
        cairo_save(cr);
        cairo_restore(cr);
        for (int i = 0; i < 8; ++i) {
            // The eight stars start 45 degrees apart, turn together by 0.8 radians over the
            // animation and move out from 0.3 R to 0.9 R.
            double a = i * M_PI / 4 + t * 0.8, d = R * (0.3 + 0.6 * t);
            starPath(cr, cx + d * std::cos(a), cy + d * std::sin(a), R * 0.14, R * 0.05, 4, a);
            setColor(cr, Color::hex("ffffff").withAlpha(fade));
            cairo_fill(cr);
        }
        softGlow(cr, cx, cy, R * 0.5 * (1 - t * 0.5), Color::hex("fff8d0").withAlpha(fade));
    };
    r["bolt"] = [](cairo_t* cr, double w, double h, const Params&) {
        Rng rng(8);
        std::vector<std::pair<double, double>> pts;
        // i % 10 is zero only for the first and last point, so both ends stay on the centre line
        // while the nine points between them jump up to 0.32 h either way. The points are fixed
        // before the passes so that all three strokes follow the same zigzag.
        for (int i = 0; i <= 10; ++i) pts.emplace_back(w * i / 10.0, h / 2 + (i % 10 ? rng.range(-h * 0.32, h * 0.32) : 0));
        // Goes from the widest, faintest stroke to the thin white core. The order matters because
        // each pass paints over the middle of the one before.
        for (int pass = 0; pass < 3; ++pass) {
            cairo_new_path(cr);
            // After cairo_new_path there is no current point, so the first cairo_line_to acts as a
            // move and needs no special case.
            for (size_t i = 0; i < pts.size(); ++i) cairo_line_to(cr, pts[i].first, pts[i].second);
            const double widths[] = {h * 0.5, h * 0.22, h * 0.08};
            const Color colors[] = {Color::hex("7fd4ff").withAlpha(0.35), Color::hex("bfeaff").withAlpha(0.9),
                                    Color::hex("ffffff")};
            setColor(cr, colors[pass]);
            cairo_set_line_width(cr, widths[pass]);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    };
    r["beam"] = [](cairo_t* cr, double w, double h, const Params&) {
        // A strip that is stretched along the blast line: bright core, soft edges.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
        // The colour changes only with y, so every column is the same and the strip can be
        // stretched along x without changing its look. Zero alpha at the first and last stop gives
        // the soft edges.
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.5, 0.8, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.25, 1, 0.8, 0.3, 0.6);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.75, 0.4, 0.8, 1, 0.6);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.6, 0.4, 1, 0);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    };
    r["arcrainbow"] = [](cairo_t* cr, double w, double h, const Params&) {
        double cx = w / 2, cy = h * 0.95, r = std::min(w / 2, h * 0.9) - 4;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 6; ++i) {
            cairo_new_path(cr);
            // The radius step equals the line width of 6, so neighbouring bands touch without a
            // gap. In a 200 x 100 picture r is 86 and the bands lie at 86, 80 and so on down to
            // 56. Since y points down in cairo, angles between pi and 2 pi form the upper half; r
            // must exceed 30 for the innermost band.
            cairo_arc(cr, cx, cy, r - i * 6, M_PI * 1.05, M_PI * 1.95);
            setColor(cr, treatColor(i).withAlpha(0.85));
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
        }
        for (int i = 0; i < 6; ++i) {
            // (i * 3) % 4 runs 0, 3, 2, 1, 0, 3, which scatters the stars over four heights from
            // 0.2 h to 0.45 h without random numbers.
            starPath(cr, w * (0.15 + 0.14 * i), h * (0.2 + 0.25 * ((i * 3) % 4) / 3.0), 4, 1.5, 4);
            setColor(cr, Color::hex("ffffff"));
            cairo_fill(cr);
        }
    };
    r["crumbs"] = [](cairo_t* cr, double w, double h, const Params& p) {
        // bites taken by the spoon: crumbs fly out and fade
        int f = p.num("frame");
        double t = f / 5.0;
        Rng rng(61);
        for (int i = 0; i < 14; ++i) {
            // Each crumb draws angle, distance and size in that order from a fixed seed, so it
            // keeps its direction from frame to frame. The distance peaks at 0.45 w * 1.1, just
            // under half the width.
            double a = rng.range(0, 2 * M_PI), d = (0.1 + 0.35 * t) * w * rng.range(0.6, 1.1);
            // The t * t term bends the straight flight downwards like gravity, adding 0.15 h by
            // the last frame.
            double x = w / 2 + d * std::cos(a), y = h / 2 + d * std::sin(a) + t * t * h * 0.15;
            Color c = i % 2 ? Color::hex("f7c6a0") : Color::hex("ffffff");
            circlePath(cr, x, y, rng.range(2, 5) * (1 - 0.5 * t));
            setColor(cr, c.withAlpha(1 - t * 0.85));
            cairo_fill(cr);
        }
        // Alpha steps through 0.8, 0.55 and 0.3; the glow is left out from frame 3 on, when it
        // would be almost invisible.
        if (f < 3) softGlow(cr, w / 2, h / 2, w * 0.3, Color::hex("fff6d8").withAlpha(0.8 - f * 0.25));
    };
    r["spoon"] = [](cairo_t* cr, double w, double h, const Params&) {
        roundRectPath(cr, w * 0.36, h / 2 - 4, w * 0.62, 8, 4);
        fillAndOutline(cr, Color::hex("b0703a"), Color::hex("6a3a18"), 2);
        // The bowl spans 0.02 w to 0.38 w and the handle starts at 0.36 w, so painting the bowl
        // second hides the joint.
        glossShape(cr, [&](cairo_t* c) { ellipsePath(c, w * 0.2, h / 2, w * 0.18, h * 0.4); }, Color::hex("dfe6ee"),
                   w * 0.2, h / 2, h * 0.4, {2.5, 1, 0.7, 0.3});
    };
    r["rocket"] = [](cairo_t* cr, double w, double h, const Params& p) {
        bool vertical = p.str("dir") == "v";
        int f = p.num("frame");
        cairo_save(cr);
        if (vertical) {
            // drawn flying up: rotate the horizontal rocket a quarter turn
            cairo_translate(cr, w / 2, h / 2);
            cairo_rotate(cr, -M_PI / 2);
            // Moves back by half of the swapped size, so the centre of the horizontal drawing
            // lands on the centre of the upright box. For a 64 x 128 picture the nose, near x =
            // 127 of the 128 x 64 drawing, ends up about 1 px below the top. The swap has to
            // follow these calls, as they use the original w and h.
            cairo_translate(cr, -h / 2, -w / 2);
            std::swap(w, h);
        }
        // The flame's tip lies at (0.3 - flame) * w: 0.14 w for frame 0, 0.08 w for frame 1 and
        // 0.02 w for frame 2. A higher frame would take it past the left edge.
        double flame = 0.16 + 0.06 * f;
        softGlow(cr, w * 0.14, h / 2, h * (0.35 + 0.1 * f), Color::hex("ffb020").withAlpha(0.9));
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.3, h * 0.3);
        cairo_line_to(cr, w * (0.3 - flame), h / 2);
        cairo_line_to(cr, w * 0.3, h * 0.7);
        cairo_close_path(cr);
        setColor(cr, Color::hex("fff3a0"));
        cairo_fill(cr);
        glossShape(cr, [&](cairo_t* c) { roundRectPath(c, w * 0.26, h * 0.26, w * 0.56, h * 0.48, h * 0.24); },
                   Color::hex("ff5a5a"), w * 0.55, h / 2, w * 0.3);
        // The nose starts at 0.78 w while the body ends at 0.82 w, so it must be painted after the
        // body to cover its rounded end.
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.78, h * 0.28);
        cairo_curve_to(cr, w * 0.9, h * 0.32, w * 0.98, h * 0.45, w * 0.99, h / 2);
        cairo_curve_to(cr, w * 0.98, h * 0.55, w * 0.9, h * 0.68, w * 0.78, h * 0.72);
        cairo_close_path(cr);
        fillAndOutline(cr, Color::hex("ffd23a"), Color::hex("a2421f"), 2);
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            // side mirrors the fin about the centre line. Its root lies 0.2 h from that line,
            // inside the body's half height of 0.24 h, so no gap opens between the two.
            cairo_move_to(cr, w * 0.32, h / 2 + side * h * 0.2);
            cairo_line_to(cr, w * 0.22, h / 2 + side * h * 0.46);
            cairo_line_to(cr, w * 0.46, h / 2 + side * h * 0.2);
            cairo_close_path(cr);
            setColor(cr, Color::hex("3cb4ff"));
            cairo_fill_preserve(cr);
            setColor(cr, Color::hex("1b4f9c"));
            cairo_stroke(cr);
        }
        circlePath(cr, w * 0.6, h / 2, h * 0.1);
        setColor(cr, Color::hex("d6f4ff"));
        cairo_fill_preserve(cr);
        setColor(cr, Color::hex("a2421f"));
        cairo_stroke(cr);
        cairo_restore(cr);
    };
    // Picks one small shape by its kind; R, half the shorter side, scales them all. A kind that
    // matches no branch falls through to the plain glow at the end and raises no error.
    r["particle"] = [](cairo_t* cr, double w, double h, const Params& p) {
        std::string kind = p.str("kind");
        double cx = w / 2, cy = h / 2, R = std::min(w, h) / 2;
        if (kind == "spark") {
            softGlow(cr, cx, cy, R, Color::hex("ffffff"), 0.7);
        } else if (kind == "star") {
            softGlow(cr, cx, cy, R, Color::hex("ffffff").withAlpha(0.5));
            starPath(cr, cx, cy, R * 0.8, R * 0.35, 5);
            setColor(cr, Color::hex("ffffff"));
            cairo_fill(cr);
        } else if (kind == "twinkle") {
            softGlow(cr, cx, cy, R * 0.6, Color::hex("ffffff").withAlpha(0.8));
            starPath(cr, cx, cy, R, R * 0.14, 4);
            setColor(cr, Color::hex("ffffff"));
            cairo_fill(cr);
        } else if (kind == "ice") {
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy - R * 0.9);
            cairo_line_to(cr, cx + R * 0.55, cy - R * 0.1);
            cairo_line_to(cr, cx + R * 0.2, cy + R * 0.85);
            cairo_line_to(cr, cx - R * 0.6, cy + R * 0.3);
            cairo_close_path(cr);
            fillAndOutline(cr, Color::hex("ffffff").withAlpha(0.9), Color::hex("bfe6ff"), 2);
        } else if (kind == "crumb") {
            cairo_new_path(cr);
            Rng rng(3);
            for (int i = 0; i < 7; ++i) {
                // The angles rise evenly and only the radius is random, so the outline is uneven
                // but can never cross itself.
                double a = i * 2 * M_PI / 7, rr = R * rng.range(0.55, 0.9);
                cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
            }
            cairo_close_path(cr);
            setColor(cr, Color::hex("ffffff"));
            cairo_fill(cr);
        } else if (kind == "smoke") {
            softGlow(cr, cx, cy, R, Color::hex("ffffff").withAlpha(0.7), 1.6);
        } else if (kind == "heart") {
            heartPath(cr, cx, cy, R * 1.8);
            setColor(cr, Color::hex("ffffff"));
            cairo_fill(cr);
        } else if (kind == "confetti") {
            roundRectPath(cr, cx - R * 0.8, cy - R * 0.35, R * 1.6, R * 0.7, R * 0.2);
            setColor(cr, Color::hex("ffffff"));
            cairo_fill(cr);
        } else if (kind == "ring") {
            circlePath(cr, cx, cy, R * 0.75);
            setColor(cr, Color::hex("ffffff"));
            cairo_set_line_width(cr, R * 0.22);
            cairo_stroke(cr);
        } else {
            softGlow(cr, cx, cy, R, Color::hex("ffffff"));
        }
    };
}

} // namespace assetgen
