// Effects, HUD pieces, particles and the small living decor of the stages.

#include <cmath>
#include <map>

#include "Art.h"
#include "Draw.h"

namespace assetgen {

namespace {

// Turns the colour part of a set or animation name into a fill, for mushrooms, flowers,
// butterflies, leaves and petals. Both spellings of grey are keys, since the names reach this
// lookup as plain text.
Rgb namedColour(const std::string& name) {
    static const std::map<std::string, Rgb> colours = {
        {"blue", rgb(80, 130, 240)},        {"turquoise", rgb(60, 200, 200)},
        {"orange", rgb(250, 150, 40)},      {"velvet", rgb(150, 40, 110)},
        {"green", rgb(90, 190, 70)},        {"red", rgb(220, 50, 40)},
        {"yellow", rgb(250, 220, 60)},      {"pink", rgb(250, 140, 190)},
        {"gray", rgb(150, 150, 150)},       {"grey", rgb(150, 150, 150)},
        {"shiny_green", rgb(120, 240, 90)}, {"maple", rgb(230, 90, 30)}};
    // An unknown name is not an error: it comes out as a light grey of 200, so a misspelt colour
    // shows up in the art and does not stop the run.
    auto it = colours.find(name);
    return it != colours.end() ? it->second : rgb(200, 200, 200);
}

// Gathers four overlapping ellipses in one path and fills them together, so the puffs merge into a
// single silhouette. The new path at the start drops anything a previous painter left behind.
void cloud(cairo_t* cr, double w, double h, const Rgb& c) {
    cairo_new_path(cr);
    ellipsePath(cr, w * 0.3, h * 0.6, w * 0.22, h * 0.32);
    ellipsePath(cr, w * 0.55, h * 0.42, w * 0.25, h * 0.38);
    ellipsePath(cr, w * 0.75, h * 0.62, w * 0.2, h * 0.3);
    ellipsePath(cr, w * 0.5, h * 0.7, w * 0.4, h * 0.22);
    // With the even-odd rule the places where two puffs overlap would become holes; the winding
    // rule keeps them solid. The setting stays on the context after the call.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    fillOnly(cr, c);
}

// The maple leaf is a five-pointed star and returns early; other leaves are drawn as a curved
// blade in their own rotated space.
void leaf(cairo_t* cr, double w, double h, const Rgb& c, bool maple) {
    if (maple) {
        starPath(cr, w / 2, h / 2, w / 2 - 0.5, w / 4, 5);
        fillOutlined(cr, c, 0.3);
        return;
    }
    // A pointed blade with its midrib, lying on the diagonal of the cell.
    Saved s(cr);
    // The origin moves to the middle of the cell before the turn, so the blade rotates about its
    // own centre by 0.6 radians, roughly 34 degrees. The saved state undoes both on return.
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, 0.6);
    const double len = w / 2 - 0.4, bulge = h * 0.42;
    // The outline goes from one tip to the other along one side and back along the other. A curve
    // with both control points at the bulge reaches three quarters of it, so each side swells to
    // about 0.315 of h, not 0.42.
    cairo_move_to(cr, -len, 0);
    cairo_curve_to(cr, -len * 0.4, -bulge, len * 0.4, -bulge, len, 0);
    cairo_curve_to(cr, len * 0.4, bulge, -len * 0.4, bulge, -len, 0);
    cairo_close_path(cr);
    fillOutlined(cr, c, darker(c, 0.35), 0.3);
    line(cr, -len, 0, len * 0.8, 0, darker(c, 0.3), 0.35);
}

// Paints the stem first and the cap over it. The look changes the cap's shade, the colour gives
// its base hue, and a look other than "bad" or "shiny" leaves that hue alone.
void mushroom(cairo_t* cr, double w, double h, const std::string& look, const std::string& colour,
              bool hit) {
    Rgb cap = namedColour(colour);
    if (look == "bad") cap = mix(cap, rgb(70, 60, 70), 0.55);
    if (look == "shiny") cap = lighter(cap, 0.2);
    Saved s(cr);
    if (hit) {
        // Squashes the drawing about the middle of its bottom edge, so the foot stays on the
        // ground while the top sinks. A point at y 0 lands at 0.2 h, and one at y h does not move.
        cairo_translate(cr, w / 2, h);
        cairo_scale(cr, 1.15, 0.8);
        cairo_translate(cr, -w / 2, -h);
    }
    // The stem begins at 0.45 h, slightly above the cap's base at 0.5 h. The cap painted
    // afterwards hides that overlap, so no gap shows between them.
    roundRectPath(cr, w / 2 - 4, h * 0.45, 8, h * 0.55 - 1, 3);
    fillOutlined(cr, rgb(245, 235, 210), 0.7);
    domePath(cr, w / 2, h * 0.5, w / 2 - 1, h * 0.4);
    fillOutlined(cr, cap, 0.9);
    for (int i = 0; i < 3; ++i)
        disc(cr, w * (0.3 + 0.2 * i), h * (0.28 + 0.05 * (i % 2)), 2, rgb(255, 255, 255, 0.9));
    if (look == "shiny") {
        starPath(cr, w * 0.8, h * 0.15, 3, 1, 4);
        fillOnly(cr, rgb(255, 255, 220));
    }
}

// Traces the outline from the bottom tip up the left lobe to the notch, then down the right lobe.
// All offsets are multiples of s, so the shape scales about (cx, cy): the tip is 0.45 s below it
// and the notch 0.25 s above.
void heart(cairo_t* cr, double cx, double cy, double s, const Rgb& fill, const Rgb& outline) {
    cairo_move_to(cr, cx, cy + s * 0.45);
    cairo_curve_to(cr, cx - s * 0.9, cy - s * 0.1, cx - s * 0.4, cy - s * 0.75, cx, cy - s * 0.25);
    cairo_curve_to(cr, cx + s * 0.4, cy - s * 0.75, cx + s * 0.9, cy - s * 0.1, cx, cy + s * 0.45);
    cairo_close_path(cr);
    fillOutlined(cr, fill, outline, 0.9);
}

}  // namespace

