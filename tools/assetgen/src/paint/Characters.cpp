// The shop's people: every bone picture of the six skins (the cook and five
// customers), the speech bubble, the bag, the chef's hat and the photo parts.
// Characters face left at rest; heads are drawn in a three-quarter view.
#include "Painters.h"

#include <cmath>

namespace assetgen {

namespace {

struct Skin {
    Color skin, hair, shirt, pants, shoes;
    int hairStyle;  // 0 cook's hat, 1 pigtails, 2 short, 3 bun, 4 curly with beard, 5 ponytail
};

Skin skinFor(int n) {
    static const Skin skins[] = {
        {Color::hex("ffd2b0"), Color::hex("6a3a1a"), Color::hex("fbfbff"), Color::hex("3a3a48"), Color::hex("2a2a30"), 0},
        {Color::hex("ffd9c0"), Color::hex("8a4a1e"), Color::hex("ff5a6e"), Color::hex("ff8aa0"), Color::hex("b02a4a"), 1},
        {Color::hex("e8b08a"), Color::hex("2a1a14"), Color::hex("3c9cff"), Color::hex("2f4a7a"), Color::hex("3a2a20"), 2},
        {Color::hex("ffe0cc"), Color::hex("d8d4dc"), Color::hex("a060e0"), Color::hex("6a4a8a"), Color::hex("4a3040"), 3},
        {Color::hex("c88a60"), Color::hex("d0602a"), Color::hex("4cc43a"), Color::hex("5a4030"), Color::hex("2a2018"), 4},
        {Color::hex("ffe4d0"), Color::hex("f2c040"), Color::hex("ffc61e"), Color::hex("3cb4a0"), Color::hex("a05a20"), 5},
    };
    return skins[std::clamp(n, 0, 5)];
}

void limb(cairo_t* cr, double w, double h, const Color& c, double round) {
    glossShape(cr, [&](cairo_t* cc) { roundRectPath(cc, 2.5, 2.5, w - 5, h - 5, round); }, c, w / 2, h / 2, w * 0.6,
               {2.5, 0, 0.35, 0.3});
}

void eye(cairo_t* cr, double x, double y, double s) {
    setColor(cr, Color::hex("ffffff"));
    ellipsePath(cr, x, y, s * 0.9, s * 1.1);
    cairo_fill(cr);
    setColor(cr, Color::hex("2a1a20"));
    ellipsePath(cr, x - s * 0.25, y + s * 0.1, s * 0.55, s * 0.7);
    cairo_fill(cr);
    setColor(cr, Color::hex("ffffff"));
    circlePath(cr, x - s * 0.05, y - s * 0.2, s * 0.22);
    cairo_fill(cr);
}

// The head picture: face, hair, eyes and nose; the mouth is its own bone.
void paintHead(cairo_t* cr, double w, double h, int n) {
    Skin k = skinFor(n);
    double cx = w * 0.5, cy = h * 0.58, r = w * 0.34;
    if (n == 0) {
        // head_0 is larger (it holds the hat); keep the face where the other heads have it
        r = (w - 12) * 0.34;
        cx = w * 0.365;
        cy = h * 0.56;
    }
    // hair behind the head
    if (k.hairStyle == 1) {
        for (int side : {-1, 1}) {
            glossShape(cr, [&](cairo_t* c) { circlePath(c, cx + side * r * 1.05, cy + r * 0.1, r * 0.32); }, k.hair,
                       cx, cy, r * 0.3);
        }
    } else if (k.hairStyle == 5) {
        glossShape(cr, [&](cairo_t* c) { ellipsePath(c, cx + r * 0.95, cy + r * 0.05, r * 0.28, r * 0.5); }, k.hair,
                   cx + r, cy, r * 0.3);
    } else if (k.hairStyle == 3) {
        glossShape(cr, [&](cairo_t* c) { circlePath(c, cx + r * 0.2, cy - r * 1.05, r * 0.38); }, k.hair, cx,
                   cy - r, r * 0.3);
    }
    // ears and face
    glossShape(cr, [&](cairo_t* c) { circlePath(c, cx + r * 0.92, cy + r * 0.05, r * 0.2); }, k.skin, cx + r, cy,
               r * 0.2, {2.5, 0, 0.2, 0.2});
    glossShape(cr, [&](cairo_t* c) { ellipsePath(c, cx, cy, r, r * 0.98); }, k.skin, cx, cy, r, {3, 0, 0.25, 0.2});
    // hair on top
    cairo_save(cr);
    if (k.hairStyle != 0) {
        auto cap = [&](cairo_t* c) {
            cairo_new_path(c);
            cairo_arc(c, cx, cy, r * 1.04, M_PI * 1.02, M_PI * 1.98);
            if (k.hairStyle == 2 || k.hairStyle == 4) {
                cairo_curve_to(c, cx + r * 0.6, cy - r * 0.3, cx - r * 0.2, cy - r * 0.55, cx - r * 1.02, cy - r * 0.05);
            } else {
                cairo_curve_to(c, cx + r * 0.5, cy - r * 0.5, cx - r * 0.5, cy - r * 0.3, cx - r * 1.02, cy - r * 0.05);
            }
            cairo_close_path(c);
        };
        glossShape(cr, cap, k.hair, cx, cy - r * 0.6, r * 0.8, {3, 0, 0.45, 0.3});
        if (k.hairStyle == 4) {
            // beard along the jaw
            glossShape(cr, [&](cairo_t* c) {
                cairo_new_path(c);
                cairo_arc(c, cx, cy + r * 0.05, r * 0.98, M_PI * 0.12, M_PI * 0.88);
                cairo_curve_to(c, cx - r * 0.5, cy + r * 1.0, cx + r * 0.5, cy + r * 1.0, cx + r * 0.92, cy + r * 0.4);
                cairo_close_path(c);
            }, k.hair, cx, cy + r * 0.6, r * 0.6, {2.5, 0, 0.25, 0.2});
        }
        if (k.hairStyle == 1 || k.hairStyle == 5) {
            // a bow in the hair
            Color bow = k.hairStyle == 1 ? Color::hex("ff80c4") : Color::hex("3cb4ff");
            for (int side : {-1, 1}) {
                glossShape(cr, [&](cairo_t* c) { ellipsePath(c, cx + r * 0.45 + side * r * 0.18, cy - r * 0.88, r * 0.18, r * 0.12); },
                           bow, cx + r * 0.45, cy - r * 0.88, r * 0.18, {2, 0, 0.5, 0.3});
            }
        }
    } else {
        // the cook's tall hat
        glossShape(cr, [&](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, cx - r * 0.8, cy - r * 0.55);
            cairo_line_to(c, cx - r * 0.75, cy - r * 1.05);
            cairo_curve_to(c, cx - r * 1.3, cy - r * 1.2, cx - r * 0.9, cy - r * 1.75, cx - r * 0.35, cy - r * 1.45);
            cairo_curve_to(c, cx - r * 0.2, cy - r * 1.9, cx + r * 0.5, cy - r * 1.85, cx + r * 0.45, cy - r * 1.4);
            cairo_curve_to(c, cx + r * 1.1, cy - r * 1.6, cx + r * 1.2, cy - r * 1.0, cx + r * 0.75, cy - r * 1.0);
            cairo_line_to(c, cx + r * 0.8, cy - r * 0.55);
            cairo_close_path(c);
        }, Color::hex("ffffff"), cx, cy - r * 1.2, r, {3, 0, 0.2, 0.1});
        roundRectPath(cr, cx - r * 0.85, cy - r * 0.72, r * 1.7, r * 0.26, r * 0.1);
        setColor(cr, Color::hex("e8e8f0"));
        cairo_fill_preserve(cr);
        setColor(cr, Color::hex("9a9ab0"));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // moustache
        setColor(cr, k.hair);
        for (int side : {-1, 1}) {
            ellipsePath(cr, cx - r * 0.25 + side * r * 0.16, cy + r * 0.38, r * 0.18, r * 0.08);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
    // eyes looking left, cheeks, nose
    eye(cr, cx - r * 0.45, cy + r * 0.02, r * 0.15);
    eye(cr, cx + r * 0.05, cy + r * 0.02, r * 0.15);
    setColor(cr, Color::hex("ff8a8a").withAlpha(0.45));
    ellipsePath(cr, cx - r * 0.62, cy + r * 0.35, r * 0.15, r * 0.09);
    cairo_fill(cr);
    ellipsePath(cr, cx + r * 0.28, cy + r * 0.35, r * 0.15, r * 0.09);
    cairo_fill(cr);
    glossShape(cr, [&](cairo_t* c) { ellipsePath(c, cx - r * 0.28, cy + r * 0.25, r * 0.12, r * 0.1); },
               k.skin.darker(0.1), cx - r * 0.28, cy + r * 0.25, r * 0.12, {1.5, 0, 0.5, 0.2});
    if (k.hairStyle == 3) {
        // glasses for grandma
        setColor(cr, Color::hex("6a4a8a"));
        cairo_set_line_width(cr, 2);
        circlePath(cr, cx - r * 0.45, cy + r * 0.02, r * 0.22);
        cairo_stroke(cr);
        circlePath(cr, cx + r * 0.05, cy + r * 0.02, r * 0.22);
        cairo_stroke(cr);
    }
}

void paintMouth(cairo_t* cr, double w, double h, int n) {
    Skin k = skinFor(n);
    // a chin piece in skin colour with a smiling mouth on it, so it can move
    ellipsePath(cr, w * 0.5, h * 0.4, w * 0.46, h * 0.42);
    setColor(cr, k.hairStyle == 4 ? k.hair : k.skin);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.2, h * 0.25);
    cairo_curve_to(cr, w * 0.3, h * 0.85, w * 0.7, h * 0.85, w * 0.8, h * 0.25);
    cairo_close_path(cr);
    setColor(cr, Color::hex("8a2a3a"));
    cairo_fill(cr);
    ellipsePath(cr, w * 0.5, h * 0.6, w * 0.16, h * 0.12);
    setColor(cr, Color::hex("ff7a8a"));
    cairo_fill(cr);
}

void paintBody(cairo_t* cr, double w, double h, int n) {
    Skin k = skinFor(n);
    // shirt or dress: wider at the bottom
    auto torso = [&](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, w * 0.2, 4);
        cairo_line_to(c, w * 0.8, 4);
        cairo_curve_to(c, w * 0.95, h * 0.4, w * 0.95, h * 0.7, w * 0.92, h - 4);
        cairo_line_to(c, w * 0.08, h - 4);
        cairo_curve_to(c, w * 0.05, h * 0.7, w * 0.05, h * 0.4, w * 0.2, 4);
        cairo_close_path(c);
    };
    glossShape(cr, torso, k.shirt, w / 2, h / 2, w * 0.55, {3, 0, 0.3, 0.25});
    // collar and buttons
    setColor(cr, k.shirt.darker(0.25));
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.32, 4);
    cairo_line_to(cr, w * 0.5, h * 0.16);
    cairo_line_to(cr, w * 0.68, 4);
    cairo_close_path(cr);
    cairo_fill(cr);
    if (n == 0) {
        // the cook's double row of buttons
        for (int i = 0; i < 3; ++i)
            for (int side : {-1, 1}) {
                circlePath(cr, w / 2 + side * w * 0.14, h * (0.25 + 0.14 * i), 2.6);
                setColor(cr, Color::hex("b0b0c0"));
                cairo_fill(cr);
            }
    } else {
        for (int i = 0; i < 3; ++i) {
            circlePath(cr, w / 2, h * (0.3 + 0.15 * i), 2.5);
            setColor(cr, k.shirt.darker(0.45));
            cairo_fill(cr);
        }
        if (k.hairStyle == 1 || k.hairStyle == 5) {
            setColor(cr, Color::hex("ffffff").withAlpha(0.7));
            for (int i = 0; i < 4; ++i) {
                circlePath(cr, w * (0.22 + 0.19 * i), h * 0.85, 3);
                cairo_fill(cr);
            }
        }
    }
}

