/*
 * Supplies the colour arithmetic, outlines and small finished shapes the painters are built from,
 * all working on a cairo context passed in. Functions ending in Path only add an outline to the
 * current path; a fill or stroke helper must follow, and it uses the path up. Shapes such as
 * ellipse, line and text do both steps in one call. Colour and line settings stay on the context
 * afterwards unless the function saves the state, so each helper sets what it needs before
 * painting.
 */
#include "Draw.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// Blends each channel, opacity included: t 0 gives a, 1 gives b. Values outside that range are not
// clamped and extrapolate.
Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
// Scales the colour towards black and leaves opacity alone; 0.8 darkened by 0.55 becomes 0.36.
Rgb darker(const Rgb& c, double by) {
    return {c.r * (1 - by), c.g * (1 - by), c.b * (1 - by), c.a};
}
Rgb lighter(const Rgb& c, double by) {
    // White is given the colour's own opacity, so the blend leaves opacity unchanged; 0.5
    // lightened by 0.2 becomes 0.6.
    return mix(c, {1, 1, 1, c.a}, by);
}

void setColour(cairo_t* cr, const Rgb& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void fillOutlined(cairo_t* cr, const Rgb& fill, double lineWidth) {
    fillOutlined(cr, fill, darker(fill, 0.55), lineWidth);
}

void fillOutlined(cairo_t* cr, const Rgb& fill, const Rgb& outline, double lineWidth) {
    setColour(cr, fill);
    // Keeps the path for the stroke that follows. The outline is centred on the edge, so half its
    // width covers the fill and half extends beyond the shape; leave that much room in the frame.
    cairo_fill_preserve(cr);
    setColour(cr, outline);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void fillOnly(cairo_t* cr, const Rgb& fill) {
    setColour(cr, fill);
    cairo_fill(cr);
}

void strokeOnly(cairo_t* cr, const Rgb& colour, double lineWidth) {
    setColour(cr, colour);
    cairo_set_line_width(cr, lineWidth);
    // Round caps lengthen an open line by half its width at both ends and turn a segment of no
    // length into a dot.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // The scaling applies only while the path is built. Restoring the state keeps the path but
    // drops the scale, so a later stroke has an even width all round instead of being stretched
    // with the ellipse.
    Saved s(cr);
    cairo_translate(cr, cx, cy);
    // A scale of zero cannot be inverted and would put the context into an error state, in which
    // cairo ignores further drawing. The floor lets a shape shrink to nothing.
    cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
    // Without a fresh sub-path, the arc would be joined by a straight line to whatever point was
    // current.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is held to half the shorter side, so opposite corners never overlap: 4 asked for
    // on a 20 by 6 box becomes 3.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double turnDeg) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between the outer and inner radius, 180 / points degrees apart; five
        // points make ten corners at 36 degree steps. The turn is in degrees, and at 0 the first
        // outer corner points right.
        const double a = turnDeg * M_PI / 180 + i * M_PI / points;
        const double r = i % 2 == 0 ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void trianglePath(cairo_t* cr, double x1, double y1, double x2, double y2, double x3, double y3) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_line_to(cr, x3, y3);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, const Rgb& fill,
             double lineWidth) {
    ellipsePath(cr, cx, cy, rx, ry);
    fillOutlined(cr, fill, lineWidth);
}

void disc(cairo_t* cr, double cx, double cy, double r, const Rgb& fill) {
    ellipsePath(cr, cx, cy, r, r);
    fillOnly(cr, fill);
}

void line(cairo_t* cr, double x1, double y1, double x2, double y2, const Rgb& colour,
          double lineWidth) {
    // Adds to any path still pending, which would then be stroked in this colour too, so finish an
    // earlier shape first.
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    strokeOnly(cr, colour, lineWidth);
}

void gradientRect(cairo_t* cr, double x, double y, double w, double h, const Rgb& top,
                  const Rgb& bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_rectangle(cr, x, y, w, h);
    fillWithPattern(cr, p);
}

// Takes over the caller's reference and releases it, so the pattern must not be used after this
// call. The context holds its own reference while the pattern is its source.
void fillWithPattern(cairo_t* cr, cairo_pattern_t* pattern) {
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

void radialGlow(cairo_t* cr, double w, double h, const Rgb& inner, const Rgb& outer) {
    // The blend is circular and ends at half the width. Beyond that cairo continues the outer
    // colour, so it also fills the corners of the rectangle.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 2, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_rectangle(cr, 0, 0, w, h);
    fillWithPattern(cr, p);
}

void domePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    Saved s(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    // With y growing downward, the angles from pi to twice pi pass over the top, so cy is the flat
    // base and the dome rises to cy - ry. The radii have no floor here, unlike in ellipsePath, and
    // must not be zero.
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_close_path(cr);
}

void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, const Rgb& fill,
          const Rgb& outline, double outlineWidth) {
    Saved saved(cr);
    cairo_select_font_face(cr, "Comfortaa", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    // Centres the visible ink, not the font's line box. With cx 50, width 20 and bearing 1 the pen
    // starts at 39, so the ink runs from 40 to 60. Strings with descenders therefore sit on a
    // different baseline from those without.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
    cairo_text_path(cr, s.c_str());
    if (outlineWidth > 0) {
        setColour(cr, outline);
        // Twice the requested width, because the fill painted afterwards covers the inner half and
        // leaves only the outer half showing.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    fillOnly(cr, fill);
}

// Eyes sit half the spacing either side of cx. The iris colour also serves as the line colour in
// the styles without a round iris.
void eyePair(cairo_t* cr, double cx, double cy, double spacing, double r, Eyes eyes,
             const Rgb& iris) {
    for (int side = -1; side <= 1; side += 2) {
        const double x = cx + side * spacing / 2;
        switch (eyes) {
            case Eyes::Open:
            case Eyes::Wide: {
                // Wide enlarges the white but shrinks the iris: with r 2 the white goes from 2 to
                // 2.7 and the iris from 1.2 to 1.08.
                const double white = eyes == Eyes::Wide ? r * 1.35 : r;
                ellipse(cr, x, cy, white, white * 1.1, rgb(255, 255, 255), 0.5);
                disc(cr, x + side * 0.15 * r, cy + 0.1 * r,
                     white * (eyes == Eyes::Wide ? 0.4 : 0.6), iris);
                // The shine sits up and to the left of the iris on both eyes, as if lit from one
                // side, whereas the iris itself shifts outward by side.
                disc(cr, x + side * 0.15 * r - 0.3 * r, cy - 0.3 * r, white * 0.18,
                     rgb(255, 255, 255));
                break;
            }
            case Eyes::Shut:
                cairo_move_to(cr, x - r, cy);
                cairo_curve_to(cr, x - r / 2, cy + r * 0.8, x + r / 2, cy + r * 0.8, x + r, cy);
                strokeOnly(cr, iris, r * 0.45);
                break;
            case Eyes::Crossed:
                line(cr, x - r, cy - r, x + r, cy + r, iris, r * 0.45);
                line(cr, x - r, cy + r, x + r, cy - r, iris, r * 0.45);
                break;
            case Eyes::Spiral: {
                ellipse(cr, x, cy, r * 1.1, r * 1.1, rgb(255, 255, 255), 0.4);
                cairo_move_to(cr, x, cy);
                for (int i = 0; i <= 40; ++i) {
                    // The angle ends at 18 radians, nearly three turns, as the radius grows from 0
                    // to r. Multiplying by side makes the two spirals mirror each other.
                    const double a = i * 0.45;
                    const double rr = r * i / 40.0;
                    cairo_line_to(cr, x + rr * std::cos(a * side), cy + rr * std::sin(a * side));
                }
                strokeOnly(cr, iris, r * 0.22);
                break;
            }
            case Eyes::Angry:
                ellipse(cr, x, cy, r, r * 0.8, rgb(255, 240, 200), 0.5);
                disc(cr, x, cy + 0.15 * r, r * 0.5, rgb(200, 20, 20));
                line(cr, x - side * r * 1.2, cy - r * 1.3, x + side * r * 0.9, cy - r * 0.5, iris,
                     r * 0.5);
                break;
        }
    }
}

// The open mouth's curve dips to 1.2 times open, and the tongue ends at 1.15, just inside it. Zero
// or a negative value gives the closed smile, whose depth depends on the width alone.
void smile(cairo_t* cr, double cx, double cy, double w, double open, const Rgb& colour) {
    if (open > 0) {
        cairo_move_to(cr, cx - w / 2, cy);
        cairo_curve_to(cr, cx - w / 3, cy + open * 1.6, cx + w / 3, cy + open * 1.6, cx + w / 2,
                       cy);
        cairo_close_path(cr);
        fillOutlined(cr, rgb(120, 20, 30), colour, 0.6);
        ellipsePath(cr, cx, cy + open * 0.85, w * 0.2, open * 0.3);
        fillOnly(cr, rgb(230, 90, 110));
    } else {
        cairo_move_to(cr, cx - w / 2, cy);
        cairo_curve_to(cr, cx - w / 4, cy + w * 0.3, cx + w / 4, cy + w * 0.3, cx + w / 2, cy);
        strokeOnly(cr, colour, 0.8);
    }
}

// Scrambles the seed into a repeatable value, so the same seed gives the same drawing on each run.
// The low 24 bits are divided by 2 to the 24th, so the result can be 0 but never reaches 1. Seed 0
// yields exactly 0.
double hash01(unsigned seed) {
    seed ^= seed >> 16;
    seed *= 0x7feb352d;
    seed ^= seed >> 15;
    seed *= 0x846ca68b;
    seed ^= seed >> 16;
    return (seed & 0xffffff) / double(0x1000000);
}

}  // namespace assetgen
