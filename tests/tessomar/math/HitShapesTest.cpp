/*
 * Checks axis-aligned boxes, turned boxes and circles against hand-worked hits, mostly from tables
 * of cases run through one loop. Segment clipping for both kinds of box goes through expectClip,
 * which compares the returned CollisionRecord with a ClipCase. Boxes count their edges as inside
 * and circles do not, so the edge cases in the tables matter most. Tests that draw random points
 * create a TestRuntime first and keep it until they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MathTestHelpers.h"
#include "support/TestRuntime.h"
#include "tessomar/math/aabb.h"
#include "tessomar/math/circle.h"
#include "tessomar/math/obb.h"

namespace {

using mathtest::near;
using tessomar::aabb;
using tessomar::circle;
using tessomar::CollisionRecord;
using tessomar::obb;
using tessomar::vec2;

// The count is the number of box edges crossed, not a hit flag: 2 for passing through, 1 when one
// end lies inside, 0 when the whole segment does, although collides is still true. The points
// first and second bound the part inside the box in the direction of travel, with an inner end
// standing for itself. Misses leave them at their defaults.
struct ClipCase {
    std::string name;
    vec2 start, end;
    bool collides;
    int count = 0;
    vec2 first{}, second{};
};

// A failed ASSERT leaves just this helper, so the caller's loop still runs its remaining cases. On
// a miss the points and distance are not compared.
void expectClip(const CollisionRecord& hit, const ClipCase& c, double tolerance = 1e-9) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(hit.collides, c.collides);
    if (!c.collides) {
        EXPECT_EQ(hit.collisionsCount, 0);
        return;
    }
    EXPECT_EQ(hit.collisionsCount, c.count);
    EXPECT_TRUE(near(hit.points[0], c.first, tolerance));
    EXPECT_TRUE(near(hit.points[1], c.second, tolerance));
    // The distance is the length of the clipped part, not of the whole segment: from x -5 to 15
    // through kBox it is 10, not 20.
    EXPECT_NEAR(hit.distance, c.first.distance(c.second), tolerance);
}

// Shared by the Aabb tests. Since y grows downwards, "above" means a y below 0 and "bottom" means
// y 10.
const aabb kBox({0, 0}, {10, 10});

TEST(Aabb, ContainsPointWithEdges) {
    struct Case {
        vec2 point;
        bool inside;
    };
    const std::vector<Case> cases = {
        {{10, 10}, true},    {{0, 5}, true},      {{5, 5}, true},    {{0, 0}, true},
        {{10.01, 5}, false}, {{5, -0.01}, false}, {{-1, -1}, false}, {{5, 10.5}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(kBox.containsPoint(c.point), c.inside) << c.point;
}

TEST(Aabb, CollideAabbCountsTouchingEdges) {
    struct Case {
        std::string name;
        aabb other;
        bool overlaps;
    };
    const std::vector<Case> cases = {
        {"overlapping", {{5, 5}, {15, 15}}, true},
        {"inside", {{2, 2}, {3, 3}}, true},
        {"enclosing", {{-5, -5}, {20, 20}}, true},
        {"touching an edge", {{10, 0}, {12, 10}}, true},
        {"touching a corner", {{10, 10}, {11, 11}}, true},
        {"right of", {{10.5, 0}, {12, 10}}, false},
        {"above", {{0, -5}, {10, -0.5}}, false},
        {"level but apart", {{20, 2}, {30, 8}}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kBox.collideAABB(c.other), c.overlaps) << c.name;
        // The swap turns "enclosing" into "inside" and back, so the overlap test has to work from
        // either side.
        EXPECT_EQ(c.other.collideAABB(kBox), c.overlaps) << c.name << " (swapped)";
    }
}

TEST(Aabb, CollideLineClipsSegments) {
    // Straight and single-point segments have a zero in their direction, where a plain division
    // would break down. A corner hit touches two edges at once but counts as one crossing. In
    // "enters through the bottom", y falls from 14 to 6 and reaches 10 halfway, so x is 4. In
    // "passes the corner region" the segment's bounds overlap the box although the segment misses
    // it.
    const std::vector<ClipCase> cases = {
        {"crosses left to right", {-5, 5}, {15, 5}, true, 2, {0, 5}, {10, 5}},
        {"crosses right to left", {15, 5}, {-5, 5}, true, 2, {10, 5}, {0, 5}},
        {"crosses top to bottom", {3, -10}, {3, 20}, true, 2, {3, 0}, {3, 10}},
        {"leaves through the right", {5, 5}, {20, 5}, true, 1, {5, 5}, {10, 5}},
        {"enters through the top", {4, -4}, {4, 6}, true, 1, {4, 0}, {4, 6}},
        {"enters through the bottom", {2, 14}, {6, 6}, true, 1, {4, 10}, {6, 6}},
        {"lies inside", {2, 2}, {8, 8}, true, 0, {2, 2}, {8, 8}},
        {"crosses diagonally corner to corner", {-5, -5}, {15, 15}, true, 2, {0, 0}, {10, 10}},
        {"crosses two adjacent edges", {-2, 4}, {4, -2}, true, 2, {0, 2}, {2, 0}},
        {"runs along an edge", {-5, 0}, {15, 0}, true, 2, {0, 0}, {10, 0}},
        {"misses on the left", {-5, -5}, {-1, 20}, false},
        {"beyond the same edge", {-5, -1}, {20, -2}, false},
        {"passes the corner region", {-5, 4}, {4, -5}, false},
        {"misses the bottom-right corner", {8, 14}, {14, 8}, false},
        {"a point inside", {3, 3}, {3, 3}, true, 0, {3, 3}, {3, 3}},
        {"a point outside", {13, 3}, {13, 3}, false},
    };
    for (const auto& c : cases) expectClip(kBox.collideLine(c.start, c.end), c);
}

TEST(Aabb, MergeExpandAndSize) {
    aabb box({0, 0}, {1, 1});
    // Merging changes the box in place and returns it for chaining. Each axis is taken alone: min
    // becomes (0, -1) and max (3, 1).
    aabb& same = box.merge({{2, -1}, {3, 0}});
    EXPECT_EQ(&same, &box);
    EXPECT_EQ(box.min, vec2(0, -1));
    EXPECT_EQ(box.max, vec2(3, 1));

    // Expanding takes a point to cover, not an amount to grow by, so only min.x moves here.
    EXPECT_EQ(&box.expand({-4, 0.5}), &box);
    EXPECT_EQ(box.min, vec2(-4, -1));
    EXPECT_EQ(box.max, vec2(3, 1));
    box.expand({1, 1});  // already inside: no change
    EXPECT_EQ(box.computeSize(), vec2(7, 2));
}

TEST(Aabb, RandomPointsFillTheBox) {
    pbtest::TestRuntime rt;
    const aabb box({-10, 20}, {30, 30});
    int quarters[4] = {};
    for (int i = 0; i < 2000; ++i) {
        const vec2 p = box.randomPoint();
        ASSERT_TRUE(box.containsPoint(p)) << p;
        // The index adds 1 for the right half and 2 for the lower half, split at the middle (10,
        // 25). An even spread puts 500 of 2000 draws in each quarter, and the margin of 100 is
        // about five standard deviations.
        ++quarters[(p.x >= 10 ? 1 : 0) + (p.y >= 25 ? 2 : 0)];
    }
    for (const int n : quarters) EXPECT_NEAR(n, 500, 100);
}

TEST(Obb, SizesAndContainment) {
    const obb box({100, 50}, 20, 10, 90);
    // Width and height stay those of the unturned box, even at 90 degrees where the box stands
    // upright.
    EXPECT_EQ(box.getWidth(), 20);
    EXPECT_EQ(box.getHeight(), 10);
    EXPECT_EQ(box.halfWidth, 10);
    EXPECT_EQ(box.halfHeight, 5);

    struct Case {
        std::string name;
        obb box;
        vec2 point;
        bool inside;
    };
    // At 45 degrees, (6, 6) lies 8.49 along the width axis, within the half width 10, while (-6,
    // 6) lies 8.49 along the height axis, beyond the half height 5. The last point sits just
    // inside a corner and is turned with the box, so that rounding cannot push it over the edge.
    const std::vector<Case> cases = {
        {"unturned, inside", {{0, 0}, 20, 10, 0}, {8, 0}, true},
        {"unturned, on the edge", {{0, 0}, 20, 10, 0}, {10, 5}, true},
        {"unturned, below", {{0, 0}, 20, 10, 0}, {0, 8}, false},
        {"turned 90, below the centre", {{100, 50}, 20, 10, 90}, {100, 58}, true},
        {"turned 90, right of the centre", {{100, 50}, 20, 10, 90}, {108, 50}, false},
        {"turned 45, along its width", {{0, 0}, 20, 10, 45}, {6, 6}, true},
        {"turned 45, across its width", {{0, 0}, 20, 10, 45}, {-6, 6}, false},
        {"turned 45, the unturned corner", {{0, 0}, 20, 10, 45}, {9.5, -4.5}, false},
        {"turned -30, a turned corner", {{0, 0}, 20, 10, -30}, vec2(9.9, 4.9).rotate(-30), true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.box.containsPoint(c.point), c.inside) << c.name;
}

TEST(Obb, CollideLineOnTurnedBoxes) {
    // 20 wide and 10 high, turned upright: it spans x -5..5 and y -10..10.
    const obb upright({0, 0}, 20, 10, 90);
    const std::vector<ClipCase> cases = {
        {"crosses", {-20, 0}, {20, 0}, true, 2, {-5, 0}, {5, 0}},
        {"crosses downwards", {1, -30}, {1, 30}, true, 2, {1, -10}, {1, 10}},
        {"leaves", {0, 0}, {20, 0}, true, 1, {0, 0}, {5, 0}},
        {"enters", {0, 25}, {0, 5}, true, 1, {0, 10}, {0, 5}},
        {"inside", {-2, -8}, {3, 9}, true, 0, {-2, -8}, {3, 9}},
        {"would hit the unturned box", {7, -20}, {7, 20}, false},
        {"misses", {-20, 12}, {20, 12}, false},
    };
    for (const auto& c : cases) expectClip(upright.collideLine(c.start, c.end), c, 1e-9);

    // Along the diagonal of a turned box: its long axis runs from (-s, -s) to (s, s).
    const double s = 10 * M_SQRT1_2;
    // The half width 10 lies along the diagonal, so s is about 7.07 and the clipped length is 20.
    const obb diagonal({0, 0}, 20, 10, 45);
    expectClip(diagonal.collideLine({-20, -20}, {20, 20}),
               {"along the long axis", {}, {}, true, 2, {-s, -s}, {s, s}}, 1e-9);
}

TEST(Obb, TurningBoxAndSegmentTogetherChangesNothingButThePoints) {
    const vec2 centre(40, -15);
    // In order, these cross the flat box, leave it, lie inside it, miss it and cross it steeply.
    const std::vector<std::pair<vec2, vec2>> segments = {
        {{20, -15}, {60, -12}}, {{40, -15}, {80, 0}},  {{41, -16}, {42, -14}},
        {{0, 0}, {10, 10}},     {{30, -40}, {50, 10}},
    };
    const obb flat(centre, 30, 12, 0);
    for (const double turn : {15.0, 90.0, 137.0, -60.0, 200.0}) {
        obb turned = flat;
        // The rotation is written after construction, so the clipping has to use the current value
        // rather than one worked out earlier.
        turned.rotation = turn;
        for (const auto& [a, b] : segments) {
            const auto expected = flat.collideLine(a, b);
            const auto hit = turned.collideLine(a.rotate(turn, centre), b.rotate(turn, centre));
            SCOPED_TRACE(a.toString() + " " + b.toString() + " turned " + std::to_string(turn));
            ASSERT_EQ(hit.collides, expected.collides);
            if (!hit.collides) continue;
            EXPECT_EQ(hit.collisionsCount, expected.collisionsCount);
            EXPECT_NEAR(hit.distance, expected.distance, 1e-9);
            EXPECT_TRUE(near(hit.points[0], expected.points[0].rotate(turn, centre), 1e-9));
            EXPECT_TRUE(near(hit.points[1], expected.points[1].rotate(turn, centre), 1e-9));
        }
    }
}

TEST(Circle, ContainmentLeavesTheEdgeOutside) {
    const circle c({0, 0}, 5);
    struct Case {
        vec2 point;
        bool inside;
    };
    // The comparison is strict: (3, 3.9) gives 24.21 against 25 and is inside, (3, 4) gives
    // exactly 25 and is not.
    const std::vector<Case> cases = {
        {{0, 0}, true}, {{3, 3.9}, true}, {{3, 4}, false}, {{5, 0}, false}, {{0, -6}, false},
    };
    for (const auto& t : cases) EXPECT_EQ(c.containsPoint(t.point), t.inside) << t.point;
    // The vector's own test counts the edge as inside.
    EXPECT_TRUE(vec2(3, 4).isInCircle({0, 0}, 5));
}

TEST(Circle, ReassignedRadiusTakesEffect) {
    circle c({10, 10}, 5);
    EXPECT_FALSE(c.containsPoint({17, 10}));
    // The radius is a plain writable field, so the squared radius must follow it. A stale 25 would
    // still reject (17, 10), which is 7 from the centre.
    c.radius = 8;
    EXPECT_EQ(c.powRadius(), 64);
    EXPECT_TRUE(c.containsPoint({17, 10}));
    c.radius = 1;
    EXPECT_FALSE(c.containsPoint({11.5, 10}));
}

TEST(Circle, CollideCircleNeedsOverlap) {
    const circle c({0, 0}, 5);
    struct Case {
        std::string name;
        circle other;
        bool collides;
    };
    // Touching is no hit here, unlike for boxes: the centres are 7 apart and the radii add up to
    // 7.
    const std::vector<Case> cases = {
        {"overlapping", {{6, 0}, 2}, true},
        {"touching", {{7, 0}, 2}, false},
        {"apart", {{3, 9}, 2}, false},
        {"inside", {{1, 1}, 1}, true},
    };
    for (const auto& t : cases) EXPECT_EQ(c.collideCircle(t.other), t.collides) << t.name;
}

TEST(Circle, RandomPointsLieStrictlyInsideAndSpreadOverTheArea) {
    pbtest::TestRuntime rt;
    for (const double radius : {1.0, 3.0, 5.0, 0.5, 2.5}) {
        const circle c({50, -20}, radius);
        int innerHalf = 0;
        int right = 0;
        const int draws = 4000;
        for (int i = 0; i < draws; ++i) {
            const vec2 p = c.randomPoint();
            ASSERT_TRUE(c.containsPoint(p)) << p << " radius " << radius;
            // Drawing the distance from the centre uniformly would put half the points in this
            // inner disc. The expected quarter shows that the draw is even over the area.
            if (p.distance(c.center) < radius / 2) ++innerHalf;
            if (p.x > c.center.x) ++right;
        }
        // A disc of half the radius holds a quarter of the area.
        EXPECT_NEAR(innerHalf / double(draws), 0.25, 0.03) << radius;
        EXPECT_NEAR(right / double(draws), 0.5, 0.04) << radius;
    }
    // A zero radius has no interior to draw from, so the result is the centre itself.
    EXPECT_EQ(circle({4, 4}, 0).randomPoint(), vec2(4, 4));
}

}  // namespace
