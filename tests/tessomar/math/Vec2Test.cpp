/*
 * Pins down the arithmetic and geometry of vec2, mostly with tables of hand-worked cases run
 * through one loop. The tables also set conventions that callers rely on: y grows downwards,
 * angles start at down, and each containment test has its own rule for edges. Results that come
 * out of trigonometry are compared with a tolerance, simple arithmetic exactly. One random test
 * seeds its own generator, the other draws while a TestRuntime is alive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "MathTestHelpers.h"
#include "support/TestRuntime.h"
#include "tessomar/math/vec2.h"

namespace {

using mathtest::near;
using tessomar::vec2;

TEST(Vec2, OperatorsWorkComponentwiseAndLeaveOperandsAlone) {
    const vec2 a(3, -4);
    const vec2 b(2, 8);
    struct Case {
        std::string name;
        vec2 result;
        vec2 expected;
    };
    // The results are computed while the table is built, so the checks on a and b after the loop
    // show whether an operator changed its operands.
    const std::vector<Case> cases = {
        {"a + b", a + b, {5, 4}},   {"a - b", a - b, {1, -12}},    {"a * 2", a * 2, {6, -8}},
        {"a * b", a * b, {6, -32}}, {"a / 2", a / 2, {1.5, -2}},   {"a / b", a / b, {1.5, -0.5}},
        {"-a", -a, {-3, 4}},        {"perp", a.perp(), {4, 3}},    {"min", a.min(b), {2, -4}},
        {"max", a.max(b), {3, 8}},  {"clone", a.clone(), {3, -4}}, {"norm", a.norm(), {0.6, -0.8}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.name << " gave " << c.result;
    }
    EXPECT_EQ(a, vec2(3, -4));
    EXPECT_EQ(b, vec2(2, 8));

    // The compound operators do change their left side: (3, -4) becomes (5, 4), then (4, 3), then
    // (8, 6).
    vec2 v = a;
    v += b;
    v -= vec2(1, 1);
    v *= 2;
    EXPECT_EQ(v, vec2(8, 6));
}

TEST(Vec2, EqualityAndOrder) {
    EXPECT_TRUE(vec2(1, 2) == vec2(1, 2));
    EXPECT_FALSE(vec2(1, 2) == vec2(1, 2.5));
    struct Case {
        vec2 a, b;
        bool less;
    };
    // The order looks at x first and at y only on a tie, so (2, 0) is not less than (1, 9). Equal
    // vectors are not less than each other, as sorted containers require.
    const std::vector<Case> cases = {
        {{1, 2}, {1, 3}, true},  {{2, 0}, {1, 9}, false}, {{1, 9}, {2, 0}, true},
        {{1, 2}, {1, 2}, false}, {{1, 3}, {1, 2}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.a < c.b, c.less) << c.a << " < " << c.b;
}

TEST(Vec2, TextForm) {
    EXPECT_EQ(vec2(1.5, -2).toString(), "[x=1.5 ; y=-2]");
    // Fractions are cut to a limited number of digits and very large values switch to exponent
    // form.
    EXPECT_EQ(vec2(1.0 / 3, 1e20).toString(), "[x=0.33333333333333 ; y=1e+20]");
    std::ostringstream out;
    out << vec2(0, 7);
    EXPECT_EQ(out.str(), "[x=0 ; y=7]");
}

TEST(Vec2, ScalarMeasures) {
    const vec2 a(3, 4);
    const vec2 b(-2, 1);
    EXPECT_DOUBLE_EQ(a.dot(b), -2);
    // The sign depends on the order of the operands: 3 * 1 - 4 * -2 is 11, and swapping them would
    // give -11.
    EXPECT_DOUBLE_EQ(a.cross(b), 11);
    EXPECT_DOUBLE_EQ(a.length(), 5);
    EXPECT_DOUBLE_EQ(a.powLength(), 25);
    EXPECT_DOUBLE_EQ(a.distance(b), std::sqrt(34));
    EXPECT_DOUBLE_EQ(a.powDistance(b), 34);
}

TEST(Vec2, AngleIsMeasuredFromDownTowardsRight) {
    struct Case {
        vec2 v;
        double degrees;
    };
    // The x part takes the place that y has in the usual angle formula. Negative zero needs care:
    // atan2 would give -180 for (-0.0, -1), which lies outside the range.
    const std::vector<Case> cases = {
        {{0, 1}, 0},      {{1, 0}, 90}, {{0, -1}, 180},    {{-1, 0}, -90},
        {{-1, -1}, -135}, {{1, 1}, 45}, {{-0.0, -1}, 180},  // the range is (-180, 180]
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.v.angle(), c.degrees, 1e-12) << c.v;
        EXPECT_NEAR(c.v.radAngle(), c.degrees * M_PI / 180, 1e-12) << c.v;
    }
}

TEST(Vec2, RotateTurnsClockwiseOnTheScreen) {
    struct Case {
        vec2 v;
        double degrees;
        std::optional<vec2> centre;
        vec2 expected;
    };
    // With a centre, the offset from it is turned and then added back: (5, 5) about (5, 0) has
    // offset (0, 5), which turns to (-5, 0) and lands on (0, 0).
    const std::vector<Case> cases = {
        {{1, 0}, 90, std::nullopt, {0, 1}},  {{1, 0}, -90, std::nullopt, {0, -1}},
        {{2, 0}, 180, vec2(1, 0), {0, 0}},   {{5, 5}, 90, vec2(5, 0), {0, 0}},
        {{3, 4}, 360, std::nullopt, {3, 4}}, {{1, 0}, 45, std::nullopt, {M_SQRT1_2, M_SQRT1_2}},
    };
    for (const auto& c : cases) {
        const vec2 turned = c.centre ? c.v.rotate(c.degrees, *c.centre) : c.v.rotate(c.degrees);
        EXPECT_TRUE(near(turned, c.expected, 1e-12)) << c.v << " by " << c.degrees;
    }
    // Turning by +30 lowers the angle by 30.
    const vec2 v(1, 2);
    // Angles grow from down towards right, against the sense of rotate, hence the minus. The start
    // is about 26.6 degrees, so the result does not wrap.
    EXPECT_NEAR(v.rotate(30).angle(), v.angle() - 30, 1e-12);
}

TEST(Vec2, CapLengthAndReflect) {
    EXPECT_EQ(vec2(3, 4).capLength(10), vec2(3, 4));
    EXPECT_EQ(vec2(3, 4).capLength(5), vec2(3, 4));
    EXPECT_TRUE(near(vec2(3, 4).capLength(1), {0.6, 0.8}));
    // A zero vector has no direction to scale, so it must come back unchanged instead of being
    // divided by its length.
    EXPECT_EQ(vec2(0, 0).capLength(1), vec2(0, 0));

    // The argument is the mirror line, not its normal: the part along (0, 1) stays and the part
    // across it flips.
    EXPECT_EQ(vec2(1, 1).reflect({0, 1}), vec2(-1, 1));
    EXPECT_EQ(vec2(2, -3).reflect({1, 0}), vec2(2, 3));
}

TEST(Vec2, VectorAngle) {
    struct Case {
        vec2 a, b;
        double degrees;
    };
    const std::vector<Case> cases = {
        {{1, 0}, {0, 1}, 90}, {{1, 0}, {-1, 0}, 180},   {{1, 1}, {2, 2}, 0},
        {{1, 0}, {1, 1}, 45}, {{0, 3}, {0, -0.5}, 180},
    };
    for (const auto& c : cases) {
        // The tolerance is wider than elsewhere because acos is very steep near 1 and -1, where a
        // tiny rounding error becomes a much larger angle.
        EXPECT_NEAR(c.a.vectorAngle(c.b), c.degrees, 1e-5) << c.a << " " << c.b;
        EXPECT_NEAR(c.a.radVectorAngle(c.b), c.degrees * M_PI / 180, 1e-6) << c.a << " " << c.b;
    }
    // A zero vector has no angle or direction and yields NaN, so callers must rule it out
    // themselves.
    EXPECT_TRUE(std::isnan(vec2(0, 0).vectorAngle({1, 0})));
    EXPECT_TRUE(std::isnan(vec2(0, 0).norm().x));
}

TEST(Vec2, ParallelVectorsNeverGiveNaN) {
    // Rounding puts dot / (|a| |b|) just past 1 for many such pairs.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> component(-100, 100);
    // The factor starts above zero so that scaling does not produce a zero vector, for which NaN
    // would be expected.
    std::uniform_real_distribution<double> factor(0.01, 50);
    for (int i = 0; i < 2000; ++i) {
        const vec2 a(component(gen), component(gen));
        const double k = factor(gen);
        const double same = a.vectorAngle(a * k);
        const double opposite = a.vectorAngle(a * -k);
        ASSERT_FALSE(std::isnan(same)) << a << " * " << k;
        ASSERT_FALSE(std::isnan(opposite)) << a << " * " << -k;
        EXPECT_NEAR(same, 0, 1e-5);
        EXPECT_NEAR(opposite, 180, 1e-5);
    }
}

TEST(Vec2, SegmentIntersection) {
    struct Case {
        std::string name;
        vec2 p, r, q, s;
        std::optional<vec2> expected;
    };
    // Here r and s are offsets from p and q, not end points. In "crossing" both segments meet
    // halfway, at (1, 1). Ends count as part of a segment, but overlapping collinear segments give
    // no value because they share no single point.
    const std::vector<Case> cases = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, -2}, vec2(1, 1)},
        {"parallel", {0, 0}, {2, 2}, {0, 1}, {2, 2}, std::nullopt},
        {"collinear overlapping", {0, 0}, {2, 0}, {1, 0}, {2, 0}, std::nullopt},
        {"touching at an end", {0, 0}, {2, 0}, {2, -1}, {0, 2}, vec2(2, 0)},
        {"ends meeting", {0, 0}, {1, 1}, {1, 1}, {1, -1}, vec2(1, 1)},
        {"lines cross beyond the first", {0, 0}, {1, 0}, {2, -1}, {0, 2}, std::nullopt},
        {"lines cross beyond the second", {0, 0}, {4, 0}, {2, 1}, {0, 0.5}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto hit = vec2::getIntersection(c.p, c.r, c.q, c.s);
        // This must stop the test on a mismatch, since the code below reads both optionals after
        // checking just one.
        ASSERT_EQ(hit.has_value(), c.expected.has_value()) << c.name;
        if (hit) {
            EXPECT_TRUE(near(*hit, *c.expected)) << c.name;
        }
    }
}

TEST(Vec2, PointInTriangle) {
    const vec2 a(0, 0), b(4, 0), c(0, 4);
    struct Case {
        std::string name;
        vec2 point;
        bool inside;
    };
    // Written as a + u(b - a) + v(c - a), the cases fit u and v from 0 up with u + v below 1. The
    // midpoint of b-c gives 0.5 + 0.5 and falls out. Triangles that share an edge can therefore
    // treat its points differently.
    const std::vector<Case> cases = {
        {"vertex a", a, true},
        {"vertex b", b, false},  // b and c lie on the edge b-c
        {"midpoint of a-b", {2, 0}, true},
        {"midpoint of a-c", {0, 2}, true},
        {"midpoint of b-c", {2, 2}, false},
        {"centroid", {4.0 / 3, 4.0 / 3}, true},
        {"beyond b-c", {3, 3}, false},
        {"behind a", {-0.1, 1}, false},
    };
    for (const auto& t : cases) EXPECT_EQ(t.point.isInTriangle(a, b, c), t.inside) << t.name;

    // Three points on a line hold nothing, not even their own points.
    EXPECT_FALSE(vec2(1, 1).isInTriangle({0, 0}, {2, 2}, {3, 3}));
    // With no area the weights cannot be worked out, and the answer has to be false rather than
    // the result of a division by zero.
    EXPECT_FALSE(vec2(0, 0).isInTriangle({0, 0}, {2, 2}, {3, 3}));
}

TEST(Vec2, PointInCircleAndRectangleIncludeTheirEdges) {
    struct Case {
        std::string name;
        bool result, expected;
    };
    const vec2 c(1, 1);
    // The first case is 3 across and 4 down from the centre, exactly on the radius 5.
    const std::vector<Case> cases = {
        {"circle edge", vec2(4, 5).isInCircle(c, 5), true},
        {"circle inside", vec2(2, 2).isInCircle(c, 5), true},
        {"circle outside", vec2(4, 5.01).isInCircle(c, 5), false},
        {"rectangle corner", vec2(10, 20).isInRectangle(0, 0, 10, 20), true},
        {"rectangle top-left", vec2(0, 0).isInRectangle(0, 0, 10, 20), true},
        {"rectangle inside", vec2(5, 5).isInRectangle(0, 0, 10, 20), true},
        {"rectangle right of", vec2(10.01, 5).isInRectangle(0, 0, 10, 20), false},
        {"rectangle above", vec2(5, -0.01).isInRectangle(0, 0, 10, 20), false},
    };
    for (const auto& t : cases) EXPECT_EQ(t.result, t.expected) << t.name;
}

TEST(Vec2, RandomDrawsWholeNumbersFromBothRanges) {
    pbtest::TestRuntime rt;
    const vec2 low(-2, 10);
    const vec2 high(2, 11);
    std::set<double> xs, ys;
    for (int i = 0; i < 400; ++i) {
        const vec2 v = low.random(high);
        ASSERT_EQ(v.x, std::floor(v.x));
        ASSERT_EQ(v.y, std::floor(v.y));
        xs.insert(v.x);
        ys.insert(v.y);
    }
    // Both bounds can be drawn, and x and y use their own ranges. With 400 draws over at most five
    // values, missing one by chance is practically impossible.
    EXPECT_EQ(xs, (std::set<double>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(ys, (std::set<double>{10, 11}));
    EXPECT_EQ(vec2(3, 3).random({3, 3}), vec2(3, 3));
}

}  // namespace
