// Stage and transition scenery in each season's colours: full-screen
// backgrounds and the bushes, trees, rocks and water that animals hide behind.

#include <cmath>
#include <string>

#include "Art.h"
#include "Draw.h"

namespace assetgen {

namespace {

// One palette that the drawing helpers below share. seasonOf fills the ten colours by position, so
// their order here has to match its initialiser list.
struct Season {
    Rgb skyTop, skyBottom, farHill, nearHill, ground, leaf, leafDark, trunk, accent, water;
    // Adds white caps and drifts, and also turns off the flowers and grass blades, which would
    // otherwise sit on top of the snow.
    bool snow = false;
    // Read only by backdrop: it leaves out the sun and draws slanting streaks over the finished
    // picture.
    bool rain = false;
    // Turns leafy frames into rocks, switches the stone to a darker grey, and drops sun, distant
    // trees, grass and flowers.
    bool cave = false;
};

// True when part occurs anywhere in s, not just as a whole word, so callers must test longer or
// more specific names before shorter ones they contain.
bool has(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// Builds the palette in layers: the defaults, then the colours the sheet's season changes, then
// those the set changes. A field that no layer touches keeps its default; water, for example,
// differs only in RainyWinter.
Season seasonOf(const std::string& sheet, const std::string& set) {
    Season s{rgb(110, 190, 240), rgb(210, 238, 250), rgb(150, 200, 120), rgb(110, 180, 80),
             rgb(100, 160, 60),  rgb(90, 170, 60),   rgb(50, 120, 40),   rgb(120, 80, 45),
             rgb(250, 240, 120), rgb(80, 160, 220)};
    if (has(sheet, "ShinySpring")) {
        s.leaf = rgb(110, 200, 80), s.accent = rgb(250, 150, 200), s.nearHill = rgb(120, 200, 90);
    } else if (has(sheet, "SunnySummer")) {
        s.skyTop = rgb(60, 150, 240), s.leaf = rgb(60, 150, 50), s.leafDark = rgb(30, 100, 30);
        s.accent = rgb(250, 210, 50);
    } else if (has(sheet, "EndingSummer")) {
        s.skyTop = rgb(240, 170, 90), s.skyBottom = rgb(255, 230, 170);
        s.farHill = rgb(200, 190, 100), s.nearHill = rgb(170, 170, 70),
        s.ground = rgb(180, 160, 70);
        s.leaf = rgb(150, 160, 60), s.leafDark = rgb(110, 120, 40), s.accent = rgb(240, 200, 80);
    } else if (has(sheet, "EarlyFall")) {
        s.skyTop = rgb(130, 180, 220), s.farHill = rgb(190, 170, 90),
        s.nearHill = rgb(160, 150, 70);
        s.ground = rgb(140, 130, 60), s.leaf = rgb(200, 150, 50), s.leafDark = rgb(150, 100, 30);
        s.accent = rgb(220, 90, 40);
    } else if (has(sheet, "RedFall")) {
        s.skyTop = rgb(200, 150, 130), s.skyBottom = rgb(250, 210, 170);
        s.farHill = rgb(190, 110, 70), s.nearHill = rgb(160, 80, 50), s.ground = rgb(130, 80, 50);
        s.leaf = rgb(210, 70, 40), s.leafDark = rgb(150, 40, 30), s.accent = rgb(250, 160, 40);
    } else if (has(sheet, "RainyWinter")) {
        s.skyTop = rgb(80, 90, 110), s.skyBottom = rgb(150, 160, 170);
        s.farHill = rgb(100, 115, 120), s.nearHill = rgb(80, 100, 95), s.ground = rgb(70, 85, 80);
        s.leaf = rgb(70, 100, 80), s.leafDark = rgb(40, 60, 50), s.water = rgb(90, 110, 140);
        s.rain = true;
    } else if (has(sheet, "SnowyWinter")) {
        s.skyTop = rgb(150, 180, 220), s.skyBottom = rgb(230, 240, 250);
        s.farHill = rgb(220, 230, 240), s.nearHill = rgb(240, 245, 250),
        s.ground = rgb(245, 248, 252);
        s.leaf = rgb(60, 110, 90), s.leafDark = rgb(30, 70, 60), s.snow = true;
    } else if (has(sheet, "GloomyGrotto")) {
        s.skyTop = rgb(30, 24, 40), s.skyBottom = rgb(70, 55, 70);
        s.farHill = rgb(60, 50, 60), s.nearHill = rgb(80, 65, 70), s.ground = rgb(60, 50, 50);
        s.leaf = rgb(90, 80, 100), s.leafDark = rgb(50, 40, 60), s.accent = rgb(120, 220, 230);
        s.cave = true;
    }
    // Runs after the season so its colours win, but it leaves the flags alone: a bad stage in
    // SnowyWinter turns grey and still gets snow caps. Trunk and water colours also carry over
    // from the season.
    if (set == "stage_bad") {
        s.skyTop = rgb(60, 60, 80), s.skyBottom = rgb(120, 120, 130),
        s.farHill = rgb(100, 100, 100);
        s.nearHill = rgb(90, 95, 85), s.ground = rgb(80, 85, 75), s.leaf = rgb(110, 110, 100);
        s.leafDark = rgb(70, 70, 65), s.accent = rgb(150, 150, 150);
    } else if (set == "stage_shiny") {
        s.skyTop = rgb(90, 180, 255), s.leaf = rgb(110, 230, 90), s.accent = rgb(255, 120, 200);
    }
    return s;
}

// Fills from a sine ridge around height y down to bottom. The waves argument counts half periods
// across the width, so 2 gives one crest and one trough, and seed is a phase in radians. With y =
// 100 and amp = 10 the ridge stays between 90 and 110.
void hills(cairo_t* cr, double w, double y, double amp, double waves, double seed, const Rgb& c,
           double bottom) {
    cairo_move_to(cr, 0, bottom);
    for (int i = 0; i <= 64; ++i) {
        const double x = w * i / 64.0;
        cairo_line_to(cr, x, y + amp * std::sin(x / w * waves * M_PI + seed));
    }
    cairo_line_to(cr, w, bottom);
    cairo_close_path(cr);
    fillOnly(cr, c);
}

// Keeps a leafy disc inside the frame on the edges that do not meet the
// screen's, so the shape ends in a rounded outline there instead of a cut.
void keepInside(const FrameJob& f, double& x, double& y, double& r) {
    const double m = 1;
    // The radius shrinks only when both opposite edges are closed, since a disc beside one open
    // edge can hang over it. For w = 40, x = 2 and r = 30, r becomes 19 and x moves to 20, leaving
    // one unit on each side.
    if (!f.bleed.left && !f.bleed.right) r = std::min(r, f.w / 2 - m);
    if (!f.bleed.top && !f.bleed.bottom) r = std::min(r, f.h / 2 - m);
    // Callers subtract from their radii, and a tiny frame can push the limit to zero or less; the
    // floor keeps the radius positive even if the disc then crosses the margin.
    r = std::max(r, 1.0);
    // The position is clamped after the radius is final, because these limits depend on r. Doing
    // it earlier would push large discs further than needed.
    if (!f.bleed.left) x = std::max(x, r + m);
    if (!f.bleed.right) x = std::min(x, f.w - r - m);
    if (!f.bleed.top) y = std::max(y, r + m);
    if (!f.bleed.bottom) y = std::min(y, f.h - r - m);
}

// The position and radius are copies, so keepInside can change them without disturbing the
// caller's spacing.
void leafDisc(cairo_t* cr, const FrameJob& f, double x, double y, double r, const Rgb& c) {
    keepInside(f, x, y, r);
    disc(cr, x, y, r, c);
}

// Draws a row of discs twice, dark and then light, with the same hashes. The light disc is 2 units
// smaller and, unless the frame moves it, 0.4 higher, so a dark rim shows around each one, a
// little thicker below.
void bushCluster(cairo_t* cr, const FrameJob& f, double x, double y, double w, double h,
                 const Season& s, unsigned seed) {
    // One disc for each 14 units of width, but at least three so that a narrow bush still looks
    // lumpy: w = 90 gives 6, w = 20 gives 3.
    const int n = std::max(3, int(w / 14));
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < n; ++i) {
            const double bx = x + w * (i + 0.5) / n + (hash01(seed + i) - 0.5) * 6;
            // With h = 60 and a hash of 0.5 the dark disc has r = 27 and its centre 38.4 below y,
            // so it reaches past the bottom of the cluster; leafDisc lifts it where the frame's
            // bottom edge is closed.
            const double r = h * (0.35 + 0.2 * hash01(seed + i + 50)) - pass * 2;
            const double by = y + h - r * 0.8 - pass * 2;
            leafDisc(cr, f, bx, by, r, pass == 0 ? s.leafDark : s.leaf);
        }
    }
    if (s.snow) {
        for (int i = 0; i < n; ++i) {
            ellipsePath(cr, x + w * (i + 0.5) / n, y + h * 0.3, w / n * 0.45, 3);
            fillOnly(cr, rgb(250, 252, 255));
        }
    }
    // Flowers use disc directly, without the clamping the leaves get. Their heights start at 0.4
    // of the cluster, and the different hash multipliers keep x and y from moving together.
    for (int i = 0; i < n && !s.snow && !s.cave; ++i) {
        disc(cr, x + w * hash01(seed + i * 3), y + h * (0.4 + 0.4 * hash01(seed + i * 5)), 1.6,
             s.accent);
    }
}

void canopy(cairo_t* cr, const FrameJob& f, double w, double h, const Season& s, bool fromLeft,
            bool fromRight, unsigned seed) {
    // Leaves hanging from the top edge, thickest at the edge they grow from.
    const int n = int(w / 10) + 3;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < n; ++i) {
            // Dividing by n - 1 puts the first and last clumps on the side edges themselves, where
            // leafDisc pulls them in if the edge is closed.
            const double x = w * i / (n - 1);
            double depth = h * (0.35 + 0.35 * hash01(seed + i));
            // The factor falls from 1.2 at the left edge to 0.6 at the right, and the next line
            // mirrors it. If both flags are set the factors multiply, giving 0.72 at either edge
            // and 0.81 in the middle.
            if (fromLeft) depth *= 1.2 - 0.6 * x / w;
            if (fromRight) depth *= 0.6 + 0.6 * x / w;
            // The radius is slightly more than half the depth, so the dark disc crosses the top
            // edge by 0.05 of the depth and leaves no gap there when that edge is open. The light
            // pass sits 3 units higher so that dark leaves show below it.
            leafDisc(cr, f, x, depth * 0.5 - pass * 3, depth * 0.55, pass ? s.leaf : s.leafDark);
        }
    }
    if (s.snow) {
        for (int i = 0; i < n; i += 2) disc(cr, w * i / (n - 1), 3, 5, rgb(250, 252, 255));
    }
}

