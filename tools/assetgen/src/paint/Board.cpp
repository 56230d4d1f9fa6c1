// Board cells, covers and obstacles: waffle covers, icing grass, liquorice
// cages, sugar ice, rock candy, chocolate blocks, the treat machine, the chest
// and the colour pies, plus the cell tiles and their borders.
#include "Painters.h"

#include <cmath>

namespace assetgen {

namespace {

// Fills a registry with drawing functions, keyed by picture name, that paint board pieces onto a
// cairo context from a width, a height and a set of parameters. A painter keeps nothing between
// calls: it reads its parameters, derives colours and sizes from them and paints back to front,
// since later paint covers earlier paint. Borders, hole corners and cage bars are stroked twice,
// first wide and dark, then narrower and brighter. The pie and its separate slices share slot
// order, angles and radius, so a slice drawn at the pie's size lands on its own place.
const Color kBorder = Color::hex("8a4a22");

// Pie slices are laid out in the order the pie collects its colours.
int pieSlot(int color, int slices) {
    // The search covers just the first slices entries, so a smaller pie drops the colours at the
    // end of the table. With five slices colour 5 gives slot 2, while colour 4 sits at index 5 and
    // gives -1, which the caller has to handle. The table has six entries, so slices may be at
    // most 6.
    const int order[] = {2, 0, 5, 1, 3, 4};
    for (int i = 0; i < slices; ++i)
        if (order[i] == color) return i;
    return -1;
}

// Slot 0 starts at twelve o'clock and the slots follow clockwise, because cairo's angles grow
// clockwise while y points down. With five slices a slot covers 72 degrees, so slot 1 runs from
// -18 to 54 degrees. Taking 0.04 radians off both ends leaves a gap at the rim that closes towards
// the centre. slices must not be zero.
void pieSlicePath(cairo_t* cr, double cx, double cy, double r, int slot, int slices) {
    double a0 = -M_PI / 2 + slot * 2 * M_PI / slices, a1 = a0 + 2 * M_PI / slices;
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, r, a0 + 0.04, a1 - 0.04);
    cairo_close_path(cr);
}

// Builds the pie from the bottom up: crust, crimps, pale filling, then the slices. With whole set
// the slices are filled in their treat colours; without it they are bare outlines that show where
// the pieslice pictures fit.
void paintPie(cairo_t* cr, double w, double h, int slices, bool whole) {
    double cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.46;
    glossShape(cr, [&](cairo_t* c) { circlePath(c, cx, cy, r); }, Color::hex("e3a24e"), cx, cy, r);
    // crimped crust
    setColor(cr, Color::hex("f3c47a"));
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < 24; ++i) {
        double a = i * 2 * M_PI / 24;
        circlePath(cr, cx + (r - 3) * std::cos(a), cy + (r - 3) * std::sin(a), 2.2);
        cairo_fill(cr);
    }
    circlePath(cr, cx, cy, r * 0.8);
    setColor(cr, Color::hex("fbe3b8"));
    cairo_fill(cr);
    for (int i = 0; i < slices; ++i) {
        // The pieslice painter repeats this radius as 0.46 * 0.78 of the shorter side; change both
        // together or loose slices no longer fill their outlines.
        pieSlicePath(cr, cx, cy, r * 0.78, i, slices);
        if (whole) {
            // Must stay equal to the table in pieSlot. Here a slot is turned into a colour, there
            // a colour into a slot, and if they differed a single slice would land on another
            // colour's place.
            const int order[] = {2, 0, 5, 1, 3, 4};
            setColor(cr, treatColor(order[i]));
            // Keeps the path alive so that the stroke below can outline the same slice.
            cairo_fill_preserve(cr);
        }
        setColor(cr, Color::hex("c07a32"));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    highlight(cr, cx - r * 0.35, cy - r * 0.45, r * 0.4, r * 0.2, 0.5);
}

// Adds a separate segment to the current path without stroking it. Callers collect several lines
// and stroke them once, so translucent lines do not darken where they cross, and they must set
// colour and width before that stroke.
void borderLine(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

} // namespace

// Painters are assigned by name, so a second registration under the same name replaces the first.
// The lambdas capture nothing, which lets them outlive this call.
void registerBoardPainters(PainterRegistry& r) {
    r["waffle"] = [](cairo_t* cr, double w, double h, const Params& p) {
        int layers = p.num("layers", 1);
        // The mix factor is 0 for one layer, 0.5 for two and 1 for three, so the second dough
        // colour is fully reached at three layers.
        Color dough = Color::hex("f0b45a").mix(Color::hex("c9803a"), (layers - 1) / 2.0);
        double inset = 2;
        for (int l = layers - 1; l >= 0; --l) {
            double o = l * 2.5;
            // The offset is added to the position and taken off the size, so these rectangles
            // share their right and bottom edges at w - 2 and h - 2.
            roundRectPath(cr, inset + o, inset + o, w - 2 * inset - o, h - 2 * inset - o, 9);
            setColor(cr, dough.darker(0.25 + 0.1 * l));
            cairo_fill(cr);
        }
        // The face gives up 2.5 points per extra layer on the right and at the bottom, which
        // leaves a rim of the darker dough in view. At a width of 69 with three layers the face is
        // 60 wide and the rim 5.
        roundRectPath(cr, inset, inset, w - 2 * inset - (layers - 1) * 2.5, h - 2 * inset - (layers - 1) * 2.5, 9);
        setLinearGradient(cr, 0, 0, w, h, dough.lighter(0.25), dough);
        cairo_fill_preserve(cr);
        setColor(cr, dough.darker(0.55));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // the waffle grid: sunken squares
        double cw = w - 2 * inset - (layers - 1) * 2.5;
        int n = 4;
        // The grid keeps 4 points free on both sides of the face. At width 69 with one layer cw is
        // 65 and a cell 14.25, so a square is 11.25 wide. Rows use the same measure as columns, so
        // the grid relies on w and h being about equal.
        double cell = (cw - 8) / n;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                roundRectPath(cr, inset + 4 + i * cell + 1.5, inset + 4 + j * cell + 1.5, cell - 3, cell - 3, 2);
                setColor(cr, dough.darker(0.2));
                cairo_fill(cr);
                setColor(cr, dough.lighter(0.3).withAlpha(0.6));
                // A light strip just inside the lower edge of the square; light caught at the
                // bottom is what makes it read as sunken.
                cairo_rectangle(cr, inset + 4 + i * cell + 2, inset + 4 + j * cell + cell - 3.5, cell - 4, 1.5);
                cairo_fill(cr);
            }
        if (layers >= 2) { // syrup drizzle marks the thicker waffles
            setColor(cr, Color::hex("ffffff").withAlpha(0.75));
            cairo_set_line_width(cr, 2.5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // One curve per extra layer, 22 points apart: a three-layer waffle gets curves
            // starting at y 18 and y 40. They are gathered in one path and stroked together.
            for (int k = 0; k < layers - 1; ++k) {
                cairo_move_to(cr, 8, 18 + k * 22);
                cairo_curve_to(cr, 25, 8 + k * 22, 40, 30 + k * 22, w - 12, 16 + k * 22);
            }
            cairo_stroke(cr);
        }
    };
    r["grass"] = [](cairo_t* cr, double w, double h, const Params&) {
        Color mint = Color::hex("7fdc6a");
        roundRectPath(cr, 3, 3, w - 6, h - 6, 12);
        // Both stops have an alpha of 0.95, so a trace of what lies under the icing shows through.
        setLinearGradient(cr, 0, 0, 0, h, Color{0.62, 0.93, 0.52, 0.95},
                          Color{mint.r * 0.8, mint.g * 0.8, mint.b * 0.8, 0.95});
        cairo_fill(cr);
        // The constant seed repeats the same sequence on later runs. Blades and sparkles draw from
        // this one generator in turn, so changing the number of blades also moves the sparkles.
        Rng rng(5);
        setColor(cr, Color::hex("4fb03e"));
        cairo_set_line_width(cr, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 22; ++i) {
            double x = rng.range(8, w - 8), y = rng.range(10, h - 6);
            cairo_move_to(cr, x, y);
            // A blade leans up to 3 points sideways and rises 4 to 8. With the base at least 10
            // from the top and 8 from the sides, the tips stay inside the picture.
            cairo_line_to(cr, x + rng.range(-3, 3), y - rng.range(4, 8));
        }
        cairo_stroke(cr);
        setColor(cr, Color::hex("ffffff").withAlpha(0.8));
        for (int i = 0; i < 5; ++i) {
            circlePath(cr, rng.range(10, w - 10), rng.range(10, h - 10), 2);
            cairo_fill(cr);
        }
    };
    r["cage"] = [](cairo_t* cr, double w, double h, const Params&) {
        Color licorice = Color::hex("b0203a");
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The first pass lays 9-point dark bars and the second 6-point red ones, leaving 1.5
        // points of outline on both sides. The whole lattice is stroked per pass; finishing one
        // bar at a time would draw the outline of a later bar across an earlier one.
        for (int pass = 0; pass < 2; ++pass) {
            setColor(cr, pass == 0 ? licorice.darker(0.6) : licorice);
            cairo_set_line_width(cr, pass == 0 ? 9 : 6);
            for (double x : {0.22, 0.5, 0.78}) borderLine(cr, w * x, 6, w * x, h - 6);
            for (double y : {0.3, 0.7}) borderLine(cr, 6, h * y, w - 6, h * y);
            cairo_stroke(cr);
        }
        setColor(cr, Color::hex("ffffff").withAlpha(0.5));
        cairo_set_line_width(cr, 1.5);
        // Shifted 1.5 points left, the 1.5-wide shine still lies within the 6-point red bar and
        // makes it look round.
        for (double x : {0.22, 0.5, 0.78}) borderLine(cr, w * x - 1.5, 8, w * x - 1.5, h - 8);
        cairo_stroke(cr);
        // The frame comes last so that it covers the joints with the bar ends; 4 points wide on a
        // 4-point inset, it spans 2 to 6 points from the edge.
        roundRectPath(cr, 4, 4, w - 8, h - 8, 8);
        setColor(cr, licorice.darker(0.5));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    };
    r["ice"] = [](cairo_t* cr, double w, double h, const Params& p) {
        int c = p.num("color", 6);
        // Colours up to 5 tint the ice like the treat of that number. Larger values, the default 6
        // included, give plain pale blue ice, and the outline below makes the same choice.
        Color tint = c <= 5 ? treatColor(c).lighter(0.35) : Color::hex("cdeeff");
        roundRectPath(cr, 3, 3, w - 6, h - 6, 10);
        // Alpha falls from 0.8 at the top left to 0.62 at the bottom right, so whatever is drawn
        // beneath the ice stays visible.
        setLinearGradient(cr, 0, 0, w, h, tint.lighter(0.5).withAlpha(0.8), tint.withAlpha(0.62));
        cairo_fill_preserve(cr);
        setColor(cr, (c <= 5 ? treatColor(c) : Color::hex("6cc4f0")).darker(0.2));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        setColor(cr, Color::hex("ffffff").withAlpha(0.8));
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        borderLine(cr, 12, 22, 22, 12);
        borderLine(cr, 12, 34, 34, 12);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 1.2);
        setColor(cr, Color::hex("ffffff").withAlpha(0.6));
        // Both cracks start from the same point, so they read as one fork.
        borderLine(cr, w * 0.6, h * 0.55, w * 0.8, h * 0.7);
        borderLine(cr, w * 0.6, h * 0.55, w * 0.55, h * 0.8);
        cairo_stroke(cr);
    };
    r["stone"] = [](cairo_t* cr, double w, double h, const Params& p) {
        int level = p.num("level");
        Color rock = level == 1 ? Color::hex("b48ab8") : Color::hex("c9a6c6");
        // Places the sugar crystals. The outline uses a generator of its own, so a change to one
        // does not disturb the other.
        Rng rng(uint32_t(17 + level));
        auto path = [&](cairo_t* c) {
            cairo_new_path(c);
            int n = 9;
            // Seeded inside the lambda so that tracing the outline again gives the same polygon. A
            // generator shared between calls would carry on its sequence and produce a different
            // rock each time.
            Rng rr(uint32_t(23 + level));
            for (int i = 0; i < n; ++i) {
                // Nine corners stand 40 degrees apart. Their distance from the centre varies
                // between 0.42 and 0.48 of the shorter side, which roughens the shape yet keeps it
                // within the picture.
                double a = i * 2 * M_PI / n, rad = std::min(w, h) * rr.range(0.42, 0.48);
                double x = w / 2 + rad * std::cos(a), y = h / 2 + rad * std::sin(a);
                if (i == 0) cairo_move_to(c, x, y);
                else cairo_line_to(c, x, y);
            }
            cairo_close_path(c);
        };
        glossShape(cr, path, rock, w / 2, h / 2, w * 0.45, {3, 2, 0.45, 0.3});
        // sugar crystals
        for (int i = 0; i < 6; ++i) {
            double x = rng.range(0.25, 0.75) * w, y = rng.range(0.25, 0.75) * h;
            setColor(cr, Color::hex("ffffff").withAlpha(0.5));
            starPath(cr, x, y, 3.5, 1.2, 4);
            cairo_fill(cr);
        }
        if (level == 0) { // cracked: one hit left
            setColor(cr, rock.darker(0.6));
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, w * 0.3, h * 0.2);
            cairo_line_to(cr, w * 0.45, h * 0.45);
            cairo_line_to(cr, w * 0.38, h * 0.6);
            cairo_line_to(cr, w * 0.55, h * 0.82);
            // Lifts the pen and returns to the crack's first bend, so the side branch grows out of
            // the main crack.
            cairo_move_to(cr, w * 0.45, h * 0.45);
            cairo_line_to(cr, w * 0.7, h * 0.4);
            cairo_stroke(cr);
        } else {
            setColor(cr, rock.lighter(0.3));
            cairo_set_line_width(cr, 2);
            roundRectPath(cr, w * 0.3, h * 0.3, w * 0.4, h * 0.4, 6);
            cairo_stroke(cr);
        }
    };
    r["choco"] = [](cairo_t* cr, double w, double h, const Params& p) {
        int layers = p.num("layers", 1);
        // One layer keeps the first brown, and five layers reach the dark one with a factor of 1.
        Color choco = Color::hex("7a4424").mix(Color::hex("4a2412"), (layers - 1) / 4.0);
        glossShape(cr, [&](cairo_t* c) { roundRectPath(c, 3, 3, w - 6, h - 6, 8); }, choco, w / 2, h / 2, w * 0.5,
                   {3, 2, 0.25, 0.3});
        // the bar's segments, more of them the thicker the block
        int n = layers <= 2 ? 2 : 3;
        double cell = (w - 14) / n;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double x = 7 + i * cell, y = 7 + j * cell;
                roundRectPath(cr, x + 1.5, y + 1.5, cell - 3, cell - 3, 3);
                setColor(cr, choco.lighter(0.12));
                cairo_fill(cr);
                setColor(cr, choco.lighter(0.35).withAlpha(0.7));
                cairo_rectangle(cr, x + 3, y + 3, cell - 8, 2);
                cairo_fill(cr);
            }
        // layer count as white chocolate stripes along the bottom
        for (int l = 0; l < layers - 1; ++l) {
            setColor(cr, Color::hex("fff1dc").withAlpha(0.85));
            // The stripes stand 13 points apart and number one fewer than the layers. Five layers
            // give four stripes from x 10 to x 58, which fits a 69-point cell; one layer gives
            // none.
            roundRectPath(cr, 10 + l * 13, h - 11, 9, 4, 2);
            cairo_fill(cr);
        }
    };
    r["machine"] = [](cairo_t* cr, double w, double h, const Params& p) {
        // The machine comes as two pictures so that something can be drawn between them. A part
        // name other than "front" yields the rear picture.
        bool front = p.str("part") == "front";
        if (!front) {
            glossShape(cr, [&](cairo_t* c) { roundRectPath(c, 3, 3, w - 6, h - 6, 12); }, Color::hex("ff7a59"), w / 2,
                       h / 2, w * 0.5, {3, 2, 0.4, 0.3});
            roundRectPath(cr, 12, 12, w - 24, h - 30, 8);
            fillAndOutline(cr, Color::hex("d6f4ff"), Color::hex("a2421f"), 2);
            for (int i = 0; i < 4; ++i) {
                setColor(cr, treatColor(i));
                // Odd balls sit 4 points lower for a loose heap. The lowest reaches h - 25, above
                // the window's bottom edge at h - 18.
                circlePath(cr, 20 + i * 9.5, h - 34 + (i % 2) * 4, 5);
                cairo_fill(cr);
            }
            setColor(cr, Color::hex("ffe066"));
            circlePath(cr, w / 2, h - 10, 4);
            cairo_fill(cr);
        } else {
            // the spout in front of the cell, where the launched treats come out
            roundRectPath(cr, 14, h - 26, w - 28, 20, 8);
            fillAndOutline(cr, Color::hex("c0c8d4"), Color::hex("5a6472"), 2.5);
            // The dark mouth lies 4 points inside the top of the metal spout and 6 above its
            // bottom, so a metal lip remains around it.
            roundRectPath(cr, 22, h - 22, w - 44, 10, 5);
            setColor(cr, Color::hex("3a3f48"));
            cairo_fill(cr);
            highlight(cr, 24, h - 22, 10, 3, 0.8);
        }
    };
    r["chest"] = [](cairo_t* cr, double w, double h, const Params& p) {
        std::string part = p.str("part");
        Color wood = Color::hex("b86a2e"), gold = Color::hex("ffc83a");
        if (part == "back") {
            roundRectPath(cr, 6, 4, w - 12, h - 8, 10);
            fillAndOutline(cr, wood.darker(0.45), wood.darker(0.7), 3);
            setColor(cr, gold.withAlpha(0.35));
            softGlow(cr, w / 2, h * 0.35, w * 0.4, gold.withAlpha(0.6));
        } else if (part == "front" || part == "whole") {
            // The whole chest starts its box at 0.42 of the height to leave room for the lid,
            // whereas the front part fills its picture from the top. Straps and lock are placed
            // relative to top, so both cases share the code below.
            double top = part == "whole" ? h * 0.42 : 2;
            glossShape(cr, [&](cairo_t* c) { roundRectPath(c, 4, top, w - 8, h - top - 4, 8); }, wood, w / 2,
                       (top + h) / 2, w * 0.5, {3, 2, 0.2, 0.25});
            // The lid picture puts its straps at the same fractions, so the bands line up when
            // both pictures have the same width.
            for (double x : {0.22, 0.78}) {
                cairo_rectangle(cr, w * x - 5, top, 10, h - top - 4);
                setColor(cr, gold);
                cairo_fill(cr);
            }
            roundRectPath(cr, w / 2 - 9, top + 4, 18, 20, 4);
            fillAndOutline(cr, gold, gold.darker(0.5), 2);
            circlePath(cr, w / 2, top + 13, 3);
            setColor(cr, Color::hex("5a3010"));
            cairo_fill(cr);
            if (part == "whole") {
                glossShape(cr, [&](cairo_t* c) {
                    cairo_new_path(c);
                    cairo_move_to(c, 4, h * 0.44);
                    // The lid's base at 0.44 h reaches slightly below the box top at 0.42 h, which
                    // closes the seam. The curve peaks at 0.25 * 0.44 + 0.75 * 0.08 = 0.17 h, just
                    // above the start of the gold clasp.
                    cairo_curve_to(c, 4, h * 0.08, w - 4, h * 0.08, w - 4, h * 0.44);
                    cairo_close_path(c);
                }, wood.lighter(0.1), w / 2, h * 0.3, w * 0.5, {3, 1, 0.4, 0.3});
                cairo_rectangle(cr, w / 2 - 5, h * 0.18, 10, h * 0.26);
                setColor(cr, gold);
                cairo_fill(cr);
            }
        } else { // lid
            glossShape(cr, [&](cairo_t* c) {
                cairo_new_path(c);
                cairo_move_to(c, 4, h - 3);
                cairo_curve_to(c, 4, 2, w - 4, 2, w - 4, h - 3);
                cairo_close_path(c);
            }, wood.lighter(0.1), w / 2, h / 2, w * 0.5, {3, 1, 0.4, 0.3});
            for (double x : {0.22, 0.78}) {
                cairo_rectangle(cr, w * x - 5, h * 0.25, 10, h * 0.72);
                setColor(cr, gold);
                cairo_fill(cr);
            }
        }
    };
    r["pie"] = [](cairo_t* cr, double w, double h, const Params& p) {
        paintPie(cr, w, h, p.num("slices", 5), p.flag("whole"));
    };
    r["pieslice"] = [](cairo_t* cr, double w, double h, const Params& p) {
        int slices = p.num("slices", 5), c = p.num("color");
        int slot = pieSlot(c, slices);
        // In a five-slice pie colour 4 has no slot and takes 4 % 5 = 4, the place that colour 3
        // also uses.
        if (slot < 0) slot = c % slices; // a colour the pie does not collect still gets a place
        // The same centre and radius as the slices in paintPie, so this picture can be laid over a
        // pie of equal size without shifting.
        double cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.46 * 0.78;
        glossShape(cr, [&](cairo_t* cc) { pieSlicePath(cc, cx, cy, r, slot, slices); }, treatColor(c), cx, cy, r,
                   {2, 1, 0.35, 0.35});
    };
    r["spatula"] = [](cairo_t* cr, double w, double h, const Params&) {
        // The handle goes first because the blade ends at 0.48 h + 3 and covers the handle's upper
        // end at 0.45 h.
        roundRectPath(cr, w / 2 - 4, h * 0.45, 8, h * 0.52, 4);
        setColor(cr, Color::hex("b0703a"));
        cairo_fill(cr);
        glossShape(cr, [&](cairo_t* c) { roundRectPath(c, 4, 3, w - 8, h * 0.48, 10); }, Color::hex("dfe6ee"), w / 2,
                   h * 0.25, w * 0.5, {2.5, 1, 0.6, 0.3});
    };
    r["dripdrop"] = [](cairo_t* cr, double w, double h, const Params& p) {
        glossShape(cr, [&](cairo_t* c) { dropPath(c, w / 2, h / 2, std::min(w, h) * 1.1); },
                   Color::hex(p.str("color", "ff7fb0")), w / 2, h / 2, w * 0.4, {2, 0, 0.7, 0.3});
    };
    r["tile"] = [](cairo_t* cr, double w, double h, const Params& p) {
        // A nonzero shade picks the darker cream, which lets neighbouring cells be told apart.
        Color c = p.num("shade") ? Color::hex("f6dcc0") : Color::hex("fdeedb");
        cairo_rectangle(cr, 0, 0, w, h);
        setColor(cr, c.withAlpha(0.92));
        cairo_fill(cr);
        // Lightens the middle and browns the rim. On a square tile the corners lie about 0.71 w
        // from the centre, just short of the 0.75 w end stop, so they get nearly the full tint.
        cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, w * 0.2, w / 2, h / 2, w * 0.75);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.18);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.6, 0.35, 0.2, 0.08);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
        // Drops the creator's reference. The context holds its own while the pattern is the
        // source, so this may happen before another source is set.
        cairo_pattern_destroy(g);
    };
    r["border"] = [](cairo_t* cr, double w, double h, const Params& p) {
        // An 81-point piece centred on its cell: the cell is the middle 69
        // points, the border runs along the open sides in the 6-point margin.
        std::string open = p.str("open");
        // For an 81-point picture m is 6 and the cell runs from 6 to 75. Other sizes keep the
        // 69-point cell and change only the margin.
        double m = (w - 69) / 2, x0 = m, y0 = m, x1 = w - m, y1 = h - m;
        // Sides are found by letter, so their order in the string does not matter; an empty string
        // draws nothing.
        bool l = open.find('l') != std::string::npos, rr = open.find('r') != std::string::npos;
        bool u = open.find('u') != std::string::npos, d = open.find('d') != std::string::npos;
        double e = 2.5;  // the line's centre sits just outside the cell
        double rad = 10;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int pass = 0; pass < 2; ++pass) {
            cairo_new_path(cr);
            setColor(cr, pass == 0 ? kBorder : Color::hex("fff3e0"));
            cairo_set_line_width(cr, pass == 0 ? 6 : 2);
            // The dark pass gets ex = 2.5 and covers 0.5 points inside to 5.5 outside the cell
            // edge, within the 6-point margin. The light pass gets ex = 0 and lies on the edge
            // itself.
            double off = pass == 0 ? 0 : 2.5;
            double ex = e - off;
            // A line stops 10 points short at an end where the adjoining side is open too, leaving
            // room for the arc. Elsewhere it runs to the cell edge, where the neighbour's line can
            // carry on.
            if (u) borderLine(cr, x0 + (l ? rad : 0), y0 - ex, x1 - (rr ? rad : 0), y0 - ex);
            if (d) borderLine(cr, x0 + (l ? rad : 0), y1 + ex, x1 - (rr ? rad : 0), y1 + ex);
            if (l) borderLine(cr, x0 - ex, y0 + (u ? rad : 0), x0 - ex, y1 - (d ? rad : 0));
            if (rr) borderLine(cr, x1 + ex, y0 + (u ? rad : 0), x1 + ex, y1 - (d ? rad : 0));
            cairo_stroke(cr);
            // The centre lies rad inside both edges and the radius is rad + ex, so the arc meets
            // the straight lines exactly in both passes. a0 is where the quarter turn starts,
            // clockwise: M_PI for the top left.
            auto corner = [&](double cx, double cy, double a0) {
                cairo_new_path(cr);
                cairo_arc(cr, cx, cy, rad + ex, a0, a0 + M_PI / 2);
                cairo_stroke(cr);
            };
            if (u && l) corner(x0 + rad, y0 + rad, M_PI);
            if (u && rr) corner(x1 - rad, y0 + rad, -M_PI / 2);
            if (d && rr) corner(x1 - rad, y1 - rad, 0);
            if (d && l) corner(x0 + rad, y1 - rad, M_PI / 2);
        }
    };
    r["holecorner"] = [](cairo_t* cr, double w, double h, const Params& p) {
        // An inner corner drawn in a hole next to present cells: a short
        // rounded border joining the two cells that meet at that corner.
        std::string c = p.str("corner");
        double m = (w - 69) / 2;
        // cx and cy are the cell corner in question, and sx and sy point from it into the hole.
        // One formula thus serves the four corners; a missing 'l' means right and a missing 'u'
        // means down.
        double cx = c.find('l') != std::string::npos ? m : w - m;
        double cy = c.find('u') != std::string::npos ? m : h - m;
        double sx = c.find('l') != std::string::npos ? 1 : -1, sy = c.find('u') != std::string::npos ? 1 : -1;
        double rad = 9;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int pass = 0; pass < 2; ++pass) {
            cairo_new_path(cr);
            setColor(cr, pass == 0 ? kBorder : Color::hex("fff3e0"));
            cairo_set_line_width(cr, pass == 0 ? 6 : 2);
            double ex = pass == 0 ? 2.5 : 0;
            // The ends reach 4 points past the cell edge to overlap the neighbours' borders. For
            // the upper left corner at size 81 the dark curve runs from (17.5, 2) to (2, 17.5),
            // leaving vertically and arriving horizontally so that it joins straight lines without
            // a kink.
            cairo_move_to(cr, cx + sx * (rad + ex), cy - sy * 4);
            cairo_curve_to(cr, cx + sx * (rad + ex), cy + sy * (rad * 0.45), cx + sx * (rad * 0.45),
                           cy + sy * (rad + ex), cx - sx * 4, cy + sy * (rad + ex));
            cairo_stroke(cr);
        }
    };
    r["arrowdown"] = [](cairo_t* cr, double w, double h, const Params& p) {
        Color c = Color::hex(p.str("color", "ff7a2f"));
        auto path = [&](cairo_t* cc) {
            cairo_new_path(cc);
            cairo_move_to(cc, w * 0.3, 3);
            cairo_line_to(cc, w * 0.7, 3);
            cairo_line_to(cc, w * 0.7, h * 0.45);
            cairo_line_to(cc, w - 4, h * 0.45);
            cairo_line_to(cc, w / 2, h - 3);
            cairo_line_to(cc, 4, h * 0.45);
            cairo_line_to(cc, w * 0.3, h * 0.45);
            cairo_close_path(cc);
        };
        // The flat arrow is translucent and has no gloss; both variants use the same outline.
        if (p.flag("flat")) {
            flatShape(cr, path, c.withAlpha(0.75), c.darker(0.4).withAlpha(0.6), 2);
        } else {
            glossShape(cr, path, c, w / 2, h / 2, w * 0.45);
        }
    };
    r["portal"] = [](cairo_t* cr, double w, double h, const Params& p) {
        bool in = p.str("dir") == "in";
        Color c = in ? Color::hex("b86bff") : Color::hex("4cc3ff");
        ellipsePath(cr, w / 2, h / 2, w * 0.46, h * 0.4);
        setColor(cr, c.darker(0.3));
        cairo_fill(cr);
        ellipsePath(cr, w / 2, h / 2, w * 0.46, h * 0.4);
        setColor(cr, c.lighter(0.3));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        ellipsePath(cr, w / 2, h / 2, w * 0.32, h * 0.24);
        // The gradient is a circle of radius 0.32 w inside an ellipse, so the full rim colour is
        // reached at the left and right ends.
        cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 1, w / 2, h / 2, w * 0.32);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.9);
        cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.6);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // chevrons show which way treats pass
        setColor(cr, Color::hex("ffffff"));
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // dy sets which side of the tip the arms are on. With h = 60, "in" puts the arms at 22 and
        // the tip at 27, pointing down; otherwise the arms are at 38 and the tip at 33, pointing
        // up.
        double y = h / 2 + (in ? -3 : 3), dy = in ? 5 : -5;
        cairo_move_to(cr, w / 2 - 8, y - dy);
        cairo_line_to(cr, w / 2, y);
        cairo_line_to(cr, w / 2 + 8, y - dy);
        cairo_stroke(cr);
    };
}

} // namespace assetgen
