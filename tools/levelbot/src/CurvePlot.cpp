/*
 * Draws two stacked panels that share one level axis: win rates over their allowed band above, and
 * the share of the limit left at a win below. CurvePlot::write first finds the range of played
 * levels and indexes their figures by number, then paints back to front: band, grid, target lines,
 * series, legend. A Panel turns levels and shares into pixels for the helpers, which share one
 * Cairo context and leave its colour and line width changed, so callers set what they need before
 * drawing.
 */
#include "CurvePlot.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "DifficultyCurve.h"
#include "LevelStats.h"

namespace {

constexpr double kLeft = 80, kRight = 30, kTop = 50, kGap = 70, kBottom = 60;
// The win-rate panel takes this share of the plotting height.
constexpr double kUpperShare = 0.62;

struct Rgb {
    double r, g, b;
};
constexpr Rgb kInk{0.2, 0.2, 0.25};
constexpr Rgb kGrid{0.85, 0.85, 0.88};
constexpr Rgb kBand{0.80, 0.92, 0.80};
constexpr Rgb kTarget{0.15, 0.55, 0.20};
constexpr Rgb kWins{0.85, 0.30, 0.20};
constexpr Rgb kMovesLeft{0.20, 0.40, 0.80};
constexpr Rgb kCap{0.55, 0.35, 0.75};

void color(cairo_t* cr, Rgb c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// One panel: x from the first to the last level, y from 0 to `top` (a share).
struct Panel {
    double x0, y0, width, height;
    unsigned first, last;
    double top;

    // Each level owns an equal column and its value sits in the middle: with levels 1 to 20 on a
    // width of 1490, level 1 lands 37.25 pixels right of x0. Taking a double lets callers ask for
    // a column's edge, as with level 10.5.
    double x(double level) const { return x0 + (level - first + 0.5) / double(last - first + 1) * width; }
    // Cairo's y grows downward, so share 0 is the bottom edge; a share past the panel's top is
    // drawn on the edge, not outside the frame.
    double y(double share) const { return y0 + height - std::clamp(share / top, 0.0, 1.0) * height; }
    double levelWidth() const { return width / double(last - first + 1); }
};

void text(cairo_t* cr, double x, double y, const std::string& words, double size, double alignX = 0) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, words.c_str(), &extents);
    // An alignX of 0 starts the words at x, 0.5 centres them and 1 ends them there.
    cairo_move_to(cr, x - alignX * extents.width, y);
    cairo_show_text(cr, words.c_str());
}

void axes(cairo_t* cr, const Panel& p, const std::string& title, double step) {
    cairo_set_line_width(cr, 1);
    // The small slack keeps the top line when the repeated additions of step round slightly above
    // it.
    for (double share = 0; share <= p.top + 1e-9; share += step) {
        color(cr, kGrid);
        cairo_move_to(cr, p.x0, p.y(share));
        cairo_line_to(cr, p.x0 + p.width, p.y(share));
        cairo_stroke(cr);
        color(cr, kInk);
        char label[16];
        std::snprintf(label, sizeof label, "%.0f%%", 100 * share);
        text(cr, p.x0 - 8, p.y(share) + 5, label, 14, 1);
    }
    for (unsigned level = p.first; level <= p.last; ++level) {
        if (level != p.first && level % 10 != 0)
            continue;
        // The lines part the blocks (between levels 10 and 11, 20 and 21 ...);
        // the numbers stand under their level.
        if (level % 10 == 0 && level < p.last) {
            color(cr, kGrid);
            cairo_move_to(cr, p.x(level + 0.5), p.y0);
            cairo_line_to(cr, p.x(level + 0.5), p.y0 + p.height);
            cairo_stroke(cr);
        }
        color(cr, kInk);
        text(cr, p.x(level), p.y0 + p.height + 18, std::to_string(level), 13, 0.5);
    }
    color(cr, kInk);
    cairo_rectangle(cr, p.x0, p.y0, p.width, p.height);
    cairo_stroke(cr);
    text(cr, p.x0, p.y0 - 10, title, 17);
}

// A line through the levels that have a value, broken where one is missing.
template <typename Value>
void series(cairo_t* cr, const Panel& p, const std::vector<const LevelStats*>& byLevel, Rgb c, Value value) {
    color(cr, c);
    cairo_set_line_width(cr, 2);
    bool drawing = false;
    for (unsigned level = p.first; level <= p.last; ++level) {
        const LevelStats* stats = byLevel[level];
        double share = 0;
        // A gap lifts the pen, so the next level with a value starts a new piece of line.
        if (!stats || !value(*stats, share)) {
            drawing = false;
            continue;
        }
        if (drawing)
            cairo_line_to(cr, p.x(level), p.y(share));
        else
            cairo_move_to(cr, p.x(level), p.y(share));
        drawing = true;
    }
    cairo_stroke(cr);
    // The dots come in a second pass, once the line is stroked, and make a lone level between two
    // gaps visible.
    for (unsigned level = p.first; level <= p.last; ++level) {
        double share = 0;
        if (byLevel[level] && value(*byLevel[level], share)) {
            cairo_arc(cr, p.x(level), p.y(share), 3, 0, 6.2832);
            cairo_fill(cr);
        }
    }
}