void trunk(cairo_t* cr, const FrameJob& f, double w, double h, const Season& s, bool withCrown) {
    // The width grows with the frame up to a cap: w = 40 gives 18, and from about 54 on it stays
    // at 24.
    const double tw = std::min(w * 0.45, 24.0);
    // The outline goes up the left side, across a top two thirds as wide as the base, and down the
    // mirrored right side. A change to one curve needs the same change in the other.
    cairo_move_to(cr, w / 2 - tw / 2, h);
    cairo_curve_to(cr, w / 2 - tw / 2 + 3, h * 0.6, w / 2 - tw / 2 - 2, h * 0.3, w / 2 - tw / 3, 0);
    cairo_line_to(cr, w / 2 + tw / 3, 0);
    cairo_curve_to(cr, w / 2 + tw / 2 + 2, h * 0.3, w / 2 + tw / 2 - 3, h * 0.6, w / 2 + tw / 2, h);
    cairo_close_path(cr);
    fillOutlined(cr, s.trunk, 1.2);
    // Five bark strokes, each a tenth of the height long, step right by tw / 8 and down by 0.15 h,
    // so they run from 0.2 h to 0.9 h and stay within the middle half of the trunk's base width.
    for (int i = 0; i < 5; ++i) {
        line(cr, w / 2 - tw / 4 + i * tw / 8, h * (0.2 + 0.15 * i), w / 2 - tw / 4 + i * tw / 8,
             h * (0.3 + 0.15 * i), darker(s.trunk, 0.35), 1);
    }
    // The crown takes the top 35% of the height, but its leaves are still clamped against the
    // whole frame f. The fixed seed gives equal frames the same crown.
    if (withCrown) canopy(cr, f, w, h * 0.35, s, false, false, 77);
    if (s.snow) {
        ellipsePath(cr, w / 2, 2, tw / 2, 3);
        fillOnly(cr, rgb(250, 252, 255));
    }
}

