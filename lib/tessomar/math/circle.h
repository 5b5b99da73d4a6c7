#pragma once

#include "tessomar/math/DebugDraw.h"
#include "tessomar/math/vec2.h"

namespace tessomar {

// Owners move a circle by assigning center, and may resize it through radius.
struct circle {
    vec2 center;
    double radius = 0;
    DebugOutline outline;

    circle() = default;
    circle(const vec2& center_, double radius_) : center(center_), radius(radius_) {}

    // Worked out on each use, so a reassigned radius takes effect.
    double powRadius() const { return radius * radius; }
    // A point on the edge is outside.
    bool containsPoint(const vec2& point) const;
    // Circles that only touch do not collide.
    bool collideCircle(const circle& other) const;
    // Uniform over the area and strictly inside by containsPoint; the centre
    // when no point is (a radius of 0 or less).
    vec2 randomPoint() const;

    // Debug outline at the centre with the radius (magenta unless given a
    // colour); later calls move it and recolour it when given a colour.
    void draw(const OutlineStyle& style);
    void draw() { draw(OutlineStyle{}); }
    void destroy() { outline.destroy(); }
};

}  // namespace tessomar