void legend(cairo_t* cr, double x, double y, const std::vector<std::pair<Rgb, std::string>>& entries) {
    for (const auto& [c, words] : entries) {
        color(cr, c);
        cairo_rectangle(cr, x, y - 10, 22, 10);
        cairo_fill(cr);
        color(cr, kInk);
        text(cr, x + 28, y, words, 14);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, words.c_str(), &extents);
        // Moves past the swatch and the words, so the next entry fits whatever the length of this
        // one.
        x += 28 + extents.x_advance + 24;
    }
}

} // namespace

bool CurvePlot::write(const std::vector<LevelStats>& levels, const std::string& path, std::string& error) {
    unsigned first = 0, last = 0;
    for (const LevelStats& stats : levels) {
        if (stats.number() == 0 || stats.plays() == 0)
            continue;
        // A first of 0 means none was found yet, which works because number 0 was skipped above.
        first = first ? std::min(first, stats.number()) : stats.number();
        last = std::max(last, stats.number());
    }
    if (first == 0) {
        error = "no numbered level was played, so there is no curve to draw";
        return false;
    }
    // Indexed by level number, hence the extra slot; null marks a level without plays. The
    // pointers reach into `levels`, and if a number comes twice the later entry is drawn.
    std::vector<const LevelStats*> byLevel(last + 1, nullptr);
    for (const LevelStats& stats : levels)
        if (stats.number() && stats.plays() > 0)
            byLevel[stats.number()] = &stats;

    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    // Of 900 pixels 720 are left for plotting: 446.4 for the win rates and 273.6 for the moves,
    // whose panel then ends at 840, 60 above the bottom.
    const double plotHeight = kHeight - kTop - kGap - kBottom;
    const Panel wins{kLeft, kTop, kWidth - kLeft - kRight, plotHeight * kUpperShare, first, last, 1.0};
    const Panel left{kLeft, kTop + wins.height + kGap, wins.width, plotHeight - wins.height, first, last, 1.0};

    // The band each level should stay in, and its block's designed mean.
    color(cr, kBand);
    for (unsigned level = first; level <= last; ++level) {
        const DifficultyCurve::Band band = DifficultyCurve::band(level);
        const double x = wins.x(level) - wins.levelWidth() / 2;
        // The extra half pixel overlaps the next column, so no pale seam shows between neighbours.
        cairo_rectangle(cr, x, wins.y(band.high), wins.levelWidth() + 0.5, wins.y(band.low) - wins.y(band.high));
    }
    cairo_fill(cr);
    axes(cr, wins, "Win rate by level (bot plays)", 0.1);
    color(cr, kTarget);
    cairo_set_line_width(cr, 3);
    for (unsigned level = first; level <= last; ++level) {
        const double target = DifficultyCurve::blockTarget(level);
        if (target <= 0)
            continue;
        cairo_move_to(cr, wins.x(level) - wins.levelWidth() / 2, wins.y(target));
        cairo_line_to(cr, wins.x(level) + wins.levelWidth() / 2, wins.y(target));
    }
    cairo_stroke(cr);
    series(cr, wins, byLevel, kWins, [](const LevelStats& s, double& v) { v = s.winRate(); return true; });
    legend(cr, wins.x0 + 330, wins.y0 - 10,
           {{kWins, "win rate"}, {kBand, "allowed band"}, {kTarget, "block's designed mean"}});

    axes(cr, left, "Moves (timed levels: seconds) left at a win, share of Limit", 0.2);
    color(cr, kCap);
    cairo_set_line_width(cr, 3);
    for (unsigned level = first; level <= last; ++level) {
        const double cap = DifficultyCurve::movesLeftCap(level);
        // A cap of 1 rules nothing out, so no line is drawn for it.
        if (cap >= 1)
            continue;
        cairo_move_to(cr, left.x(level) - left.levelWidth() / 2, left.y(cap));
        cairo_line_to(cr, left.x(level) + left.levelWidth() / 2, left.y(cap));
    }
    cairo_stroke(cr);
    series(cr, left, byLevel, kMovesLeft, [](const LevelStats& s, double& v) {
        v = s.movesLeftShare();
        // A level without a win has no such share; the line breaks there instead of dropping to
        // zero.
        return s.wins() > 0;
    });
    legend(cr, left.x0 + 520, left.y0 - 10, {{kMovesLeft, "moves left at a win"}, {kCap, "cap"}});
    color(cr, kInk);
    text(cr, kWidth / 2.0, kHeight - 18, "level", 15, 0.5);

    cairo_surface_flush(surface.get());
    const bool written = cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
    // Cairo's static data may be reset only after the objects using it are gone, and the context
    // goes before the surface it draws on.
    context.reset();
    surface.reset();
    // Cairo's text keeps font caches (its own and fontconfig's) for the
    // whole process; the plot is drawn once, so they go with it rather than
    // stay behind as leaks.
    cairo_debug_reset_static_data();
    FcFini();
    if (!written)
        error = "cannot write the plot " + path;
    return written;
}