// The band's wavy upper edge lies within 4 units of top, and it is filled down to h. Callers that
// layer scenery draw it after the hills so that it covers their lower part.
void groundBand(cairo_t* cr, double w, double h, double top, const Season& s, unsigned seed) {
    hills(cr, w, top, 4, 3, seed * 0.1, s.ground, h);
    if (!s.snow && !s.cave) {
        for (int i = 0; i < int(w / 4); ++i) {
            const double x = i * 4 + 2 * hash01(seed + i);
            // Blades stand about 4 units apart and are rooted 3 units below the mean ridge line.
            line(cr, x, top + 3, x + 1.5, top - 3 - 4 * hash01(seed + i + 99), s.leaf, 1.2);
        }
        for (int i = 0; i < int(w / 30); ++i) {
            disc(cr, w * hash01(seed + i * 7), top + 4 + (h - top) * 0.5 * hash01(seed + i * 13), 2,
                 s.accent);
        }
    }
}

void rocks(cairo_t* cr, double w, double h, const Season& s, unsigned seed) {
    const Rgb stone = s.cave ? rgb(90, 80, 90) : rgb(150, 145, 140);
    for (int i = 0; i < 3; ++i) {
        const double rx = w * (0.22 + 0.12 * hash01(seed + i)),
                     ry = h * (0.35 + 0.2 * hash01(seed + i + 5));
        // The centre lies 0.8 of the vertical radius above h, so the lowest part of each rock
        // falls below that line and, when h is the frame's height, is cut to a flat foot.
        ellipsePath(cr, w * (0.25 + 0.25 * i), h - ry * 0.8, rx, ry);
        // The middle rock is darker, which keeps it distinct where it overlaps its neighbours.
        fillOutlined(cr, i % 2 ? darker(stone, 0.1) : stone, 1);
    }
    if (s.snow) {
        ellipsePath(cr, w / 2, h * 0.3, w * 0.4, 4);
        fillOnly(cr, rgb(250, 252, 255));
    }
}

