#include "tessomar/math/circle.h"

#include "platform/Platform.h"

namespace tessomar {

bool circle::containsPoint(const vec2& point) const {
    return center.powDistance(point) < powRadius();
}

bool circle::collideCircle(const circle& other) const {
    return center.distance(other.center) < radius + other.radius;
}

vec2 circle::randomPoint() const {
    // Drawn over the enclosing square and kept when the circle's own test
    // accepts it: even over the area, and never on the edge. A draw is kept
    // with odds pi/4, so the bound on tries is never reached in practice.
    if (radius > 0) {
        auto& p = platform::Platform::current();
        for (int tries = 0; tries < 64; ++tries) {
            const vec2 offset(p.random() * 2 - 1, p.random() * 2 - 1);
            const vec2 point = center + offset * radius;
            if (containsPoint(point)) return point;
        }
    }
    return center;
}

void circle::draw(const OutlineStyle& style) {
    bool created = false;
    OutlineRecord& mark = DebugDraw::current().show(outline, OutlineKind::Circle, created);
    if (created) {
        mark.radius = radius;
        mark.width = mark.height = radius * 2;
        mark.colour = kDebugMagenta;
    }
    if (style.colour) mark.colour = style.colour->clamped();
    mark.center = center;
    DebugDraw::placeCorners(mark);
}

}  // namespace tessomar
