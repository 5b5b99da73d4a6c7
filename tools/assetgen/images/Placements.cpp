#include "Placements.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace assetgen {

namespace {

constexpr double kW = 320, kH = 200, kSlack = 0.5;

// A named anchor as fractions; false for a name we do not know.
bool namedAnchor(const std::string& name, double& ax, double& ay) {
    static const std::map<std::string, std::pair<double, double>> names = {
        {"tl", {0, 0}},   {"tc", {0.5, 0}}, {"tr", {1, 0}},   {"cl", {0, 0.5}}, {"c", {0.5, 0.5}},
        {"cr", {1, 0.5}}, {"bl", {0, 1}},   {"bc", {0.5, 1}}, {"br", {1, 1}}};
    const auto it = names.find(name);
    if (it == names.end()) return false;
    ax = it->second.first;
    ay = it->second.second;
    return true;
}

using Polygon = FrameJob::Polygon;
using Pt = std::pair<double, double>;

// The animals measured against the scenery are foxes: a 50 x 50 frame
// anchored at (0.5, 0.75), its body cut off straight at the frame's bottom.
constexpr double kHalfW = 25, kAbove = 37.5, kBelow = 12.5;
// Around the waiting animal; and the band of its bottom edge, out at its
// target, that the scenery covers (what lies above it stays in view).
constexpr double kMargin = 2, kBandTop = 6, kBandBelow = 3;

struct Pose {
    double x = 0, y = 0, rotation = 0, scale = 1;
    bool black = false;
};

Pose poseOf(const nlohmann::json& p) {
    Pose pose;
    if (const auto at = p.find("position"); at != p.end() && at->is_array() && at->size() == 2) {
        pose.x = (*at)[0].get<double>();
        pose.y = (*at)[1].get<double>();
    }
    pose.rotation = p.value("rotation", 0.0);
    pose.scale = p.value("scale", 1.0);
    if (const auto tint = p.find("tint"); tint != p.end() && tint->is_array())
        pose.black = std::all_of(tint->begin(), tint->end(),
                                 [](const nlohmann::json& c) { return c.get<double>() == 0; });
    return pose;
}

// A point of the animal's frame (u across, v down, from its anchor) on the screen.
Pt onScreen(const Pose& p, double u, double v) {
    const double r = p.rotation * M_PI / 180, c = std::cos(r), s = std::sin(r);
    u *= p.scale;
    v *= p.scale;
    return {p.x + u * c - v * s, p.y + u * s + v * c};
}

Polygon quad(const Pose& p, double u0, double v0, double u1, double v1) {
    return {onScreen(p, u0, v0), onScreen(p, u1, v0), onScreen(p, u1, v1), onScreen(p, u0, v1)};
}

double cross(const Pt& o, const Pt& a, const Pt& b) {
    return (a.first - o.first) * (b.second - o.second) -
           (a.second - o.second) * (b.first - o.first);
}

Polygon hull(Polygon pts) {
    std::sort(pts.begin(), pts.end());
    if (pts.size() < 3) return pts;
    Polygon out(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(out[k - 2], out[k - 1], pts[i]) <= 0) --k;
        out[k++] = pts[i];
    }
    for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(out[k - 2], out[k - 1], pts[i - 1]) <= 0) --k;
        out[k++] = pts[i - 1];
    }
    out.resize(k - 1);
    return out;
}

// The part of the polygon's bounding box on the screen: what a hider must reach.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Box onScreenBox(const Polygon& poly) {
    Box b{kW, kH, 0, 0};
    for (const auto& [x, y] : poly) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
    }
    // The leafy rim stands out of the shape by a few units.
    const double rim = 6;
    b.x0 = std::max(b.x0 - rim, 0.0), b.y0 = std::max(b.y0 - rim, 0.0);
    b.x1 = std::min(b.x1 + rim, kW), b.y1 = std::min(b.y1 + rim, kH);
    return b;
}

// The length an image anchored at `at` (fraction `a`) needs to span [lo, hi],
// and how far it still falls short when its fixed edge is in the way.
std::pair<double, double> reach(double at, double a, double length, double lo, double hi) {
    double need = length, shortBy = 0;
    if (a > 0)
        need = std::max(need, (at - lo) / a);
    else
        shortBy += std::max(0.0, at - lo);
    if (a < 1)
        need = std::max(need, (hi - at) / (1 - a));
    else
        shortBy += std::max(0.0, hi - at);
    return {need, shortBy};
}

}  // namespace

