// Whole screens for review: the play scene (also while an item aims), the
// level map and the level complete dialog, each composed from its main pictures where the game puts
// them (design size 768 x 1136), so the art can be judged together.
#include "Draw.h"
#include "Review.h"
#include "ReviewCanvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace assetgen {

namespace {

constexpr double kW = 768, kH = 1136;

// Places pictures by name. Positions are in the screen's y-up design space
// with the game's anchors; drawing converts to the page.
class Composer {
public:
    Composer(cairo_t* cr, const PictureLookup& picture) : cr_(cr), picture_(picture) {}

    const Image& get(const std::string& name) const {
        const Image* image = picture_(name);
        if (!image) throw std::runtime_error("screen page: no picture " + name);
        return *image;
    }

    // `name` with its anchor (ax, ay) at (x, y), y up from the bottom.
    void put(const std::string& name, double x, double y, double ax = 0.5, double ay = 0.5, double scale = 1,
             bool mirror = false, double alpha = 1) {
        const Image& image = get(name);
        cairo_save(cr_);
        cairo_translate(cr_, x, kH - y);
        cairo_scale(cr_, mirror ? -scale : scale, scale);
        paintImage(cr_, image, -ax * image.width, -(1 - ay) * image.height, alpha);
        cairo_restore(cr_);
    }

    // A number from a digit strip whose cells are `cell` wide, centred at (x, y).
    void digits(const std::string& strip, int cell, const std::string& text, double x, double y, double scale = 1) {
        const Image& image = get(strip);
        double total = cell * double(text.size()) * scale;
        for (size_t i = 0; i < text.size(); ++i) {
            int d = text[i] - '0';
            cairo_save(cr_);
            cairo_translate(cr_, x - total / 2 + double(i) * cell * scale, kH - y - image.height * scale / 2);
            cairo_scale(cr_, scale, scale);
            cairo_rectangle(cr_, 0, 0, cell, image.height);
            cairo_clip(cr_);
            paintImage(cr_, image, -double(d) * cell, 0);
            cairo_restore(cr_);
        }
    }

    // A label in the game font, as the game writes counts and times.
    void text(const std::string& words, double x, double y, double size, const Color& fill) {
        TextStyle style;
        style.size = size;
        style.fill = fill;
        style.outline = Color::hex("6a3418");
        style.outlineWidth = size * 0.1;
        drawText(cr_, words, x, kH - y, 400, size * 2, style);
    }

    void dim(double alpha) {
        cairo_set_source_rgba(cr_, 0, 0, 0, alpha);
        cairo_paint(cr_);
    }

