/*
 * Checks the game's calculations against worked inputs: pan from a screen position, medals from
 * scores or times, and the offset from a centre to a line through slice points. Pan and slices use
 * the App's GameUtils, so the TestRuntime must outlive the reference taken from it; medals use
 * static functions and need no runtime.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "App.h"
#include "config/Game.h"
#include "support/TestRuntime.h"
#include "utils/GameUtils.h"

namespace {

using pb::GameUtils;
using pb::Vec2;

::testing::AssertionResult near(Vec2 actual, Vec2 expected) {
    // Turning by 90 degrees leaves a cosine near 6e-17, not 0, hence the tolerance. A NaN makes
    // its comparison false and so fails.
    if (std::abs(actual.x - expected.x) <= 1e-9 && std::abs(actual.y - expected.y) <= 1e-9)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toString() << " is not " << expected.toString();
}

TEST(GameUtils, PanFollowsTheScreenPositionUnclamped) {
    pbtest::TestRuntime rt;
    const auto& utils = rt.app().gameUtils;
    // Only x counts: pan is x / 160 - 1, so 400 gives 1.5.
    EXPECT_EQ(utils.computePan({0, 50}), -1);
    EXPECT_EQ(utils.computePan({160, 0}), 0);
    EXPECT_EQ(utils.computePan({320, 200}), 1);
    EXPECT_EQ(utils.computePan({400, 0}), 1.5);
}

TEST(GameUtils, MedalsFromScoresOrTimes) {
    const pb::MedalTable scores{.bronze = 300000, .silver = 400000, .gold = 500000};
    const pb::MedalTable times{.bronze = 300, .silver = 210, .gold = 165};
    struct Case {
        pb::MedalRequest request;
        int medal;
    };
    // A score must reach its threshold, a time must not exceed it: 399999 misses silver, 301
    // misses bronze. A given score outranks the time, even one of 100 that would earn gold.
    const Case cases[] = {
        {{.score = 400000, .medals = scores}, 2},
        {{.score = 399999, .medals = scores}, 1},
        {{.score = 900000, .medals = scores}, 3},
        {{.score = 0, .medals = scores}, 0},
        {{.time = 165, .medals = times}, 3},
        {{.time = 200, .medals = times}, 2},
        {{.time = 300, .medals = times}, 1},
        {{.time = 301, .medals = times}, 0},
        {{.score = 0, .time = 100, .medals = times}, 0},  // a score of 0 is still a score
        {{.medals = times}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GameUtils::awardMedal(c.request), c.medal);

    EXPECT_EQ(GameUtils::getMedalName(1), "bronze");
    EXPECT_EQ(GameUtils::getMedalName(2), "silver");
    EXPECT_EQ(GameUtils::getMedalName(3), "gold");
    EXPECT_EQ(GameUtils::getMedalName(0), std::nullopt);
    EXPECT_EQ(GameUtils::getMedalName(4), std::nullopt);
}

TEST(GameUtils, SliceOffsets) {
    pbtest::TestRuntime rt;
    const auto& utils = rt.app().gameUtils;
    const Vec2 centre{100, 100};
    struct Case {
        const char* what;
        pb::SliceRequest slice;
        Vec2 offset;
    };
    // Offsets are turned back by the rotation: (10, 0) at 90 degrees becomes (0, -10). With the
    // centre behind A, the perpendicular foot is (100, 90), 20 before A; the row expects 20 past A
    // instead, at (140, 90).
    const Case cases[] = {
        {"a single point", {{{110, 95}}, centre, 0}, {10, -5}},
        {"a single point, rotated", {{{110, 100}}, centre, 90}, {0, -10}},
        {"horizontal, 10 above", {{{70, 90}, {85, 90}, {100, 90}, {115, 90}}, centre, 0}, {0, -10}},
        {"neighbours too close: the nearest point",
         {{{95, 89}, {100, 90}, {105, 89}}, centre, 0},
         {0, -10}},
        {"the nearest is the first point", {{{96, 80}, {116, 80}}, centre, 0}, {0, -20}},
        {"through the centre", {{{80, 80}, {100, 100}, {120, 120}}, centre, 0}, {0, 0}},
        {"centre behind A: the foot stays on B's side",
         {{{120, 90}, {140, 90}}, centre, 0},
         {40, -10}},
        {"no points", {{}, centre, 30}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(near(utils.computeSliceOffset(c.slice), c.offset)) << c.what;

    // Rounding right on the line must not give NaN.
    for (double t = 0; t < 1; t += 0.01) {
        const Vec2 a{3.1 + t, 7.3 + 2 * t}, b{a.x + 33.7, a.y + 67.4};
        // Both steps from a have y twice x, so the point lies on the line; each t changes the
        // rounding.
        const Vec2 onLine{a.x + 13.1, a.y + 26.2};
        const Vec2 offset = utils.computeSliceOffset({{a, b}, onLine, 17});
        EXPECT_TRUE(std::isfinite(offset.x) && std::isfinite(offset.y)) << t;
        EXPECT_LT(offset.length(), 1e-6) << t;
    }
}

}  // namespace
