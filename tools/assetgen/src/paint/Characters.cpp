// The shop's people: every bone picture of the six skins (the cook and five
// customers), the speech bubble, the bag, the chef's hat and the photo parts.
// Characters face left at rest; heads are drawn in a three-quarter view.
#include "Painters.h"

#include <cmath>

namespace assetgen {

namespace {

// Describes six people as rows of colours and style numbers and paints their separate body parts
// from them. The bodypart painter looks up the row for its skin number and passes it, or the
// number, to the function for the requested bone. Those functions mostly shade a shape first, then
// retrace its outline and clip a cloth pattern to it, then add trims on top. Style numbers select
// clothing details as well as hair, so changing one can alter several parts. The remaining
// painters draw props, and the map marker reuses the cook's head.
struct Skin {
    // The table in skinFor fills this struct by position, so a field moved or inserted here must
    // be moved or inserted in its rows too.
    Color skin, hair, top, bottom, shoes;
    // Also decides things beyond hair: 0 gives checked trousers, 2 and 5 give laced shoes, and 4
    // colours the chin piece like the beard.
    int hairStyle;   // 0 cook's hat, 1 pigtails, 2 short, 3 bun, 4 curly with beard, 5 ponytail
    // Also chooses cuff colour, trouser seam, skirt colour and whether the legs below a dress are
    // stockings or bare skin with socks.
    int pattern;     // on the top: 0 chef's jacket, 1 polka dots, 2 stripes, 3 checks, 4 cardigan, 5 heart print
    bool shortSleeves;
    bool dress;      // the top runs on into a skirt; the legs show below it
    Color legs;      // the lower legs below a dress, or the trousers' hem colour
    Color trim;      // collars, cuffs and ribbons
};

Skin skinFor(int n) {
    static const Skin skins[] = {
        // the cook: white double-breasted jacket, red neckerchief, checked trousers
        {Color::hex("ffd2b0"), Color::hex("6a3a1a"), Color::hex("fbfbff"), Color::hex("3a3a48"), Color::hex("26262c"),
         0, 0, false, false, Color::hex("3a3a48"), Color::hex("e8404a")},
        // a girl with pigtails in a red polka-dot dress, white socks, red shoes
        {Color::hex("ffd9c0"), Color::hex("8a4a1e"), Color::hex("f0404e"), Color::hex("f0404e"), Color::hex("a8203a"),
         1, 1, true, true, Color::hex("ffffff"), Color::hex("ffffff")},
        // a boy in a blue striped T-shirt, jeans and white trainers
        {Color::hex("d89c74"), Color::hex("2a1a14"), Color::hex("2f8af0"), Color::hex("34507e"), Color::hex("f4f4f8"),
         2, 2, true, false, Color::hex("5070a0"), Color::hex("ffffff")},
        // a grandmother: grey bun, glasses, lilac cardigan, plum skirt, stockings
        {Color::hex("ffe0cc"), Color::hex("d8d4dc"), Color::hex("b88ae8"), Color::hex("7a3a6a"), Color::hex("6a4030"),
         3, 4, false, true, Color::hex("e8c8a8"), Color::hex("f6f0ff")},
        // a bearded man in a green checked shirt, brown trousers and boots
        {Color::hex("c88a60"), Color::hex("c8582a"), Color::hex("3fae4a"), Color::hex("6a4a30"), Color::hex("4a2e1a"),
         4, 3, false, false, Color::hex("5a3e28"), Color::hex("1f6a2a")},
        // a girl with a ponytail in a yellow hoodie, teal leggings and purple trainers
        {Color::hex("ffe4d0"), Color::hex("f2c040"), Color::hex("ffc21e"), Color::hex("2fb4a4"), Color::hex("8a4ad8"),
         5, 5, false, false, Color::hex("2fb4a4"), Color::hex("ff80b0")},
    };
    // Numbers outside the table fall back to the nearest row: -3 gives the cook and 9 the last
    // girl. The upper bound is the last index and has to grow with the table.
    return skins[std::clamp(n, 0, 5)];
}

// A limb segment: round at both ends, `top` wide at its upper end and
// `bottom` wide at its lower one.
void taperPath(cairo_t* cr, double cx, double y0, double y1, double top, double bottom) {
    // The upper arc runs over the top from left to right and the lower one under the bottom from
    // right to left. Cairo joins them with the right side, and closing adds the left. The shape
    // spans exactly y0 to y1, provided that distance is at least rt + rb.
    double rt = top / 2, rb = bottom / 2;
    cairo_new_path(cr);
    cairo_arc(cr, cx, y0 + rt, rt, M_PI, 2 * M_PI);
    cairo_arc(cr, cx, y1 - rb, rb, 0, M_PI);
    cairo_close_path(cr);
}

// Draws the top's pattern inside the current path (which it consumes).
void clothPattern(cairo_t* cr, const Skin& k, double w, double h) {
    // The path is not part of the saved state, while the clip is. Clipping uses up the path, and
    // the restore at the end lifts the clip again, so nothing drawn later is cut off.
    cairo_save(cr);
    cairo_clip(cr);
    switch (k.pattern) {
    case 1:  // polka dots
        setColor(cr, Color::hex("ffffff").withAlpha(0.9));
        // Odd rows shift by 6, half the spacing, which staggers the dots. The loops run past the
        // far edges so that partly visible dots are drawn too; the clip trims them.
        for (int y = 0; y * 12 < h + 12; ++y)
            for (int x = 0; x * 12 < w + 12; ++x) {
                circlePath(cr, x * 12 + (y % 2) * 6 + 3, y * 12 + 4, 2.4);
                cairo_fill(cr);
            }
        break;
    case 2:  // stripes across
        setColor(cr, Color::hex("ffffff").withAlpha(0.85));
        for (double y = 6; y < h; y += 12) {
            cairo_rectangle(cr, 0, y, w, 4.5);
            cairo_fill(cr);
        }
        break;
    case 3:  // checks: darker bands both ways
        // Half transparent and filled band by band, so the colour doubles where a vertical and a
        // horizontal band cross, as in woven checks.
        setColor(cr, k.trim.withAlpha(0.5));
        for (double x = 3; x < w; x += 11) {
            cairo_rectangle(cr, x, 0, 4, h);
            cairo_fill(cr);
        }
        for (double y = 3; y < h; y += 11) {
            cairo_rectangle(cr, 0, y, w, 4);
            cairo_fill(cr);
        }
        setColor(cr, Color::hex("fff7c0").withAlpha(0.35));
        for (double x = 8; x < w; x += 11) {
            cairo_rectangle(cr, x, 0, 1.2, h);
            cairo_fill(cr);
        }
        break;
    case 4:  // knitted rib
        setColor(cr, k.top.darker(0.2).withAlpha(0.45));
        cairo_set_line_width(cr, 1.2);
        for (double x = 3; x < w; x += 5) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, h);
        }
        cairo_stroke(cr);
        break;
    // The chef's jacket and the heart print have no repeating pattern; their details are added in
    // paintBody. The path is still used up by the clip.
    default: break;
    }
    cairo_restore(cr);
}

