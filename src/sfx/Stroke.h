#pragma once

#include <vector>

#include "tessomar/math/vec2.h"

namespace pb {

class Gesture;

// What the slice effects read of a swipe: its points on the screen, the first
// being the touch-down point, and its direction in degrees from +x towards
// +y (screen down).
struct Stroke {
    std::vector<tessomar::vec2> points;
    double angle = 0;

    static Stroke of(const Gesture& gesture);
    // A straight stroke between two points.
    static Stroke between(const tessomar::vec2& from, const tessomar::vec2& to);

    tessomar::vec2 first() const { return points.empty() ? tessomar::vec2{} : points.front(); }
    tessomar::vec2 last() const { return points.empty() ? tessomar::vec2{} : points.back(); }
    tessomar::vec2 middle() const { return (first() + last()) * 0.5; }
};

}  // namespace pb
