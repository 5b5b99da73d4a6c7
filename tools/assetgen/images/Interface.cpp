// Menus and the interface: wooden panels and buttons, their icons, medals,
// badges, challenge tiles, flags and the avatar Dovu.

#include <cmath>
#include <map>

#include "Art.h"
#include "Draw.h"

namespace assetgen {

namespace {

// The wood colours are shared beyond the panels: kWoodDark also fills the hub of the gear and the
// slider bar and is the base of the glyph outlines, so a change here shifts the icons too.
const Rgb kWood = rgb(176, 116, 62);
const Rgb kWoodDark = rgb(110, 66, 32);
const Rgb kCream = rgb(252, 240, 210);
const Rgb kIcon = rgb(255, 248, 230);

// Draws in layers: the outlined board, five grain lines, then a faint white sheen over the top 35
// percent. The sheen is inset by 2 on each side, so w has to be well above 4 for it to have any
// width.
void woodPanel(cairo_t* cr, double x, double y, double w, double h, double r) {
    roundRectPath(cr, x, y, w, h, r);
    fillOutlined(cr, kWood, kWoodDark, 1.5);
    // Grain.
    for (int i = 1; i < 6; ++i) {
        // Splits the height into six parts and draws on the five inner borders. With y = 0 and h =
        // 60 the lines lie at 10, 20, 30, 40 and 50. They start and stop r short of the sides,
        // which keeps them clear of the rounded corners.
        const double gy = y + h * i / 6.0;
        cairo_move_to(cr, x + r, gy);
        cairo_curve_to(cr, x + w * 0.3, gy - 1.5, x + w * 0.7, gy + 1.5, x + w - r, gy);
        strokeOnly(cr, rgb(150, 96, 50, 0.6), 0.6);
    }
    roundRectPath(cr, x + 2, y + 2, w - 4, h * 0.35, r * 0.7);
    fillOnly(cr, rgb(255, 255, 255, 0.12));
}

// The teeth come from an eight-pointed star with shallow notches. The hub is painted in dark wood
// and not cut out, so it passes for a hole on a wooden panel but would show as a brown dot on
// another background.
void gear(cairo_t* cr, double cx, double cy, double r, const Rgb& c) {
    starPath(cr, cx, cy, r, r * 0.72, 8, 0);
    fillOutlined(cr, c, darker(c, 0.5), 0.8);
    disc(cr, cx, cy, r * 0.35, kWoodDark);
}

}  // namespace

// Sits between the two unnamed namespaces, so glyph has external linkage and can be called from
// other source files that repeat this declaration.
void glyph(cairo_t* cr, const std::string& name, double cx, double cy, double s, const Rgb& c);

// Chooses a drawing by name and lays it out around (cx, cy) in fractions of s, so the shape
// follows the size while many outline widths stay fixed. c is the main colour, but some pictures,
// such as the tick, the star and the badges, bring their own. An unknown name still gives a
// visible result, through the text at the end.
void glyph(cairo_t* cr, const std::string& name, double cx, double cy, double s, const Rgb& c) {
    const Rgb outline = darker(kWoodDark, 0.2);
    // dir is 1 for right and -1 for left and flips just the x offsets. With s = 20 and dir = 1 the
    // flat side is at cx - 7 and the tip at cx + 9; with dir = -1 they are at cx + 7 and cx - 9.
    auto arrow = [&](int dir) {
        trianglePath(cr, cx - dir * s * 0.35, cy - s * 0.45, cx + dir * s * 0.45, cy,
                     cx - dir * s * 0.35, cy + s * 0.45);
        fillOutlined(cr, c, outline, 1);
    };
    if (name == "left")
        arrow(-1);
    else if (name == "right")
        arrow(1);
    else if (name == "skip") {
        // The tip of the first triangle meets the flat side of the second at cx, so the pair spans
        // s in width and reads as one sign.
        trianglePath(cr, cx - s * 0.5, cy - s * 0.4, cx, cy, cx - s * 0.5, cy + s * 0.4);
        fillOutlined(cr, c, outline, 1);
        trianglePath(cr, cx, cy - s * 0.4, cx + s * 0.5, cy, cx, cy + s * 0.4);
        fillOutlined(cr, c, outline, 1);
    } else if (name == "back") {
        // The arc starts at the left, just above its centre, and runs over the top and the right
        // side down to the bottom, because angles grow clockwise when y points down. It is laid
        // twice: the wide dark stroke leaves a rim of 0.045 s on each side of the lighter one.
        cairo_arc(cr, cx + s * 0.05, cy + s * 0.05, s * 0.32, -M_PI * 0.9, M_PI * 0.5);
        strokeOnly(cr, outline, s * 0.22);
        cairo_arc(cr, cx + s * 0.05, cy + s * 0.05, s * 0.32, -M_PI * 0.9, M_PI * 0.5);
        strokeOnly(cr, c, s * 0.13);
        // The arrowhead comes after both strokes so that it covers the left end of the arc.
        trianglePath(cr, cx - s * 0.5, cy - s * 0.25, cx - s * 0.1, cy - s * 0.45, cx - s * 0.15,
                     cy);
        fillOutlined(cr, c, outline, 0.8);
    } else if (name == "close") {
        // Both dark bars go down before either light one. Finishing one bar at a time would draw
        // the dark rim of the second across the light core of the first.
        line(cr, cx - s * 0.35, cy - s * 0.35, cx + s * 0.35, cy + s * 0.35, outline, s * 0.24);
        line(cr, cx + s * 0.35, cy - s * 0.35, cx - s * 0.35, cy + s * 0.35, outline, s * 0.24);
        line(cr, cx - s * 0.35, cy - s * 0.35, cx + s * 0.35, cy + s * 0.35, c, s * 0.14);
        line(cr, cx + s * 0.35, cy - s * 0.35, cx - s * 0.35, cy + s * 0.35, c, s * 0.14);
    } else if (name == "ok") {
        cairo_move_to(cr, cx - s * 0.4, cy);
        cairo_line_to(cr, cx - s * 0.1, cy + s * 0.3);
        cairo_line_to(cr, cx + s * 0.45, cy - s * 0.35);
        // The same tick is stroked twice, dark and wide, then green and narrow, which leaves a rim
        // of 0.055 s on each side. The green is fixed and ignores c.
        strokeOnly(cr, outline, s * 0.26);
        cairo_move_to(cr, cx - s * 0.4, cy);
        cairo_line_to(cr, cx - s * 0.1, cy + s * 0.3);
        cairo_line_to(cr, cx + s * 0.45, cy - s * 0.35);
        strokeOnly(cr, rgb(120, 220, 90), s * 0.15);
    } else if (name == "question" || name == "info" || name == "debug") {
        text(cr, name == "question" ? "?" : (name == "info" ? "i" : "#"), cx, cy, s * 0.85, c,
             outline, s * 0.06);
    } else if (name == "mail") {
        roundRectPath(cr, cx - s * 0.45, cy - s * 0.3, s * 0.9, s * 0.6, s * 0.08);
        fillOutlined(cr, c, outline, 1);
        // The flap is an open line from one top corner to a point just below the middle and up to
        // the other corner, drawn over the filled envelope.
        cairo_move_to(cr, cx - s * 0.45, cy - s * 0.3);
        cairo_line_to(cr, cx, cy + s * 0.05);
        cairo_line_to(cr, cx + s * 0.45, cy - s * 0.3);
        strokeOnly(cr, outline, 1);
    } else if (name == "save") {
        roundRectPath(cr, cx - s * 0.4, cy - s * 0.4, s * 0.8, s * 0.8, s * 0.08);
        fillOutlined(cr, rgb(90, 140, 210), outline, 1);
        cairo_rectangle(cr, cx - s * 0.25, cy - s * 0.4, s * 0.5, s * 0.3);
        fillOnly(cr, c);
    } else if (name == "sound_on" || name == "sound_off") {
        // The loudspeaker body is the same for both states: a small box at the left that widens
        // into a cone, whose flat edge is at cx + 0.05 s. The waves or the cross are added to the
        // right of it.
        cairo_move_to(cr, cx - s * 0.45, cy - s * 0.15);
        cairo_line_to(cr, cx - s * 0.2, cy - s * 0.15);
        cairo_line_to(cr, cx + s * 0.05, cy - s * 0.4);
        cairo_line_to(cr, cx + s * 0.05, cy + s * 0.4);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.15);
        cairo_line_to(cr, cx - s * 0.45, cy + s * 0.15);
        cairo_close_path(cr);
        fillOutlined(cr, c, outline, 1);
        if (name == "sound_on") {
            for (int i = 1; i <= 2; ++i) {
                // Each wave spans 0.8 radians, about 46 degrees, above and below the horizontal,
                // with its centre on the front edge of the cone. With s = 50 the radii are 9 and
                // 18.
                cairo_arc(cr, cx + s * 0.05, cy, s * 0.18 * i, -0.8, 0.8);
                strokeOnly(cr, c, s * 0.08);
            }
        } else {
            line(cr, cx + s * 0.15, cy - s * 0.2, cx + s * 0.45, cy + s * 0.2, rgb(220, 50, 40),
                 s * 0.1);
            line(cr, cx + s * 0.45, cy - s * 0.2, cx + s * 0.15, cy + s * 0.2, rgb(220, 50, 40),
                 s * 0.1);
        }
    } else if (name == "vibrations_on" || name == "vibrations_off") {
        roundRectPath(cr, cx - s * 0.17, cy - s * 0.35, s * 0.34, s * 0.7, s * 0.06);
        fillOutlined(cr, c, outline, 1);
        if (name == "vibrations_on") {
            // side takes the values -1 and 1. Two short strokes per side meet at 0.38 s from the
            // centre and form a chevron that points away from the phone.
            for (int side = -1; side <= 1; side += 2) {
                line(cr, cx + side * s * 0.3, cy - s * 0.2, cx + side * s * 0.38, cy, c, s * 0.07);
                line(cr, cx + side * s * 0.38, cy, cx + side * s * 0.3, cy + s * 0.2, c, s * 0.07);
            }
        } else {
            line(cr, cx - s * 0.4, cy + s * 0.4, cx + s * 0.4, cy - s * 0.4, rgb(220, 50, 40),
                 s * 0.1);
        }
    } else if (name == "badges") {
        // The two ribbons mirror each other, and the coin follows them because it has to hide
        // their inner lower corners.
        trianglePath(cr, cx - s * 0.3, cy - s * 0.45, cx - s * 0.05, cy, cx - s * 0.45,
                     cy + s * 0.05);
        fillOutlined(cr, rgb(220, 60, 60), outline, 0.8);
        trianglePath(cr, cx + s * 0.3, cy - s * 0.45, cx + s * 0.05, cy, cx + s * 0.45,
                     cy + s * 0.05);
        fillOutlined(cr, rgb(60, 110, 220), outline, 0.8);
        ellipse(cr, cx, cy + s * 0.15, s * 0.3, s * 0.3, rgb(250, 200, 50), 1);
        starPath(cr, cx, cy + s * 0.15, s * 0.18, s * 0.08, 5);
        fillOnly(cr, rgb(255, 240, 160));
    } else if (name == "leaderboards" || name == "leaderboards_android") {
        // Bar heights as fractions of s. They are subtracted from a common base line at cy + 0.4
        // s, since y grows downwards.
        const double hs[] = {0.5, 0.8, 0.35};
        for (int i = 0; i < 3; ++i) {
            // Bars are 0.26 s wide and start 0.29 s apart, leaving a narrow gap. With s = 100 they
            // begin at -42, -13 and 16 from cx and the last ends at 42, so the group is centred.
            const double bx = cx - s * 0.42 + i * s * 0.29;
            cairo_rectangle(cr, bx, cy + s * 0.4 - s * hs[i], s * 0.26, s * hs[i]);
            fillOutlined(cr, i == 1 ? rgb(250, 200, 50) : c, outline, 0.8);
        }
        if (name == "leaderboards_android") {
            // A green dot in the upper right corner is all that sets this variant apart from the
            // plain chart.
            disc(cr, cx + s * 0.35, cy - s * 0.35, s * 0.14, rgb(120, 200, 80));
        }
    } else if (name == "gplus") {
        // A game pad: the game-services entry.
        roundRectPath(cr, cx - s * 0.45, cy - s * 0.22, s * 0.9, s * 0.44, s * 0.2);
        fillOutlined(cr, c, outline, 1);
        line(cr, cx - s * 0.3, cy, cx - s * 0.1, cy, outline, s * 0.08);
        line(cr, cx - s * 0.2, cy - s * 0.1, cx - s * 0.2, cy + s * 0.1, outline, s * 0.08);
        disc(cr, cx + s * 0.2, cy - s * 0.05, s * 0.06, rgb(220, 60, 60));
        disc(cr, cx + s * 0.3, cy + s * 0.06, s * 0.06, rgb(60, 160, 220));
    } else if (name == "options") {
        gear(cr, cx, cy, s * 0.45, c);
    } else if (name == "rate") {
        starPath(cr, cx, cy + s * 0.03, s * 0.48, s * 0.22, 5);
        fillOutlined(cr, rgb(250, 200, 50), outline, 1);
    } else if (name == "pause") {
        // Both bars are put on the path and filled by one call, so this depends on roundRectPath
        // adding to the current path and not replacing it.
        roundRectPath(cr, cx - s * 0.3, cy - s * 0.35, s * 0.2, s * 0.7, s * 0.05);
        roundRectPath(cr, cx + s * 0.1, cy - s * 0.35, s * 0.2, s * 0.7, s * 0.05);
        fillOutlined(cr, c, outline, 1);
    } else {
        // An unknown name shows its first two bytes, so "zoom" would appear as "zo". A shorter
        // name is used whole, and substr accepts an empty one because position 0 is still in
        // range.
        text(cr, name.substr(0, 2), cx, cy, s * 0.5, c, outline, s * 0.05);
    }
}

