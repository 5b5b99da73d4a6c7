#include "Utils/GameUtils.h"

#include <cmath>
#include <numbers>

namespace pb {

namespace {

Vec2 minus(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
double squaredLength(Vec2 v) {
    return v.x * v.x + v.y * v.y;
}
double length(Vec2 v) {
    return std::sqrt(squaredLength(v));
}

// Turns clockwise on the screen (y points down) for a positive angle in degrees.
Vec2 rotated(Vec2 v, double degrees) {
    const double r = degrees * std::numbers::pi / 180;
    const double c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Rounding can take a quantity that is zero in exact arithmetic slightly below it.
double safeSqrt(double v) {
    return std::sqrt(std::max(0.0, v));
}

}  // namespace

double GameUtils::computePan(Vec2 position) const {
    return -1 + position.x / config_.hud.screen.halfWidth;
}

int GameUtils::awardMedal(const MedalRequest& request) {
    const auto& m = request.medals;
    if (request.score) {
        const double score = *request.score;
        return score >= m.gold ? 3 : score >= m.silver ? 2 : score >= m.bronze ? 1 : 0;
    }
    if (!request.time) return 0;
    const double time = *request.time;
    return time <= m.gold ? 3 : time <= m.silver ? 2 : time <= m.bronze ? 1 : 0;
}

std::optional<std::string> GameUtils::getMedalName(int medal) {
    switch (medal) {
        case 1:
            return "bronze";
        case 2:
            return "silver";
        case 3:
            return "gold";
        default:
            return std::nullopt;
    }
}

Vec2 GameUtils::computeSliceOffset(const SliceRequest& request) const {
    const auto& points = request.points;
    const Vec2 center = request.center;
    if (points.empty()) return {};  // a slice with no points cuts through the centre

    std::size_t nearest = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        if (squaredLength(minus(points[i], center)) < squaredLength(minus(points[nearest], center)))
            nearest = i;
    const Vec2 n = points[nearest];
    const Vec2 a = points[nearest > 0 ? nearest - 1 : nearest];
    const Vec2 b = points[nearest + 1 < points.size() ? nearest + 1 : nearest];

    const double minLength = config_.game.swipe.minLengthForNearestPointComputation;
    Vec2 offset;
    const double squaredAB = squaredLength(minus(b, a));
    if (squaredAB < minLength * minLength || squaredAB == 0) {
        offset = minus(n, center);
    } else {
        // The foot of the perpendicular from the centre onto the line AB, by
        // Heron's formula; it is always taken on B's side of A.
        const double ab = length(minus(b, a));
        const double ac = length(minus(center, a));
        const double bc = length(minus(center, b));
        const double s = (ab + ac + bc) / 2;
        const double area = safeSqrt(s * (s - ab) * (s - ac) * (s - bc));
        const double h = 2 * area / ab;
        const double d = safeSqrt(ac * ac - h * h);
        const Vec2 along = minus(b, a);
        const Vec2 foot{a.x + along.x / ab * d, a.y + along.y / ab * d};
        offset = minus(foot, center);
    }
    return rotated(offset, -request.rotation);
}

}  // namespace pb