// Shades a piece of clothing or skin in the house style.
void shade(cairo_t* cr, const PathFn& path, const Color& c, double w, double h) {
    // The gloss is centred slightly above the middle and sized by the longer side, so long limbs
    // and wide clothes are lit alike. Callers trace the path again before adding a pattern.
    glossShape(cr, path, c, w * 0.5, h * 0.45, std::max(w, h) * 0.55, {2.2, 0, 0.3, 0.28});
}

void paintUpperArm(cairo_t* cr, double w, double h, const Skin& k) {
    auto arm = [&](cairo_t* c) { taperPath(c, w / 2, 1.5, h - 1.5, w - 3, w - 6); };
    // A short sleeve covers the upper 0.6 of a bare arm, so the skin goes first and the sleeve
    // over it. A long sleeve is simply the arm in cloth.
    if (k.shortSleeves) {
        shade(cr, arm, k.skin, w, h);
        auto sleeve = [&](cairo_t* c) { taperPath(c, w / 2, 1.5, h * 0.6, w - 2, w - 2); };
        shade(cr, sleeve, k.top, w, h * 0.6);
        // Traces the sleeve again because clothPattern works on the current path.
        sleeve(cr);
        clothPattern(cr, k, w, h);
        roundRectPath(cr, 1.5, h * 0.6 - 6, w - 3, 5, 2.5);
        // The hem of a striped top is a darker shade of the top itself; the others use the trim
        // colour.
        setColor(cr, k.pattern == 2 ? k.top.darker(0.25) : k.trim);
        cairo_fill(cr);
    } else {
        shade(cr, arm, k.top, w, h);
        arm(cr);
        clothPattern(cr, k, w, h);
    }
}

