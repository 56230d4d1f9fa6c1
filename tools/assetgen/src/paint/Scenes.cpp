// Backgrounds and large scene pictures: the shop, the counter, the goal board,
// the level map pieces, the help pages and the photo screens.
#include "ManualCards.h"
#include "Painters.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Lays the gradient from y to y + h, the same span as the rectangle, so top and bottom are reached
// exactly at its edges. The x of the gradient line can stay 0 because the colour varies only
// downwards.
void verticalGradient(cairo_t* cr, double x, double y, double w, double h, const Color& top, const Color& bottom) {
    setLinearGradient(cr, 0, y, 0, y + h, top, bottom);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// Soft wallpaper stripes with little dots, the shop's wall.
void wallpaper(cairo_t* cr, double w, double h, const Color& a, const Color& b) {
    // Each step paints 48 px: 24 in b or a by turns, then 24 in their mix, so the pattern repeats
    // every 96 px. The loop runs past w so that the right edge is always covered.
    for (int i = 0; i * 48 < w + 48; ++i) {
        cairo_rectangle(cr, i * 48, 0, 24, h);
        setColor(cr, i % 2 ? a : b);
        cairo_fill(cr);
        cairo_rectangle(cr, i * 48 + 24, 0, 24, h);
        setColor(cr, a.mix(b, 0.5));
        cairo_fill(cr);
    }
    setColor(cr, Color::hex("ffffff").withAlpha(0.35));
    for (int y = 20; y < h; y += 40)
        for (int x = 12; x < w; x += 48) {
            // y / 40 is an integer division giving 0, 1, 2 for y = 20, 60, 100, so every second
            // row moves 24 px sideways. The dots then sit at 12 or 36 within a 48 px step, the
            // middle of a stripe either way.
            circlePath(cr, x + ((y / 40) % 2) * 24, y, 3);
            cairo_fill(cr);
        }
}

// Hangs flags from a curved string, with at least 40 px between flags that are 24 px wide, so they
// never overlap. w must be at least 40: below that n is 0 and the division for t has no valid
// result.
void bunting(cairo_t* cr, double w, double y, double sag) {
    setColor(cr, Color::hex("8a5a2a"));
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, 0, y);
    cairo_curve_to(cr, w / 3, y + sag, 2 * w / 3, y + sag, w, y);
    cairo_stroke(cr);
    int n = int(w / 40);
    for (int i = 0; i <= n; ++i) {
        double t = i / double(n), x = t * w;
        // This is the string's own curve: with control points at a third and two thirds of w, x is
        // exactly t * w and the drop is 3 * sag * t * (1 - t). With a sag of 40 the middle hangs
        // 30 lower. If the curve above changes, this must change with it or the flags come off the
        // string.
        double yy = y + sag * 3 * t * (1 - t) * 1.0;
        cairo_new_path(cr);
        cairo_move_to(cr, x - 12, yy);
        cairo_line_to(cr, x + 12, yy);
        cairo_line_to(cr, x, yy + 26);
        cairo_close_path(cr);
        setColor(cr, treatColor(i % 6).lighter(0.1));
        cairo_fill(cr);
    }
}

// (x, y) is the centre of the leftmost puff, not of the cloud, which spans from x - 0.5 s to x +
// 1.23 s. Each puff is filled on its own, so where two overlap the white gets denser: two layers
// at alpha 0.5 cover 0.75.
void cloud(cairo_t* cr, double x, double y, double s, double alpha) {
    setColor(cr, Color::hex("ffffff").withAlpha(alpha));
    const double puffs[][3] = {{0, 0, 0.5}, {0.45, -0.15, 0.42}, {0.85, 0.05, 0.38}, {0.4, 0.2, 0.4}};
    for (auto& p : puffs) {
        circlePath(cr, x + p[0] * s, y + p[1] * s, p[2] * s);
        cairo_fill(cr);
    }
}

// (x, y) is the foot of the stick, and the sweet is centred s above it, so the tree is 1.38 s
// tall. The stick runs up to 0.8 s and the sweet begins at 0.62 s, so the sweet must come second
// to hide the stick's end.
void lollipopTree(cairo_t* cr, double x, double y, double s, int color) {
    cairo_rectangle(cr, x - s * 0.05, y - s * 0.8, s * 0.1, s * 0.8);
    fillAndOutline(cr, Color::hex("fff3e6"), Color::hex("c08a6a"), 2);
    Color c = treatColor(color);
    glossShape(cr, [&](cairo_t* cc) { circlePath(cc, x, y - s, s * 0.38); }, c, x, y - s, s * 0.38);
    setColor(cr, Color::hex("ffffff").withAlpha(0.7));
    cairo_set_line_width(cr, s * 0.06);
    cairo_new_path(cr);
    for (int i = 0; i < 40; ++i) {
        // Two full turns with the radius growing to just under 0.32 s; even with half the line
        // width added, the spiral stays inside the sweet's 0.38 s.
        double t = i / 40.0, a = t * 4 * M_PI, r = s * 0.32 * t;
        cairo_line_to(cr, x + r * std::cos(a), y - s + r * std::sin(a));
    }
    cairo_stroke(cr);
}