bool insideConvex(const FrameJob::Polygon& p, double x, double y) {
    double sign = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto& [ax, ay] = p[i];
        const auto& [bx, by] = p[(i + 1) % p.size()];
        const double c = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
        if (c * sign < 0) return false;
        if (c != 0) sign = c;
    }
    return p.size() > 2;
}

Placements Placements::read(const std::filesystem::path& folder) {
    Placements out;
    if (folder.empty() || !std::filesystem::is_directory(folder)) return out;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".json") continue;
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        const auto layout = nlohmann::json::parse(text.str(), nullptr, false, true);
        if (layout.is_discarded() || !layout.is_object()) {
            throw std::runtime_error("cannot read the layout " + file.path().string());
        }
        out.readLayout(layout);
    }
    return out;
}

void Placements::readLayout(const nlohmann::json& layout) {
    {
        const std::string sheet = layout.value("spritesheet", "");
        const std::string set = layout.value("spriteSet", "");
        for (const auto& e : layout.value("content", nlohmann::json::array())) {
            if (!e.is_object() || e.value("type", "") != "image") continue;
            Spot spot{0, 0, 0.5, 0.5};
            const auto anchor = e.value("anchor", nlohmann::json("c"));
            bool named = false;
            if (anchor.is_string()) {
                named = namedAnchor(anchor.get<std::string>(), spot.ax, spot.ay);
            } else if (anchor.is_array() && anchor.size() == 2) {
                spot.ax = anchor[0].get<double>();
                spot.ay = anchor[1].get<double>();
            }
            if (const auto p = e.find("position");
                p != e.end() && p->is_array() && p->size() == 2) {
                spot.x = (*p)[0].get<double>();
                spot.y = (*p)[1].get<double>();
            } else if (named) {
                // A named anchor without a position sits at that point of the screen.
                spot.x = spot.ax * kW;
                spot.y = spot.ay * kH;
            }
            const std::string imageSet = e.value("spriteSet", set);
            // An image of another set comes from whichever sheet defines that set.
            const std::string imageSheet = e.contains("spriteSet") ? "" : sheet;
            spots_[{imageSheet, imageSet, e.value("image", "")}].push_back(spot);
        }
        hidePoints(sheet, set, layout.value("content", nlohmann::json::array()));
    }
}