void paintLowerArm(cairo_t* cr, double w, double h, const Skin& k) {
    auto arm = [&](cairo_t* c) { taperPath(c, w / 2, 1.5, h - 1.5, w - 4, w - 7); };
    // A short-sleeved person shows skin here and gets neither pattern nor cuff.
    shade(cr, arm, k.shortSleeves ? k.skin : k.top, w, h);
    if (!k.shortSleeves) {
        arm(cr);
        clothPattern(cr, k, w, h);
        // the cuff at the wrist
        roundRectPath(cr, 3, h - 10, w - 6, 7, 3);
        // The chef's jacket has pale cuffs, the cardigan a darker shade of its own wool, and other
        // long sleeves the trim colour.
        setColor(cr, k.pattern == 0 ? Color::hex("e6e6f0") : k.pattern == 4 ? k.top.darker(0.2) : k.trim);
        cairo_fill(cr);
    }
}

void paintHand(cairo_t* cr, double w, double h, const Skin& k) {
    // a mitten hand: palm and thumb in one outline
    auto hand = [&](cairo_t* c) {
        cairo_new_path(c);
        cairo_arc(c, w * 0.54, h * 0.56, w * 0.34, 0, 2 * M_PI);
        // the thumb, added to the same path
        cairo_new_sub_path(c);
        // Scaling a unit circle makes the thumb an ellipse. The matrix is restored before
        // stroking, as a line stroked under it would be uneven in width; points already in the
        // path keep their place.
        cairo_save(c);
        cairo_translate(c, w * 0.22, h * 0.5);
        cairo_scale(c, w * 0.13, h * 0.2);
        cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(c);
    };
    // The outline is stroked first and the hand filled over it. The fill hides the inner half of
    // the 4-point line and the arcs where palm and thumb overlap, leaving a single contour 2
    // points wide.
    hand(cr);
    setColor(cr, k.skin.darker(0.55));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    glossShape(cr, hand, k.skin, w / 2, h * 0.5, w * 0.4, {0, 0, 0.35, 0.25});
    setColor(cr, k.skin.darker(0.3));
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, w * 0.5, h * 0.72);
    cairo_line_to(cr, w * 0.72, h * 0.72);
    cairo_stroke(cr);
}