    cairo_t* cr() { return cr_; }

private:
    cairo_t* cr_;
    const PictureLookup& picture_;
};

// The play scene of a 9 x 6 level with the cook and a customer at the counter.
void composePlay(Composer& c, const SkeletonPainter* people) {
    c.put("game_bg_0.jpg", kW / 2, kH / 2);
    c.put("bg_up.png", kW / 2, kH, 0.5, 1);
    c.put("bg_down_2.jpg", kW / 2, 0, 0.5, 0);
    const double tableTop = kH - 190;  // the counter near the top, the shop wall and customers above it
    if (people) {
        // the customers stand behind the counter, drawn at 0.8
        people->draw(c.cr(), 1, "stand", 0, 540, kH - (tableTop - 60), 0.8, false);
        people->draw(c.cr(), 0, "stand", 0, 130, kH - (tableTop - 60), 0.8, true);
    }
    c.put("table.png", kW / 2, tableTop, 0.5, 1);
    c.put("table_bar.png", kW / 2, tableTop, 0.5, 0.5);
    c.put("pop_big.png", 540 - 190 * 0.5, tableTop + 150, 0.5, 0.5, 0.8);
    c.put("fruit_1_0.png", 540 - 95, tableTop + 162, 0.5, 0.5, 0.9);
    const Image& goal = c.get("bg_middle.png");
    double goalTop = tableTop - 150 + 24, goalBottom = goalTop - goal.height;
    c.put("bg_middle.png", kW / 2, goalTop, 0.5, 1);
    double gx = (kW - goal.width) / 2;
    c.put("moves.png", kW / 2, goalBottom + goal.height * 0.5);
    c.digits("play_scene_move.png", 60, "25", kW / 2, goalBottom + goal.height * 0.31, 0.6);
    const Image& bar = c.get("progress_bg.png");
    double bx = gx + 0.02 * kW, by = goalBottom + 0.15 * goal.height;
    c.put("progress_bg.png", bx, by, 0, 0);
    c.put("progress_bar.png", bx + 7, by + bar.height / 2.0, 0, 0.5);
    for (double t : {0.3, 0.6, 0.9})
        c.put(t < 0.7 ? "progress_star.png" : "progress_star_unreached.png", bx + bar.width * t, by + bar.height / 2.0);
    c.digits("play_scene_score_number.png", 38, "1250", bx + bar.width / 2.0, goalBottom + goal.height * 0.75, 0.8);
    // targets on the right of the goal board
    for (int i = 0; i < 2; ++i) {
        double tx = gx + goal.width * (0.72 + 0.14 * i), ty = goalBottom + goal.height * 0.55;
        c.put(i == 0 ? "fruit_0_0.png" : "fruit_4_0.png", tx, ty);
        c.digits("collect_number.png", 32, i == 0 ? "12" : "8", tx, ty - 46, 0.8);
    }
    // the board, centred between the item bar and the goal board
    const int cols = 9, rows = 6;
    const double cell = 69, bannerH = 100, itemH = 110;
    double boardW = cols * cell, boardH = rows * cell;
    double left = (kW - boardW) / 2, bottom = bannerH + itemH + ((goalBottom - bannerH - itemH) - boardH) / 2;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            c.put((x + y) % 2 ? "bgColor_1.png" : "bgColor_0.png", left + (x + 0.5) * cell, bottom + (y + 0.5) * cell);
    static const int kinds[7][9] = {{0, 1, 2, 3, 4, 5, 0, 1, 2}, {2, 3, 4, 5, 0, 1, 2, 3, 4}, {4, 5, 0, 1, 2, 3, 4, 5, 0},
                                    {1, 2, 3, 4, 5, 0, 1, 2, 3}, {3, 4, 5, 0, 1, 2, 3, 4, 5}, {5, 0, 1, 2, 3, 4, 5, 0, 1},
                                    {0, 2, 4, 1, 3, 5, 0, 2, 4}};
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            double px = left + (x + 0.5) * cell, py = bottom + (y + 0.5) * cell;
            if (y == 0 && x == 4) c.put("cover_ice.png", px, py);
            if (y == 3 && x == 2) c.put("bomb_horn_" + std::to_string(kinds[y][x]) + ".png", px, py);
            else if (y == 4 && x == 6) c.put("bomb_rect_" + std::to_string(kinds[y][x]) + ".png", px, py);
            else if (y == 5 && x == 3) c.put("fruit_9_2.png", px, py);
            else if (y == 1 && x == 7) c.put("fruit_" + std::to_string(kinds[y][x]) + "_3.png", px, py);
            else c.put("fruit_" + std::to_string(kinds[y][x]) + "_0.png", px, py);
            if (y == 6 && x == 8) c.put("obstruct_cage_0.png", px, py);
        }
    // item bar, the two round buttons above the banner, the banner
    const char* tools[] = {"tools_remove_one.png", "tools_remove_row.png", "tools_remove_col.png",
                           "tools_remove_color.png"};
    for (int i = 0; i < 4; ++i) c.put(tools[i], kW / 2 + (i - 1.5) * 120, bannerH + itemH / 2);
    c.put("help_btn.png", 60, bannerH + itemH / 2, 0.5, 0.5, 0.75);
    c.put("button_stop.png", kW - 60, bannerH + itemH / 2, 0.5, 0.5, 0.75);
    c.put("ad_banner.jpg", kW / 2, 0, 0.5, 0);
}