// y is the ground line, and the cherry tops out 1.08 s above it. The parts are painted from the
// cup upwards so that the icing covers the cup's upper rim, and the door's top meets the icing's
// lower edge at 0.3 s.
void cupcakeHouse(cairo_t* cr, double x, double y, double s) {
    // a cupcake-shaped cottage, the map's landmark
    glossShape(cr, [&](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, x - s * 0.5, y - s * 0.5);
        cairo_line_to(c, x + s * 0.5, y - s * 0.5);
        cairo_line_to(c, x + s * 0.4, y);
        cairo_line_to(c, x - s * 0.4, y);
        cairo_close_path(c);
    }, Color::hex("4cb8ff"), x, y - s * 0.25, s * 0.5, {3, 3, 0.2, 0.3});
    glossShape(cr, [&](cairo_t* c) { ellipsePath(c, x, y - s * 0.62, s * 0.58, s * 0.32); }, Color::hex("ffb3d1"), x,
               y - s * 0.7, s * 0.5);
    glossShape(cr, [&](cairo_t* c) { circlePath(c, x, y - s * 0.98, s * 0.1); }, Color::hex("ff3d4a"), x, y - s,
               s * 0.1);
    roundRectPath(cr, x - s * 0.1, y - s * 0.3, s * 0.2, s * 0.3, s * 0.08);
    setColor(cr, Color::hex("8a4a22"));
    cairo_fill(cr);
}

// The map's sweet meadow; `piece` changes the accents so the stack does not repeat.
void mapPiece(cairo_t* cr, double w, double h, int piece) {
    const char* grounds[][2] = {{"bdf0a0", "7fd46a"}, {"c8f3ff", "9fe0b0"}, {"ffe2f0", "b9eaa0"}, {"fff0c8", "a8e29a"}};
    // Pieces count from 1 and the four grounds repeat, so piece 5 looks up the same pair as piece
    // 1. A piece of 0 would give index -1, outside the table.
    const auto& g = grounds[(piece - 1) % 4];
    verticalGradient(cr, 0, 0, w, h, Color::hex(g[0]), Color::hex(g[1]));
    // Seeding with the piece number gives every piece its own layout, yet the same one on every
    // run. All the scenery below draws from this one generator, so adding or removing a draw
    // shifts everything that follows it.
    Rng rng(uint32_t(piece * 97));
    // winding chocolate river or cream road across the piece, kept to the sides
    for (int band = 0; band < 3; ++band) {
        double y = h * (0.2 + 0.3 * band);
        cairo_new_path(cr);
        cairo_move_to(cr, -20, y);
        // The curve starts 20 px left of the picture and ends 20 px right of it, so the ends of
        // the 70 px stroke stay out of sight.
        cairo_curve_to(cr, w * 0.3, y - 60, w * 0.7, y + 60, w + 20, y - 10);
        setColor(cr, Color::hex("ffffff").withAlpha(0.18));
        cairo_set_line_width(cr, 70);
        cairo_stroke(cr);
    }
    // candy hills at both edges, leaving the middle free for the level path
    for (int side : {0, 1}) {
        for (int i = 0; i < 4; ++i) {
            // Hill centres lie within 60 px of an edge and radii go up to 110, so a hill reaches
            // at most 170 px into the piece.
            double x = side ? w - rng.range(0, 60) : rng.range(0, 60);
            double y = h * (0.15 + 0.25 * i) + rng.range(-20, 20);
            double r = rng.range(70, 110);
            Color c = Color::hex(g[1]).darker(0.12 + 0.05 * (i % 2));
            ellipsePath(cr, x, y, r, r * 0.7);
            setColor(cr, c);
            cairo_fill(cr);
            ellipsePath(cr, x - r * 0.2, y - r * 0.25, r * 0.5, r * 0.25);
            setColor(cr, Color::hex("ffffff").withAlpha(0.25));
            cairo_fill(cr);
        }
    }
    for (int i = 0; i < 7; ++i) {
        bool left = i % 2 == 0;
        // Even trees stand on the left and odd ones on the right, 30 to 140 px from their edge.
        // Adding piece to the colour index starts the colours at a different treat on the next
        // piece.
        double x = left ? rng.range(30, 140) : w - rng.range(30, 140);
        double y = h * (0.12 + 0.13 * i) + rng.range(0, 30);
        lollipopTree(cr, x, y, rng.range(40, 60), (i + piece) % 6);
    }
    // sprinkles on the grass
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 4);
    for (int i = 0; i < 90; ++i) {
        // Half a turn is enough for the angle, because a sprinkle looks the same when turned by
        // 180 degrees.
        double x = rng.range(0, w), y = rng.range(0, h), a = rng.range(0, M_PI);
        setColor(cr, treatColor(i % 6).withAlpha(0.55));
        cairo_move_to(cr, x - 5 * std::cos(a), y - 5 * std::sin(a));
        cairo_line_to(cr, x + 5 * std::cos(a), y + 5 * std::sin(a));
        cairo_stroke(cr);
    }
    // With x at most w - 120 and a size of at most 60, a cloud ends about 74 px right of x and so
    // stays within the piece.
    for (int i = 0; i < 3; ++i) cloud(cr, rng.range(40, w - 120), rng.range(h * 0.2, h * 0.8), rng.range(40, 60), 0.5);
    if (piece == 1) cupcakeHouse(cr, w * 0.5, h * 0.93, 170);
    // The piece above shows through the top: the lower piece covers it there.
    // The map overlaps pieces by 16 to 18 % of their height, so the fade
    // stays inside the top 15 %: below it, there is nothing to show through.
    cairo_save(cr);
    // DEST_OUT removes what is already painted in proportion to the source's alpha; the black
    // itself never shows. The top row is erased completely, half is left at 0.075 h, and nothing
    // is removed from 0.15 h down. It has to come after all the scenery so that everything fades
    // together, and the restore brings back normal painting.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    setLinearGradient(cr, 0, 0, 0, h * 0.15, Color{0, 0, 0, 1}, Color{0, 0, 0, 0});
    cairo_rectangle(cr, 0, 0, w, h * 0.15);
    cairo_fill(cr);
    cairo_restore(cr);
}