namespace {

// A kind other than "silver" or "gold" keeps the bronze set first. The ribbons hang from the top
// edge down to 45 percent of the height and the coin is painted over their ends, so the frame
// should be taller than it is wide.
void medal(cairo_t* cr, double w, double h, const std::string& kind) {
    Rgb c = rgb(205, 127, 50);
    if (kind == "silver") c = rgb(200, 205, 215);
    if (kind == "gold") c = rgb(250, 200, 40);
    trianglePath(cr, w / 2 - 7, 0, w / 2 - 1, h * 0.45, w / 2 - 9, h * 0.45);
    fillOutlined(cr, rgb(210, 50, 50), 0.5);
    trianglePath(cr, w / 2 + 7, 0, w / 2 + 1, h * 0.45, w / 2 + 9, h * 0.45);
    fillOutlined(cr, rgb(50, 90, 200), 0.5);
    // Sets the coin against the bottom edge. With w = 30 and h = 40 the centre is at y = 26 and
    // the radius is 13.5, so the coin ends at 39.5, half a pixel inside the frame.
    ellipse(cr, w / 2, h - w / 2 + 1, w / 2 - 1.5, w / 2 - 1.5, c, 1);
    starPath(cr, w / 2, h - w / 2 + 1, w * 0.25, w * 0.11, 5);
    fillOnly(cr, lighter(c, 0.5));
}

// A badge: a coloured coin with the picture of what it is for.
void badge(cairo_t* cr, double w, double h, const std::string& key) {
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1.5;
    if (key == "slot" || key == "slot_selected") {
        ellipse(cr, cx, cy, r, r, rgb(90, 60, 36, 0.6), 1.5);
        if (key == "slot_selected") {
            ellipsePath(cr, cx, cy, r - 1.5, r - 1.5);
            strokeOnly(cr, rgb(255, 214, 80), 3);
        }
        return;
    }
    if (key == "locked") {
        ellipse(cr, cx, cy, r, r, rgb(120, 120, 120), 1.2);
        text(cr, "?", cx, cy, r * 1.1, rgb(220, 220, 220), rgb(60, 60, 60), 0.6);
        return;
    }
    if (key == "wave") {
        // Three rings shrink by 5 and fade inwards, with opacities 0.9, 0.65 and 0.4. The
        // innermost has radius r - 10, so r needs to be above 10.
        for (int i = 0; i < 3; ++i) {
            ellipsePath(cr, cx, cy, r - i * 5, r - i * 5);
            strokeOnly(cr, rgb(255, 240, 180, 0.9 - i * 0.25), 2);
        }
        return;
    }
    if (key == "chest_badges") {
        // Three dots at x = 2.5, 6 and 9.5, the middle one a pixel lower and gold. The positions
        // are in pixels and do not follow w or h.
        for (int i = 0; i < 3; ++i)
            disc(cr, 2.5 + i * 3.5, 5 + (i % 2), 1.8,
                 i == 1 ? rgb(250, 200, 40) : rgb(220, 60, 60));
        return;
    }
    if (key == "background_top" || key == "background_bottom") {
        woodPanel(cr, 0, 0, w, h, 10);
        return;
    }
    // Turns the key into a number so that a badge gets the same colour on each run without a
    // colour table. The key "ab" gives 97 * 31 + 98 = 3105. Long keys overflow, which is well
    // defined for unsigned and simply wraps. The cast to unsigned char keeps the result
    // independent of whether char is signed.
    unsigned seed = 0;
    for (char c : key) seed = seed * 31 + static_cast<unsigned char>(c);
    // Neighbouring seeds give the three channels separate values, and mixing in one pale gold
    // keeps the coins looking like a family.
    const Rgb coin = mix(rgb(60 + int(hash01(seed) * 160), 80 + int(hash01(seed + 1) * 140),
                             90 + int(hash01(seed + 2) * 150)),
                         rgb(250, 220, 120), 0.2);
    // Sixteen shallow points make the milled edge; the lighter disc laid over it is the field that
    // carries the picture.
    starPath(cr, cx, cy, r, r * 0.86, 16);
    fillOutlined(cr, coin, darker(coin, 0.5), 1);
    ellipse(cr, cx, cy, r * 0.72, r * 0.72, lighter(coin, 0.35), 0.6);
    {
        Saved s(cr);
        ellipsePath(cr, cx, cy, r * 0.7, r * 0.7);
        // The clip, a little inside the light disc, stops a portrait from spilling over the rim of
        // the coin.
        cairo_clip(cr);
        // Moves the origin to the corner of the square around the clipped circle, whose side is
        // 1.4 r. From here on the middle of the coin is (0.7 r, 0.7 r), which is why the label and
        // the flower use those numbers.
        cairo_translate(cr, cx - r * 0.7, cy - r * 0.7);
        // The portrait is tried first, with the key itself as its name. A label is needed just for
        // keys that paintPortrait turns down, so adding a portrait under one of the names below
        // would replace its label.
        if (!paintPortrait(cr, key, r * 1.4, r * 1.4)) {
            // Built on the first call that gets here and reused afterwards.
            static const std::map<std::string, std::string> labels = {
                {"new_challenger", "!"},
                {"no_miss", "0"},
                {"no_escape", "0"},
                {"no_mistake", "0"},
                {"speed_kills", ">>"},
                {"arcade_easy", "E"},
                {"arcade_hard", "H"},
                {"arcade_nightmare", "N"},
                {"arcade_easy_continue", "E+"},
                {"arcade_hard_continue", "H+"},
                {"arcade_nightmare_continue", "N+"},
                {"arcade_hearts", "<3"},
                {"arcade_score", "$"},
                {"arcade_perfect", "*"},
                {"arcade_no_escape", "0"},
                {"arcade_porcupine", "P"},
                {"arcade_leech", "L"},
                {"arcade_speed_kills", ">>"},
                {"speedrun_speed", "S"},
                {"speedrun_glitch", "%"},
                {"speedrun_oob", "O"},
                {"speedrun_warp", "W"},
                {"challenge_one", "1"},
                {"challenge_bronze", "3"},
                {"challenge_silver", "2"},
                {"challenge_all", "1"},
                {"week", "7"},
                {"month", "30"},
                {"credits", "C"},
                {"nope", "x"},
                {"foreveralone", "1"},
                {"flower", ""}};
            auto it = labels.find(key);
            // A key without an entry falls back to its first letter, so a new badge shows
            // something before a label is chosen for it.
            const std::string label = it != labels.end() ? it->second : key.substr(0, 1);
            if (key == "flower") {
                for (int i = 0; i < 8; ++i) {
                    // Eight petals stand 45 degrees apart. Their centres are about 0.27 r from one
                    // another and each is 0.44 r across, so they overlap into a closed ring. They
                    // reach 0.57 r from the middle and stay inside the clip.
                    const double a = i * M_PI / 4;
                    ellipse(cr, r * 0.7 + std::cos(a) * r * 0.35, r * 0.7 + std::sin(a) * r * 0.35,
                            r * 0.22, r * 0.22, rgb(255, 255, 255), 0.4);
                }
                disc(cr, r * 0.7, r * 0.7, r * 0.22, rgb(250, 200, 40));
            } else {
                // Labels of two characters are set smaller, 0.6 r against 0.9 r, so that ones like
                // "N+" fit within the disc.
                text(cr, label, r * 0.7, r * 0.7, r * (label.size() > 1 ? 0.6 : 0.9),
                     rgb(255, 255, 255), darker(coin, 0.6), 0.7);
            }
        }
    }
}

// Picture of a challenge tile: the kind it is about, on a tinted card.
void challengeTile(cairo_t* cr, double w, double h, const std::string& id) {
    if (id == "background") {
        roundRectPath(cr, 1, 1, w - 2, h - 2, 6);
        fillOutlined(cr, kWood, kWoodDark, 2);
        // The dark field starts 6 pixels in from the edge, leaving a wooden border around it.
        roundRectPath(cr, 6, 6, w - 12, h - 12, 4);
        fillOnly(cr, rgb(70, 44, 24));
        return;
    }
    if (id == "locked") {
        roundRectPath(cr, 1, 1, w - 2, h - 2, 6);
        fillOutlined(cr, rgb(120, 110, 100), rgb(60, 55, 50), 2);
        roundRectPath(cr, w / 2 - 8, h / 2 - 2, 16, 13, 2);
        fillOutlined(cr, rgb(200, 170, 60), 1);
        // Cairo raises an end angle that is below the start, so going from pi to 0 passes over the
        // top and gives the shackle. Its centre lies on the upper edge of the lock body, where
        // both feet end.
        cairo_arc(cr, w / 2, h / 2 - 2, 5.5, M_PI, 0);
        strokeOnly(cr, rgb(160, 160, 170), 2.5);
        return;
    }
    // Translates a challenge id into the name of the portrait to paint, and several ids may share
    // one. An id that is missing here is painted as a fox, so a new challenge needs an entry to
    // get its own animal.
    static const std::map<std::string, std::string> kindOf = {
        {"order", "wolf"},
        {"lcd_handheld", "fox"},
        {"raccoon", "raccoon"},
        {"wildboar", "wildboar"},
        {"rabbit_ninja", "rabbit"},
        {"thunder", "bird"},
        {"tortoise", "tortoise"},
        {"armadillo_overheat", "armadillo_heat"},
        {"bat_fury", "bat"},
        {"mimic", "porcupine"},
        {"bird", "bird"},
        {"snake", "snake"},
        {"super_raccoon", "raccoon"},
        {"ghost", "fox"},
        {"fox", "fox"},
        {"super_bear", "bear"},
        {"bird_fury", "bird"},
        {"porcupine_fury", "porcupine"},
        {"wolf", "wolf"},
        {"armadillo", "armadillo"},
        {"random_raccoon", "raccoon"},
        {"skunk_fart", "skunk"},
        {"rabbit", "rabbit"},
        {"snake_follow", "snake"},
        {"fast", "fox"},
        {"shadow", "rabbit"},
        {"skunk", "skunk"},
        {"bear", "bear"},
        {"protected_wolf", "wolf"},
        {"super_bird", "bird"},
        {"frog", "frog"},
        {"boss_rush", "wildboar"},
        {"team", "quobble"},
        {"gesture", "tortoise"},
        {"bat", "bat"},
        {"machine_instructions", "armadillo"}};
    // Hashes the id as the badges do, with another multiplier, to fix where the sky lies between
    // blue and orange. Renaming a challenge therefore changes its sky.
    unsigned seed = 0;
    for (char c : id) seed = seed * 131 + static_cast<unsigned char>(c);
    const Rgb sky = mix(rgb(90, 170, 230), rgb(250, 180, 90), hash01(seed));
    gradientRect(cr, 0, 0, w, h, sky, lighter(sky, 0.5));
    // The centre of the hill is 10 below the tile and its half height is 22, so it shows 12 pixels
    // in the middle. It is wider than the tile and still stands about 5 pixels high at the sides.
    ellipsePath(cr, w / 2, h + 10, w * 0.7, 22);
    fillOnly(cr, rgb(100, 170, 70));
    auto it = kindOf.find(id);
    Saved s(cr);
    // The portrait goes to a separate layer first, so that it can be faded as a whole. Fading
    // shape by shape would let the overlapping parts show through one another. Each push needs its
    // matching pop below under the same condition.
    if (id == "ghost") cairo_push_group(cr);
    if (id == "shadow") cairo_push_group(cr);
    paintPortrait(cr, it != kindOf.end() ? it->second : "fox", w, h - 4);
    if (id == "ghost") {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.45);
    }
    if (id == "shadow") {
        // Uses the layer as a stencil: dark paint goes wherever the portrait has opacity, which
        // leaves a silhouette without its inner colours. cairo_pop_group hands over a reference to
        // the pattern, so it has to be destroyed here.
        cairo_pattern_t* p = cairo_pop_group(cr);
        setColour(cr, rgb(20, 20, 20));
        cairo_mask(cr, p);
        cairo_pattern_destroy(p);
    }
    // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
    // "super_bear" gets "S" and "bird_fury" gets "!!"; an id that met both conditions would get
    // "S".
    if (id.rfind("super_", 0) == 0 || id.find("fury") != std::string::npos) {
        text(cr, id.rfind("super_", 0) == 0 ? "S" : "!!", w - 9, 9, 9, rgb(255, 230, 60),
             rgb(150, 30, 20), 0.8);
    }
}