void water(cairo_t* cr, double w, double h, const Season& s) {
    // A corner radius of half the height turns both ends into full half circles.
    roundRectPath(cr, 0, 0, w, h, h / 2);
    fillOutlined(cr, s.water, darker(s.water, 0.3), 1);
    // One ripple 8 units long for each whole 20 units of width: w = 100 gives five, from x = 6 to
    // x = 94.
    for (int i = 0; i < int(w / 20); ++i) {
        line(cr, 6 + i * 20, h * 0.4, 14 + i * 20, h * 0.4, rgb(230, 245, 255, 0.8), 1);
    }
}

// Paints from back to front: sky, cave roof or sun, far hills, distant trees, near hills, ground,
// weather. Each hill layer is filled to the bottom, so moving a step would bury what was drawn
// before it.
void backdrop(cairo_t* cr, double w, double h, const Season& s, const std::string& sheet) {
    gradientRect(cr, 0, 0, w, h, s.skyTop, s.skyBottom);
    if (s.cave) {
        for (int i = 0; i < 12; ++i) {
            // Twelve points spaced by w / 11 put the first and last on the side edges, so the roof
            // has no bare corners.
            const double x = i * w / 11;
            trianglePath(cr, x - 14, 0, x, 20 + 25 * hash01(i + 3), x + 14, 0);
            fillOnly(cr, rgb(50, 40, 55));
        }
        for (int i = 0; i < 10; ++i)
            disc(cr, w * hash01(i * 3 + 1), h * 0.6 * hash01(i * 5 + 2), 1.3, s.accent);
    } else if (!s.rain) {
        disc(cr, w * 0.82, h * 0.18, 16, rgb(255, 250, 220, 0.55));
    }
    unsigned seed = 0;
    // A hash of the sheet's name gives each sheet a repeatable landscape. The cast keeps the
    // result independent of whether char is signed, and unsigned overflow wraps. For "ab" it is 97
    // * 33 + 98 = 3299.
    for (char c : sheet) seed = seed * 33 + static_cast<unsigned char>(c);
    hills(cr, w, h * 0.5, 10, 2.5, hash01(seed) * 6, s.farHill, h);
    // A row of distant trees.
    for (int i = 0; i < 9 && !s.cave; ++i) {
        const double x = w * (i + 0.5) / 9 + 10 * (hash01(seed + i) - 0.5);
        // Repeats the far ridge's height, wave count and phase with a slightly smaller amplitude,
        // which keeps each foot within 2 units of the ridge. Changes to the far hills call must be
        // made here too.
        const double y = h * 0.5 + 8 * std::sin(x / w * 2.5 * M_PI + hash01(seed) * 6);
        line(cr, x, y, x, y - 10, darker(s.trunk, 0.2), 2);
        disc(cr, x, y - 14, 8 + 3 * hash01(seed + i + 20), mix(s.leafDark, s.farHill, 0.4));
    }
    // In a 200-unit frame the near hills start around 124 and the ground around 156, leaving the
    // far ridge and its trees visible above them.
    hills(cr, w, h * 0.62, 8, 3.5, hash01(seed + 1) * 6, s.nearHill, h);
    groundBand(cr, w, h, h * 0.78, s, seed);
    if (s.rain) {
        for (int i = 0; i < 60; ++i) {
            const double x = w * hash01(i * 11 + seed), y = h * hash01(i * 17 + seed);
            line(cr, x, y, x - 2, y + 7, rgb(200, 215, 235, 0.45), 0.7);
        }
    }
    if (s.snow) {
        for (int i = 0; i < 50; ++i)
            disc(cr, w * hash01(i * 13 + seed), h * hash01(i * 19 + seed), 1.1,
                 rgb(255, 255, 255, 0.8));
    }
}

void lightning(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, w * 0.6, 0);
    cairo_line_to(cr, w * 0.3, h * 0.45);
    cairo_line_to(cr, w * 0.55, h * 0.45);
    cairo_line_to(cr, w * 0.25, h);
    cairo_line_to(cr, w * 0.75, h * 0.38);
    cairo_line_to(cr, w * 0.5, h * 0.38);
    cairo_line_to(cr, w * 0.8, 0);
    cairo_close_path(cr);
    fillOutlined(cr, rgb(255, 250, 170), rgb(255, 210, 60), 1.5);
}

}  // namespace

namespace {

void polygonPath(cairo_t* cr, const FrameJob::Polygon& poly) {
    // Clears any path left over from earlier drawing. With no current point, cairo treats the
    // first line_to as a move_to, so the loop needs no special first step.
    cairo_new_path(cr);
    for (const auto& [x, y] : poly) cairo_line_to(cr, x, y);
    cairo_close_path(cr);
}

// Shoelace formula. The sign tells the winding: with y pointing down, corners listed clockwise on
// the screen give a positive area. Callers use it to work out which side of an edge is outside; an
// empty polygon gives 0.
double signedArea(const FrameJob::Polygon& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto& [x0, y0] = p[i];
        const auto& [x1, y1] = p[(i + 1) % p.size()];
        a += x0 * y1 - x1 * y0;
    }
    return a / 2;
}

