// The machine of the grotto: riveted steel blocks, shutters, lights and its controls.

#include <cmath>

#include "Art.h"
#include "Draw.h"

namespace assetgen {

namespace {

// Paints one frame of the machine per call, on a cairo context whose origin is the frame's top
// left corner. paintMachine chooses the picture by the set's name and then by the animation's,
// while plate and symbol draw parts that more than one set uses. Shapes go on from back to front,
// so a later call covers an earlier one. The result says whether the set was handled, and false
// means that nothing was drawn. Inside a handled set, an animation name that is not listed still
// gets a picture.
const Rgb kSteel = rgb(120, 130, 140);
const Rgb kSteelDark = rgb(70, 76, 86);
const Rgb kBrass = rgb(200, 160, 70);

// The rivets sit 4 units in from the edges, at the centres of the rounded corners: a plate from x
// = 1 with w = 80 has them at x = 5 and 77. It must be well over 8 units each way to keep them
// apart.
void plate(cairo_t* cr, double x, double y, double w, double h, const Rgb& c) {
    roundRectPath(cr, x, y, w, h, 4);
    fillOutlined(cr, c, darker(c, 0.5), 1.5);
    for (double rx : {x + 4, x + w - 4}) {
        for (double ry : {y + 4, y + h - 4}) disc(cr, rx, ry, 1.3, lighter(c, 0.35));
    }
}

// Each branch leaves only a path, and the one fillOutlined at the end paints it, so a new shape
// needs no painting of its own. A name that is not listed becomes the triangle.
void symbol(cairo_t* cr, const std::string& name, double cx, double cy, double r, const Rgb& c) {
    if (name == "circle")
        ellipsePath(cr, cx, cy, r, r);
    else if (name == "diamond") {
        cairo_move_to(cr, cx, cy - r);
        cairo_line_to(cr, cx + r, cy);
        cairo_line_to(cr, cx, cy + r);
        cairo_line_to(cr, cx - r, cy);
        cairo_close_path(cr);
    } else if (name == "star")
        starPath(cr, cx, cy, r, r * 0.45, 5);
    else
        trianglePath(cr, cx, cy - r, cx + r, cy + r * 0.8, cx - r, cy + r * 0.8);
    fillOutlined(cr, c, darker(c, 0.5), 0.6);
}

}  // namespace

bool paintMachine(cairo_t* cr, const FrameJob& f) {
    const std::string& s = f.set;
    if (s.rfind("machine_", 0) != 0) return false;
    const std::string& a = f.animation;
    const double w = f.w, h = f.h;
    if (s == "machine_block") {
        if (a == "pressure_foreground") {
            roundRectPath(cr, 1, 1, w - 2, h - 2, 4);
            fillOutlined(cr, kSteelDark, 1);
            return true;
        }
        if (a == "screen") {
            plate(cr, 1, 1, w - 2, h - 2, kSteelDark);
            roundRectPath(cr, 7, 7, w - 14, h - 14, 3);
            fillOnly(cr, rgb(10, 30, 40));
        } else if (a == "pressure") {
            // A fan of a dial above the needle's pivot near the bottom.
            plate(cr, 1, 1, w - 2, h - 2, kSteel);
            const double px = w / 2, py = h / 2 + 25, r = 27;
            // Cairo's y axis points down, so angles grow clockwise and 1.5 pi is straight up. The
            // arc runs from 198 to 342 degrees over the top, and starting at the pivot adds the
            // straight sides of the wedge.
            cairo_move_to(cr, px, py);
            cairo_arc(cr, px, py, r, M_PI * 1.1, M_PI * 1.9);
            cairo_close_path(cr);
            fillOutlined(cr, rgb(240, 235, 220), 1);
            cairo_arc(cr, px, py, r - 4, M_PI * 1.75, M_PI * 1.88);
            strokeOnly(cr, rgb(220, 60, 40), 3);
            for (int i = 0; i <= 6; ++i) {
                // Seven ticks cover 120 degrees in steps of 20: i = 0 gives 210 degrees, i = 3
                // gives 270, straight above the pivot, and i = 6 gives 330.
                const double ang = M_PI * (1.5 - 1.0 / 3) + i * (M_PI * 2.0 / 3) / 6;
                line(cr, px + std::cos(ang) * (r - 6), py + std::sin(ang) * (r - 6),
                     px + std::cos(ang) * (r - 1), py + std::sin(ang) * (r - 1), kSteelDark, 1);
            }
        } else if (a == "main") {
            // The plate stands left of the anchor, clear of the vertical block;
            // the dark recess frames the shutters' window.
            plate(cr, 1, 1, 80, h - 2, kSteel);
            // The recess is 4 units larger each way than the 60 by 47 window of the
            // machine_main_block mask, which leaves a rim of 2 units when both share a centre.
            roundRectPath(cr, 6, 31, 64, 51, 4);
            fillOnly(cr, rgb(30, 34, 40));
        } else {
            plate(cr, 1, 1, w - 2, h - 2, kSteel);
            roundRectPath(cr, 6, 8, w - 12, 63, 4);
            fillOnly(cr, rgb(30, 34, 40));
        }
        return true;
    }
    if (s == "machine_shutters") {
        // Slats are 7 units high on a pitch of 8, and the unit between them stays unpainted. In a
        // frame 20 high the third slat spans 16 to 23, and the clip set by render cuts it at 20.
        for (double y = 0; y < h; y += 8) {
            cairo_rectangle(cr, 0, y, w, 7);
            fillOutlined(cr, rgb(170, 140, 60), rgb(100, 80, 30), 0.6);
        }
        return true;
    }
    if (s == "machine_light") {
        // Only image 2 is dark. An image without a number counts as 0 and is lit.
        const bool on = f.number != 2;
        ellipse(cr, w / 2, h / 2, w / 2 - 1, h / 2 - 1, on ? rgb(255, 80, 50) : rgb(120, 40, 30),
                0.8);
        return true;
    }
    if (s == "machine_line") {
        cairo_rectangle(cr, 0, 0, w, h);
        fillOnly(cr, rgb(1, 193, 255));
        return true;
    }
    if (s == "machine_arrow") {
        trianglePath(cr, w / 2 - 2.5, h * 0.8, w / 2, 0, w / 2 + 2.5, h * 0.8);
        fillOutlined(cr, rgb(220, 40, 30), 0.5);
        disc(cr, w / 2, h * 0.8, 2.5, kSteelDark);
        return true;
    }
    if (s == "machine_instruction") {
        const Rgb ink = rgb(1, 193, 255);
        if (a == "circle" || a == "diamond" || a == "star" || a == "triangle") {
            symbol(cr, a, w / 2, h / 2, w / 2 - 2, ink);
        } else if (a == "big_button") {
            ellipse(cr, w / 2, h / 2, w / 2 - 2, w / 2 - 2, ink, 0.8);
        } else if (a == "lever" || a == "lever_arrow") {
            if (a == "lever") {
                line(cr, w / 2, h - 2, w / 2, 3, ink, 2);
                disc(cr, w / 2, 3, 2.5, ink);
            } else {
                trianglePath(cr, 1, h * 0.4, w / 2, 1, w - 1, h * 0.4);
                fillOnly(cr, ink);
                line(cr, w / 2, h * 0.4, w / 2, h - 1, ink, 2);
            }
        } else if (a == "valve" || a == "valve_arrow_down" || a == "valve_arrow_up") {
            // The ring starts at 0.3 radians, so even the plain valve keeps a small opening. The
            // arrow versions stop at 288 degrees, which leaves about 89 degrees open at the upper
            // right.
            cairo_arc(cr, w / 2, h / 2, w / 2 - 2, 0.3, a == "valve" ? 2 * M_PI : M_PI * 1.6);
            strokeOnly(cr, ink, 1.8);
            if (a != "valve") {
                // The base of the arrowhead stays on the middle line and just the tip moves, so
                // one triangle points down with y = h - 2 and up with y = 2.
                const double y = a == "valve_arrow_down" ? h - 2 : 2;
                trianglePath(cr, w - 5, y, w - 1, h / 2, w - 9, h / 2);
                fillOnly(cr, ink);
            }
        } else if (a == "pump") {
            cairo_rectangle(cr, 3, 5, w - 6, h - 6);
            strokeOnly(cr, ink, 1.5);
            line(cr, 2, 4, w - 2, 4, ink, 2);
        } else {
            ellipsePath(cr, w / 2, h / 2, w / 2 - 2, w / 2 - 2);
            strokeOnly(cr, ink, 1.5);
            line(cr, w / 2, h / 2, w - 3, 3, ink, 1.5);
        }
        return true;
    }
    if (s == "machine_big_button") {
        const bool on = a == "on";
        // The cap sinks while the housing stays put: by 0 when off, by 3 for image 2 of "on" and
        // by 2 for its other images.
        const double press = on ? 2 + (f.number == 2 ? 1 : 0) : 0;
        ellipse(cr, w / 2, h / 2 + 3, w / 2 - 2, w / 2 - 4, kSteelDark, 1.2);
        ellipse(cr, w / 2, h / 2 - 1 + press, w / 2 - 7, w / 2 - 9,
                on ? rgb(255, 90, 60) : rgb(200, 40, 30), 1.2);
        return true;
    }
    if (s == "machine_code_button") {
        roundRectPath(cr, 1, 1, w - 2, h - 2, 3);
        fillOutlined(cr, a == "on" ? rgb(90, 200, 120) : kSteel, 1);
        return true;
    }
    // This must stay below the test for machine_code_button, which has the same prefix and would
    // otherwise be drawn as a triangle. The prefix is 13 characters long, so machine_code_star
    // hands "star" to symbol.
    if (s.rfind("machine_code_", 0) == 0) {
        symbol(cr, s.substr(13), w / 2, h / 2, w / 2 - 1.5,
               a == "on" ? rgb(255, 255, 255) : rgb(40, 40, 50));
        return true;
    }
    if (s == "machine_lever") {
        roundRectPath(cr, w / 2 - 6, h / 2 - 6, 12, 12, 3);
        fillOutlined(cr, kSteelDark, 1);
        // Any animation but "up" points down. The tip keeps 6 units from the edge, so the knob of
        // radius 5 fits with 1 to spare.
        const double tipY = a == "up" ? 6 : h - 6;
        line(cr, w / 2, h / 2, w / 2, tipY, kSteel, 4);
        disc(cr, w / 2, tipY, 5, rgb(200, 40, 30));
        return true;
    }
    if (s == "machine_pump") {
        if (a == "oil") {
            cairo_rectangle(cr, 0, 0, w, h);
            fillOnly(cr, rgb(60, 40, 20));
            for (int i = 0; i < 3; ++i) disc(cr, 5 + i * 7, 6 + (i % 2) * 4, 1.5, rgb(120, 90, 40));
        } else if (a == "lever") {
            roundRectPath(cr, 1, 1, w - 2, h - 2, 3);
            fillOutlined(cr, rgb(200, 40, 30), 1);
        } else if (a == "foreground") {
            roundRectPath(cr, 2, 2, w - 4, h - 4, 4);
            strokeOnly(cr, kSteelDark, 3);
            ellipsePath(cr, w * 0.32, h * 0.3, 2, 6);
            fillOnly(cr, rgb(255, 255, 255, 0.35));
        } else {
            plate(cr, 1, 1, w - 2, h - 2, kSteel);
            cairo_rectangle(cr, w / 2 - 3, h * 0.45, 6, h * 0.5);
            fillOnly(cr, rgb(30, 34, 40));
        }
        return true;
    }
    if (s == "machine_valve") {
        const Rgb c = a == "shadow" ? rgb(0, 0, 0, 0.4)
                                    : (a == "reflect" ? rgb(255, 255, 255, 0.35) : kBrass);
        if (a == "reflect") {
            ellipsePath(cr, w * 0.38, h * 0.35, w * 0.16, h * 0.08);
            fillOnly(cr, c);
            return true;
        }
        // Shadow and wheel share this code and differ just in colour, so their outlines match. The
        // ring's middle line is 3 units in and its stroke 5 wide, so it ends half a unit inside
        // the frame.
        ellipsePath(cr, w / 2, h / 2, w / 2 - 3, h / 2 - 3);
        strokeOnly(cr, c, 5);
        for (int i = 0; i < 4; ++i) {
            const double ang = i * M_PI / 2 + 0.4;
            line(cr, w / 2, h / 2, w / 2 + std::cos(ang) * (w / 2 - 4),
                 h / 2 + std::sin(ang) * (h / 2 - 4), c, 3.5);
        }
        disc(cr, w / 2, h / 2, 5, c);
        return true;
    }
    if (s == "machine_radio") {
        if (a == "background") {
            roundRectPath(cr, 1, 1, w - 2, h - 2, 3);
            fillOutlined(cr, rgb(150, 120, 80), 1);
            // The knob the handle goes round, and the slot of the stations.
            disc(cr, 15.5, 18.5, 12, kSteelDark);
            disc(cr, 15.5, 18.5, 9, kSteel);
            roundRectPath(cr, 46, 4, 10, h - 8, 2);
            fillOnly(cr, rgb(10, 30, 40));
            for (int i = 0; i < 9; ++i)
                line(cr, 44, 6.5 + i * 3.85, 46, 6.5 + i * 3.85, kSteelDark, 0.6);
        } else if (a == "handle") {
            disc(cr, w / 2, h / 2, w / 2 - 0.5, rgb(200, 40, 30));
        } else if (a == "target") {
            cairo_rectangle(cr, 0, 0, w, h);
            fillOnly(cr, rgb(90, 230, 120, 0.8));
        } else if (a == "cursor") {
            cairo_rectangle(cr, 0, 0, w, h);
            fillOnly(cr, rgb(1, 193, 255));
        } else {
            roundRectPath(cr, 1, 1, w - 2, h - 2, 3);
            strokeOnly(cr, kSteelDark, 2);
        }
        return true;
    }
    if (s == "machine_effect") {
        // One progress value drives both the turn of the star and its colour, so the two stay in
        // step; the pale core does not change.
        const double t = f.progress();
        starPath(cr, w / 2, h / 2, w / 2 - 1, w * 0.22, 10, t * 30);
        fillOutlined(cr, mix(rgb(255, 230, 80), rgb(200, 60, 20), t), rgb(120, 30, 10), 1);
        disc(cr, w / 2, h / 2, w * 0.15, rgb(255, 255, 220));
        return true;
    }
    if (s == "machine_shadow") {
        radialGlow(cr, w, h, rgb(0, 0, 0, 0.85), rgb(0, 0, 0, 0));
        return true;
    }
    return false;
}

}  // namespace assetgen