// Paints the flag inside a clip with rounded corners, then adds the rim. A code that is not listed
// gets green "1337" on black instead of an error.
void flag(cairo_t* cr, double w, double h, const std::string& code) {
    Saved s(cr);
    roundRectPath(cr, 1, 1, w - 2, h - 2, 3);
    cairo_clip_preserve(cr);
    // Divides the flag into equal bands in the order given. Each is 0.5 too long so that no seam
    // shows, and the next one covers the excess: with w = 30 and three colours they run 0 to 10.5,
    // 10 to 20.5 and 20 to 30.5.
    auto bands = [&](bool vertical, std::initializer_list<Rgb> colours) {
        const int n = static_cast<int>(colours.size());
        int i = 0;
        for (const Rgb& c : colours) {
            if (vertical)
                cairo_rectangle(cr, w * i / n, 0, w / n + 0.5, h);
            else
                cairo_rectangle(cr, 0, h * i / n, w, h / n + 0.5);
            fillOnly(cr, c);
            ++i;
        }
    };
    if (code == "fr")
        bands(true, {rgb(0, 60, 160), rgb(255, 255, 255), rgb(230, 40, 50)});
    else if (code == "de")
        bands(false, {rgb(20, 20, 20), rgb(220, 30, 30), rgb(250, 200, 0)});
    else if (code == "es") {
        // Bands are equal in size, so a wider stripe is made by repeating its colour. Here yellow
        // takes two of four and fills the middle half.
        bands(false, {rgb(200, 20, 30), rgb(250, 200, 0), rgb(250, 200, 0), rgb(200, 20, 30)});
    } else if (code == "pt") {
        // Repeating red gives one third green and two thirds red, and the disc is then set close
        // to the seam.
        bands(true, {rgb(0, 110, 50), rgb(230, 30, 30), rgb(230, 30, 30)});
        disc(cr, w * 0.36, h / 2, h * 0.2, rgb(250, 210, 0));
    } else if (code == "jp") {
        bands(false, {rgb(255, 255, 255)});
        disc(cr, w / 2, h / 2, h * 0.28, rgb(200, 20, 40));
    } else if (code == "en") {
        bands(false, {rgb(20, 40, 120)});
        // The order makes the layers: white diagonals, red diagonals, white cross, red cross, each
        // covering what lies below. The cross keeps a white edge of (8 - 4.5) / 2 = 1.75 on either
        // side of the red.
        line(cr, 0, 0, w, h, rgb(255, 255, 255), 5);
        line(cr, w, 0, 0, h, rgb(255, 255, 255), 5);
        line(cr, 0, 0, w, h, rgb(200, 20, 40), 2);
        line(cr, w, 0, 0, h, rgb(200, 20, 40), 2);
        line(cr, w / 2, 0, w / 2, h, rgb(255, 255, 255), 8);
        line(cr, 0, h / 2, w, h / 2, rgb(255, 255, 255), 8);
        line(cr, w / 2, 0, w / 2, h, rgb(200, 20, 40), 4.5);
        line(cr, 0, h / 2, w, h / 2, rgb(200, 20, 40), 4.5);
    } else {
        bands(false, {rgb(10, 10, 10)});
        text(cr, "1337", w / 2, h / 2, h * 0.45, rgb(60, 255, 80), rgb(0, 60, 0), 0.3);
    }
    // The clip is lifted before the rim is drawn, because it would cut away the outer half of the
    // stroke. cairo_reset_clip also lifts any clip the caller had set.
    cairo_reset_clip(cr);
    roundRectPath(cr, 1, 1, w - 2, h - 2, 3);
    strokeOnly(cr, rgb(60, 40, 20), 1.2);
}