// The convex polygon moved in by d on every side (the polygon cut by each side
// moved inwards); empty when that leaves nothing.
FrameJob::Polygon shrunk(const FrameJob::Polygon& poly, double d) {
    const double area = signedArea(poly);
    // An empty result means there is no usable core, and callers have to check for it and fall
    // back to the polygon itself.
    if (poly.size() < 3 || std::abs(area) < 1) return {};
    // Flips the distance test for the opposite winding, so the corners may be listed in either
    // direction.
    const double o = area > 0 ? 1 : -1;
    FrameJob::Polygon out = poly;
    // Sides come from the original polygon while the cutting is done on out, so each cut works on
    // what the earlier ones left.
    for (std::size_t i = 0; i < poly.size() && !out.empty(); ++i) {
        const auto& [ax, ay] = poly[i];
        const auto& [bx, by] = poly[(i + 1) % poly.size()];
        const double len = std::hypot(bx - ax, by - ay);
        // A side this short has no reliable direction, and a zero length would divide by zero in
        // keep.
        if (len < 0.5) continue;
        // Signed distance inside the side, less d: what stays is >= 0.
        const auto keep = [&](const std::pair<double, double>& p) {
            // The cross product divided by the side's length is the distance from that side. For a
            // 40-unit square with d = 10 and the side along y = 0, a corner at y = 40 scores 30
            // and one at y = 0 scores -10.
            return o * ((bx - ax) * (p.second - ay) - (by - ay) * (p.first - ax)) / len - d;
        };
        FrameJob::Polygon next;
        for (std::size_t k = 0; k < out.size(); ++k) {
            const auto& p = out[k];
            const auto& q = out[(k + 1) % out.size()];
            const double kp = keep(p), kq = keep(q);
            if (kp >= 0) next.push_back(p);
            if ((kp >= 0) != (kq >= 0)) {
                // The signs differ here, so the divisor cannot be zero. With scores 30 and -10, t
                // is 0.75, which puts the new corner at y = 10 on an edge running from 40 down to
                // 0.
                const double t = kp / (kp - kq);
                next.emplace_back(p.first + (q.first - p.first) * t,
                                  p.second + (q.second - p.second) * t);
            }
        }
        out = std::move(next);
    }
    // Cuts can leave a point or a sliver: a 20-unit square moved in by 10 collapses to zero area
    // and counts as nothing.
    if (out.size() < 3 || std::abs(signedArea(out)) < 1) return {};
    return out;
}