void bakeryFloor(cairo_t* cr, double w, double h, int band) {
    // one floor per band of 25 levels, each a different tile colour
    const char* tiles[][2] = {{"ffd9b0", "f4b880"}, {"d8f0ff", "a8d8f4"}, {"ffe0ee", "f7b0cf"},
                              {"e4ffd0", "b4e69a"}, {"efe0ff", "c8b0f4"}, {"fff2c0", "f2d47a"}};
    // The first coloured floor belongs to band 2, so band 2 maps to index 0 and band 8 starts the
    // six colours again. Bands below 2 would give a negative index.
    const auto& t = tiles[(band - 2) % 6];
    double size = 64;
    // Both loops go one tile beyond the picture. Odd rows are shifted left by 32 px, and without
    // the extra column they could leave a gap at the right edge.
    for (int row = 0; row * size < h + size; ++row)
        for (int col = 0; col * size < w + size; ++col) {
            double x = col * size - (row % 2) * size / 2, y = row * size;
            cairo_rectangle(cr, x, y, size, size);
            setColor(cr, Color::hex((row + col) % 2 ? t[0] : t[1]));
            cairo_fill(cr);
        }
    // A brown shade over the top 30 % that thins out to nothing; it goes on after the tiles so
    // that they show through it.
    verticalGradient(cr, 0, 0, w, h * 0.3, Color::rgb(120, 60, 20, 0.35), Color::rgb(120, 60, 20, 0));
    setColor(cr, Color::hex("ffffff").withAlpha(0.18));
    for (int i = 0; i < 6; ++i) {
        ellipsePath(cr, w * (0.1 + 0.16 * i), h * 0.55, 40, 10);
        cairo_fill(cr);
    }
}

// Draws a registered painter's picture into a w x h box at (x, y).
void paintNamed(cairo_t* cr, const std::string& painter, const Params& p, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The name is looked up at drawing time, and at() throws if nobody has registered it. The box
    // sets the origin and the size but does not clip, so a painter can still draw past its edges.
    painters().at(painter)(cr, w, h, p);
    cairo_restore(cr);
}

// A thick curved arrow from (x0, y0) to (x1, y1), white with a dark edge.
void swapArrow(cairo_t* cr, double x0, double y0, double x1, double y1, double bend) {
    // The control point is the midpoint pushed sideways by bend times the distance between the
    // ends. From (0, 0) to (100, 0) with bend 0.5 it is (50, 50), so the arrow sags downwards on
    // screen; a bend of 0 gives a straight one.
    double mx = (x0 + x1) / 2 - (y1 - y0) * bend, my = (y0 + y1) / 2 + (x1 - x0) * bend;
    // A curve arrives along the line from its last control point, so this angle makes the head
    // point the way the shaft is travelling and not straight from start to end.
    double a = std::atan2(y1 - my, x1 - mx), head = 16;
    auto path = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, mx, my, mx, my, x1 - head * 0.6 * std::cos(a), y1 - head * 0.6 * std::sin(a));
        cairo_move_to(cr, x1 + head * 0.2 * std::cos(a), y1 + head * 0.2 * std::sin(a));
        cairo_line_to(cr, x1 - head * std::cos(a - 0.6), y1 - head * std::sin(a - 0.6));
        cairo_line_to(cr, x1 - head * std::cos(a + 0.6), y1 - head * std::sin(a + 0.6));
        cairo_close_path(cr);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The path is built twice because cairo_fill clears it. The dark 11 px stroke goes first and
    // the white 5 px stroke on top, which leaves a dark rim 3 px wide on each side.
    path();
    setColor(cr, Color::hex("8a2a14"));
    cairo_set_line_width(cr, 11);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    path();
    setColor(cr, Color::hex("ffffff"));
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
}