// Dovu, the avatar: a round hooded figure with a tail.
const Rgb kHood = rgb(236, 236, 228);
const Rgb kSkin = rgb(250, 214, 180);

// Works in fixed coordinates around (28, 31), meant for a box of 56 by 56, so a caller that wants
// another size has to scale first. The mood changes the face colour, the eyes, the mouth and a few
// extras. A mood that matches nothing, such as "neutral", keeps open eyes and a mouth value of 0.
void dovuHead(cairo_t* cr, const std::string& mood) {
    const double cx = 28, cy = 31;
    ellipse(cr, cx, cy, 20, 19, kHood, 1.2);

    // The two points of the hood mirror each other about cx, with their tips at y = 5. They come
    // before the face, which is painted over the hood.
    trianglePath(cr, cx - 16, cy - 10, cx - 14, cy - 26, cx - 6, cy - 16);
    fillOutlined(cr, kHood, 1);
    trianglePath(cr, cx + 6, cy - 16, cx + 14, cy - 26, cx + 16, cy - 10);
    fillOutlined(cr, kHood, 1);
    ellipse(cr, cx, cy + 2, 14, 12, mood == "sick" ? rgb(190, 220, 150) : kSkin, 0.8);
    Eyes eyes = Eyes::Open;
    double mouth = 0;
    // The comma joins both assignments into one statement, so both depend on the if. The moods
    // that set just the eyes leave the mouth at 0.
    if (mood == "psycho") eyes = Eyes::Spiral, mouth = 2;
    if (mood == "success") eyes = Eyes::Shut, mouth = 3;
    if (mood == "fail" || mood == "dead") eyes = Eyes::Crossed, mouth = 1;
    if (mood == "sick") eyes = Eyes::Shut;
    if (mood == "surprised") eyes = Eyes::Wide, mouth = 2.5;
    if (mood == "confused") eyes = Eyes::Spiral;
    if (mood == "alone") eyes = Eyes::Shut;
    if (mood == "fly") eyes = Eyes::Wide, mouth = 3;
    eyePair(cr, cx, cy, 10, 2.4, eyes);
    smile(cr, cx, cy + 7, 6, mouth, rgb(60, 30, 30));
    if (mood == "alone") disc(cr, cx + 6, cy + 4, 1.5, rgb(120, 180, 255));
    if (mood == "confused")
        text(cr, "?", cx + 16, cy - 16, 10, rgb(255, 255, 255), rgb(60, 60, 60), 0.6);
}