void paintHand(cairo_t* cr, double w, double h, int n) {
    Skin k = skinFor(n);
    glossShape(cr, [&](cairo_t* c) { circlePath(c, w / 2, h * 0.55, w * 0.38); }, k.skin, w / 2, h * 0.55, w * 0.38,
               {2.5, 0, 0.3, 0.25});
    glossShape(cr, [&](cairo_t* c) { ellipsePath(c, w * 0.2, h * 0.5, w * 0.14, w * 0.2); }, k.skin, w * 0.2, h * 0.5,
               w * 0.14, {2, 0, 0.3, 0.2});
    if (n == 0) { // white glove cuff
        roundRectPath(cr, 3, 2, w - 6, h * 0.22, 4);
        setColor(cr, Color::hex("ffffff"));
        cairo_fill(cr);
    }
}

} // namespace

void registerCharacterPainters(PainterRegistry& r) {
    r["bodypart"] = [](cairo_t* cr, double w, double h, const Params& p) {
        std::string bone = p.str("bone");
        int n = p.num("skin");
        Skin k = skinFor(n);
        if (bone == "head") paintHead(cr, w, h, n);
        else if (bone == "mouth") paintMouth(cr, w, h, n);
        else if (bone == "body") paintBody(cr, w, h, n);
        else if (bone == "handR" || bone == "handL") paintHand(cr, w, h, n);
        else if (bone.rfind("armUp", 0) == 0) limb(cr, w, h, k.shirt, w * 0.45);
        else if (bone.rfind("armLow", 0) == 0) limb(cr, w, h, n == 0 ? k.shirt : k.skin, w * 0.45);
        else if (bone.rfind("legUp", 0) == 0) limb(cr, w, h, k.pants, w * 0.4);
        else if (bone.rfind("legLow", 0) == 0) limb(cr, w, h, (n == 1 || n == 3) ? k.skin : k.pants, w * 0.42);
        else if (bone.rfind("foot", 0) == 0) {
            glossShape(cr, [&](cairo_t* c) { roundRectPath(c, 2.5, 2.5, w - 5, h - 5, h * 0.45); }, k.shoes, w / 2,
                       h / 2, w * 0.5, {2.5, 0, 0.45, 0.3});
        }
    };
    r["apron"] = [](cairo_t* cr, double w, double h, const Params&) {
        glossShape(cr, [&](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, w * 0.15, 3);
            cairo_line_to(c, w * 0.85, 3);
            cairo_line_to(c, w * 0.97, h - 3);
            cairo_line_to(c, w * 0.03, h - 3);
            cairo_close_path(c);
        }, Color::hex("ff80b0"), w / 2, h / 2, w * 0.5, {2.5, 0, 0.3, 0.25});
        setColor(cr, Color::hex("ffffff").withAlpha(0.8));
        for (int i = 0; i < 5; ++i) {
            circlePath(cr, w * (0.15 + 0.175 * i), h * 0.82, 3);
            cairo_fill(cr);
        }
        roundRectPath(cr, w * 0.35, h * 0.3, w * 0.3, h * 0.25, 4);
        setColor(cr, Color::hex("ff5a90"));
        cairo_fill(cr);
    };
    r["bubble"] = [](cairo_t* cr, double w, double h, const Params&) {
        auto path = [&](cairo_t* c) {
            roundRectPath(c, 4, 4, w - 8, h * 0.78, 26);
            cairo_new_sub_path(c);
            cairo_move_to(c, w * 0.68, h * 0.78);
            cairo_line_to(c, w * 0.9, h - 4);
            cairo_line_to(c, w * 0.82, h * 0.7);
            cairo_close_path(c);
        };
        path(cr);
        setColor(cr, Color::hex("ffffff"));
        cairo_fill_preserve(cr);
        setColor(cr, Color::hex("e8944a"));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        roundRectPath(cr, 6, 6, w - 12, h * 0.78 - 4, 24);
        setColor(cr, Color::hex("ffffff"));
        cairo_fill(cr);
    };
    r["bag"] = [](cairo_t* cr, double w, double h, const Params&) {
        cairo_set_line_width(cr, 5);
        setColor(cr, Color::hex("a0582a"));
        cairo_arc(cr, w / 2, h * 0.32, w * 0.2, M_PI, 2 * M_PI);
        cairo_stroke(cr);
        glossShape(cr, [&](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, w * 0.14, h * 0.3);
            cairo_line_to(c, w * 0.86, h * 0.3);
            cairo_line_to(c, w * 0.94, h - 4);
            cairo_line_to(c, w * 0.06, h - 4);
            cairo_close_path(c);
        }, Color::hex("e9b97a"), w / 2, h * 0.6, w * 0.45, {3, 2, 0.3, 0.25});
        paintHeart(cr, w / 2, h * 0.64, w * 0.34, Color::hex("ff6fa8"));
    };
    r["chefhat"] = [](cairo_t* cr, double w, double h, const Params&) {
        glossShape(cr, [&](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, w * 0.2, h * 0.95);
            cairo_line_to(c, w * 0.2, h * 0.55);
            cairo_curve_to(c, w * -0.05, h * 0.5, w * 0.05, h * 0.05, w * 0.35, h * 0.2);
            cairo_curve_to(c, w * 0.4, h * -0.02, w * 0.7, h * 0.0, w * 0.66, h * 0.2);
            cairo_curve_to(c, w * 0.98, h * 0.1, w * 1.02, h * 0.55, w * 0.8, h * 0.55);
            cairo_line_to(c, w * 0.8, h * 0.95);
            cairo_close_path(c);
        }, Color::hex("ffffff"), w / 2, h / 2, w * 0.5, {3, 2, 0.2, 0.1});
        roundRectPath(cr, w * 0.17, h * 0.7, w * 0.66, h * 0.24, 6);
        setColor(cr, Color::hex("ececf4"));
        cairo_fill_preserve(cr);
        setColor(cr, Color::hex("9a9ab0"));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    };
    r["mouthpiece"] = [](cairo_t* cr, double w, double h, const Params&) {
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.1, h * 0.2);
        cairo_curve_to(cr, w * 0.25, h * 0.95, w * 0.75, h * 0.95, w * 0.9, h * 0.2);
        cairo_close_path(cr);
        setColor(cr, Color::hex("8a2a3a"));
        cairo_fill_preserve(cr);
        setColor(cr, Color::hex("5a1a24"));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        ellipsePath(cr, w / 2, h * 0.62, w * 0.18, h * 0.14);
        setColor(cr, Color::hex("ff7a8a"));
        cairo_fill(cr);
    };
    r["emptyface"] = [](cairo_t* cr, double w, double h, const Params&) {
        ellipsePath(cr, w / 2, h * 0.5, w * 0.44, h * 0.44);
        setColor(cr, Color::hex("fff0e0"));
        cairo_fill_preserve(cr);
        double dash[] = {10, 7};
        cairo_set_dash(cr, dash, 2, 0);
        setColor(cr, Color::hex("e8944a"));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        TextStyle t;
        t.size = h * 0.4;
        t.fill = Color::hex("ffc48a");
        t.outline = Color::hex("e8944a");
        t.outlineWidth = 3;
        drawText(cr, "?", w / 2, h * 0.5, w * 0.5, h * 0.5, t);
    };
    r["mapcook"] = [](cairo_t* cr, double w, double h, const Params& p) {
        // the map marker: a pin with the cook's face (or an empty face ring)
        glossShape(cr, [&](cairo_t* c) {
            cairo_new_path(c);
            cairo_arc(c, w / 2, h * 0.42, w * 0.44, M_PI * 0.8, M_PI * 2.2);
            cairo_line_to(c, w / 2, h - 3);
            cairo_close_path(c);
        }, Color::hex("ff6fa8"), w / 2, h * 0.42, w * 0.44);
        circlePath(cr, w / 2, h * 0.42, w * 0.34);
        setColor(cr, Color::hex("fff4e0"));
        cairo_fill(cr);
        if (!p.flag("photo")) {
            cairo_save(cr);
            circlePath(cr, w / 2, h * 0.42, w * 0.33);
            cairo_clip(cr);
            cairo_translate(cr, w * 0.12, h * 0.0);
            cairo_scale(cr, w * 0.95 / 104, w * 0.95 / 104);
            paintHead(cr, 104, 130, 0);
            cairo_restore(cr);
        }
    };
}

} // namespace assetgen