// Picks a painter by the job's set name and a variant by its animation name, working in the
// frame's own units from 0 to w and 0 to h. A recognised set returns true once drawn; an unknown
// one returns false with nothing painted. Several branches end in a plain else, so an unexpected
// animation name there still gets a picture.
bool paintEffect(cairo_t* cr, const FrameJob& f) {
    const std::string& s = f.set;
    const std::string& a = f.animation;
    const double w = f.w, h = f.h;
    if (s == "screen") {
        gradientRect(cr, 0, 0, w, h, rgb(30, 22, 16), rgb(10, 8, 6));
        return true;
    }
    if (s == "check") {
        if (a == "success") {
            ellipse(cr, w / 2, h / 2, w / 2 - 1, h / 2 - 1, rgb(90, 200, 80), 1);
            cairo_move_to(cr, w * 0.25, h * 0.52);
            cairo_line_to(cr, w * 0.43, h * 0.7);
            cairo_line_to(cr, w * 0.75, h * 0.32);
            strokeOnly(cr, rgb(255, 255, 255), 3);
        } else {
            ellipse(cr, w / 2, h / 2, w / 2 - 1, h / 2 - 1, rgb(220, 60, 50), 1);
            line(cr, w * 0.3, h * 0.3, w * 0.7, h * 0.7, rgb(255, 255, 255), 3);
            line(cr, w * 0.7, h * 0.3, w * 0.3, h * 0.7, rgb(255, 255, 255), 3);
        }
        return true;
    }
    if (s == "incoming") {
        if (a == "background") {
            // A round burst behind the boss, spun as it grows.
            const double r = w / 2 - 2;
            starPath(cr, w / 2, h / 2, r, r * 0.62, 16, 0);
            fillOutlined(cr, rgb(250, 200, 50), rgb(180, 60, 20), 1.5);
            // Sixteen points stand 22.5 degrees apart, so a turn of 11.25 puts the points of the
            // inner star between those of the outer one.
            starPath(cr, w / 2, h / 2, r * 0.72, r * 0.45, 16, 11.25);
            fillOnly(cr, rgb(255, 236, 120));
            disc(cr, w / 2, h / 2, r * 0.42, rgb(255, 248, 190));
        } else {
            // Six discs of radius 16 stand 19 apart, so they overlap into one lumpy band from x -4
            // to 123. Odd ones sit 6 higher to break up the top edge.
            for (int i = 0; i < 6; ++i)
                disc(cr, 12 + i * 19, h * 0.55 - (i % 2) * 6, 16, rgb(70, 150, 60));
        }
        return true;
    }
    if (s == "shadow") {
        ellipsePath(cr, w / 2, h / 2, w / 2 - 0.5, h / 2 - 0.5);
        fillOnly(cr, rgb(0, 0, 0, 0.8));
        return true;
    }
    if (s == "bee") {
        // Flap is 1 on odd frames and 0 on even ones. The wing's centre rises by the same amount
        // as its half-height grows, so its lower edge stays at 0.3 h + 2 and the wing seems hinged
        // on the body.
        const double flap = f.number % 2;
        ellipse(cr, w * 0.4, h * 0.3 - flap, 3, 2 + flap, rgb(230, 240, 255, 0.85), 0.3);
        ellipse(cr, w * 0.5, h * 0.62, 5.5, 4, rgb(250, 200, 30), 0.6);
        line(cr, w * 0.47, h * 0.4, w * 0.47, h * 0.85, rgb(40, 30, 20), 1.2);
        line(cr, w * 0.62, h * 0.42, w * 0.62, h * 0.82, rgb(40, 30, 20), 1.2);
        return true;
    }
    if (s == "wave") {
        ellipsePath(cr, w / 2, h / 2, w / 2 - 1, h / 2 - 1);
        strokeOnly(cr, rgb(230, 245, 255, a == "rain" ? 0.7 : 0.9), a == "rain" ? 1 : 1.5);
        return true;
    }
    if (s == "cloud") {
        Rgb c = rgb(255, 255, 255);
        if (a == "orange") c = rgb(255, 200, 150);
        if (a == "grey") c = rgb(160, 165, 175);
        // The darker copy goes down first, and the real colour follows 2 units higher and 2
        // shorter. The lowest puff then ends at 0.92 h in the dark copy but 3.84 higher in the
        // light one, which leaves a shaded underside.
        cloud(cr, w, h, darker(c, 0.12));
        Saved sv(cr);
        cairo_translate(cr, 0, -2);
        cloud(cr, w, h - 2, c);
        return true;
    }
    if (s == "sun") {
        const Rgb c = a == "orange" ? rgb(250, 140, 40) : rgb(255, 220, 60);
        // The rays' inner radius of 0.32 w is a little larger than the disc's 0.3 w, so a thin
        // pale rim remains around the face.
        starPath(cr, w / 2, h / 2, w / 2 - 1, w * 0.32, 12);
        fillOnly(cr, mix(c, rgb(255, 255, 255), 0.2));
        ellipse(cr, w / 2, h / 2, w * 0.3, w * 0.3, c, 1);
        return true;
    }
    if (s == "moon") {
        disc(cr, w / 2, h / 2, w / 2 - 2, rgb(250, 245, 210));
        {
            // The crescent: a bite out of the full disc.
            Saved sv(cr);
            // The clear operator erases to transparent whatever lies under the path, whatever the
            // source colour. The bite must therefore come after the disc and before the eyes and
            // the "z", and the inner scope must end first, or those would erase too.
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            ellipsePath(cr, w / 2 + 9, h / 2 - 5, w / 2 - 6, w / 2 - 6);
            cairo_fill(cr);
        }
        eyePair(cr, w / 2 - 3, h / 2, 9, 2, Eyes::Shut, rgb(150, 140, 100));
        text(cr, "z", w - 6, 6, 8, rgb(255, 255, 255), rgb(100, 100, 140), 0.4);
        return true;
    }
    if (s == "heart") {
        if (a == "container") {
            heart(cr, w / 2, h / 2 + 1, w * 0.9, rgb(60, 30, 30, 0.6), rgb(30, 10, 10));
        } else if (a == "destroy") {
            // The heart breaks into two clipped halves that drift apart as t runs from 0 to 1,
            // while the fill fades from full opacity to 0.4. At t 0.5 the left half is 1.5 to the
            // left, and the right half is 1.5 to the right and 1 lower.
            const double t = f.progress();
            Saved sv(cr);
            cairo_translate(cr, -t * 3, 0);
            cairo_rectangle(cr, 0, 0, w / 2, h);
            cairo_clip(cr);
            heart(cr, w / 2, h / 2, w * 0.7, rgb(220, 40, 50, 1 - t * 0.6), rgb(120, 10, 20));
            // Clips in Cairo intersect, so without this reset the right half would be cut by the
            // left half's clip and vanish. It also drops any clip the caller had set, which the
            // saved state brings back on leaving the branch.
            cairo_reset_clip(cr);
            // This shift adds to the earlier one of -3t, so the right half ends up at a net +3t.
            cairo_translate(cr, t * 6, t * 2);
            cairo_rectangle(cr, w / 2, 0, w / 2, h);
            cairo_clip(cr);
            heart(cr, w / 2, h / 2, w * 0.7, rgb(220, 40, 50, 1 - t * 0.6), rgb(120, 10, 20));
        } else {
            double scale = 0.85;
            // Growth runs from 0.3 to 0.85, the resting size, so the last step of "create" joins
            // the still heart without a jump.
            if (a == "create") scale = 0.3 + 0.55 * f.progress();
            // The beat peaks on frame 2, eases on frame 3 and rests on other frames.
            if (a == "beat") scale = f.number == 2 ? 1.0 : (f.number == 3 ? 0.92 : 0.85);
            heart(cr, w / 2, h / 2 + 1, w * scale, rgb(225, 40, 55), rgb(120, 10, 20));
            disc(cr, w / 2 - w * 0.18 * scale, h / 2 - h * 0.1, w * 0.08 * scale,
                 rgb(255, 200, 200));
        }
        return true;
    }
    if (s == "tube") {
        // A glass tube 24 wide, centred in its frame, its foot low enough to
        // hold the rotated "Combo" label. Pale glass and a light red keep the
        // dark and the lit labels readable over any season's scenery.
        if (a == "background") {
            roundRectPath(cr, 8, 2, 24, h - 4, 12);
            fillOutlined(cr, rgb(218, 226, 230, 0.94), rgb(70, 60, 60), 1);
        } else if (a == "blood") {
            // The blood is inset 2 units from the glass on all sides, at x 10 to 30 inside 8 to
            // 32. The tube's layers share these coordinates, so moving one means moving the
            // others.
            roundRectPath(cr, 10, 4, 20, h - 8, 10);
            fillOnly(cr, rgb(215, 50, 50));
            roundRectPath(cr, 24, 7, 4, h - 16, 2);
            fillOnly(cr, rgb(180, 30, 35, 0.8));
        } else {
            // This layer strokes the rim and adds a highlight but leaves the inside unpainted, so
            // whatever is drawn beneath it stays visible.
            roundRectPath(cr, 8, 2, 24, h - 4, 12);
            strokeOnly(cr, rgb(200, 220, 230), 2.5);
            line(cr, 13, 12, 13, h - 22, rgb(255, 255, 255, 0.6), 2);
        }
        return true;
    }
    if (s == "thermometer") {
        const Rgb glass = rgb(230, 240, 250);
        if (a == "warning") {
            text(cr, "!", w / 2, h / 2, h * 0.6, rgb(255, 80, 40), rgb(120, 20, 10), 1);
            return true;
        }
        // The column runs from y 8 to the bulb; the gauge's mask shows the
        // liquid from the bulb (cold, y 47) up to y 10 (overheated).
        const Rgb fill = a == "full" ? rgb(230, 50, 40) : glass;
        // The vertical positions are fixed numbers, not fractions of h, because the gauge's mask
        // depends on them. "full" and the other variants share the same shape and differ in fill.
        roundRectPath(cr, w / 2 - 5, 6, 10, 50, 5);
        fillOutlined(cr, fill, rgb(90, 100, 120), 1);
        ellipse(cr, w / 2, 58, 8.5, 8.5, fill, 1);
        // The column ends at y 56 and the bulb begins at 49.5, so their outlines cross. This
        // unoutlined patch from y 48 to 56 covers the lines inside the neck and joins the two into
        // one vessel.
        roundRectPath(cr, w / 2 - 4, 48, 8, 8, 2);
        fillOnly(cr, fill);
        for (int i = 0; i < 5; ++i)
            line(cr, w / 2 + 2, 14 + i * 8, w / 2 + 5, 14 + i * 8, rgb(90, 100, 120, 0.7), 0.8);
        if (a == "empty") line(cr, w / 2 - 2.5, 10, w / 2 - 2.5, 50, rgb(255, 255, 255, 0.8), 1.5);
        return true;
    }
    if (s == "slice") {
        const double t = f.progress();
        cairo_move_to(cr, 2, h / 2);
        cairo_curve_to(cr, w * 0.3, h * 0.2, w * 0.7, h * 0.2, w - 2, h / 2);
        // The stroke thins from 4 to 1 and fades from full opacity to 0.2 as the animation
        // advances, so the cut seems to die away.
        strokeOnly(cr, rgb(255, 255, 255, 1 - t * 0.8), 4 - t * 3);
        return true;
    }
    if (s == "impact") {
        starPath(cr, w / 2, h / 2, w / 2 - 1, w / 5, a == "push" ? 4 : 8);
        fillOutlined(cr, rgb(255, 240, 120), rgb(220, 120, 20), 0.8);
        return true;
    }
    if (s == "mistake" || s == "lcd_mistake") {
        const bool lcd = s == "lcd_mistake";
        // Both sets share the same drawings; the LCD one replaces the red with the dark ink that
        // the LCD arrow also uses.
        const Rgb red = lcd ? rgb(46, 54, 44) : rgb(230, 40, 40);
        if (a == "gesture") {
            line(cr, 5, 5, w - 5, h - 5, red, 6);
            line(cr, w - 5, 5, 5, h - 5, red, 6);
        } else if (a == "hidden") {
            ellipse(cr, w / 2, h / 2, w / 2 - 2, h / 2 - 2,
                    lcd ? rgb(150, 160, 140) : rgb(255, 240, 200), 1);
            text(cr, "?", w / 2, h / 2, h * 0.6, red, rgb(255, 255, 255), 0.5);
        } else {
            const double lift = f.number == 2 ? -2 : 0;
            text(cr, "!", w / 2, h / 2 + lift, h * 0.8, red, rgb(255, 255, 255), 1);
        }
        return true;
    }
    if (s == "lcd_arrow") {
        const Rgb ink = rgb(46, 54, 44);
        // The shaft runs 2 units past the base of the head, so no seam shows between them.
        line(cr, 2, h / 2, w - 6, h / 2, ink, 2);
        trianglePath(cr, w - 8, 2, w, h / 2, w - 8, h - 2);
        fillOnly(cr, ink);
        return true;
    }
    if (s == "star") {
        if (a == "speed") {
            cairo_move_to(cr, 2, h / 2);
            cairo_line_to(cr, w - 12, h / 2);
            strokeOnly(cr, rgb(255, 255, 200, 0.6), 3);
            starPath(cr, w - 7, h / 2, 6, 2.5, 5);
            fillOnly(cr, rgb(255, 250, 200));
            return true;
        }
        const Rgb c = a == "pink" ? rgb(255, 150, 200)
                                  : (a == "combo" ? rgb(255, 160, 40) : rgb(255, 230, 80));
        starPath(cr, w / 2, h / 2 + 0.5, w / 2 - 0.5, w / 4.5, 5);
        fillOutlined(cr, c, 0.6);
        return true;
    }
    if (s == "fart") {
        // The suffix loses its first character and the rest is read as the variant number; an
        // empty suffix means variant 1. A suffix with no number after that character makes
        // std::stoi throw.
        const int v = f.suffix.empty() ? 1 : std::stoi(f.suffix.substr(1));
        for (int i = 0; i < 4; ++i) {
            // The remainders scatter the puffs differently per variant. In variant 1 they step
            // through three heights, while in variant 3 the product is always a multiple of 3, so
            // all four lie in a row at 0.35 h.
            disc(cr, w * (0.3 + 0.15 * ((i + v) % 3)), h * (0.35 + 0.12 * ((i * v) % 3)),
                 6 + v + i % 2, rgb(140, 190, 60, 0.75));
        }
        return true;
    }
    if (s == "rope") {
        // Strands are 4.4 tall but placed every 4 units, so neighbours overlap slightly and the
        // rope has no gaps.
        for (double y = 0; y < h; y += 4)
            ellipse(cr, w / 2, y + 2, w / 2 - 0.5, 2.2, rgb(200, 160, 90), 0.4);
        return true;
    }
    if (s.rfind("flower_", 0) == 0) {
        const Rgb c = namedColour(s.substr(7));
        line(cr, w / 2, h * 0.45, w / 2, h, rgb(70, 140, 50), 2);
        ellipse(cr, w / 2 + 4, h * 0.75, 4, 2, rgb(80, 160, 60), 0.4);
        // A hit pushes the petals from 4.5 to 5.85 units out. Six petals on a ring are as far
        // apart as its radius, so at 3.5 radius they still overlap when opened.
        const double open = a == "hit" ? 1.3 : 1.0;
        for (int i = 0; i < 6; ++i) {
            const double ang = i * M_PI / 3;
            ellipse(cr, w / 2 + std::cos(ang) * 4.5 * open, h * 0.3 + std::sin(ang) * 4.5 * open,
                    3.5, 3.5, c, 0.4);
        }
        disc(cr, w / 2, h * 0.3, 2.8, rgb(250, 220, 80));
        return true;
    }
    if (s.rfind("mushroom_", 0) == 0) {
        const auto rest = s.substr(9);
        // Splits at the first underscore after the prefix, so a colour may hold one itself:
        // "mushroom_bad_shiny_green" gives "bad" and "shiny_green". With no second underscore, the
        // position wraps to 0 when 1 is added, and look and colour both become the whole
        // remainder.
        const auto cut = rest.find('_');
        mushroom(cr, w, h, rest.substr(0, cut), rest.substr(cut + 1), a == "hit");
        return true;
    }
    if (s == "butterfly") {
        const Rgb c = namedColour(a);
        // The absolute cosine narrows and widens the wings twice per full phase: widest at 0 and
        // 0.5, edge-on at 0.25 and 0.75. The constants added to the widths below keep a sliver
        // visible when the wings are closed.
        const double open = std::cos(f.phase() * 2 * M_PI);
        for (int side = -1; side <= 1; side += 2) {
            ellipse(cr, w / 2 + side * 3.5 * std::fabs(open) + side, h * 0.4,
                    3.5 * std::fabs(open) + 0.6, 4, c, 0.4);
            ellipse(cr, w / 2 + side * 2.5 * std::fabs(open) + side, h * 0.75,
                    2.5 * std::fabs(open) + 0.5, 2.5, darker(c, 0.2), 0.4);
        }
        line(cr, w / 2, h * 0.2, w / 2, h * 0.9, rgb(40, 30, 30), 1.2);
        return true;
    }
    if (s == "dragonfly") {
        // Frame 1 is the rest pose, and each later frame lowers the wings by 1.5 and spreads them
        // slightly. On frame 2 they sit at y 5.5.
        const double flap = (f.number - 1) * 1.5;
        ellipse(cr, 7 - flap * 0.3, 4 + flap, 5, 2, rgb(200, 240, 255, 0.8), 0.3);
        ellipse(cr, 15 + flap * 0.3, 4 + flap, 5, 2, rgb(200, 240, 255, 0.8), 0.3);
        line(cr, 3, h * 0.6, w - 5, h * 0.6, rgb(60, 160, 200), 2);
        disc(cr, w - 4, h * 0.6, 2.5, rgb(40, 120, 170));
        return true;
    }
    if (s == "particle") {
        if (a == "blood" || a == "vertical_blood" || a == "splatter") {
            // The seed mixes the frame number with the length of the animation name, so frames and
            // blood kinds differ but a rerun repeats them. Frame 1 of "blood" gives 17 + 5 = 22.
            const unsigned seed = f.number * 17 + a.size();
            for (int i = 0; i < (a == "splatter" ? 5 : 2); ++i) {
                disc(cr, w * (0.3 + 0.4 * hash01(seed + i)), h * (0.3 + 0.4 * hash01(seed + i + 9)),
                     w * (0.15 + 0.15 * hash01(seed + i + 3)), rgb(190, 20, 30));
            }
        } else if (a == "organ") {
            ellipse(cr, w / 2, h / 2, w / 2 - 1, h / 3 + f.number * 0.3, rgb(210, 90, 110), 0.5);
        } else if (a == "spark") {
            starPath(cr, w / 2, h / 2, w / 2, 1, 4, f.number * 20);
            fillOnly(cr, rgb(255, 240, 150));
        } else if (a == "vomit") {
            disc(cr, w / 2, h / 2, w / 2 - f.number * 0.5, rgb(170, 200, 60));
        } else if (a == "tear" || a == "rain") {
            ellipse(cr, w / 2, h / 2, w / 2 - 0.3, h / 2 - 0.3, rgb(150, 200, 255, 0.85), 0.2);
        } else if (a == "snow") {
            disc(cr, w / 2, h / 2, w / 2 - 0.5, rgb(255, 255, 255));
        } else if (a == "machine") {
            // The frame number sets both the tooth count and the turn: frame 1 has 6 points turned
            // to 15 degrees, frame 2 has 7 at 30.
            starPath(cr, w / 2, h / 2, w / 2 - 0.3, w / 4, 5 + f.number, f.number * 15);
            fillOutlined(cr, rgb(150, 150, 160), 0.3);
        } else if (a.rfind("leaf_", 0) == 0) {
            // "maple" serves twice here, as a key in the colour table and as the switch to the
            // star shape.
            leaf(cr, w, h, namedColour(a.substr(5)), a == "leaf_maple");
        } else if (a.rfind("petal_", 0) == 0) {
            ellipse(cr, w / 2, h / 2, w / 2 - 0.5, h / 3, namedColour(a.substr(6)), 0.2);
        } else if (a == "dandelion" || a == "feather") {
            line(cr, w / 2, h / 2, w / 2, h, rgb(230, 230, 230), 0.5);
            disc(cr, w / 2, h / 2, w / 3, rgb(255, 255, 255, 0.9));
        } else if (a == "sunflower" || a == "hay") {
            ellipse(cr, w / 2, h / 2, w / 2 - 0.5, h / 4,
                    a == "hay" ? rgb(230, 200, 110) : rgb(120, 90, 40), 0.2);
        } else {
            // Particle names not matched above end here as a soft translucent dot, so this set
            // does not report failure for an unknown animation.
            disc(cr, w / 2, h / 2, w / 2 - 0.5,
                 a == "fart" ? rgb(150, 200, 60, 0.7) : rgb(200, 190, 170, 0.7));
        }
        return true;
    }
    if (s == "hand") {
        // A pointing hand, finger up.
        roundRectPath(cr, 16, 2, 8, 24, 4);
        fillOutlined(cr, rgb(250, 214, 180), 1);
        // The palm overlaps the finger from y 20 to 26 and is painted second, which hides the
        // finger's rounded lower end.
        roundRectPath(cr, 8, 20, 24, 24, 8);
        fillOutlined(cr, rgb(250, 214, 180), 1);
        return true;
    }
    if (s == "tutorial") {
        ellipsePath(cr, w / 2, h * 0.6, w / 2 - 2, h * 0.4 - 1);
        fillOutlined(cr, rgb(140, 135, 130), 1.5);
        ellipse(cr, w * 0.35, h * 0.45, w * 0.12, h * 0.08, rgb(170, 165, 160), 0.4);
        return true;
    }
    if (s == "sign") {
        // The post goes in first, so the plate covers its top from 0.5 h to 0.6 h.
        line(cr, w / 2, h * 0.5, w / 2, h, rgb(120, 80, 40), 3);
        trianglePath(cr, w / 2, 1, w - 1, h * 0.6, 1, h * 0.6);
        fillOutlined(cr, rgb(250, 200, 30), rgb(40, 30, 20), 1.5);
        text(cr, "!", w / 2, h * 0.38, h * 0.3, rgb(30, 20, 10), rgb(250, 200, 30), 0);
        return true;
    }
    if (s == "glitch") {
        for (int i = 0; i < 7; ++i) {
            // Positions and heights come from the frame number and the bar index, so a frame looks
            // the same on every run. The different multipliers keep a bar's x from following its
            // y.
            const double y = hash01(f.number * 31 + i) * h;
            cairo_rectangle(cr, hash01(f.number * 7 + i) * w * 0.5, y, w * 0.5,
                            2 + 3 * hash01(i + f.number));
            fillOnly(cr, i % 3 == 0 ? rgb(255, 0, 120, 0.6)
                                    : (i % 3 == 1 ? rgb(0, 255, 230, 0.6) : rgb(255, 255, 0, 0.5)));
        }
        return true;
    }
    if (s == "counter") {
        if (a == "arrow") {
            // The needle points straight up, with its base at 0.87 h hidden under the hub disc.
            trianglePath(cr, w / 2 - 3, h * 0.87, w / 2, 1, w / 2 + 3, h * 0.87);
            fillOutlined(cr, rgb(220, 40, 30), 0.5);
            disc(cr, w / 2, h * 0.87, 3, rgb(60, 60, 60));
        } else {
            // Cairo's y axis points down, so going from pi to 2 pi passes over the top and gives
            // the upper half of the dial. Closing the path adds the flat base.
            cairo_arc(cr, w / 2, h - 2, w / 2 - 2, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            fillOutlined(cr, rgb(250, 240, 220), rgb(80, 60, 40), 2);
            const Rgb zones[] = {rgb(220, 60, 40), rgb(250, 200, 40), rgb(90, 190, 70)};
            // Each zone takes 60 degrees of the half circle, running red, yellow, green from left
            // to right. A stroke of 4 on a radius 7 short of the middle keeps the band inside the
            // dial's rim.
            for (int i = 0; i < 3; ++i) {
                cairo_arc(cr, w / 2, h - 2, w / 2 - 7, M_PI + i * M_PI / 3,
                          M_PI + (i + 1) * M_PI / 3);
                strokeOnly(cr, zones[i], 4);
            }
        }
        return true;
    }
    if (s == "cage") {
        // Iron outlined in near-black so the bars read against the dark cavern.
        const Rgb iron = rgb(125, 125, 138), edge = rgb(35, 32, 40);
        // Draws the line twice, dark and 2 wider first, then iron, which leaves a 1 unit edge on
        // both sides. A later bar's edge cuts across earlier ones, so the crosspieces drawn last
        // appear in front.
        const auto bar = [&](double x1, double y1, double x2, double y2, double width) {
            line(cr, x1, y1, x2, y2, edge, width + 2);
            line(cr, x1, y1, x2, y2, iron, width);
        };
        const auto rivets = [&](double y, double from, double to, double step) {
            for (double x = from; x <= to; x += step) disc(cr, x, y, 1.2, lighter(iron, 0.4));
        };
        if (a == "gate") {
            for (int i = 0; i < 5; ++i) bar(4 + i * 8, 4, 4 + i * 8, h - 4, 2.5);
            bar(2, 6, w - 2, 6, 3);
            bar(2, h - 6, w - 2, h - 6, 3);
            // The padlock on the side of the opening.
            roundRectPath(cr, w - 13, h / 2 - 2, 10, 9, 2);
            fillOutlined(cr, rgb(215, 170, 60), edge, 1.5);
            // The shackle is a half circle centred on the middle of the lock's top edge, so its
            // two ends meet the body.
            cairo_arc(cr, w - 8, h / 2 - 2, 3, M_PI, 2 * M_PI);
            strokeOnly(cr, edge, 1.5);
            disc(cr, w - 8, h / 2 + 2.5, 1.2, edge);
        } else {
            // The roof beam with its rivets, the bars, and the floor rail.
            roundRectPath(cr, 1, 1, w - 2, 8, 2);
            fillOutlined(cr, darker(iron, 0.15), edge, 1.5);
            rivets(5, 6, w - 4, 8);
            // Uprights stand at x 6, 20, 34, 48 and 62, starting at y 9 where the roof beam ends.
            // These are fixed positions, so a wider frame would not spread them.
            for (int i = 0; i < 5; ++i) bar(6 + i * 14, 9, 6 + i * 14, h - 6, 3);
            bar(2, h - 5, w - 2, h - 5, 3.5);
        }
        return true;
    }
    if (s == "nest") {
        Saved sv(cr);
        if (a == "shake") {
            cairo_translate(cr, w / 2, h);
            // The nest rocks about its bottom centre, switching sides between odd and even frames.
            // The swing starts near 7 degrees and shrinks to nothing as progress reaches 1, so it
            // settles upright.
            cairo_rotate(cr, (f.number % 2 ? 1 : -1) * 0.12 * (1 - f.progress()));
            cairo_translate(cr, -w / 2, -h);
        }
        ellipsePath(cr, w / 2, h * 0.55, w / 2 - 1, h * 0.4);
        fillOutlined(cr, rgb(150, 100, 50), 1);
        for (int i = 0; i < 6; ++i)
            line(cr, 3 + i * 5, h * 0.4, 9 + i * 5, h * 0.8, rgb(110, 70, 30), 1);
        ellipse(cr, w * 0.4, h * 0.3, 4, 3, rgb(200, 230, 250), 0.4);
        ellipse(cr, w * 0.6, h * 0.3, 4, 3, rgb(200, 230, 250), 0.4);
        return true;
    }
    if (s == "lily") {
        for (int i = 0; i < 3; ++i) {
            const double x = 14 + i * 18, y = 10 + (i % 2) * 8;
            ellipsePath(cr, x, y, 11, 6);
            fillOutlined(cr, rgb(80, 170, 70), 0.7);
            // The notch is a blue wedge painted over the pad from its centre to its right edge,
            // not a real cut-out, so its colour does not follow the background.
            trianglePath(cr, x, y, x + 11, y - 2, x + 11, y + 2);
            fillOnly(cr, rgb(60, 120, 160));
        }
        disc(cr, 32, 12, 3, rgb(250, 180, 210));
        return true;
    }
    if (s == "line") {
        // A light ray, widening away from where the rays meet (the bottom right).
        trianglePath(cr, w, h, 0, 0, 0, h * 0.8);
        // The gradient runs from right to left: fully transparent at x w, where the rays meet, up
        // to 0.45 opacity at x 0. The fill helper releases the pattern, so it must not be
        // destroyed here as well.
        cairo_pattern_t* p = cairo_pattern_create_linear(w, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.85, 0.0);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 0.85, 0.45);
        fillWithPattern(cr, p);
        return true;
    }
    return false;
}

}  // namespace assetgen
