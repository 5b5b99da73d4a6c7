/*
 * Steps a headless platform and checks what a frame does and in which order: system events first,
 * then the hooks phase by phase, on a clock that moves by a fixed step unless the caller gives a
 * time. run() puts the same frames between a start and an exit event. A hook goes when its handle
 * is reset, so the tests keep the handles in variables declared after the platform, which are
 * destroyed before it.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace {

platform::Options headless() {
    platform::Options o;
    o.headless = true;
    o.openDataDir = false;
    // Static because the options carry just its address into a platform that outlives this call; a
    // local stream would leave that pointer dangling.
    static std::ostringstream sink;
    o.consoleStream = &sink;
    return o;
}

TEST(Platform, PhasesRunInTheirFixedOrderWhateverTheRegistrationOrder) {
    platform::Platform p(headless());
    std::vector<std::string> order;
    using P = platform::FramePhase;
    // Registered out of phase order on purpose: a platform that called hooks as they were added
    // would put enterFrame ahead of timers.
    auto h1 = p.addFrameHook(P::EnterFrame, [&](double) { order.push_back("enterFrame"); });
    auto h2 = p.addFrameHook(P::Tweens, [&](double) { order.push_back("tweens"); });
    auto h3 = p.addFrameHook(P::Draw, [&](double) { order.push_back("draw"); });
    auto h4 = p.addFrameHook(P::Timers, [&](double) { order.push_back("timers"); });
    auto h5 = p.addFrameHook(P::Sprites, [&](double) { order.push_back("sprites"); });
    auto h6 = p.addSystemListener([&](const platform::SystemEvent& e) {
        order.push_back(std::string(platform::nameOf(e.type)));
    });
    p.postSystemEvent(platform::SystemEventType::ApplicationSuspend);
    p.step();
    EXPECT_EQ(order, (std::vector<std::string>{"applicationSuspend", "timers", "tweens", "sprites",
                                               "enterFrame", "draw"}));
}

TEST(Platform, HeadlessClockMovesOneFixedStepPerFrame) {
    platform::Platform p(headless());
    std::vector<double> times;
    auto h =
        p.addFrameHook(platform::FramePhase::EnterFrame, [&](double ms) { times.push_back(ms); });
    p.step();
    p.step();
    p.step();
    // The first frame stands at 0, so the third is two steps on, at 33.3 ms. A time given to
    // step() becomes the clock and is not added to it: the fourth frame reads 1000, not 1050.
    p.step(1000);
    ASSERT_EQ(times.size(), 4u);
    EXPECT_DOUBLE_EQ(times[0], 0);
    EXPECT_NEAR(times[2], 2 * 1000.0 / 60, 1e-9);
    EXPECT_DOUBLE_EQ(times[3], 1000);
}

TEST(Platform, HooksAddedOrRemovedDuringAFrameTakeEffectSafely) {
    platform::Platform p(headless());
    int late = 0, removed = 0;
    bool added = false;
    platform::HookHandle lateHook, victim;
    victim = p.addFrameHook(platform::FramePhase::EnterFrame, [&](double) { ++removed; });
    auto adder = p.addFrameHook(platform::FramePhase::Timers, [&](double) {
        victim.reset();
        // The assignment in the condition is meant: it sets the flag in the same test, so the
        // second frame does not add another hook. The reset above runs in Timers, ahead of
        // EnterFrame, so the victim is gone before its turn.
        if (!added && (added = true))
            lateHook = p.addFrameHook(platform::FramePhase::Timers, [&](double) { ++late; });
    });
    p.step();
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(late, 0) << "a hook added during its phase starts next frame";
    p.step();
    EXPECT_EQ(late, 1);
}

TEST(Platform, RunDeliversStartFirstAndExitLastAfterTheFrameCount) {
    auto options = headless();
    options.frames = 5;
    options.scheduledSystemEvents = {{2, platform::SystemEventType::ApplicationSuspend},
                                     {3, platform::SystemEventType::ApplicationResume}};
    platform::Platform p(options);
    std::vector<std::string> events;
    int frames = 0;
    auto l = p.addSystemListener([&](const platform::SystemEvent& e) {
        events.push_back(std::string(platform::nameOf(e.type)));
    });
    auto h = p.addFrameHook(platform::FramePhase::EnterFrame, [&](double) { ++frames; });
    EXPECT_EQ(p.run(), 0);
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(events, (std::vector<std::string>{"applicationStart", "applicationSuspend",
                                                "applicationResume", "applicationExit"}));
}

TEST(Platform, ExitRequestedByAnEventEndsTheRun) {
    auto options = headless();
    options.scheduledSystemEvents = {{3, platform::SystemEventType::ApplicationExit}};
    platform::Platform p(options);
    std::vector<std::string> events;
    auto l = p.addSystemListener([&](const platform::SystemEvent& e) {
        events.push_back(std::string(platform::nameOf(e.type)));
    });
    EXPECT_EQ(p.run(), 0);
    // Frames count from 0 and the one in which the exit arrives is still counted: 0, 1, 2 and 3
    // make 4.
    EXPECT_EQ(p.frameCount(), 4);
    EXPECT_EQ(events.back(), "applicationExit");
    EXPECT_EQ(std::count(events.begin(), events.end(), "applicationExit"), 1);
}

TEST(Platform, DataFolderThatCannotBeCreatedIsReportedByName) {
    auto options = headless();
    options.openDataDir = true;
    // The kernel provides /proc and lets no process create folders there, so creation fails
    // whatever rights the test has.
    options.dataDir = "/proc/self/no-such-place/pounceberry";
    platform::Platform p(options);
    EXPECT_NE(p.dataDirError().find("/proc/self/no-such-place/pounceberry"), std::string::npos)
        << p.dataDirError();
}

}  // namespace