// A help card: an example board with the move its words describe, the
// treat that move bakes, and the words below.
void manualPage(cairo_t* cr, double w, double h, int page) {
    paintPanel(cr, 0, 0, w, h, Color::hex("fffaf0"), Color::hex("f0b070"));
    const auto& cards = manualCards();
    // Page numbers start at 1 and are clamped, so page 0 shows the first card and one that is too
    // high shows the last. The card list must not be empty, since the clamp needs an upper bound
    // of at least 1.
    const ManualCard& card = cards[size_t(std::clamp(page, 1, int(cards.size())) - 1)];
    const int n = ManualCard::kSize;
    const double cell = 54, bx = 36, by = 34;
    auto centre = [&](const CardCell& c) {
        // Turns a cell's row and column into pixels, x first: row 0, column 0 gives (63, 61).
        return std::make_pair(bx + (c.col + 0.5) * cell, by + (c.row + 0.5) * cell);
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            cairo_rectangle(cr, bx + x * cell, by + y * cell, cell, cell);
            setColor(cr, Color::hex((x + y) % 2 ? "f6dcc0" : "fdeedb"));
            cairo_fill(cr);
        }
    roundRectPath(cr, bx - 2, by - 2, cell * n + 4, cell * n + 4, 8);
    setColor(cr, Color::hex("8a4a22"));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // a glow under the treats that take part: those already in the line and
    // the one the arrow moves into it (or, on the last card, the bonus bombs)
    bool swaps = !(card.from == card.to);
    // The board is shown before the move, so the cell at card.to still holds the treat about to
    // leave the line. That is why it gets no glow and card.from does.
    std::vector<CardCell> lit;
    for (const auto& c : card.line)
        if (!(swaps && c == card.to)) lit.push_back(c);
    if (swaps) lit.push_back(card.from);
    for (const auto& c : lit) {
        roundRectPath(cr, bx + c.col * cell + 2, by + c.row * cell + 2, cell - 4, cell - 4, 10);
        fillAndOutline(cr, Color::hex("ffe45a").withAlpha(0.8), Color::hex("ff8a1e"), 3);
    }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The treat takes 90 % of the cell, 48.6 of 54 px, with a margin of 2.7 px all round
            // that lets the glow painted earlier show.
            double px = bx + x * cell + cell * 0.05, py = by + y * cell + cell * 0.05, ps = cell * 0.9;
            bool bonus = card.reward == CardReward::BonusBombs &&
                         std::find(card.line.begin(), card.line.end(), CardCell{y, x}) != card.line.end();
            if (bonus) {
                Params p;
                // Parameters travel as text, so the treat's colour number is converted. The
                // direction alternates like a chessboard, giving neighbouring bombs different
                // stripes.
                p.values = {{"color", std::to_string(card.kinds[size_t(y)][size_t(x)])}, {"dir", (x + y) % 2 ? "v" : "h"}};
                paintNamed(cr, "bombline", p, px, py, ps, ps);
                continue;
            }
            cairo_save(cr);
            cairo_translate(cr, px, py);
            // The treat is drawn at 64 x 64 and shrunk by the context, here to about 0.76, so its
            // line widths shrink along with its shape.
            cairo_scale(cr, ps / 64, ps / 64);
            paintTreat(cr, 64, 64, card.kinds[size_t(y)][size_t(x)], 0);
            cairo_restore(cr);
        }
    if (swaps) {
        auto [x0, y0] = centre(card.from);
        auto [x1, y1] = centre(card.to);
        // Trims a tenth of the distance off each end. Between neighbouring cells 54 px apart the
        // arrow is about 43 px long and leaves the middles of both treats clear.
        swapArrow(cr, x0 + (x1 - x0) * 0.1, y0 + (y1 - y0) * 0.1, x1 - (x1 - x0) * 0.1, y1 - (y1 - y0) * 0.1, 0.5);
    }
    // the right-hand column: what the move gives
    double rx = bx + cell * n + 20, rw = w - rx - 24, ry = by + cell * n / 2;
    TextStyle label;
    label.size = 30;
    label.fill = Color::hex("ffffff");
    label.outline = Color::hex("b2452c");
    // The reward takes the colour of the treat that is moved. This is read for every card, so
    // card.from must be a valid cell even on a card without a swap.
    int colour = card.kinds[size_t(card.from.row)][size_t(card.from.col)];
    // The icon sits at the right end of the column and is at most 96 px wide, which keeps at least
    // 50 px free on its left for the arrow drawn after the switch. The column must therefore be
    // wider than 50 px.
    double icon = std::min(rw - 50, 96.0), ix = rx + rw - icon, iy = ry - icon / 2;
    switch (card.reward) {
    case CardReward::None:
        drawText(cr, "3 in a row!", rx + rw / 2, ry, rw, 60, label);
        break;
    case CardReward::Striped: {
        Params p;
        p.values = {{"color", std::to_string(colour)}, {"dir", "h"}};
        softGlow(cr, ix + icon / 2, iy + icon / 2, icon * 0.7, Color::hex("fff06a"));
        paintNamed(cr, "bombline", p, ix, iy, icon, icon);
        break;
    }
    case CardReward::Wrapped:
        softGlow(cr, ix + icon / 2, iy + icon / 2, icon * 0.7, Color::hex("fff06a"));
        // Its twisted ends reach past the icon's square: a smaller sweet keeps
        // them off the card's rim.
        paintWrappedCandy(cr, ix + icon / 2, iy + icon / 2, icon * 0.8, colour);
        break;
    case CardReward::SprinkleBall:
        softGlow(cr, ix + icon / 2, iy + icon / 2, icon * 0.7, Color::hex("fff06a"));
        paintColorBall(cr, ix + icon / 2, iy + icon / 2, icon * 0.43);
        break;
    case CardReward::BonusBombs: {
        TextStyle small = label;
        small.size = 26;
        drawText(cr, "Moves", rx + rw / 2, by + 40, rw, 40, small);
        glossShape(cr, [&](cairo_t* c) { circlePath(c, rx + rw / 2, by + 100, 34); }, Color::hex("ff8a3d"),
                   rx + rw / 2, by + 100, 34);
        TextStyle digit = label;
        digit.size = 44;
        drawText(cr, "3", rx + rw / 2, by + 98, 50, 56, digit);
        swapArrow(cr, rx + rw / 2, by + 150, rx + rw / 2, by + 215, 0);
        drawText(cr, "Bombs!", rx + rw / 2, by + 250, rw, 40, small);
        break;
    }
    }
    // Only these three rewards have an icon at ix for the arrow to point at; the other two cases
    // fill the column with text of their own.
    if (card.reward == CardReward::Striped || card.reward == CardReward::Wrapped ||
        card.reward == CardReward::SprinkleBall)
        swapArrow(cr, rx - 12, ry, ix - 2, ry, 0);
    // The text gets whatever height is left below the board, less 14 px above it and 26 below, so
    // h has to be well over 54 * n + 74.
    drawParagraph(cr, card.text, w * 0.08, by + cell * n + 14, w * 0.84, h - (by + cell * n + 14) - 26,
                  bakedWords(32));
}

} // namespace