// The cook's checked trousers: white squares over the leg, kept inside it.
void checkLeg(cairo_t* cr, const PathFn& leg, double w, double h) {
    leg(cr);
    // The saved state bounds the clip, so the squares stay inside the leg and later drawing is
    // unaffected.
    cairo_save(cr);
    cairo_clip(cr);
    setColor(cr, Color::hex("f2f2f6").withAlpha(0.75));
    for (double y = 0; y < h; y += 6)
        for (double x = (int(y / 6) % 2) * 6; x < w; x += 12) {
            cairo_rectangle(cr, x, y, 6, 6);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

void paintUpperLeg(cairo_t* cr, double w, double h, const Skin& k) {
    auto leg = [&](cairo_t* c) { taperPath(c, w / 2, 1.5, h - 1.5, w - 3, w - 6); };
    // Below a dress the leg is a stocking for the cardigan wearer and bare skin otherwise. The
    // return skips the trouser details.
    if (k.dress) {
        shade(cr, leg, k.pattern == 4 ? k.legs : k.skin, w, h);
        return;
    }
    shade(cr, leg, k.bottom, w, h);
    // The checks belong to the cook, recognised by his hair style. The lower leg makes the same
    // test, so the trousers match across the knee.
    if (k.hairStyle == 0) {
        checkLeg(cr, leg, w, h);
    } else if (k.pattern == 2) {
        // jeans: a seam
        setColor(cr, Color::hex("f0c060").withAlpha(0.8));
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, w * 0.7, 4);
        cairo_line_to(cr, w * 0.66, h - 4);
        cairo_stroke(cr);
    }
}

void paintLowerLeg(cairo_t* cr, double w, double h, const Skin& k) {
    auto leg = [&](cairo_t* c) { taperPath(c, w / 2, 1.5, h - 1.5, w - 5, w - 8); };
    if (k.dress) {
        shade(cr, leg, k.pattern == 4 ? k.legs : k.skin, w, h);
        // A sock is laid over the lower part of the bare leg, from 0.62 of the height down.
        // Stockings already cover the whole leg and need none.
        if (k.pattern != 4) {
            // ankle socks
            auto sock = [&](cairo_t* c) { roundRectPath(c, 4, h * 0.62, w - 8, h * 0.38 - 1.5, 5); };
            shade(cr, sock, k.legs, w, h * 0.4);
        }
        return;
    }
    shade(cr, leg, k.bottom, w, h);
    if (k.hairStyle == 0) {
        checkLeg(cr, leg, w, h);
    }
    // a turned-up hem
    roundRectPath(cr, 2.5, h - 11, w - 5, 8, 3);
    // The hem takes the legs colour, which without a dress serves as a lighter or darker companion
    // to the trousers.
    setColor(cr, k.legs.darker(0.1));
    cairo_fill(cr);
}

void paintFoot(cairo_t* cr, double w, double h, const Skin& k) {
    // a shoe in profile, toe to the left
    auto shoe = [&](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, w - 3, h * 0.15);
        cairo_line_to(c, w - 3, h - 3);
        cairo_line_to(c, 5, h - 3);
        // Rounds the toe at the left and rises to the instep, so the flat heel end is on the
        // right.
        cairo_curve_to(c, 1, h - 3, 1, h * 0.3, w * 0.3, h * 0.25);
        cairo_line_to(c, w * 0.55, h * 0.15);
        cairo_close_path(c);
    };
    shade(cr, shoe, k.shoes, w, h);
    // the sole
    roundRectPath(cr, 2.5, h - 6, w - 5, 4, 2);
    // Soles are a lightened shoe colour. White shoes have a red part above 0.9 (f4 is about 0.96)
    // and get half brown mixed in, since a lighter white would not stand out.
    setColor(cr, k.shoes.lighter(0.5).mix(Color::hex("6a4030"), k.shoes.r > 0.9 ? 0.5 : 0.0));
    cairo_fill(cr);
    if (k.hairStyle == 2 || k.hairStyle == 5) {
        // trainers: laces
        setColor(cr, Color::hex("ffffff").withAlpha(0.9));
        cairo_set_line_width(cr, 1.2);
        for (int i = 0; i < 2; ++i) {
            cairo_move_to(cr, w * (0.42 + 0.12 * i), h * 0.25);
            cairo_line_to(cr, w * (0.5 + 0.12 * i), h * 0.5);
        }
        cairo_stroke(cr);
    }
}

