/*
 * Drives the platform's clock by hand and checks when timers fire, how often, and what survives a
 * cancel. Each step is given the absolute time in milliseconds, not the time since the last one,
 * so the times in a test must rise. Callbacks append a copy of their event to a shared list, and
 * the tests read its length and contents after each step. The last test sets timers beside tweens
 * and frame hooks to pin their order within one frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Timers.h"
#include "platform/Tweens.h"
#include "support/TestRuntime.h"

namespace {

using platform::TimerEvent;

// The references point into the runtime, which must therefore stay the first member: members are
// built in the order they are declared.
struct TimersTest : ::testing::Test {
    pbtest::TestRuntime rt{{.withContext = false, .withApp = false}};
    platform::Platform& p = rt.platform();
    platform::Timers& timers = p.timers();
    std::vector<TimerEvent> fired;
    platform::TimerCallback record = [this](const TimerEvent& e) { fired.push_back(e); };

    // A first frame at 0 gives the delays a known start, so a timer of 100 ms is due at exactly
    // 100.
    void SetUp() override { p.step(0); }
};

TEST_F(TimersTest, OneShotFiresInTheFirstFrameAtOrPastItsDelay) {
    auto t = timers.schedule(100, record);
    p.step(99);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(t.active());
    p.step(100);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].name, "timer");
    EXPECT_EQ(fired[0].count, 1);
    EXPECT_DOUBLE_EQ(fired[0].time, 100);
    EXPECT_FALSE(t.active());
    p.step(500);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimersTest, OneMillisecondTimerFiresOnTheNextFrame) {
    timers.schedule(1, record);
    rt.frames(1);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimersTest, IterationsCountEachFiringAndEndAfterTheLast) {
    auto t = timers.schedule(100, record, 3);
    // Frames come every 50 ms, so the three firings fall on 100, 200 and 300, and the many frames
    // after that must add none.
    for (double ms = 50; ms <= 1000; ms += 50) p.step(ms);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0].count, 1);
    EXPECT_EQ(fired[2].count, 3);
    EXPECT_DOUBLE_EQ(fired[1].time, 200);
    EXPECT_DOUBLE_EQ(fired[2].time, 300);
    EXPECT_FALSE(t.active());
}

TEST_F(TimersTest, RepeatsCountFromTheFrameOfThePreviousFiring) {
    timers.schedule(100, record, 2);
    p.step(130);  // late: the next one comes 100 ms after this frame
    p.step(200);
    p.step(229);
    // Fired at 130, the timer is next due at 230. Counted from its first due time it would have
    // fired at 200 already, which this rules out.
    EXPECT_EQ(fired.size(), 1u);
    p.step(230);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(TimersTest, EndlessTimerFiresUntilCancelled) {
    // A count of 0 means no end, not no firing.
    auto t = timers.schedule(100, record, 0);
    for (double ms = 100; ms <= 1000; ms += 100) p.step(ms);
    EXPECT_EQ(fired.size(), 10u);
    EXPECT_EQ(fired.back().count, 10);
    t.cancel();
    p.step(1100);
    EXPECT_EQ(fired.size(), 10u);
    EXPECT_EQ(timers.pending(), 0u);
}

TEST_F(TimersTest, CallbackMayCancelItselfAndScheduleMoreForALaterFrame) {
    // The handle is declared apart from its assignment because the callback captures it by
    // reference and cancels through it.
    platform::TimerHandle self;
    self = timers.schedule(
        10,
        [&](const TimerEvent& e) {
            fired.push_back(e);
            self.cancel();
            timers.schedule(0, record);  // not in this frame's walk
        },
        0);
    p.step(10);
    EXPECT_EQ(fired.size(), 1u);
    p.step(20);
    ASSERT_EQ(fired.size(), 2u);
    // A count of 1 shows that this event comes from the newly scheduled timer; the cancelled
    // endless one would have reported 2.
    EXPECT_EQ(fired[1].count, 1);
    p.step(30);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(TimersTest, CancelAllStopsEveryTimer) {
    timers.schedule(10, record);
    timers.schedule(10, record, 0);
    timers.cancelAll();
    p.step(100);
    EXPECT_TRUE(fired.empty());
}

// The handles are declared outside the block, so they outlive the runtime that issued them.
TEST(Timers, HandlesAreSafeOnceTheirPlatformIsGone) {
    platform::TimerHandle timer;
    platform::TweenHandle tween;
    {
        pbtest::TestRuntime rt{{.withContext = false, .withApp = false}};
        timer = rt.platform().timers().schedule(10, [](const TimerEvent&) {});
        tween = rt.platform().tweens().start(platform::Group::create(), {});
    }
    EXPECT_FALSE(timer.active());
    EXPECT_FALSE(tween.active());
    timer.cancel();
    tween.cancel();
}

TEST_F(TimersTest, TimersRunBeforeTweensBeforeTheFrameEvent) {
    std::vector<std::string> order;
    // Hook, tween and timer are set up in the reverse of the expected order, so the result can
    // only come from the frame's phases, not from who registered first.
    auto frame = p.addFrameHook(platform::FramePhase::EnterFrame,
                                [&](double) { order.push_back("enterFrame"); });
    auto node = platform::Group::create();
    p.tweens().start(node, {.properties = {{"x", 1}}, .time = 0, .onComplete = [&] {
                                order.push_back("tween");
                            }});
    timers.schedule(1, [&](const TimerEvent&) { order.push_back("timer"); });
    rt.frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "tween", "enterFrame"}));
}

}  // namespace