// The bottom of the level map: pieces 0-2 of the background, the first levels
// along the road, the marker, the top bar and the side buttons.
void composeMap(Composer& c) {
    const double scale = kW / c.get("map_bg_01.png").width;
    double y[3];
    y[0] = -40;
    y[1] = y[0] + 0.35 * c.get("map_bg_01.png").height * scale;
    y[2] = y[1] + 0.84 * c.get("map_bg_02.png").height * scale;
    // from the top piece down, so a lower piece covers the one above
    c.put("map_bg_03.png", kW / 2, y[2], 0.5, 0, scale);
    c.put("map_bg_02.png", kW / 2, y[1], 0.5, 0, scale);
    c.put("map_bg_01.png", kW / 2, y[0], 0.5, 0, scale);
    // a winding road of buttons: the first three played, the fourth open, the rest locked
    for (int level = 1; level <= 9; ++level) {
        double bx = kW / 2 + 200 * std::sin(level * 0.9), by = 150 + level * 105.0;
        bool locked = level > 4;
        c.put(locked ? "map_level_btn_gray.png" : "map_level_btn.png", bx, by, 0.5, 0.5, scale);
        const Image& button = c.get("map_level_btn.png");
        c.digits("map_number.png", 56, std::to_string(level), bx - 0.01 * button.width,
                 by + (0.65 - 0.5) * button.height, 0.55);
        if (level <= 3) {
            c.put("map_level_star_left.png", bx - 30, by - 38);
            c.put("map_level_star_center.png", bx, by - 44);
            c.put(level < 3 ? "map_level_star_right.png" : "map_level_star_left.png", bx + 30, by - 38, 0.5, 0.5,
                  1, false, level < 3 ? 1 : 0.35);
        }
        if (level == 4) {
            c.put("map_item_round.png", bx, by, 0.5, 0.5, 1.2, false, 0.8);
            c.put("map_item_round2.png", bx, by, 0.5, 0.5, 1.1);
            c.put("map_level_btn.png", bx, by, 0.5, 0.5, scale);
            c.digits("map_number.png", 56, "4", bx - 0.01 * button.width, by + 0.15 * button.height, 0.55);
            const Image& marker = c.get("map_cook.png");
            c.put("map_cook.png", bx, by + marker.height * 1.33 * 0.9, 0.5, 0.5, 1.33);
        }
    }
    const Image& top = c.get("map_top.png");
    c.put("map_top.png", kW / 2, kH, 0.5, 1);
    const Image& pill = c.get("map_coin_heart_bg.png");
    double py = kH - 0.7 * pill.height;
    c.put("map_coin_heart_bg.png", 0.25 * kW, py);
    c.put("map_heart.png", 0.25 * kW - pill.width / 2.0 + 10, py, 0.5, 0.5, 0.75);
    c.put("map_add_btn.png", 0.25 * kW + pill.width / 2.0 - 20, py);
    c.put("map_coin_heart_bg.png", 0.65 * kW, py);
    c.text("5", 0.25 * kW - pill.width / 2.0 + 10, py, 34, Color::hex("ffffff"));
    c.text("Full", 0.25 * kW + 10, py, 34, Color::hex("ffffff"));
    c.put("map_coin.png", 0.65 * kW - pill.width / 2.0 + 14, py);
    c.text("200", 0.65 * kW - pill.width / 2.0 + 0.48 * pill.width, py, 34, Color::hex("ffffff"));
    c.put("map_photo.png", 0.9 * kW, kH - top.height - 0.55 * c.get("map_photo.png").height + 60);
    const double bannerH = 100;
    const Image& setting = c.get("map_setting.png");
    c.put("map_setting.png", kW - 0.525 * setting.width, bannerH + 0.55 * setting.height);
    c.put("map_free_coins.png", kW - 0.525 * setting.width, bannerH + 1.75 * setting.height);
    const Image& gift = c.get("map_daily_bonus.png");
    c.put("map_daily_bonus.png", kW - 0.6 * gift.width * 0.8, kH * (0.92 - 0.12 * 0.8), 0.5, 0.5, 0.8);
    c.put("ad_banner.jpg", kW / 2, 0, 0.5, 0);
}