// s scales the whole eye. The pupil sits a quarter of s left of the centre, which turns the gaze
// left while staying within the white, and the glint is placed up and right of the pupil's middle.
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
        // Both pigtails are centred just outside the face edge, so the face painted later covers
        // their inner part.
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
    // the neck, reaching down into the collar
    glossShape(cr, [&](cairo_t* c) { roundRectPath(c, cx - r * 0.22, cy + r * 0.5, r * 0.44, r * 0.5 + 9, r * 0.12); },
               k.skin.darker(0.08), cx, cy + r, r * 0.3, {2.5, 0, 0, 0.2});
    // ears and face
    glossShape(cr, [&](cairo_t* c) { circlePath(c, cx + r * 0.92, cy + r * 0.05, r * 0.2); }, k.skin, cx + r, cy,
               r * 0.2, {2.5, 0, 0.2, 0.2});
    glossShape(cr, [&](cairo_t* c) { ellipsePath(c, cx, cy, r, r * 0.98); }, k.skin, cx, cy, r, {3, 0, 0.25, 0.2});
    // hair on top
    cairo_save(cr);
    if (k.hairStyle != 0) {
        auto cap = [&](cairo_t* c) {
            cairo_new_path(c);
            // The arc crosses the crown from left to right, and the curve then comes back along
            // the forehead as the hairline.
            cairo_arc(c, cx, cy, r * 1.04, M_PI * 1.02, M_PI * 1.98);
            if (k.hairStyle == 2 || k.hairStyle == 4) {
                // The control points decide where the fringe hangs low. Short and curly hair is
                // lower on the right, the other styles lower on the left.
                cairo_curve_to(c, cx + r * 0.6, cy - r * 0.3, cx - r * 0.2, cy - r * 0.55, cx - r * 1.02, cy - r * 0.05);
            } else {
                cairo_curve_to(c, cx + r * 0.5, cy - r * 0.5, cx - r * 0.5, cy - r * 0.3, cx - r * 1.02, cy - r * 0.05);
            }
            cairo_close_path(c);
        };
        if (k.hairStyle == 4) {
            // curls all round the crown
            for (int i = 0; i <= 8; ++i) {
                double a = M_PI * (1.0 + i / 8.0), hx = cx + r * 0.98 * std::cos(a), hy = cy + r * 0.98 * std::sin(a);
                glossShape(cr, [&](cairo_t* c) { circlePath(c, hx, hy, r * 0.2); }, k.hair, hx, hy, r * 0.2,
                           {2.2, 0, 0.4, 0.3});
            }
        }
        glossShape(cr, cap, k.hair, cx, cy - r * 0.6, r * 0.8, {3, 0, 0.45, 0.3});
        if (k.hairStyle == 4) {
            // beard along the jaw
            glossShape(cr, [&](cairo_t* c) {
                cairo_new_path(c);
                cairo_arc(c, cx, cy + r * 0.05, r * 0.98, M_PI * 0.12, M_PI * 0.88);
                // Returns above the jaw arc and makes a narrow crescent: the curve's middle is at
                // 0.85 r below the centre, the arc's lowest point at 1.03 r.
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
        // The band runs from 0.72 r to 0.46 r above the face centre and so hides the crown's lower
        // edge at 0.55 r.
        roundRectPath(cr, cx - r * 0.85, cy - r * 0.72, r * 1.7, r * 0.26, r * 0.1);
        fillAndOutline(cr, Color::hex("e8e8f0"), Color::hex("9a9ab0"), 2);
        // moustache
        setColor(cr, k.hair);
        for (int side : {-1, 1}) {
            // Two ellipses 0.32 r apart with half-widths of 0.18 r, so they overlap slightly and
            // form one moustache.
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
        // The rings repeat the centres of the two eye calls; move them together. A radius of 0.22
        // r clears the eye's half-height of about 0.165 r.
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
    // The piece moves over the face, so it takes the colour around it: hair for the bearded man,
    // skin for the rest.
    setColor(cr, k.hairStyle == 4 ? k.hair : k.skin);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.2, h * 0.25);
    // The curve hangs down between the mouth's corners, and closing the path draws the straight
    // upper lip.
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
    // Splits upper and lower clothing. Both sides overlap at this height, so a change here moves
    // the skirt or hips, the torso and the bands together.
    const double waist = h * 0.7;
    // what is worn below the waist first: trousers' top or the skirt
    if (k.dress) {
        auto skirt = [&](cairo_t* c) {
            cairo_new_path(c);
            // The skirt begins 4 points above the waist and the torso ends 2 below it; that
            // overlap prevents a gap between them.
            cairo_move_to(c, w * 0.16, waist - 4);
            cairo_line_to(c, w * 0.84, waist - 4);
            cairo_curve_to(c, w * 0.9, h * 0.85, w * 0.98, h * 0.92, w - 1.5, h - 2);
            cairo_line_to(c, 1.5, h - 2);
            cairo_curve_to(c, w * 0.02, h * 0.92, w * 0.1, h * 0.85, w * 0.16, waist - 4);
            cairo_close_path(c);
        };
        // With a cardigan the skirt is a separate garment in the bottom colour. Otherwise it
        // continues the top, and the dots are repeated on it.
        Color skirtColor = k.pattern == 4 ? k.bottom : k.top;
        shade(cr, skirt, skirtColor, w, h);
        if (k.pattern == 1) {
            skirt(cr);
            // Patterns are laid out from the picture's corner, not from the path, so the dots on
            // the skirt and on the torso fall on one grid.
            clothPattern(cr, k, w, h);
        }
    } else {
        auto hips = [&](cairo_t* c) { roundRectPath(c, w * 0.12, waist - 6, w * 0.76, h - waist + 4, 8); };
        shade(cr, hips, k.bottom, w, h);
    }
    auto torso = [&](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, w * 0.2, 3);
        cairo_line_to(c, w * 0.8, 3);
        cairo_curve_to(c, w * 0.92, h * 0.25, w * 0.9, h * 0.5, w * 0.86, waist + 2);
        cairo_line_to(c, w * 0.14, waist + 2);
        cairo_curve_to(c, w * 0.1, h * 0.5, w * 0.08, h * 0.25, w * 0.2, 3);
        cairo_close_path(c);
    };
    shade(cr, torso, k.top, w, h);
    torso(cr);
    clothPattern(cr, k, w, h);
    // the neckline
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.34, 3);
    cairo_curve_to(cr, w * 0.38, h * 0.12, w * 0.62, h * 0.12, w * 0.66, 3);
    cairo_close_path(cr);
    setColor(cr, k.skin);
    cairo_fill(cr);
    switch (k.pattern) {
    case 0:  // the cook: neckerchief and a double row of buttons
        // Three rows of buttons at 0.26, 0.39 and 0.52 of the height, mirrored about the middle.
        // The neckerchief follows so that its tip lies on top of the jacket.
        for (int i = 0; i < 3; ++i)
            for (int side : {-1, 1}) {
                circlePath(cr, w / 2 + side * w * 0.14, h * (0.26 + 0.13 * i), 2.6);
                setColor(cr, Color::hex("a0a0b4"));
                cairo_fill(cr);
            }
        glossShape(cr, [&](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, w * 0.3, 3);
            cairo_line_to(c, w * 0.7, 3);
            cairo_line_to(c, w * 0.5, h * 0.2);
            cairo_close_path(c);
        }, k.trim, w / 2, h * 0.08, w * 0.2, {1.5, 0, 0.4, 0.3});
        break;
    case 1:  // a white collar and a bow at the waist
    case 4:  // cardigan: buttons down the front and pockets
        // The two styles share a case label but not their drawing: dots get a collar and a waist
        // band, the cardigan its front edge, buttons and pockets.
        if (k.pattern == 1) {
            for (int side : {-1, 1}) {
                ellipsePath(cr, w / 2 + side * w * 0.13, 6, w * 0.14, 5);
                setColor(cr, k.trim);
                cairo_fill(cr);
            }
            // Spans waist - 4 to waist + 2, exactly the strip where torso and skirt overlap, and
            // so hides that seam.
            roundRectPath(cr, w * 0.14, waist - 4, w * 0.72, 6, 3);
            setColor(cr, k.top.darker(0.3));
            cairo_fill(cr);
        } else {
            setColor(cr, k.top.darker(0.35));
            cairo_set_line_width(cr, 1.5);
            cairo_move_to(cr, w / 2, h * 0.1);
            cairo_line_to(cr, w / 2, waist);
            cairo_stroke(cr);
            for (int i = 0; i < 4; ++i) {
                // The buttons sit 3.5 points right of the opening, as on a front that laps over.
                circlePath(cr, w / 2 + 3.5, h * (0.18 + 0.12 * i), 2.4);
                setColor(cr, k.trim);
                cairo_fill(cr);
            }
            for (int side : {-1, 1}) {
                roundRectPath(cr, w / 2 + side * w * 0.22 - 6, h * 0.5, 12, 10, 2);
                setColor(cr, k.top.darker(0.2));
                cairo_fill(cr);
            }
        }
        break;
    case 3:  // the shirt's buttons and collar
        for (int i = 0; i < 4; ++i) {
            circlePath(cr, w / 2, h * (0.18 + 0.12 * i), 2.2);
            setColor(cr, Color::hex("f4f0e0"));
            cairo_fill(cr);
        }
        break;
    case 5:  // the hoodie: hood behind the neck, pocket and a heart
        // The pocket ends at 0.62 h, above the waist at 0.7 h, so the waistband drawn later does
        // not touch it.
        roundRectPath(cr, w * 0.26, h * 0.46, w * 0.48, h * 0.16, 6);
        setColor(cr, k.top.darker(0.18));
        cairo_fill(cr);
        paintHeart(cr, w / 2, h * 0.3, w * 0.26, k.trim);
        setColor(cr, Color::hex("ffffff"));
        cairo_set_line_width(cr, 1.6);
        // The two cords spread slightly on the way down, from 6 to 7 points off the middle.
        for (int side : {-1, 1}) {
            cairo_move_to(cr, w / 2 + side * 6, h * 0.08);
            cairo_line_to(cr, w / 2 + side * 7, h * 0.2);
        }
        cairo_stroke(cr);
        break;
    default: break;
    }
    if (!k.dress) {
        // the belt or waistband where the top meets the trousers
        roundRectPath(cr, w * 0.13, waist - 2, w * 0.74, 6, 3);
        setColor(cr, k.bottom.darker(0.3));
        cairo_fill(cr);
    }
}

} // namespace