// The walk's torso bob, per frame of 8; the medal poses in the catalogue follow it.
const double kWalkDx[] = {0, 0.5, 1, 0.5, 0, -0.5, -1, -0.5};
// Negative values lift the torso, as y grows downwards. It rises twice per cycle, once for each
// step, while the sideways sway in kWalkDx goes through one period. Both tables are indexed modulo
// 8 and must keep eight entries.
const double kWalkDy[] = {0, -0.75, -1.25, -0.75, 0, -0.75, -1.25, -0.75};
const Rgb kBoots = rgb(96, 66, 52);

// A limb of the suit: a thick stroke with a darker rim, so it reads when small.
void limb(cairo_t* cr, double x1, double y1, double x2, double y2, const Rgb& c, double width) {
    // The dark line is 1.4 wider than the light one over it, which leaves a rim of 0.7 on each
    // side.
    line(cr, x1, y1, x2, y2, darker(c, 0.35), width + 1.4);
    line(cr, x1, y1, x2, y2, c, width);
}

// Arms, legs and a round hooded suit; the head sprite covers the top of it.
void dovuBody(cairo_t* cr, double w, double h, const std::string& pose, int number) {
    // "fly" and "dead" have drawings of their own and return. The other poses share the upright
    // figure below, which moves for "walking" and gets extra gear for "weapons".
    if (pose == "fly") {
        // Kicked: flying head first to the left, limbs flung back.
        Saved s(cr);
        // Coordinates in this pose are relative to the middle of the frame. The limbs are drawn
        // before the torso so that it covers the ends where they join.
        cairo_translate(cr, w / 2, h / 2);
        limb(cr, 8, 6, 24, 14, kHood, 5.5);
        limb(cr, 6, 10, 18, 20, kHood, 5.5);
        ellipse(cr, 25, 15, 3.5, 2.5, kBoots, 0.6);
        ellipse(cr, 19, 21, 3.5, 2.5, kBoots, 0.6);
        limb(cr, -6, -4, -10, -18, kHood, 5);
        limb(cr, 4, -6, 8, -19, kHood, 5);
        disc(cr, -10, -19, 3, kSkin);
        disc(cr, 8, -20, 3, kSkin);
        // The tilt of about 20 degrees anticlockwise is meant for the torso alone; restoring the
        // state keeps the pale patch after it level.
        cairo_save(cr);
        cairo_rotate(cr, -0.35);
        ellipse(cr, 0, 0, 16, 12, kHood, 1.2);
        cairo_restore(cr);
        ellipse(cr, -3, 3, 8, 6, rgb(250, 250, 245), 0);
        return;
    }
    if (pose == "dead") {
        // Flat on the floor, limbs splayed.
        limb(cr, 10, 22, 2, 27, kBoots, 5);
        limb(cr, 50, 22, 58, 27, kBoots, 5);
        limb(cr, 16, 18, 5, 12, kHood, 4.5);
        limb(cr, 44, 18, 55, 12, kHood, 4.5);
        disc(cr, 5, 12, 2.6, kSkin);
        disc(cr, 55, 12, 2.6, kSkin);
        ellipse(cr, 30, 21, 19, 8, kHood, 1.2);
        return;
    }
    const bool walking = pose == "walking";
    // Frame numbers start at 1, so 1 gives index 0, 8 gives 7 and 9 starts again at 0. Adding 8
    // before the remainder keeps the index from going negative when the number is 0, which gives
    // 7.
    const int i = walking ? (number - 1 + 8) % 8 : 0;
    const double dx = walking ? kWalkDx[i] : 0, dy = walking ? kWalkDy[i] : 0;
    // One sine wave per cycle, in pixels: frame 1 gives 0, frame 3 gives 4 and frame 7 gives -4.
    // The feet take it with opposite signs, so one goes forward as the other goes back.
    const double step = walking ? std::sin(i / 8.0 * 2 * M_PI) * 4 : 0;
    // Legs and boots.
    limb(cr, 21, 31, 19 + step, 40, kHood, 5.5);
    limb(cr, 33, 31, 35 - step, 40, kHood, 5.5);
    ellipse(cr, 18 + step, 41, 4.5, 2.6, kBoots, 0.8);
    ellipse(cr, 36 - step, 41, 4.5, 2.6, kBoots, 0.8);
    Saved s(cr);
    // The legs are already drawn at this point, so the bob moves just the torso, the arms and what
    // they carry, while the boots stay at ground height. The torso reaches below the tops of the
    // legs and hides the joint.
    cairo_translate(cr, dx, dy);
    // Arms swing against the legs.
    limb(cr, 15, 18, 10 - step * 0.6, 27, kHood, 5);
    limb(cr, 39, 18, 44 + step * 0.6, 27, kHood, 5);
    disc(cr, 10 - step * 0.6, 28, 3, kSkin);
    disc(cr, 44 + step * 0.6, 28, 3, kSkin);
    ellipse(cr, 27, 21, 15, 13, kHood, 1.2);
    // A pale belly patch and a zip.
    ellipse(cr, 27, 25, 8, 7, rgb(250, 250, 245), 0);
    line(cr, 27, 14, 27, 31, rgb(200, 196, 186), 0.8);
    if (pose == "weapons") {
        // A belt with the hammer hanging on one side and the katana on the back.
        line(cr, 41, 8, 50, 36, rgb(170, 175, 190), 2.2);
        // The grip lies over the upper end of the blade line and follows nearly the same slope, so
        // the two read as one weapon.
        line(cr, 41, 8, 44, 17, rgb(60, 40, 70), 3);
        line(cr, 13, 29, 41, 29, rgb(120, 76, 44), 3);
        roundRectPath(cr, 24.5, 27, 5, 4, 1);
        fillOutlined(cr, rgb(230, 190, 60), 0.5);
        line(cr, 10, 28, 6, 37, rgb(140, 90, 45), 2);
        roundRectPath(cr, 2, 35, 9, 5, 1);
        fillOutlined(cr, rgb(180, 185, 195), 0.6);
    }
}

}  // namespace