// The level complete dialog over a dimmed play scene.
void composeComplete(Composer& c, const SkeletonPainter* people) {
    composePlay(c, people);
    c.dim(0.55);
    const Image& panel = c.get("level_complete_bg.png");
    double pw = panel.width, ph = panel.height, px = (kW - pw) / 2, py = (kH - ph) / 2;
    auto at = [&](const std::string& name, double fx, double fy, double scale = 1) {
        c.put(name, px + fx * pw, py + fy * ph, 0.5, 0.5, scale);
    };
    at("level_complete_bg.png", 0.5, 0.5);
    const Image& word = c.get("level_complete_level.png");
    c.put("level_complete_level.png", px + 0.42 * pw - word.width / 20.0, py + 0.925 * ph);
    c.digits("complete_level_number.png", 60, "12", px + 0.6 * pw + word.width / 20.0, py + 0.925 * ph, 0.8);
    at("level_complete_star_reached_left.png", 0.27, 0.74);
    at("level_complete_star_reached.png", 0.5, 0.78);
    at("level_complete_star_unreached_right.png", 0.73, 0.74);
    at("level_complete_bg2.png", 0.5, 0.395);
    const Image& inner = c.get("level_complete_bg2.png");
    double ix = px + 0.5 * pw - inner.width / 2.0, iy = py + 0.395 * ph - inner.height / 2.0;
    c.put("level_complete_reward.png", ix + 0.25 * inner.width, iy + 0.72 * inner.height);
    c.digits("complete_score_number.png", 70, "30", ix + 0.62 * inner.width, iy + 0.72 * inner.height, 0.6);
    c.put("map_coin.png", ix + 0.85 * inner.width, iy + 0.72 * inner.height);
    c.put("level_complete_score.png", ix + 0.25 * inner.width, iy + 0.3 * inner.height);
    c.digits("complete_score_number.png", 70, "4820", ix + 0.66 * inner.width, iy + 0.3 * inner.height, 0.6);
    at("level_complete_retry.png", 0.3, 0.155);
    at("level_complete_next.png", 0.7, 0.155);
    const Image& close = c.get("level_complete_close.png");
    c.put("level_complete_close.png", px + pw - 0.85 * close.width, py + ph - 0.8 * close.height);
}

// The play scene while the row item aims: dimmed, the tips bar raised above
// the banner with its words and cancel button, the coin panel in view.
void composeItemMode(Composer& c, const SkeletonPainter* people) {
    composePlay(c, people);
    c.dim(0.4);
    const double bannerH = 100;
    const Image& bar = c.get("play_scene_tips_bar.png");
    c.put("play_scene_tips_bar.png", kW / 2, bannerH, 0.5, 0);
    c.put("play_scene_tips_remove_col.png", 0.45 * kW, bannerH + 0.45 * bar.height);
    c.put("play_scene_tips_no.png", 0.9 * kW, bannerH + 0.45 * bar.height);
    const Image& coins = c.get("play_coin.png");
    c.put("play_coin.png", kW / 2, kH - coins.height * 0.6);
    c.put("play_coin_add.png", kW / 2 + coins.width / 2.0 - 10, kH - coins.height * 0.6);
    c.text("200", kW / 2 + 10, kH - coins.height * 0.6, 25.3, Color::hex("ffff00"));
}

} // namespace

void writeScreenPages(const std::filesystem::path& dir, const PictureLookup& picture,
                      const SkeletonPainter* people) {
    std::filesystem::create_directories(dir);
    struct Screen {
        const char* file;
        void (*compose)(Composer&, const SkeletonPainter*);
    };
    const Screen screens[] = {
        {"play.png", composePlay},
        {"map.png", [](Composer& c, const SkeletonPainter*) { composeMap(c); }},
        {"level_complete.png", composeComplete},
        {"item_mode.png", composeItemMode},
    };
    for (const auto& screen : screens) {
        ReviewCanvas page{int(kW), int(kH)};
        page.fill(Color::hex("000000"));
        Composer composer(page.cr(), picture);
        screen.compose(composer, people);
        page.save(dir / screen.file);
    }
}

} // namespace assetgen
