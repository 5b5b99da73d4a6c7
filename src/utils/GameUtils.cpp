#include "utils/GameUtils.h"

#include <algorithm>
#include <cmath>

#include "config/Hud.h"

namespace pb {

namespace {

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
        if (points[i].powDistance(center) < points[nearest].powDistance(center)) nearest = i;
    const Vec2 n = points[nearest];
    const Vec2 a = points[nearest > 0 ? nearest - 1 : nearest];
    const Vec2 b = points[nearest + 1 < points.size() ? nearest + 1 : nearest];

    const double minLength = config_.game.swipe.minLengthForNearestPointComputation;
    const double squaredAB = a.powDistance(b);
    Vec2 offset;
    if (squaredAB < minLength * minLength || squaredAB == 0) {
        offset = n - center;
    } else {
        // The foot of the perpendicular from the centre onto the line AB, by
        // Heron's formula; it is always taken on B's side of A.
        const double ab = std::sqrt(squaredAB);
        const double ac = a.distance(center);
        const double bc = b.distance(center);
        const double s = (ab + ac + bc) / 2;
        const double area = safeSqrt(s * (s - ab) * (s - ac) * (s - bc));
        const double h = 2 * area / ab;
        const double d = safeSqrt(ac * ac - h * h);
        offset = a + (b - a) / ab * d - center;
    }
    return offset.rotate(-request.rotation);
}

}  // namespace pb