// Adds the scene painters to the same kind of table. Some of them borrow others by name, such as
// padlock and bombline, but only while drawing, so the order of registration does not matter as
// long as everything is in place before the first picture.
void registerScenePainters(PainterRegistry& r) {
    r["shopwall"] = [](cairo_t* cr, double w, double h, const Params&) {
        wallpaper(cr, w, h, Color::hex("ffd7e4"), Color::hex("ffe8ef"));
        // a shelf with jars and cakes behind the counter
        cairo_rectangle(cr, 0, h * 0.52, w, 14);
        setColor(cr, Color::hex("b8743a"));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, h * 0.52 + 14, w, 5);
        setColor(cr, Color::hex("7a4424"));
        cairo_fill(cr);
        Rng rng(12);
        for (int i = 0; i < 9; ++i) {
            // Nine items at a fixed step of 86 px stand at x = 40 to 728 whatever the width is,
            // all with their foot on the shelf's upper edge.
            double x = 40 + i * 86, base = h * 0.52;
            if (i % 3 == 0) {
                roundRectPath(cr, x - 20, base - 56, 40, 56, 10);
                fillAndOutline(cr, Color::hex("e8f6ff").withAlpha(0.85), Color::hex("8fb8d0"), 2);
                for (int k = 0; k < 5; ++k) {
                    setColor(cr, treatColor((i + k) % 6));
                    // k % 3 picks the column and k / 3 the row, so five sweets form a row of three
                    // with two on top of it.
                    circlePath(cr, x - 10 + (k % 3) * 10, base - 12 - (k / 3) * 12, 6);
                    cairo_fill(cr);
                }
                roundRectPath(cr, x - 22, base - 62, 44, 10, 4);
                setColor(cr, Color::hex("ff8ac0"));
                cairo_fill(cr);
            } else if (i % 3 == 1) {
                glossShape(cr, [&](cairo_t* c) { roundRectPath(c, x - 30, base - 40, 60, 40, 8); },
                           Color::hex("fff0d8"), x, base - 20, 30, {2.5, 0, 0.3, 0.2});
                setColor(cr, Color::hex("ff80c4"));
                roundRectPath(cr, x - 30, base - 44, 60, 12, 6);
                cairo_fill(cr);
                setColor(cr, Color::hex("ff3d4a"));
                circlePath(cr, x, base - 48, 6);
                cairo_fill(cr);
            } else {
                glossShape(cr, [&](cairo_t* c) { ellipsePath(c, x, base - 16, 28, 16); }, Color::hex("e8a04a"), x,
                           base - 16, 28, {2.5, 0, 0.4, 0.3});
            }
        }
        bunting(cr, w, 8, 40);
        // Fades the wall into solid pink over the last 30 %, after everything else, so the stripes
        // and dots vanish towards the bottom edge.
        verticalGradient(cr, 0, h * 0.7, w, h * 0.3, Color::rgb(255, 230, 240, 0), Color::rgb(255, 220, 232, 1));
    };
    r["counter"] = [](cairo_t* cr, double w, double h, const Params&) {
        // the shop counter: wooden front with cream panels
        verticalGradient(cr, 0, 0, w, h, Color::hex("e0955a"), Color::hex("b8683a"));
        for (int i = 0; i < 6; ++i) {
            // Each panel takes a sixth of the width between the margins, less 16 px, which leaves
            // a strip of wood between neighbours.
            roundRectPath(cr, 16 + i * (w - 32) / 6, 18, (w - 32) / 6 - 16, h - 40, 12);
            fillAndOutline(cr, Color::hex("f4c08a"), Color::hex("a0582a"), 3);
            glossShape(cr, [&](cairo_t* c) { circlePath(c, 16 + i * (w - 32) / 6 + ((w - 32) / 6 - 16) / 2, h / 2 - 2, 12); },
                       treatColor(i), 0, 0, 12, {2, 0, 0.6, 0.3});
        }
        cairo_rectangle(cr, 0, h - 8, w, 8);
        setColor(cr, Color::hex("7a4424"));
        cairo_fill(cr);
    };
    r["counterbar"] = [](cairo_t* cr, double w, double h, const Params&) {
        // The bar is inset by 2 px above and below, which leaves room for the outer half of the 3
        // px outline. cairo_fill_preserve keeps the path so the same shape can be stroked.
        roundRectPath(cr, 0, 2, w, h - 4, 8);
        setLinearGradient(cr, 0, 0, 0, h, Color{1.0, 0.95, 0.88}, Color{0.86, 0.66, 0.5});
        cairo_fill_preserve(cr);
        setColor(cr, Color::hex("8a4a22"));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    };
    r["goalboard"] = [](cairo_t* cr, double w, double h, const Params&) {
        paintPanel(cr, 0, 0, w, h, Color::hex("fff4e0"), Color::hex("ff8ab8"));
        // the moves medallion in the middle
        glossShape(cr, [&](cairo_t* c) { circlePath(c, w / 2, h * 0.47, h * 0.36); }, Color::hex("ff7a59"), w / 2,
                   h * 0.47, h * 0.36, {3, 2, 0.35, 0.3});
    };
    r["tipbar"] = [](cairo_t* cr, double w, double h, const Params&) {
        roundRectPath(cr, 6, 6, w - 12, h - 6, 24);
        fillAndOutline(cr, Color::hex("fff4e0"), Color::hex("e8944a"), 5);
    };
    r["maptop"] = [](cairo_t* cr, double w, double h, const Params&) {
        verticalGradient(cr, 0, 0, w, h * 0.8, Color::hex("ff9ac4"), Color::hex("ff6fa8"));
        // scalloped icing edge along the bottom
        setColor(cr, Color::hex("ff6fa8"));
        // Circles of radius 16 every 32 px just touch and form the scallops. They use the
        // gradient's bottom colour, so no seam shows where they join it at 0.8 h. The picture
        // needs a height of at least 80 px or the scallops are cut off.
        for (double x = 0; x < w + 30; x += 32) {
            circlePath(cr, x, h * 0.8, 16);
            cairo_fill(cr);
        }
        setColor(cr, Color::hex("ffffff").withAlpha(0.6));
        // Starts half a step in, so each dot sits above the notch between two scallops.
        for (double x = 16; x < w; x += 32) {
            circlePath(cr, x, h * 0.72, 3);
            cairo_fill(cr);
        }
    };
    r["mapbg"] = [](cairo_t* cr, double w, double h, const Params& p) { mapPiece(cr, w, h, p.num("piece", 1)); };
    r["levelbtn"] = [](cairo_t* cr, double w, double h, const Params& p) {
        bool locked = p.flag("locked");
        Color c = locked ? Color::hex("b8aca4") : Color::hex("ff6fa8");
        // The same ellipse is painted twice, this darker one 0.06 h lower. The strip that stays
        // visible under the glossy face gives the button its thickness.
        ellipsePath(cr, w / 2, h * 0.6, w * 0.44, h * 0.36);
        setColor(cr, c.darker(0.5));
        cairo_fill(cr);
        glossShape(cr, [&](cairo_t* cc) { ellipsePath(cc, w / 2, h * 0.54, w * 0.44, h * 0.36); }, c, w / 2, h * 0.54,
                   w * 0.44, {3, 0, 0.55, 0.35});
        ellipsePath(cr, w / 2, h * 0.54, w * 0.34, h * 0.27);
        setColor(cr, Color::hex("ffffff").withAlpha(0.35));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        if (locked) {
            cairo_save(cr);
            cairo_translate(cr, w * 0.33, h * 0.3);
            cairo_scale(cr, 0.55, 0.55);
            // The box passed in is scaled by 0.55, so the lock covers about 0.34 w x 0.41 h.
            // Starting at (0.33 w, 0.3 h), that puts it almost in the middle of the button.
            painters().at("padlock")(cr, w * 0.62, h * 0.75, {});
            cairo_restore(cr);
        }
    };
    r["giftbox"] = [](cairo_t* cr, double w, double h, const Params&) {
        glossShape(cr, [&](cairo_t* c) { roundRectPath(c, w * 0.14, h * 0.42, w * 0.72, h * 0.5, 10); },
                   Color::hex("ff5a7a"), w / 2, h * 0.65, w * 0.4);
        glossShape(cr, [&](cairo_t* c) { roundRectPath(c, w * 0.08, h * 0.3, w * 0.84, h * 0.16, 8); },
                   Color::hex("ff7a9a"), w / 2, h * 0.38, w * 0.45);
        // The ribbon runs from the lid's top at 0.3 h to the box's bottom at 0.92 h, and goes on
        // after both so that it crosses them in one piece.
        cairo_rectangle(cr, w / 2 - 8, h * 0.3, 16, h * 0.62);
        setColor(cr, Color::hex("ffd23a"));
        cairo_fill(cr);
        for (int side : {-1, 1}) {
            glossShape(cr, [&](cairo_t* c) { ellipsePath(c, w / 2 + side * w * 0.14, h * 0.22, w * 0.14, h * 0.09); },
                       Color::hex("ffd23a"), w / 2 + side * w * 0.14, h * 0.22, w * 0.14, {2.5, 0, 0.5, 0.3});
        }
        starPath(cr, w * 0.82, h * 0.16, 9, 3, 4);
        setColor(cr, Color::hex("ffffff"));
        cairo_fill(cr);
    };
    r["manual"] = [](cairo_t* cr, double w, double h, const Params& p) { manualPage(cr, w, h, p.num("page", 1)); };
    r["photoframe"] = [](cairo_t* cr, double w, double h, const Params&) {
        // a thick candy frame with a clear window for the photo
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        roundRectPath(cr, 4, 4, w - 8, h - 8, 40);
        cairo_new_sub_path(cr);
        roundRectPath(cr, 44, 44, w - 88, h - 88, 28);
        cairo_new_path(cr);
        roundRectPath(cr, 4, 4, w - 8, h - 8, 40);
        cairo_new_sub_path(cr);
        // Added to the outer shape before the fill, so the window is enclosed twice and the
        // even-odd rule leaves it unpainted. At a width of 600 it runs from x = 44 to 556.
        cairo_rectangle(cr, w - 44, 44, -(w - 88), h - 88);
        setLinearGradient(cr, 0, 0, w, h, Color{1.0, 0.75, 0.85}, Color{1.0, 0.55, 0.72});
        cairo_fill(cr);
        // The fill rule is part of the context's state and nothing here saves it, so it is put
        // back by hand before later shapes are drawn.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        roundRectPath(cr, 4, 4, w - 8, h - 8, 40);
        setColor(cr, Color::hex("c24a7a"));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        roundRectPath(cr, 44, 44, w - 88, h - 88, 10);
        cairo_stroke(cr);
        for (int i = 0; i < 16; ++i) {
            double t = i / 16.0;
            // The first eight dots run along the top and the other eight along the bottom, both
            // rows starting at x = 24, the middle of the frame's 40 px border.
            double x = t < 0.5 ? 24 + t * 2 * (w - 48) : 24 + (t - 0.5) * 2 * (w - 48);
            double y = t < 0.5 ? 24 : h - 24;
            setColor(cr, treatColor(i % 6));
            circlePath(cr, x, y, 6);
            cairo_fill(cr);
        }
    };
    r["faceoutline"] = [](cairo_t* cr, double w, double h, const Params&) {
        double dash[] = {14, 10};
        cairo_set_dash(cr, dash, 2, 0);
        ellipsePath(cr, w / 2, h * 0.45, w * 0.4, h * 0.4);
        setColor(cr, Color::hex("ffffff").withAlpha(0.9));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        // Turns dashes off again; otherwise the eyes and the mouth, and later strokes on this
        // context, would be broken up as well.
        cairo_set_dash(cr, nullptr, 0, 0);
        setColor(cr, Color::hex("ffffff").withAlpha(0.55));
        cairo_set_line_width(cr, 3);
        for (int e : {-1, 1}) {
            ellipsePath(cr, w / 2 + e * w * 0.14, h * 0.4, w * 0.07, h * 0.035);
            cairo_stroke(cr);
        }
        // Angles grow clockwise on screen, so the arc from 0.2 pi to 0.8 pi passes through the
        // bottom of the circle and forms a smile.
        cairo_arc(cr, w / 2, h * 0.56, w * 0.12, 0.2 * M_PI, 0.8 * M_PI);
        cairo_stroke(cr);
    };
    r["facemask"] = [](cairo_t* cr, double w, double h, const Params&) {
        circlePath(cr, w / 2, h / 2, std::min(w, h) / 2 - 1);
        setColor(cr, Color::hex("ffffff"));
        cairo_fill(cr);
    };
    r["shadow"] = [](cairo_t* cr, double w, double h, const Params&) {
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        // Scaling a unit circle stretches the round gradient into an ellipse that fits the picture
        // with 2 px to spare. Both sides must be longer than 4 px, as a scale of zero puts the
        // context into an error state.
        cairo_scale(cr, w / 2 - 2, h / 2 - 2);
        cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.3, 0.12, 0.05, 0.45);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.3, 0.12, 0.05, 0);
        cairo_set_source(cr, g);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_restore(cr);
    };
    r["gamebg"] = [](cairo_t* cr, double w, double h, const Params&) {
        wallpaper(cr, w, h, Color::hex("ffd7e4"), Color::hex("ffe8ef"));
        // The wash grows from alpha 0.2 to 0.9 on its way down, so the wallpaper stays visible at
        // the top and is nearly hidden at the bottom.
        verticalGradient(cr, 0, h * 0.25, w, h * 0.75, Color::rgb(255, 240, 230, 0.2), Color::rgb(255, 226, 206, 0.9));
        Rng rng(31);
        for (int i = 0; i < 26; ++i) {
            double x = rng.range(0, w), y = rng.range(h * 0.3, h);
            starPath(cr, x, y, rng.range(4, 9), 2, 4);
            setColor(cr, Color::hex("ffffff").withAlpha(0.55));
            cairo_fill(cr);
        }
    };
    r["floor"] = [](cairo_t* cr, double w, double h, const Params& p) { bakeryFloor(cr, w, h, p.num("band", 2)); };
    r["photobg"] = [](cairo_t* cr, double w, double h, const Params&) {
        wallpaper(cr, w, h, Color::hex("d8f0ff"), Color::hex("ecf8ff"));
        bunting(cr, w, 140, 60);
        cairo_rectangle(cr, 0, h * 0.62, w, h * 0.38);
        setColor(cr, Color::hex("f4c08a"));
        cairo_fill(cr);
        // Twelve lighter and darker pairs of 64 px cover 768 px; the count does not follow w.
        for (int i = 0; i < 12; ++i) {
            cairo_rectangle(cr, i * 64, h * 0.62, 32, h * 0.38);
            setColor(cr, Color::hex("eab07a"));
            cairo_fill(cr);
        }
        // The skirting board reaches from 10 px above the floor's edge to 4 px below it and so
        // covers the seam.
        cairo_rectangle(cr, 0, h * 0.62 - 10, w, 14);
        setColor(cr, Color::hex("8a4a22"));
        cairo_fill(cr);
    };
    r["banner"] = [](cairo_t* cr, double w, double h, const Params&) {
        verticalGradient(cr, 0, 0, w, h, Color::hex("fff2c8"), Color::hex("ffd98a"));
        TextStyle t;
        t.size = h * 0.45;
        t.fill = Color::hex("ff6a5a");
        t.outline = Color::hex("ffffff");
        // The text box is 0.7 w wide around 0.55 w and so begins at 0.2 w. The treat fills a
        // square of side h at the left, which stays clear of the text while h is no more than 0.2
        // w.
        drawText(cr, "Fresh treats every day!", w * 0.55, h / 2, w * 0.7, h * 0.7, t);
        paintTreat(cr, h, h, 5, 0);
    };
    r["splash"] = [](cairo_t* cr, double w, double h, const Params&) {
        wallpaper(cr, w, h, Color::hex("ffd7e4"), Color::hex("ffe8ef"));
        verticalGradient(cr, 0, h * 0.5, w, h * 0.5, Color::rgb(255, 200, 220, 0), Color::rgb(255, 170, 200, 1));
        softGlow(cr, w / 2, h * 0.4, w * 0.6, Color::hex("ffffff").withAlpha(0.8));
        TextStyle t;
        t.size = 130;
        t.fill = Color::hex("ff6fa8");
        t.outline = Color::hex("8a1f5a");
        drawText(cr, "Sweet", w / 2, h * 0.33, w * 0.8, 180, t);
        // The same style is reused for the second word: only the colours change, and the size of
        // 130 carries over.
        t.fill = Color::hex("ffc61e");
        t.outline = Color::hex("a2421f");
        drawText(cr, "Bakery", w / 2, h * 0.46, w * 0.85, 180, t);
        for (int i = 0; i < 6; ++i) {
            cairo_save(cr);
            // Every second treat hangs 40 px lower, which makes the row a zigzag. Each is 64 * 1.6
            // = 102.4 px wide, and the last starts at 0.83 w, so the picture must be a little over
            // 600 px wide to hold it.
            cairo_translate(cr, w * (0.08 + 0.15 * i), h * 0.62 + (i % 2) * 40);
            cairo_scale(cr, 1.6, 1.6);
            paintTreat(cr, 64, 64, i, 0);
            cairo_restore(cr);
        }
        cupcakeHouse(cr, w / 2, h * 0.92, 260);
    };
}

} // namespace assetgen
