/*
 * Tests, clips, grows and outlines an axis-aligned box on a screen where y runs downwards. Segment
 * clipping is the Cohen-Sutherland method: outcode says which edges a point lies beyond, ontoEdge
 * moves an outside end onto one of them, and collideLine repeats this until the segment is inside
 * or ruled out.
 */
#include "tessomar/math/aabb.h"

#include "platform/Platform.h"

namespace tessomar {

namespace {

// One bit per edge, so a corner region combines two: left and above is 1 + 8 = 9.
enum Outcode : unsigned {
    kInside = 0,
    kLeft = 1,
    kRight = 2,
    kBottom = 4,  // below the box on the screen: y above max.y
    kTop = 8,
};

unsigned outcode(const aabb& box, const vec2& p) {
    unsigned code = kInside;
    if (p.x < box.min.x) {
        code |= kLeft;
    } else if (p.x > box.max.x) {
        code |= kRight;
    }
    if (p.y > box.max.y) {
        code |= kBottom;
    } else if (p.y < box.min.y) {
        code |= kTop;
    }
    return code;
}

// Where the segment a-b meets the line of the first edge the code names.
vec2 ontoEdge(const aabb& box, unsigned code, const vec2& a, const vec2& b) {
    // The divisions cannot be by zero: collideLine has ruled out a shared bit, so the two ends
    // differ on the axis being cut.
    if (code & kTop) return {a.x + (b.x - a.x) * (box.min.y - a.y) / (b.y - a.y), box.min.y};
    if (code & kBottom) return {a.x + (b.x - a.x) * (box.max.y - a.y) / (b.y - a.y), box.max.y};
    if (code & kLeft) return {box.min.x, a.y + (b.y - a.y) * (box.min.x - a.x) / (b.x - a.x)};
    return {box.max.x, a.y + (b.y - a.y) * (box.max.x - a.x) / (b.x - a.x)};
}

}  // namespace

bool aabb::containsPoint(const vec2& point) const {
    return min.x <= point.x && point.x <= max.x && min.y <= point.y && point.y <= max.y;
}

bool aabb::collideAABB(const aabb& box) const {
    return min.x <= box.max.x && box.min.x <= max.x && min.y <= box.max.y && box.min.y <= max.y;
}

CollisionRecord aabb::collideLine(const vec2& start, const vec2& end) const {
    vec2 a = start;
    vec2 b = end;
    int count = 0;
    // Each end reaches the box after at most two moves; rounding at a corner
    // could otherwise nudge a point back and forth without end.
    for (int pass = 0; pass < 8; ++pass) {
        const unsigned codeA = outcode(*this, a);
        const unsigned codeB = outcode(*this, b);
        if ((codeA | codeB) == kInside) {
            CollisionRecord hit;
            hit.collides = true;
            hit.collisionsCount = count;
            hit.points = {a, b};
            hit.distance = a.distance(b);
            return hit;
        }
        // A shared bit puts both ends beyond the same edge, so nothing can cross the box.
        if (codeA & codeB) return {};
        const bool movingA = codeA != kInside;
        const vec2 moved = ontoEdge(*this, movingA ? codeA : codeB, a, b);
        // Counts only the move that lands inside, so an end that needs two moves counts once.
        if (outcode(*this, moved) == kInside) ++count;
        (movingA ? a : b) = moved;
    }
    return {};
}

aabb& aabb::merge(const aabb& box) {
    min = min.min(box.min);
    max = max.max(box.max);
    return *this;
}

aabb& aabb::expand(const vec2& point) {
    min = min.min(point);
    max = max.max(point);
    return *this;
}

vec2 aabb::randomPoint() const {
    auto& p = platform::Platform::current();
    const vec2 size = computeSize();
    const double r1 = p.random();
    const double r2 = p.random();
    return {min.x + r1 * size.x, min.y + r2 * size.y};
}

void aabb::draw(const OutlineStyle& style) {
    bool created = false;
    OutlineRecord& mark = DebugDraw::current().show(outline, OutlineKind::Rectangle, created);
    if (created) {
        const vec2 size = computeSize();
        mark.width = size.x;
        mark.height = size.y;
        mark.colour = kDebugMagenta;
    }
    if (style.colour) mark.colour = style.colour->clamped();
    // Uses the mark's size, not the box's: a box drawn at 10 by 10 and then grown to 20 by 20
    // keeps its outline centred 5 from min.
    mark.center = min + vec2(mark.width, mark.height) / 2;
    DebugDraw::placeCorners(mark);
}

}  // namespace tessomar
