#pragma once

#include "tessomar/math/DebugDraw.h"
#include "tessomar/math/aabb.h"
#include "tessomar/math/vec2.h"

namespace tessomar {

// Box turned about its centre by `rotation` degrees, clockwise on the screen
// like a display object. Owners move it by assigning center and rotation.
struct obb {
    vec2 center;
    double halfWidth = 0;
    double halfHeight = 0;
    double rotation = 0;
    DebugOutline outline;

    obb() = default;
    obb(const vec2& center_, double width, double height, double rotation_ = 0)
        : center(center_), halfWidth(width / 2), halfHeight(height / 2), rotation(rotation_) {}

    double getWidth() const { return halfWidth * 2; }
    double getHeight() const { return halfHeight * 2; }
    // Edges included.
    bool containsPoint(const vec2& point) const;
    // Clipped in the box's own frame; the points come back turned like the box.
    CollisionRecord collideLine(const vec2& start, const vec2& end) const;

    // Debug outline of the box's size, centred and turned; later calls move and
    // turn it and recolour it when given a colour.
    void draw(const OutlineStyle& style);
    void draw() { draw(OutlineStyle{}); }
    void destroy() { outline.destroy(); }

private:
    aabb unturned() const;
};

}  // namespace tessomar