// Takes the image away where an animal that is out must stay in view, with
// rounded corners so the gap reads as a parting in the leaves.
void keepClear(cairo_t* cr, const FrameJob& f, const FrameJob::Clear& c) {
    Saved saved(cr);
    if (c.waiting.size() > 2) {
        cairo_rectangle(cr, -1, -1, f.w + 2, f.h + 2);
        for (const auto& [x, y] : c.waiting) cairo_line_to(cr, x, y);
        cairo_close_path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
    }
    // This operator erases to transparent whatever the current colour is, so it must come after
    // all the painting it is meant to cut through.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // Corners as round as the animal's own outline.
    const double round = 10;
    const auto core = shrunk(c.body, round);
    polygonPath(cr, core.empty() ? c.body : core);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The stroke reaches half its width outwards, which brings the shrunken core back to the
    // body's size with round corners: a 40-unit square becomes a 20-unit core and then grows by 10
    // all round. Without a core, the body is filled as it is and widened by 2.
    cairo_set_line_width(cr, core.empty() ? 4 : 2 * round);
    // Preserving the path lets the stroke below reuse it; a plain fill would consume it.
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

// A clump of the image's own stuff (leaves, rock) over where an animal waits
// before its slide, its top along the animal's bottom edge once out: the
// polygon with rounded corners, lumpy along its rim, lit from above. Drawn in
// two passes over all of an image's clumps (its shape, then its leaves), so one
// clump's shape does not blot out the leaves of another it overlaps.
void coverClump(cairo_t* cr, const FrameJob::Polygon& poly, const Season& s, bool stone,
                unsigned seed, int pass) {
    const Rgb body = stone ? (s.cave ? rgb(90, 80, 90) : rgb(150, 145, 140)) : s.leafDark;
    const Rgb top = stone ? lighter(body, 0.12) : s.leaf;
    double round = 10;
    FrameJob::Polygon core = shrunk(poly, round);
    // The assignment inside the call keeps round in step with the core, as later steps add it back
    // to reach the outline. A 16-unit square has no core at 10 but leaves a 6-unit one at 5. The
    // last resort uses the polygon itself with hardly any rounding.
    if (core.empty()) core = shrunk(poly, round = 5);
    if (core.empty()) core = poly, round = 0.5;
    const auto roundedFill = [&](const Rgb& c, double grow) {
        Saved saved(cr);
        polygonPath(cr, core);
        setColour(cr, c);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Half of the stroke lies outside the core, so with grow at 0 the shape ends at the
        // polygon's own sides and with 1 it ends one unit beyond.
        cairo_set_line_width(cr, 2 * (round + grow));
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    };
    // A darker copy one unit larger goes underneath, and the part that still shows becomes the
    // stone's outline.
    if (pass == 0 && stone) roundedFill(darker(body, 0.35), 1);
    if (pass == 0) roundedFill(body, 0);
    // Lumps along the rim, out of the rounded outline by a few units.
    for (std::size_t i = 0; i < core.size() && !stone && pass == 0; ++i) {
        const auto [x0, y0] = core[i];
        const auto [x1, y1] = core[(i + 1) % core.size()];
        const double len = std::hypot(x1 - x0, y1 - y0);
        const double o = signedArea(core) > 0 ? 1 : -1;
        // The outward normal, corrected for winding. For the top side of a shape listed clockwise
        // it is (0, -1), which is up on the screen. The lower limit on len covers corners that
        // coincide.
        const double nx = o * (y1 - y0) / std::max(len, 1e-6),
                     ny = -o * (x1 - x0) / std::max(len, 1e-6);
        // Lumps sit about 9 units apart with one on each end: a 40-unit side has n = 4 and gets
        // five discs 10 units apart.
        const int n = std::max(1, int(len / 9));
        for (int k = 0; k <= n; ++k) {
            const double t = double(k) / n;
            const double r = 4 + 2 * hash01(seed + i * 31 + k);
            // Taking r off the offset makes lumps of different sizes all reach 2 units past the
            // outline: with round = 10 and r = 5 the centre is 7 from the core's side and the edge
            // is 12.
            disc(cr, x0 + (x1 - x0) * t + nx * (round - r + 2),
                 y0 + (y1 - y0) * t + ny * (round - r + 2), r, body);
        }
    }
    if (pass == 0) return;
    // Lighter leaves (or facets) inside, a little up from the dark ones.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& [x, y] : poly)
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    // Counts grid places including those skipped below, so the hashes of later leaves do not
    // depend on how many were rejected.
    int i = 0;
    for (double y = y0 + 4; y < y1; y += 9) {
        // The row step of 9 is odd, so int(y) alternates between even and odd and neighbouring
        // rows are offset by 4 units, like bricks.
        for (double x = x0 + 4 + (int(y) % 2) * 4; x < x1; x += 9, ++i) {
            const double r = 3.5 + 2 * hash01(seed + i * 7);
            const double jx = x + 3 * (hash01(seed + i * 13) - 0.5), jy = y - 2;
            // Tests against the core rather than the polygon, which leaves the rounding width as
            // room for the disc's radius.
            if (!insideConvex(core, jx, jy)) continue;
            disc(cr, jx, jy, r, hash01(seed + i * 17) < 0.6 ? top : mix(top, body, 0.5));
            if (!stone && !s.snow && !s.cave && hash01(seed + i * 19) < 0.12)
                disc(cr, jx, jy, 1.5, s.accent);
        }
    }
    if (s.snow) {
        // Snow on the edges that face up.
        for (std::size_t k = 0; k < core.size(); ++k) {
            const auto [ax, ay] = core[k];
            const auto [bx, by] = core[(k + 1) % core.size()];
            const double o = signedArea(core) > 0 ? 1 : -1;
            const double len = std::max(std::hypot(bx - ax, by - ay), 1e-6);
            const double nx = o * (by - ay) / len, ny = -o * (bx - ax) / len;
            // Up is negative y, so this keeps sides whose normal lies within 60 degrees of
            // straight up.
            if (ny > -0.5) continue;  // only where the outward normal points up
            ellipsePath(cr, (ax + bx) / 2 + nx * round * 0.7, (ay + by) / 2 + ny * round * 0.7,
                        len / 2 + 2, 3);
            fillOnly(cr, rgb(250, 252, 255));
        }
    }
}

// Declared ahead because paintScenery calls it before its definition. The unnamed namespaces in
// one source file are the same namespace, so both name one function.
bool paintLook(cairo_t* cr, const FrameJob& f, const Season& s);

}  // namespace