void registerCharacterPainters(PainterRegistry& r) {
    // Picks the part by bone name. Head, mouth, body and hands need an exact name; for the other
    // limbs a prefix is enough, so the left and right variants share a painter. An unknown bone
    // leaves the picture empty.
    r["bodypart"] = [](cairo_t* cr, double w, double h, const Params& p) {
        std::string bone = p.str("bone");
        int n = p.num("skin");
        Skin k = skinFor(n);
        if (bone == "head") paintHead(cr, w, h, n);
        else if (bone == "mouth") paintMouth(cr, w, h, n);
        else if (bone == "body") paintBody(cr, w, h, n);
        else if (bone == "handR" || bone == "handL") paintHand(cr, w, h, k);
        else if (bone.rfind("armUp", 0) == 0) paintUpperArm(cr, w, h, k);
        else if (bone.rfind("armLow", 0) == 0) paintLowerArm(cr, w, h, k);
        else if (bone.rfind("legUp", 0) == 0) paintUpperLeg(cr, w, h, k);
        else if (bone.rfind("legLow", 0) == 0) paintLowerLeg(cr, w, h, k);
        else if (bone.rfind("foot", 0) == 0) paintFoot(cr, w, h, k);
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
            // Five dots from 0.15 to 0.85 of the width, 0.175 apart, along the hem.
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
            // The tail is a subpath of its own, otherwise a line would connect it to the rounded
            // box.
            cairo_new_sub_path(c);
            cairo_move_to(c, w * 0.68, h * 0.78);
            cairo_line_to(c, w * 0.9, h - 4);
            cairo_line_to(c, w * 0.82, h * 0.7);
            cairo_close_path(c);
        };
        path(cr);
        fillAndOutline(cr, Color::hex("ffffff"), Color::hex("e8944a"), 4);
        // Paints the inside white again to erase the part of the tail's outline that runs within
        // the box. It starts at 6, the inner edge of a 4-point line centred on 4, so the box keeps
        // its frame.
        roundRectPath(cr, 6, 6, w - 12, h * 0.78 - 4, 24);
        setColor(cr, Color::hex("ffffff"));
        cairo_fill(cr);
    };
    r["bag"] = [](cairo_t* cr, double w, double h, const Params&) {
        cairo_set_line_width(cr, 5);
        setColor(cr, Color::hex("a0582a"));
        // The handle is drawn before the bag. Its ends at 0.32 h lie just below the bag's top edge
        // at 0.3 h, so they vanish behind the paper.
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
        // The band is a little wider than the crown's straight sides, 0.66 against 0.6 of the
        // width, and stands out from them.
        roundRectPath(cr, w * 0.17, h * 0.7, w * 0.66, h * 0.24, 6);
        fillAndOutline(cr, Color::hex("ececf4"), Color::hex("9a9ab0"), 2);
    };
    r["mouthpiece"] = [](cairo_t* cr, double w, double h, const Params&) {
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.1, h * 0.2);
        cairo_curve_to(cr, w * 0.25, h * 0.95, w * 0.75, h * 0.95, w * 0.9, h * 0.2);
        cairo_close_path(cr);
        fillAndOutline(cr, Color::hex("8a2a3a"), Color::hex("5a1a24"), 2);
        ellipsePath(cr, w / 2, h * 0.62, w * 0.18, h * 0.14);
        setColor(cr, Color::hex("ff7a8a"));
        cairo_fill(cr);
    };
    r["emptyface"] = [](cairo_t* cr, double w, double h, const Params&) {
        ellipsePath(cr, w / 2, h * 0.5, w * 0.44, h * 0.44);
        setColor(cr, Color::hex("fff0e0"));
        // The path is kept for the dashed ring, which follows the same ellipse.
        cairo_fill_preserve(cr);
        double dash[] = {10, 7};
        // Dashes of 10 points with gaps of 7.
        cairo_set_dash(cr, dash, 2, 0);
        setColor(cr, Color::hex("e8944a"));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // Back to solid lines: the dash setting stays on the context and would otherwise apply to
        // later strokes, such as the outline of the question mark.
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
            // Sweeps over the top and leaves 0.6 pi, or 108 degrees, open at the bottom, where two
            // straight sides run to the pin's point.
            cairo_arc(c, w / 2, h * 0.42, w * 0.44, M_PI * 0.8, M_PI * 2.2);
            cairo_line_to(c, w / 2, h - 3);
            cairo_close_path(c);
        }, Color::hex("ff6fa8"), w / 2, h * 0.42, w * 0.44);
        circlePath(cr, w / 2, h * 0.42, w * 0.34);
        setColor(cr, Color::hex("fff4e0"));
        cairo_fill(cr);
        // With photo set the pale disc stays empty, so a picture can be placed on it.
        if (!p.flag("photo")) {
            cairo_save(cr);
            // The clip is slightly smaller than the disc, 0.33 against 0.34 of the width, so a
            // thin pale rim remains around the face.
            circlePath(cr, w / 2, h * 0.42, w * 0.33);
            cairo_clip(cr);
            cairo_translate(cr, w * 0.12, h * 0.0);
            // Lets paintHead work in its own 104 by 130 picture, which ends up 0.95 of the
            // marker's width. The clip was set before this, in marker units, and the restore
            // undoes both.
            cairo_scale(cr, w * 0.95 / 104, w * 0.95 / 104);
            paintHead(cr, 104, 130, 0);
            cairo_restore(cr);
        }
    };
}

} // namespace assetgen
