#pragma once

#include <array>

#include "tessomar/math/DebugDraw.h"
#include "tessomar/math/vec2.h"

namespace tessomar {

// What clipping a segment through a shape gives.
struct CollisionRecord {
    bool collides = false;  // when false, nothing else is set
    // Ends that had to be moved onto the boundary: 0 both inside, 1 one, 2 passing through.
    int collisionsCount = 0;
    // The inside part of the segment, clipped start first.
    std::array<vec2, 2> points{};
    double distance = 0;
};

// Axis-aligned box; min is not above max in either component. Owners move it
// by assigning the corners.
struct aabb {
    vec2 min;
    vec2 max;
    DebugOutline outline;

    aabb() = default;
    aabb(const vec2& min_, const vec2& max_) : min(min_), max(max_) {}

    // Edges included.
    bool containsPoint(const vec2& point) const;
    // Touching edges count as overlapping.
    bool collideAABB(const aabb& box) const;
    CollisionRecord collideLine(const vec2& start, const vec2& end) const;
    // Grow to cover the box or the point.
    aabb& merge(const aabb& box);
    aabb& expand(const vec2& point);
    vec2 computeSize() const { return max - min; }
    // Uniform over the box, drawn from the platform's generator.
    vec2 randomPoint() const;

    // Debug outline with its top-left at min: the first call takes the box's
    // size (magenta unless given a colour); later calls move it back to min and
    // recolour it when given a colour.
    void draw(const OutlineStyle& style);
    void draw() { draw(OutlineStyle{}); }
    void destroy() { outline.destroy(); }
};

}  // namespace tessomar