// Returns false for a job that is not scenery or whose animation name paintLook does not know, in
// both cases before drawing anything. Otherwise it paints the look, then the clumps, then the
// cleared gaps, each step acting on the result of the one before.
bool paintScenery(cairo_t* cr, const FrameJob& f) {
    const bool scenerySheet = f.sheet.rfind("stage", 0) == 0 || f.sheet.rfind("transition", 0) == 0;
    if (!scenerySheet) return false;
    if (f.set != "stage" && f.set != "transition" && f.set.rfind("stage_", 0) != 0) return false;
    const Season s = seasonOf(f.sheet, f.set);
    {
        Saved saved(cr);
        // The image's own look at the size asked; the rest of a grown frame
        // holds only the clumps that reach the points.
        FrameJob look = f;
        // A job without a look size uses the whole frame. Otherwise the look is moved to its place
        // and clipped there: a 60 x 40 look at (20, 30) can only touch x from 20 to 80 and y from
        // 30 to 70. Its own open edges replace the frame's.
        if (f.lookW > 0 && f.lookH > 0) {
            look.w = f.lookW, look.h = f.lookH, look.bleed = f.lookBleed;
            cairo_translate(cr, f.lookX, f.lookY);
            cairo_rectangle(cr, 0, 0, look.w, look.h);
            cairo_clip(cr);
        }
        if (!paintLook(cr, look, s)) return false;
    }
    unsigned seed = 0;
    // The set is left out of the seed, so the same image keeps its clump shapes in each set and
    // only the colours change.
    for (char c : f.sheet + f.animation) seed = seed * 31 + static_cast<unsigned char>(c);
    const bool stone = s.cave || has(f.animation, "rock") || has(f.animation, "ruin");
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < f.covers.size(); ++i)
            coverClump(cr, f.covers[i], s, stone, seed + i, pass);
    // An animal that is out stays in view, even where a neighbour waits.
    for (const auto& c : f.clears) keepClear(cr, f, c);
    return true;
}