// Each spawn point goes to the image drawn after it that needs to grow the
// least to reach where its animal waits; every image drawn after a point
// keeps the animal's body clear once it is out.
void Placements::hidePoints(const std::string& sheet, const std::string& set,
                            const nlohmann::json& content) {
    std::vector<Key> drawnAfter;
    std::vector<std::pair<Polygon, FrameJob::Clear>> points;
    std::vector<std::vector<std::size_t>> pointsBefore;
    for (const auto& e : content) {
        if (!e.is_object()) continue;
        const std::string type = e.value("type", "");
        if (type == "spawnPoint") {
            const auto& poses = e.value("position", nlohmann::json::object());
            const Pose origin = poseOf(poses.value("origin", nlohmann::json::object()));
            const Pose target = poseOf(poses.value("target", nlohmann::json::object()));
            const Polygon body = quad(target, -kHalfW - kMargin, -kAbove - kMargin,
                                      kHalfW + kMargin, kBelow - kBandTop - 4);
            // One that grows out of the dark where it stands needs no cover.
            const bool fromTheDark =
                origin.black && std::hypot(target.x - origin.x, target.y - origin.y) < 5;
            Polygon cover;
            if (!fromTheDark) {
                cover = quad(origin, -kHalfW - kMargin, -kAbove - kMargin, kHalfW + kMargin,
                             kBelow + kMargin);
                const auto band = quad(target, -kHalfW - kMargin, kBelow - kBandTop,
                                       kHalfW + kMargin, kBelow + kBandBelow);
                cover.insert(cover.end(), band.begin(), band.end());
                cover = hull(cover);
            }
            points.push_back({cover, FrameJob::Clear{body, cover}});
            continue;
        }
        if (type != "image" || e.contains("spriteSet")) continue;
        const Key key{sheet, set, e.value("image", "")};
        const auto spot = spots_.find(key);
        if (spot == spots_.end() || points.empty()) continue;
        auto [it, fresh] = hiders_.try_emplace(key);
        if (fresh) {
            const FrameSize size = frameSize(sheet, set, std::get<2>(key));
            it->second.spot = spot->second.back();
            it->second.w = size.w;
            it->second.h = size.h;
        }
        drawnAfter.push_back(key);
        pointsBefore.emplace_back();
        for (std::size_t i = 0; i < points.size(); ++i) pointsBefore.back().push_back(i);
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& [cover, clear] = points[i];
        Hider* best = nullptr;
        double bestCost = std::numeric_limits<double>::infinity(), bestW = 0, bestH = 0;
        for (std::size_t k = 0; k < drawnAfter.size(); ++k) {
            const auto& before = pointsBefore[k];
            if (std::find(before.begin(), before.end(), i) == before.end()) continue;
            Hider& h = hiders_[drawnAfter[k]];
            if (std::find(h.clears.begin(), h.clears.end(), clear) == h.clears.end())
                h.clears.push_back(clear);
            if (cover.empty()) continue;
            const Box b = onScreenBox(cover);
            const auto [w, shortW] = reach(h.spot.x, h.spot.ax, h.w, b.x0, b.x1);
            const auto [hh, shortH] = reach(h.spot.y, h.spot.ay, h.h, b.y0, b.y1);
            // An image drawn over a neighbour out at its target must not hide it
            // there; falling a few units short leaves only the frame's empty corner out.
            double overlap = 0;
            for (const std::size_t j : before) {
                if (j == i) continue;
                const auto& body = points[j].second.body;
                for (double y = b.y0; y < b.y1; y += 2)
                    for (double x = b.x0; x < b.x1; x += 2)
                        if (insideConvex(cover, x, y) && insideConvex(body, x, y)) overlap += 4;
            }
            const double cost = (w * hh - h.w * h.h) + 100 * overlap +
                                1e6 * std::max(0.0, shortW + shortH - 8) + 1e3 * (shortW + shortH);
            if (cost < bestCost) {
                bestCost = cost, best = &h, bestW = w, bestH = hh;
            }
        }
        if (!best) continue;
        best->w = std::ceil(bestW);
        best->h = std::ceil(bestH);
        best->covers.push_back(cover);
    }
}

Placements::Fit Placements::fit(const std::string& sheet, const std::string& set,
                                const std::string& animation, FrameSize size) const {
    Fit out{size, {}, {}, {0, 0}};
    const auto it = hiders_.find({sheet, set, animation});
    if (it == hiders_.end()) return out;
    const Hider& h = it->second;
    out.size = {std::max(size.w, int(h.w)), std::max(size.h, int(h.h))};
    const double left = h.spot.x - h.spot.ax * out.size.w, top = h.spot.y - h.spot.ay * out.size.h;
    out.look = {h.spot.ax * (out.size.w - size.w), h.spot.ay * (out.size.h - size.h)};
    const auto local = [&](const Polygon& poly) {
        Polygon p;
        for (const auto& [x, y] : poly) p.emplace_back(x - left, y - top);
        return p;
    };
    for (const auto& c : h.covers) out.covers.push_back(local(c));
    for (const auto& c : h.clears) out.clears.push_back({local(c.body), local(c.waiting)});
    return out;
}

FrameJob::Edges Placements::edges(const std::string& sheet, const std::string& set,
                                  const std::string& animation, double w, double h) const {
    auto it = spots_.find({sheet, set, animation});
    if (it == spots_.end()) it = spots_.find({"", set, animation});
    if (it == spots_.end()) return {};
    FrameJob::Edges e{false, false, false, false};
    for (const auto& s : it->second) {
        const double left = s.x - s.ax * w, top = s.y - s.ay * h;
        e.left = e.left || left <= kSlack;
        e.top = e.top || top <= kSlack;
        e.right = e.right || left + w >= kW - kSlack;
        e.bottom = e.bottom || top + h >= kH - kSlack;
    }
    return e;
}

}  // namespace assetgen
