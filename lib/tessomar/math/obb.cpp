/*
 * Handles a turned box by turning the question instead: points are rotated back about the centre
 * and given to the unturned aabb.
 */
#include "tessomar/math/obb.h"

namespace tessomar {

aabb obb::unturned() const {
    const vec2 half(halfWidth, halfHeight);
    return {center - half, center + half};
}

bool obb::containsPoint(const vec2& point) const {
    // A 4 by 2 box at the origin turned by 90 contains (0, 1.5), which turns back to (1.5, 0).
    return unturned().containsPoint(point.rotate(-rotation, center));
}

CollisionRecord obb::collideLine(const vec2& start, const vec2& end) const {
    CollisionRecord hit =
        unturned().collideLine(start.rotate(-rotation, center), end.rotate(-rotation, center));
    if (hit.collides) {
        // Turning keeps lengths, so distance and count need no change.
        for (vec2& p : hit.points) p = p.rotate(rotation, center);
    }
    return hit;
}

void obb::draw(const OutlineStyle& style) {
    bool created = false;
    OutlineRecord& mark = DebugDraw::current().show(outline, OutlineKind::Rectangle, created);
    if (created) {
        mark.width = getWidth();
        mark.height = getHeight();
        mark.colour = kDebugMagenta;
    }
    if (style.colour) mark.colour = style.colour->clamped();
    mark.center = center;
    mark.rotation = rotation;
    DebugDraw::placeCorners(mark);
}

}  // namespace tessomar