namespace {

// The image itself, as its season draws it.
bool paintLook(cairo_t* cr, const FrameJob& f, const Season& s) {
    const std::string& a = f.animation;
    const double w = f.w, h = f.h;
    unsigned seed = 0;
    for (char c : f.sheet + a) seed = seed * 31 + static_cast<unsigned char>(c);

    // The first match in this chain wins, so the order of the tests is part of the behaviour. A
    // smaller background fails the size test and reaches the later branch that draws only hills
    // and trees.
    if (a == "background" && w >= 300 && h >= 190) {
        backdrop(cr, w, h, s, f.sheet);
        if (f.sheet == "transitionGloomyGrottoCage") {
            rocks(cr, w, h * 0.3, s, seed);
        }
    } else if (a == "sky") {
        gradientRect(cr, 0, 0, w, h, s.skyTop, s.skyBottom);
        for (int i = 0; i < 3; ++i) {
            ellipsePath(cr, 50 + i * 110, 30 + 15 * (i % 2), 30, 9);
            fillOnly(cr, rgb(255, 255, 255, 0.5));
        }
    } else if (a == "background") {
        // A look layer behind the spawn points: far hills and trees.
        hills(cr, w, h * 0.3, 10, 2.5, 1, s.farHill, h);
        for (int i = 0; i < 8; ++i)
            disc(cr, w * (i + 0.5) / 8, h * 0.3, 12, mix(s.leafDark, s.farHill, 0.3));
        hills(cr, w, h * 0.55, 8, 3.5, 2, s.nearHill, h);
    } else if (a == "ground") {
        hills(cr, w, h * 0.3, 8, 2, 0.5, s.nearHill, h);
        groundBand(cr, w, h, h * 0.55, s, seed);
    } else if (a == "foreground" && w >= 300) {
        groundBand(cr, w, h, h * 0.82, s, seed);
        // The two clusters start 10 units outside the left edge and end 10 outside the right, so
        // that leaves run off the screen; where an edge is closed, leafDisc brings them back in.
        bushCluster(cr, f, -10, h * 0.62, 90, h * 0.3, s, seed);
        bushCluster(cr, f, w - 80, h * 0.66, 90, h * 0.26, s, seed + 9);
    } else if (a == "logo") {
        text(cr, "Pounceberry", w / 2, h * 0.55, h * 0.3, rgb(255, 190, 60), rgb(110, 50, 20), 3);
    } else if (a == "placeholder_max" || a == "placeholder_slimmy") {
        ellipse(cr, w / 2, h * 0.7, w / 2 - 2, h * 0.25, rgb(200, 80, 80), 1);
    } else if (has(a, "lightning")) {
        lightning(cr, w, h);
    } else if (a == "rainbow") {
        const Rgb colours[] = {rgb(230, 50, 50), rgb(250, 160, 40), rgb(250, 230, 60),
                               rgb(80, 200, 80), rgb(60, 120, 230), rgb(140, 80, 200)};
        for (int i = 0; i < 6; ++i) {
            // Quarter circles around the bottom right corner, from straight left to straight up.
            // The radius drops by 5 each time, matching the stroke width, so the bands touch: for
            // w = 100 the radii run from 96 to 71.
            cairo_arc(cr, w, h, w - 4 - i * 5, M_PI, 1.5 * M_PI);
            strokeOnly(cr, mix(colours[i], rgb(255, 255, 255), 0.2), 5);
        }
    } else if (has(a, "river")) {
        water(cr, w, h, s);
    } else if (has(a, "reed")) {
        for (int i = 0; i < 9; ++i) {
            const double x = 4 + i * 6.5;
            line(cr, x, h, x + 3 * std::sin(i), h * (0.15 + 0.3 * hash01(i)), s.leafDark, 2);
            // Each third reed carries a head. It repeats the stalk's sway and hash with 0.2 in
            // place of 0.15, which centres it just below the tip.
            if (i % 3 == 0)
                ellipse(cr, x + 3 * std::sin(i), h * (0.2 + 0.3 * hash01(i)), 2, 6, s.trunk, 0.5);
        }
    } else if (a == "cavern") {
        ellipsePath(cr, w * 0.6, h * 0.75, w * 0.55, h * 0.7);
        fillOutlined(cr, rgb(150, 160, 175), 1.5);
        ellipsePath(cr, w * 0.62, h * 0.9, w * 0.33, h * 0.4);
        fillOnly(cr, rgb(6, 6, 10));
        ellipsePath(cr, w * 0.5, h * 0.1, w * 0.5, h * 0.12);
        fillOnly(cr, rgb(250, 252, 255));
        // A drift along its foot, so the rock sits in the snow.
        ellipsePath(cr, w * 0.6, h, w * 0.6, 8);
        fillOnly(cr, rgb(245, 248, 252));
    } else if (a == "cavern_snow" || a == "twig") {
        if (a == "twig") {
            line(cr, w / 2, h, w * 0.4, 4, s.trunk, 3);
            line(cr, w * 0.45, h * 0.5, w * 0.9, h * 0.3, s.trunk, 2);
            disc(cr, w * 0.9, h * 0.3, 4, s.snow ? rgb(250, 252, 255) : s.leaf);
        } else {
            ellipse(cr, w / 2, h * 0.7, w / 2 - 1, h * 0.35, rgb(250, 252, 255), 1);
        }
    } else if (has(a, "ruin")) {
        for (int i = 0; i < 3; ++i) {
            // The full height h is measured from a lowered top, so the columns run past the
            // frame's bottom and show no lower outline. The bushes drawn next cover their feet.
            cairo_rectangle(cr, 10 + i * 32, h * (0.2 + 0.15 * (i % 2)), 22, h);
            fillOutlined(cr, rgb(150, 150, 155), 1);
        }
        bushCluster(cr, f, 0, h * 0.6, w, h * 0.4, s, seed);
    } else if (has(a, "trunk") || has(a, "tree")) {
        // The speedrun looks' trunk stands at the right of its frame: the
        // animal at its foot comes out on its left, not through it.
        if (a == "trunk" && f.set.rfind("stage_", 0) == 0) cairo_translate(cr, w * 0.28, 0);
        // A foreground tree gets no crown from trunk, because the next line gives it a shallower
        // canopy that varies with the job's seed.
        trunk(cr, f, w, h, s, has(a, "tree") && !has(a, "foreground_tree"));
        if (has(a, "foreground_tree")) canopy(cr, f, w, h * 0.3, s, false, false, seed);
    } else if (has(a, "foliage") || has(a, "leaves")) {
        if (has(a, "leaves"))
            bushCluster(cr, f, 0, 0, w, h, s, seed);
        else
            canopy(cr, f, w, h, s, false, false, seed);
    } else if (has(a, "rock")) {
        rocks(cr, w, h, s, seed);
    } else if (a == "arrows") {
        for (int i = 0; i < 3; ++i) {
            trianglePath(cr, 8 + i * 22, 12, 24 + i * 22, 25, 8 + i * 22, 38);
            fillOutlined(cr, rgb(120, 230, 240), rgb(40, 120, 140), 1);
        }
    } else if (a == "mapglow") {
        radialGlow(cr, w, h, rgb(153, 255, 255, 0.9), rgb(153, 255, 255, 0));
    } else if (a == "light") {
        trianglePath(cr, 0, 0, w, h * 0.35, 0, h);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.7, 0.55);
        // The end stop has the same colour with zero alpha, so the beam fades out towards the
        // right without changing its hue.
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.95, 0.7, 0);
        fillWithPattern(cr, p);
    } else if (has(a, "top")) {
        canopy(cr, f, w, h, s, has(a, "left"), has(a, "right"), seed);
    } else if (has(a, "bottom")) {
        // A ground band only across the whole screen: a part of it would end in a cut.
        if (f.bleed.left && f.bleed.right) groundBand(cr, w, h, h * 0.5, s, seed);
        // Only a name containing "right" gets bushes across the full width; other bottom pieces
        // stop their cluster at 60%, measured from the left.
        bushCluster(cr, f, 0, h * 0.25, w * (has(a, "right") ? 1 : 0.6), h * 0.5, s, seed);
    } else if (has(a, "bush") || has(a, "center") || has(a, "left") || has(a, "right") ||
               a == "foreground") {
        // Nothing leafy grows in a cave, so the same frame names get rocks there.
        if (s.cave) {
            rocks(cr, w, h, s, seed);
        } else {
            bushCluster(cr, f, 0, 0, w, h, s, seed);
        }
    } else {
        // Reached before anything is drawn, so an unknown name leaves the surface as it was, and
        // paintScenery passes the false on.
        return false;
    }
    return true;
}

}  // namespace

}  // namespace assetgen
