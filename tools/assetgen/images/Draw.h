#pragma once

// Small vector-drawing vocabulary over Cairo, in content units: every painter
// draws once and the sheet is rendered at each density from the same paths.

#include <cairo.h>

#include <string>

namespace assetgen {

struct Rgb {
    double r = 0, g = 0, b = 0, a = 1;
};

// 0-255 components, as the game writes its colours.
constexpr Rgb rgb(int r, int g, int b, double a = 1) {
    return {r / 255.0, g / 255.0, b / 255.0, a};
}
Rgb mix(const Rgb& a, const Rgb& b, double t);
Rgb darker(const Rgb& c, double by = 0.3);
Rgb lighter(const Rgb& c, double by = 0.3);

void setColour(cairo_t* cr, const Rgb& c);
// Fills the current path and outlines it in a darker shade of the fill.
void fillOutlined(cairo_t* cr, const Rgb& fill, double lineWidth = 1.0);
void fillOutlined(cairo_t* cr, const Rgb& fill, const Rgb& outline, double lineWidth);
void fillOnly(cairo_t* cr, const Rgb& fill);
void strokeOnly(cairo_t* cr, const Rgb& colour, double lineWidth);

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double turnDeg = -90);
void trianglePath(cairo_t* cr, double x1, double y1, double x2, double y2, double x3, double y3);

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, const Rgb& fill,
             double lineWidth = 1.0);
void disc(cairo_t* cr, double cx, double cy, double r, const Rgb& fill);
void line(cairo_t* cr, double x1, double y1, double x2, double y2, const Rgb& colour,
          double lineWidth);
// A vertical gradient over a rectangle.
void gradientRect(cairo_t* cr, double x, double y, double w, double h, const Rgb& top,
                  const Rgb& bottom);
// Fills the current path with the pattern and releases it.
void fillWithPattern(cairo_t* cr, cairo_pattern_t* pattern);
// A box filled with a radial fade from `inner` at its centre to `outer` at its edge.
void radialGlow(cairo_t* cr, double w, double h, const Rgb& inner, const Rgb& outer);
// The upper half of an ellipse, closed along its middle.
void domePath(cairo_t* cr, double cx, double cy, double rx, double ry);
// Centred text in the rounded display face; `size` in content units.
void text(cairo_t* cr, const std::string& s, double cx, double cy, double size, const Rgb& fill,
          const Rgb& outline, double outlineWidth = 1.0);

// Simple eyes and mouths the critters share.
enum class Eyes { Open, Shut, Crossed, Spiral, Angry, Wide };
void eyePair(cairo_t* cr, double cx, double cy, double spacing, double r, Eyes eyes,
             const Rgb& iris = rgb(30, 20, 20));
void smile(cairo_t* cr, double cx, double cy, double w, double open, const Rgb& colour);

// Deterministic noise so every run draws the same art.
double hash01(unsigned seed);

// Cairo's state saved for the life of the object.
class Saved {
public:
    explicit Saved(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
    ~Saved() { cairo_restore(cr_); }
    Saved(const Saved&) = delete;
    Saved& operator=(const Saved&) = delete;

private:
    cairo_t* cr_;
};

}  // namespace assetgen
