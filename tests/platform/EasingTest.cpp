/*
 * Checks the easing curves against one table of names and values. The first test looks each curve
 * up by name and samples it at both ends, at three points between and outside its range. The
 * second compares the table's names with the catalogue in both directions, so a curve added or
 * dropped on one side alone fails.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "platform/Easing.h"

namespace {

// One curve's expected values. For inQuad at 0.25 that is 0.25 * 0.25 = 0.0625; outQuad is its
// mirror, 1 - 0.75 * 0.75 = 0.4375. The back and elastic curves leave the range 0 to 1 on their
// way.
struct MidValues {
    const char* name;
    std::array<double, 3> at;  // t = 0.25, 0.5, 0.75
};

// Worked out with the classic start/change/duration form of each curve.
const MidValues kCurves[] = {
    {"linear", {0.25, 0.5, 0.75}},
    {"inQuad", {0.0625, 0.25, 0.5625}},
    {"outQuad", {0.4375, 0.75, 0.9375}},
    {"inOutQuad", {0.125, 0.5, 0.875}},
    {"inCubic", {0.015625, 0.125, 0.421875}},
    {"outCubic", {0.578125, 0.875, 0.984375}},
    {"inOutCubic", {0.0625, 0.5, 0.9375}},
    {"inQuart", {0.00390625, 0.0625, 0.31640625}},
    {"outQuart", {0.68359375, 0.9375, 0.99609375}},
    {"inOutQuart", {0.03125, 0.5, 0.96875}},
    {"inQuint", {0.0009765625, 0.03125, 0.2373046875}},
    {"outQuint", {0.7626953125, 0.96875, 0.9990234375}},
    {"inOutQuint", {0.015625, 0.5, 0.984375}},
    {"inSine", {0.0761204674887133, 0.292893218813452, 0.61731656763491}},
    {"outSine", {0.38268343236509, 0.707106781186547, 0.923879532511287}},
    {"inOutSine", {0.146446609406726, 0.5, 0.853553390593274}},
    {"inExpo", {0.0055242717280199, 0.03125, 0.176776695296637}},
    {"outExpo", {0.823223304703363, 0.96875, 0.99447572827198}},
    {"inOutExpo", {0.015625, 0.5, 0.984375}},
    {"inCirc", {0.0317541634481457, 0.133974596215561, 0.338562172233852}},
    {"outCirc", {0.661437827766148, 0.866025403784439, 0.968245836551854}},
    {"inOutCirc", {0.0669872981077807, 0.5, 0.933012701892219}},
    {"inBack", {-0.0641365625, -0.0876975, 0.1825903125}},
    {"outBack", {0.8174096875, 1.0876975, 1.0641365625}},
    {"inOutBack", {-0.09968184375, 0.5, 1.09968184375}},
    {"inElastic", {-0.0055242717280199, -0.015625, 0.0883883476483184}},
    {"outElastic", {0.911611652351682, 1.015625, 1.00552427172802}},
    {"inOutElastic", {0.011969444423734, 0.5, 0.988030555576266}},
    {"inBounce", {0.02734375, 0.234375, 0.52734375}},
    {"outBounce", {0.47265625, 0.765625, 0.97265625}},
    {"inOutBounce", {0.1171875, 0.5, 0.8828125}},
};

TEST(Easing, EveryNamedCurveStartsAtZeroEndsAtOneAndMatchesItsMidValues) {
    for (const auto& c : kCurves) {
        SCOPED_TRACE(c.name);
        const auto curve = platform::easing::find(c.name);
        // Stops the test here, because the lines below call through this pointer.
        ASSERT_NE(curve, nullptr);
        // The ends are compared exactly, so a tween finishes right on its target; the values
        // between get a tolerance for rounding in sines and powers.
        EXPECT_EQ(curve(0), 0.0);
        EXPECT_EQ(curve(1), 1.0);
        EXPECT_NEAR(curve(0.25), c.at[0], 1e-12);
        EXPECT_NEAR(curve(0.5), c.at[1], 1e-12);
        EXPECT_NEAR(curve(0.75), c.at[2], 1e-12);
        // Outside the tween's time the curve holds its ends.
        EXPECT_EQ(curve(-0.5), 0.0);
        EXPECT_EQ(curve(1.5), 1.0);
    }
}

TEST(Easing, TheCatalogueHoldsExactlyTheCurvesOfTheTable) {
    std::set<std::string> expected;
    for (const auto& c : kCurves) expected.insert(c.name);
    std::set<std::string> listed;
    for (const auto& [name, curve] : platform::easing::all()) {
        listed.insert(std::string(name));
        // Listing and lookup must give the same function for a name, not merely both know it.
        EXPECT_EQ(platform::easing::find(name), curve);
    }
    // Comparing whole sets catches a missing curve as well as an extra one.
    EXPECT_EQ(listed, expected);
    // A name outside the catalogue gives a null pointer, with no fallback curve.
    EXPECT_EQ(platform::easing::find("outInQuad"), nullptr);
    EXPECT_EQ(platform::easing::find(""), nullptr);
}

}  // namespace
