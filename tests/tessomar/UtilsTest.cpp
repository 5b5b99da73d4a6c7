/*
 * Checks the helpers in Utils, both the static ones for numbers, times, angles, colours and URLs
 * and those that need a running framework. The frame tests feed millisecond timestamps to
 * onPlatformFrame and watch the EnterFrame events that come out on the bus. Tests of printed
 * output first empty the runtime's captured lines with takeLines, so that they compare only what
 * the call under test wrote.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/TestRuntime.h"
#include "tessomar/Context.h"
#include "tessomar/Utils.h"

namespace {

using tessomar::Utils;

// Collects each EnterFrame sent on the bus. The handler keeps a pointer to this object, so a
// FrameLog must stay where it was built. The frames vector is declared before the subscription so
// that it exists before the handler can run.
struct FrameLog {
    std::vector<tessomar::EnterFrame> frames;
    tessomar::Subscription sub;
    explicit FrameLog(tessomar::EventBus& bus)
        : sub(bus.on<tessomar::EnterFrame>(
              [this](const tessomar::EnterFrame& e) { frames.push_back(e); })) {}
};

TEST(FrameEvent, FirstFrameIsSilentAndDtCountsFromThePreviousFrame) {
    pbtest::TestRuntime rt;
    FrameLog log(rt.fw().bus);
    auto& u = rt.fw().utils;
    // The first timestamp only sets the starting point, as there is no earlier frame to measure
    // from. Timestamps are in milliseconds and events in seconds, so 1016 - 1000 gives a dt of
    // 0.016.
    u.onPlatformFrame(1000);
    EXPECT_TRUE(log.frames.empty());
    u.onPlatformFrame(1016);
    ASSERT_EQ(log.frames.size(), 1u);
    EXPECT_DOUBLE_EQ(log.frames[0].dt, 0.016);
    EXPECT_DOUBLE_EQ(log.frames[0].time, 1.016);
}

TEST(FrameEvent, SlowFramesWarnAndVerySlowFramesAreDropped) {
    struct Case {
        double gapMs;
        bool warned;
        bool delivered;
        std::string warning;
    };
    // A gap of 100 ms is still quiet, 125 and 150 warn but are delivered, and from 200 on the
    // frame is warned about and dropped. The rate in the text is rounded to a whole number: 1 /
    // 0.15 is 6.67 and prints as 7.
    const std::vector<Case> cases = {
        {100, false, true, ""},
        {150, true, true, "*** FPS Warning *** dt=0.15 (7FPS)"},
        {125, true, true, "*** FPS Warning *** dt=0.125 (8FPS)"},
        {250, true, false, "*** FPS Warning *** dt=0.25 (4FPS)"},
        {200, true, false, "*** FPS Warning *** dt=0.2 (5FPS)"},
    };
    for (const auto& c : cases) {
        // A new runtime for each case, so that no earlier timestamp affects the gap.
        pbtest::TestRuntime rt;
        FrameLog log(rt.fw().bus);
        rt.fw().utils.onPlatformFrame(0);
        rt.takeLines();
        rt.fw().utils.onPlatformFrame(c.gapMs);
        const auto lines = rt.takeLines();
        EXPECT_EQ(!lines.empty(), c.warned) << c.gapMs;
        if (c.warned) {
            EXPECT_EQ(lines.at(0), c.warning);
        }
        EXPECT_EQ(log.frames.size(), c.delivered ? 1u : 0u) << c.gapMs;
    }
}

TEST(FrameEvent, DroppedIntervalIsNeverDelivered) {
    pbtest::TestRuntime rt;
    FrameLog log(rt.fw().bus);
    auto& u = rt.fw().utils;
    u.onPlatformFrame(0);
    u.onPlatformFrame(250);
    // Measured from the dropped frame at 250, not from the last delivered time, so dt is 0.05. A
    // dropped frame must still move the reference point, or the lost time would come back in the
    // next event.
    u.onPlatformFrame(300);
    ASSERT_EQ(log.frames.size(), 1u);
    EXPECT_NEAR(log.frames[0].dt, 0.05, 1e-12);
}

TEST(FrameEvent, PlatformFramesDriveItAtTheFixedStep) {
    pbtest::TestRuntime rt;
    FrameLog log(rt.fw().bus);
    rt.frames(4);
    // Four platform frames give three events because the first one is silent.
    ASSERT_EQ(log.frames.size(), 3u);
    for (const auto& f : log.frames) EXPECT_NEAR(f.dt, 1.0 / 60, 1e-9);
}

TEST(Utils, NumberHelpers) {
    EXPECT_EQ(Utils::cap(5, 0, 1), 1);
    EXPECT_EQ(Utils::cap(-1, 0, 1), 0);
    EXPECT_EQ(Utils::cap(0.5, 2, 1), 2) << "low wins when low exceeds high";
    EXPECT_DOUBLE_EQ(Utils::cut(3.14159, 2), 3.14);
    EXPECT_DOUBLE_EQ(Utils::cut(2.5), 2) << "printf rounds half to even on this value";
    // Cut rounds to the nearest value and doesn't chop: -1.006 becomes -1.01.
    EXPECT_DOUBLE_EQ(Utils::cut(-1.006, 2), -1.01);
    EXPECT_EQ(Utils::panTime(7), "07");
    EXPECT_EQ(Utils::panTime(10), "10");
    EXPECT_EQ(Utils::numberText(0.15), "0.15");
    EXPECT_EQ(Utils::numberText(3), "3");
    // Fourteen significant digits at most, and 3 above shows that no trailing zeros are added.
    EXPECT_EQ(Utils::numberText(1.0 / 3), "0.33333333333333");
}

TEST(Utils, ReadableTimes) {
    struct Case {
        double seconds;
        bool hundredths;
        const char* text;
    };
    // Part of a hundredth counts upwards, so 65.234 reads as .24, but 59.999 stays at .99 and
    // doesn't carry into the next minute.
    const Case cases[] = {{65.234, true, "1:05.24"}, {59.999, true, "0:59.99"},
                          {605, false, "10:05"},     {5.1, true, "0:05.10"},
                          {0, false, "0:00"},        {0, true, "0:00.00"},
                          {1.07, true, "0:01.07"},   {10.57, true, "0:10.57"},
                          {61.1, true, "1:01.10"},   {3599.5, true, "59:59.50"}};
    for (const auto& c : cases)
        EXPECT_EQ(Utils::toReadableTime(c.seconds, c.hundredths), c.text) << c.seconds;
    // Every exact hundredth of the first minute reads back as itself.
    for (int h = 0; h < 6000; ++h) {
        const double s = h / 100.0;
        char expected[16];
        std::snprintf(expected, sizeof expected, "0:%02d.%02d", h / 100, h % 100);
        ASSERT_EQ(Utils::toReadableTime(s, true), expected) << s;
    }
}

TEST(Utils, Angles) {
    EXPECT_EQ(Utils::bindAngle(-360), 0);
    EXPECT_EQ(Utils::bindAngle(-90), 270);
    EXPECT_EQ(Utils::bindAngle(725), 5);
    EXPECT_EQ(Utils::bindAngle(360), 0);
    struct Case {
        double a, b, movement;
    };
    // Both angles are first brought into 0 to 360, then subtracted, and a result beyond half a
    // turn goes the other way round: 10 - 350 = -340 becomes 20. Exactly half a turn keeps its
    // sign, so 90 and -90 give 90 - 270 = -180.
    const Case cases[] = {{10, 350, 20}, {350, 10, -20},  {180, 0, 180},  {0, 180, -180},
                          {45, 45, 0},   {90, -90, -180}, {-30, 30, -60}, {720, 1, -1}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Utils::getAngularMovement(c.a, c.b), c.movement) << c.a << " " << c.b;
    // Equal angles still get a direction, -1, and never 0 here.
    EXPECT_EQ(Utils::getAngularDirection(45, 45), -1);
    EXPECT_DOUBLE_EQ(Utils::getAngleDifference(350, 10), 20);
}

TEST(Utils, Interpolations) {
    EXPECT_DOUBLE_EQ(Utils::interpolateLinear(2.0, 4.0, 0.25), 2.5);
    // The value climbs from the first number to the second at the halfway point, then moves to the
    // third at 1.
    EXPECT_DOUBLE_EQ(Utils::interpolateTriangle(0.0, 10.0, 4.0, 0.5), 10);
    EXPECT_DOUBLE_EQ(Utils::interpolateTriangle(0.0, 10.0, 4.0, 0.25), 5);
    EXPECT_DOUBLE_EQ(Utils::interpolateTriangle(0.0, 10.0, 4.0, 1.0), 4);
    EXPECT_DOUBLE_EQ(Utils::interpolateQuad(0.0, 8.0, 0.5), 4);
    EXPECT_DOUBLE_EQ(Utils::interpolateSin(0.0, 8.0, 1.0), 8);
    EXPECT_NEAR(Utils::interpolateSin(0.0, 1.0, 0.5), std::sin(M_PI / 4), 1e-12);
    // A missing alpha counts as 255, so halfway to 55 it is 155.
    const auto c =
        Utils::interpolateLinearColor({0, 100, 200, std::nullopt}, {100, 100, 0, 55}, 0.5);
    EXPECT_EQ(c, (tessomar::Colour{50, 100, 100, 155}));
}

TEST(Utils, UrlEncoding) {
    EXPECT_EQ(Utils::encodeUrl("Bug report"), "Bug+report");
    // A line feed is sent as carriage return plus line feed, and other characters are encoded byte
    // by byte, so ü takes two codes.
    EXPECT_EQ(Utils::encodeUrl("a\nb"), "a%0D%0Ab");
    EXPECT_EQ(Utils::encodeUrl("x=1&y=ü"), "x%3D1%26y%3D%C3%BC");
}

TEST(Utils, RangesAndShuffles) {
    pbtest::TestRuntime rt;
    auto& u = rt.fw().utils;
    EXPECT_EQ(u.extractValue(3), 3);
    EXPECT_EQ(u.extractValue({2, 2}), 2);
    for (int i = 0; i < 200; ++i) {
        // The lower bound can come up but the upper one can't. A range whose bounds are equal
        // gives that number.
        const double v = u.extractValue({-1, 4});
        EXPECT_GE(v, -1);
        EXPECT_LT(v, 4);
    }
    const std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8};
    auto shuffled = u.shuffleArray(list);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "the given list is unchanged";
    // The shuffled order is random, so both lists are compared in sorted order: each element must
    // still be there exactly once.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, list);
}

TEST(Utils, DensityFollowsTheDeviceProfile) {
    struct Case {
        const char* platformName;
        const char* architecture;
        double dpi;
    };
    const Case cases[] = {{"iPhone OS", "iPhone2,1", 163}, {"iPhone OS", "iPhone7,2", 326},
                          {"iPhone OS", "iPhone7,1", 401}, {"iPhone OS", "iPhone10,3", 163},
                          {"iPhone OS", "iPad2,5", 163},   {"iPhone OS", "iPad2,3", 132},
                          {"iPhone OS", "iPad4,2", 264},   {"iPhone OS", "iPad5,1", 326},
                          {"iPhone OS", "iPod5,1", 326},   {"iPhone OS", "AppleTV", 264},
                          {"iPhone OS", "iPhoneX", 264},   {"Android", "arm", 96}};
    for (const auto& c : cases) {
        // Only the platform and architecture names change between cases, so the expected density
        // must follow from these two.
        auto device = platform::DeviceProfile::tablet();
        device.platformName = c.platformName;
        device.architecture = c.architecture;
        pbtest::TestRuntime rt({.device = device});
        EXPECT_EQ(rt.fw().utils.getDpi(), c.dpi) << c.architecture;
    }
    pbtest::TestRuntime tablet;
    EXPECT_DOUBLE_EQ(tablet.fw().utils.getCdpi(), 32);
    EXPECT_GT(tablet.fw().utils.getScreenSize(), 5.5);
    pbtest::TestRuntime phone({.device = platform::DeviceProfile::phone()});
    EXPECT_LE(phone.fw().utils.getScreenSize(), 5.5);
    EXPECT_GT(phone.fw().utils.getCdpi() / 42, 1);
}

TEST(Utils, PrintTableAndMemoryReport) {
    pbtest::TestRuntime rt;
    auto& u = rt.fw().utils;
    rt.takeLines();
    u.printTable(
        nlohmann::json{
            {"a", 1}, {"1x", "y"}, {"list", {true}}, {"empty", nlohmann::json::object()}},
        "t");
    auto lines = rt.takeLines();
    std::sort(lines.begin(), lines.end());
    // Array positions are printed from 1, and a key such as 1x that starts with a digit is put in
    // brackets and quotes.
    EXPECT_EQ(lines, (std::vector<std::string>{"t.a = 1", "t.empty = {}", "t.list[1] = true",
                                               "t[\"1x\"] = y"}));
    // Eight nested objects put the only plain value too deep to be printed, and the levels above
    // it have no line of their own.
    nlohmann::json deep = 1;
    for (int i = 0; i < 8; ++i) deep = nlohmann::json{{"d", deep}};
    u.printTable(deep, "x");
    EXPECT_TRUE(rt.takeLines().empty()) << "nothing is printed at depth 6 or deeper";
    u.printMemory();
    lines = rt.takeLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "------ MEMORY USAGE ------");
    EXPECT_EQ(lines[2], " FPS: 60");
    // Only the start of the line is compared, since the amount of memory varies.
    EXPECT_EQ(lines[3].rfind(" System memory:  ", 0), 0u);
    EXPECT_EQ(lines[4], " Texture memory: 0.00 MB");
}

// A table from data is echoed in a few short lines, whatever it holds.
TEST(Utils, PrintTableEchoesHugeAndHostileValuesShortAndPlain) {
    pbtest::TestRuntime rt;
    auto& u = rt.fw().utils;
    rt.takeLines();
    nlohmann::json scores = nlohmann::json::object();
    for (int i = 0; i < 100000; ++i) scores[std::to_string(i)] = i;
    u.printTable({{"scores", scores},
                  {"name", std::string(1 << 20, 'x')},
                  {"evil", "line\n[Save] forged\x1b[2J\xff"}},
                 "savedGame");
    const auto lines = rt.takeLines();
    // Of the 100000 scores 64 are printed, and one line reports the other 99936. With name and
    // evil that makes 67 lines.
    EXPECT_LT(lines.size(), 70u);
    for (const auto& l : lines) EXPECT_LT(l.size(), 200u);
    // Control characters and the stray byte ff come out as visible codes, so a value can't start a
    // new line or send a terminal command.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "savedGame.evil = line\\x0a[Save] forged\\x1b[2J\\xff"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "savedGame.scores ... (99936 more)"),
              lines.end());
}

TEST(Utils, SoftErrorRaisesInTheSimulatorAndPrintsOnADevice) {
    pbtest::TestRuntime sim;
    EXPECT_THROW(sim.fw().utils.softError("bad"), tessomar::SoftError);
    pbtest::TestRuntime device({.mode = platform::RunMode::Device});
    device.takeLines();
    EXPECT_NO_THROW(device.fw().utils.softError("bad"));
    EXPECT_EQ(device.takeLines(), std::vector<std::string>{"bad"});
}

}  // namespace