// Picks the picture by f.set and then the variant by f.animation, and draws from the origin into a
// frame of f.w by f.h. It returns true once a set is recognised, even if the animation is unknown,
// because each set then falls back to a default drawing. New sets need their own branch that
// returns true.
bool paintInterface(cairo_t* cr, const FrameJob& f) {
    const std::string& s = f.set;
    const std::string& a = f.animation;
    if (s == "button") {
        if (a == "normal" || a == "big") {
            woodPanel(cr, 1, 1, f.w - 2, f.h - 2, 10);
        } else if (a == "square" || a == "square_big") {
            woodPanel(cr, 1, 1, f.w - 2, f.h - 2, f.w * 0.22);
        } else {
            // Cuts the suffix off to find the glyph, so "left_big" draws "left"; it looks larger
            // when the frame is larger. The length test comes first because size() - 4 would wrap
            // around for a shorter name. "big" and "square_big" never get here, as they are
            // panels.
            const bool big = a.size() > 4 && a.substr(a.size() - 4) == "_big";
            glyph(cr, big ? a.substr(0, a.size() - 4) : a, f.w / 2, f.h / 2, f.w * 0.8, kIcon);
        }
        return true;
    }
    if (s == "background") {
        if (a == "page") {
            gradientRect(cr, 0, 0, f.w, f.h, rgb(120, 200, 240), rgb(200, 236, 250));
            // Two overlapping hills in fixed pixel positions, which do not move with the size of
            // the page.
            ellipsePath(cr, 80, 230, 200, 80);
            fillOnly(cr, rgb(110, 180, 80));
            ellipsePath(cr, 260, 240, 180, 80);
            fillOnly(cr, rgb(90, 160, 70));
        } else if (a == "phone") {
            // A board against the right edge of the screen, running off its three sides.
            woodPanel(cr, 1, -20, f.w + 20, f.h + 40, 14);
            // The card leaves a wooden margin of 10 at the left and 8 above and below, but runs
            // right up to the right edge, like the board it lies on.
            roundRectPath(cr, 10, 8, f.w - 10, f.h - 16, 8);
            fillOutlined(cr, kCream, rgb(200, 170, 120), 1);
        } else if (a == "weapon") {
            ellipse(cr, f.w / 2, f.h / 2, f.w / 2 - 2, f.h / 2 - 2, kCream, 1.5);
        } else {
            woodPanel(cr, 1, 1, f.w - 2, f.h - 2, 14);
            roundRectPath(cr, 10, 10, f.w - 20, f.h - 20, 8);
            fillOutlined(cr, kCream, rgb(200, 170, 120), 1);
        }
        return true;
    }
    if (s == "weapon") {
        // Most weapons are drawn with pixel offsets from the middle, reaching about 17, so they
        // are centred in the frame but do not grow with it.
        const double cx = f.w / 2, cy = f.h / 2;
        const Rgb metal = rgb(190, 195, 205), handle = rgb(130, 80, 40);
        if (a == "hammer") {
            line(cr, cx - 8, cy + 12, cx + 4, cy - 4, handle, 4);
            roundRectPath(cr, cx - 2, cy - 16, 18, 10, 2);
            fillOutlined(cr, metal, 1);
        } else if (a == "katana") {
            line(cr, cx - 14, cy + 14, cx + 14, cy - 14, metal, 3);
            // The grip covers the lowest quarter of the blade line, from (-14, 14) to (-7, 7)
            // around the middle.
            line(cr, cx - 14, cy + 14, cx - 7, cy + 7, rgb(40, 30, 60), 4);
        } else if (a == "no_touch") {
            ellipsePath(cr, cx, cy, 14, 14);
            strokeOnly(cr, rgb(220, 40, 40), 3);
            line(cr, cx - 10, cy + 10, cx + 10, cy - 10, rgb(220, 40, 40), 3);
        } else if (a == "drill" || a == "chainsaw") {
            roundRectPath(cr, cx - 14, cy - 6, 14, 12, 3);
            fillOutlined(cr, rgb(240, 140, 30), 1);
            trianglePath(cr, cx, cy - 5, cx + 16, cy, cx, cy + 5);
            fillOutlined(cr, metal, 0.8);
        } else if (a == "gatling") {
            for (int i = -1; i <= 1; ++i)
                line(cr, cx - 12, cy + i * 4, cx + 14, cy + i * 4, metal, 3);
            // The housing follows the three barrels so that it covers their left ends.
            roundRectPath(cr, cx - 16, cy - 8, 10, 16, 2);
            fillOutlined(cr, rgb(90, 90, 100), 1);
        } else if (a == "feather") {
            ellipse(cr, cx, cy, 6, 15, rgb(250, 250, 255), 0.8);
            line(cr, cx, cy - 15, cx, cy + 17, rgb(160, 160, 170), 1);
        } else if (a == "rope") {
            // The links stand 5.5 apart and are 6 high, so each overlaps the one before and the
            // rope has no gaps. They are placed from the top edge, not from the middle.
            for (int i = 0; i < 6; ++i)
                ellipse(cr, cx, 6 + i * 5.5, 3.5, 3, rgb(200, 160, 90), 0.6);
        } else if (a == "pendulum") {
            line(cr, cx, 4, cx + 6, cy + 6, metal, 1.5);
            disc(cr, cx + 7, cy + 8, 7, metal);
        } else if (a == "shuriken") {
            starPath(cr, cx, cy, 15, 4, 4);
            fillOutlined(cr, metal, 1);
            disc(cr, cx, cy, 2, rgb(60, 60, 60));
        } else if (a == "retractor") {
            line(cr, cx - 12, cy - 10, cx + 12, cy + 10, metal, 3);
            line(cr, cx - 12, cy + 10, cx + 12, cy - 10, metal, 3);
        } else if (a == "bat") {
            line(cr, cx - 12, cy + 12, cx + 12, cy - 12, rgb(180, 130, 70), 6);
        } else {
            text(cr, "?", cx, cy, 22, kIcon, kWoodDark, 1);
        }
        return true;
    }
    if (s == "logo") {
        text(cr, "Pounceberry", f.w / 2, f.h / 2, f.h * 0.42, rgb(255, 190, 60), rgb(110, 50, 20),
             2.5);
        return true;
    }
    if (s == "pager") {
        ellipse(cr, f.w / 2, f.h / 2, f.w / 2 - 1, f.h / 2 - 1,
                a == "on" ? rgb(255, 230, 120) : rgb(120, 90, 60, 0.7), 0.8);
        return true;
    }
    if (s == "hud") {
        woodPanel(cr, 1, 1, f.w - 2, f.h - 2, 6);
        glyph(cr, "pause", f.w / 2, f.h / 2, f.w * 0.8, kIcon);
        return true;
    }
    if (s == "medal" || s == "dovu_medal") {
        medal(cr, f.w, f.h, a);
        return true;
    }
    if (s == "icon") {
        if (a == "badges")
            glyph(cr, "badges", f.w / 2, f.h / 2, f.w, kIcon);
        else if (a == "animals") {
            // A paw print.
            ellipse(cr, f.w / 2, f.h * 0.64, 4.6, 3.9, rgb(90, 50, 30), 0.6);
            // Toe centres are 3.8 apart, twice their radius, so neighbours at the same height
            // would just touch. They lie at -5.7, -1.9, 1.9 and 5.7 from the middle, with the
            // inner two raised by 2.4.
            for (int i = 0; i < 4; ++i) {
                disc(cr, f.w / 2 - 5.7 + i * 3.8, f.h * 0.38 - (i == 1 || i == 2 ? 2.4 : 0), 1.9,
                     rgb(90, 50, 30));
            }
        } else if (a == "new") {
            starPath(cr, f.w / 2, f.h / 2, f.w / 2 - 1, f.w / 2 - 4, 12);
            fillOutlined(cr, rgb(240, 50, 50), 0.8);
            // A sign, not a word: the marker reads the same in every language.
            text(cr, "!", f.w / 2, f.h / 2, 9, rgb(255, 255, 255), rgb(150, 20, 20), 0.4);
        } else if (a == "arrow") {
            glyph(cr, "right", f.w / 2, f.h / 2, f.w * 0.9, rgb(255, 200, 60));
        } else if (a == "laurels") {
            // Builds both branches from one set of numbers, mirrored by side. From the lowest leaf
            // to the fifth the distance to the middle falls from 16 to 10, the height rises by 16
            // and the tilt goes from 0.6 to 0. The state is saved for each leaf so that the shifts
            // do not add up.
            for (int side = -1; side <= 1; side += 2) {
                for (int i = 0; i < 5; ++i) {
                    Saved sv(cr);
                    cairo_translate(cr, f.w / 2 + side * (16 - i * 1.5), f.h - 4 - i * 4);
                    cairo_rotate(cr, side * (0.6 - i * 0.15));
                    ellipse(cr, 0, 0, 4, 1.8, rgb(110, 170, 60), 0.5);
                }
            }
        } else {
            // An animation other than "unlock" that gets this far is drawn as a closed lock.
            const bool open = a == "unlock";
            roundRectPath(cr, f.w / 2 - 7, f.h / 2 - 1, 14, 11, 2);
            fillOutlined(cr, rgb(230, 180, 50), 1);
            // The open shackle moves right by its own radius, so its left foot stands on the
            // middle of the body and the right one hangs past the side. Ending at -0.3 stops that
            // end about 17 degrees early, clear of the lock.
            cairo_arc(cr, f.w / 2 + (open ? 5 : 0), f.h / 2 - 1, 5, M_PI, open ? -0.3 : 0);
            strokeOnly(cr, rgb(150, 150, 160), 2.2);
        }
        return true;
    }
    if (s == "badge") {
        badge(cr, f.w, f.h, a);
        return true;
    }
    if (s == "challenge") {
        challengeTile(cr, f.w, f.h, a);
        return true;
    }
    if (s == "flag") {
        flag(cr, f.w, f.h, a);
        return true;
    }
    if (s == "character") {
        Saved sv(cr);
        // dovuHead has fixed coordinates for a box of 56, so this scaling makes the head fill
        // whatever frame was asked for.
        cairo_scale(cr, f.w / 56, f.h / 56);
        dovuHead(cr, "neutral");
        if (a == "zidid") {
            // Reuses the hair drawing by calling this function again with a changed copy of the
            // job. The recursion stops there, since the "zidid" set paints directly. The size is
            // 56 because the scale above still applies, and the hair comes after the head so that
            // it lies on top.
            FrameJob hair = f;
            hair.set = "zidid";
            hair.animation = "hair";
            hair.w = hair.h = 56;
            // Shifts by (0.5, 2.75), which brings the middle of the hair's box from (28, 28) to
            // (28.5, 30.75).
            cairo_translate(cr, 28.5 - 28, 30.75 - 28);
            paintInterface(cr, hair);
        }
        return true;
    }
    if (s == "zidid") {
        // Red hair with a fringe and a ponytail, framing the head.
        cairo_move_to(cr, 10, 24);
        // The upper curve goes from left to right and the next returns to the starting point lower
        // down, which encloses a crescent over the forehead. The coordinates are fixed for a box
        // of 56 and ignore f.w and f.h.
        cairo_curve_to(cr, 12, 6, 44, 6, 46, 24);
        cairo_curve_to(cr, 36, 16, 20, 16, 10, 24);
        fillOutlined(cr, rgb(210, 70, 40), 0.8);
        ellipse(cr, 48, 34, 5, 10, rgb(210, 70, 40), 0.8);
        return true;
    }
    if (s == "slider") {
        if (a == "bar") {
            roundRectPath(cr, 1, 3, f.w - 2, f.h - 6, 3);
            fillOutlined(cr, kWoodDark, 1);
        } else {
            ellipse(cr, f.w / 2, f.h / 2, f.w / 2 - 1, f.h / 2 - 1, rgb(250, 200, 70), 1.2);
        }
        return true;
    }
    if (s == "quillori") {
        if (a == "text") {
            text(cr, "quillori", f.w / 2, f.h / 2, f.h * 0.7, rgb(240, 240, 250), rgb(60, 40, 90),
                 1.2);
        } else {
            // A rolled-up quill paper.
            const double r = f.w / 2 - 1;
            ellipse(cr, f.w / 2, f.h / 2, r, r, rgb(250, 240, 210), 1);
            cairo_move_to(cr, f.w / 2, f.h / 2);
            // The spiral is made of short straight pieces. The angle grows by 0.5 radians per step
            // to 15, about 2.4 turns, while the radius grows evenly from 0 to r, so the line ends
            // on the edge of the roll.
            for (int i = 0; i <= 30; ++i) {
                const double ang = i * 0.5, rr = r * i / 30.0;
                cairo_line_to(cr, f.w / 2 + rr * std::cos(ang), f.h / 2 + rr * std::sin(ang));
            }
            strokeOnly(cr, rgb(120, 90, 160), 1.2);
        }
        return true;
    }
    if (s == "new_record") {
        // The notches go in to f.w / 2 - 6 and the ring below runs at f.w / 2 - 9, inside them.
        // The frame must be wider than 18 for that ring to have a radius.
        starPath(cr, f.w / 2, f.h / 2, f.w / 2 - 1, f.w / 2 - 6, 14);
        fillOutlined(cr, rgb(230, 40, 40), 1);
        // No word on the stamp: the translated "New record!" is written across it.
        cairo_arc(cr, f.w / 2, f.h / 2, f.w / 2 - 9, 0, 2 * M_PI);
        strokeOnly(cr, rgb(255, 235, 235), 1);
        return true;
    }
    if (s == "dovu_head") {
        // Drawn here without scaling, unlike the "character" set, so the head keeps the size of
        // its own coordinates.
        dovuHead(cr, a);
        return true;
    }
    if (s == "dovu_body") {
        // The one place where the frame number is used; it chooses the phase of the walk.
        dovuBody(cr, f.w, f.h, a, f.number);
        return true;
    }
    if (s == "dovu_tail") {
        // A fluffy tail rising from the back, its tip curled. "left" rises to
        // the left of the figure, "right" to the right.
        Saved sv(cr);
        if (a == "right") {
            // The tail is described once, rising to the left. The shift and the negative scale
            // together turn x into f.w - x, so both are needed: the flip alone would put the
            // picture to the left of the frame.
            cairo_translate(cr, f.w, 0);
            cairo_scale(cr, -1, 1);
        }
        const double w = f.w, h = f.h;
        cairo_move_to(cr, w - 2, h - 2);
        // The outline starts at the base in the lower right, climbs the outer side, rounds the
        // curled tip and comes back down the inner side. The closing line forms the root that sits
        // against the back.
        cairo_curve_to(cr, w * 0.2, h * 0.95, -1, h * 0.45, w * 0.3, h * 0.12);
        cairo_curve_to(cr, w * 0.45, 0, w * 0.7, h * 0.1, w * 0.55, h * 0.3);
        cairo_curve_to(cr, w * 0.35, h * 0.3, w * 0.35, h * 0.6, w * 0.65, h * 0.7);
        cairo_curve_to(cr, w * 0.8, h * 0.75, w * 0.9, h * 0.72, w - 2, h * 0.62);
        cairo_close_path(cr);
        fillOutlined(cr, kHood, darker(kHood, 0.35), 1.1);
        cairo_move_to(cr, w * 0.32, h * 0.2);
        cairo_curve_to(cr, w * 0.42, h * 0.1, w * 0.55, h * 0.14, w * 0.52, h * 0.26);
        strokeOnly(cr, rgb(190, 120, 80), 2);
        return true;
    }
    if (s == "dovu_plan") {
        roundRectPath(cr, 1, 1, f.w - 2, f.h - 2, 2);
        fillOutlined(cr, rgb(230, 230, 250), 0.8);
        line(cr, 4, 6, f.w - 4, 6, rgb(60, 90, 200), 0.8);
        line(cr, 4, 10, f.w - 8, 14, rgb(200, 40, 40), 0.8);
        return true;
    }
    if (s == "dovu_ground") {
        if (a == "rainbow") {
            // A rainbow bridge to stand on, a cloud at each foot.
            const Rgb colours[] = {rgb(230, 50, 50), rgb(250, 160, 40), rgb(250, 230, 60),
                                   rgb(80, 200, 80), rgb(60, 120, 230), rgb(140, 80, 200)};
            for (int i = 0; i < 6; ++i) {
                // Each half circle is 2.6 smaller than the last but 2.8 wide, so the bands overlap
                // slightly and nothing shows between them. The innermost radius is f.w / 2 - 18,
                // so the frame has to be wider than 36.
                cairo_arc(cr, f.w / 2, f.h + 2, f.w / 2 - 5 - i * 2.6, M_PI, 2 * M_PI);
                strokeOnly(cr, colours[i], 2.8);
            }
            // The literal has to be 9.0, because the elements of a braced list in a range loop
            // must share one type. The middle puff of each cloud sits 3 higher than its
            // neighbours.
            for (double x : {9.0, f.w - 9}) {
                for (int k = -1; k <= 1; ++k)
                    disc(cr, x + k * 5, f.h - 4 - (k == 0 ? 3 : 0), 5, rgb(255, 255, 255));
            }
        } else {
            // A storm cloud behind the figure, with bolts striking out of it.
            const Rgb bolt = rgb(255, 226, 60);
            // The bolts are drawn before the cloud, which hides their upper ends so that they seem
            // to come out of it.
            for (double bx : {14.0, 52.0}) {
                cairo_move_to(cr, bx, 16);
                cairo_line_to(cr, bx - 4, 24);
                cairo_line_to(cr, bx + 1, 23);
                cairo_line_to(cr, bx - 3, 30);
                cairo_line_to(cr, bx + 5, 20);
                cairo_line_to(cr, bx + 1, 21);
                cairo_close_path(cr);
                fillOutlined(cr, bolt, rgb(200, 120, 20), 0.6);
            }
            // The three arrays run in parallel: the same index gives the position and the radius
            // of one puff.
            const double cx[] = {14, 26, 40, 54, 22, 46};
            const double cy[] = {14, 9, 8, 14, 15, 16};
            const double r[] = {9, 10, 11, 9, 8, 8};
            // All the dark discs come before the light ones, so the rim follows the outside of the
            // joined cloud and no dark lines cross it. The light discs sit 0.5 higher, which
            // leaves 0.5 of rim above and 1.5 below.
            for (int i = 0; i < 6; ++i) disc(cr, cx[i], cy[i], r[i] + 1, rgb(56, 56, 74));
            for (int i = 0; i < 6; ++i) disc(cr, cx[i], cy[i] - 0.5, r[i], rgb(92, 92, 116));
        }
        return true;
    }
    // Nothing has been drawn at this point, so the caller can take false to mean that the set does
    // not belong here.
    return false;
}

}  // namespace assetgen
