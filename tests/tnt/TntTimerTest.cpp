/*
 * Steps a platform clock by hand and checks when timers fire, how often, and what stays in the
 * library's registry. The value given to p.step is an absolute time in milliseconds, and timers
 * that are due fire during that call. Pausing stores the time left, and resuming schedules it
 * again from the current time. The registry and the speed are shared by the whole library, so the
 * fixture resets them around each test. The last group holds handles from one run into the next.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "support/TestRuntime.h"
#include "tnt/Tnt.h"

namespace {

// The platform reference points into rt, so rt has to be declared first. The callbacks capture the
// fixture, and TearDown cancels the timers while it and the runtime still exist.
struct TntTimerTest : ::testing::Test {
    pbtest::TestRuntime rt{{.withContext = false, .withApp = false}};
    platform::Platform& p = rt.platform();
    std::vector<double> firedAt;
    std::vector<tnt::TimerEvent> events;
    int ends = 0;
    tnt::TimerCallback record = [this](const tnt::TimerEvent& e) {
        // This logs platform time, which the library's speed setting does not scale.
        firedAt.push_back(p.millis());
        events.push_back(e);
    };
    tnt::TimerOptions countEnds{.onEnd = [this](const tnt::TimerEvent&) { ++ends; }};

    void SetUp() override {
        tnt::cancelAllTimers();
        // Starting the clock at 0 lets the tests write their expected firing times as plain
        // absolute values.
        p.step(0);
    }
    void TearDown() override {
        tnt::cancelAllTimers();
        // The speed outlives a test, so it is put back for the next one.
        tnt::setSpeed(tnt::NORMAL);
    }
};

TEST_F(TntTimerTest, OneMillisecondTimerFiresOnTheNextFrame) {
    auto t = tnt::newTimer(1, record);
    EXPECT_FALSE(t->finished());
    rt.frames(1);
    EXPECT_EQ(firedAt.size(), 1u);
    EXPECT_TRUE(t->finished());
}

TEST_F(TntTimerTest, PausedOneShotFiresItsRemainingTimeAfterTheResume) {
    auto t = tnt::newTimer(1000, record);
    p.step(400);
    t->pause();
    EXPECT_DOUBLE_EQ(t->remainingTime(), 600);
    // The clock passes the original due time of 1000 here, and a paused timer must let it go by.
    p.step(1500);
    EXPECT_TRUE(firedAt.empty());
    EXPECT_FALSE(t->finished());
    p.step(2000);
    t->resume();
    // Resumed at 2000 with 600 left, the timer is due at 2600. One millisecond earlier shows that
    // it does not fire too soon.
    p.step(2599);
    EXPECT_FALSE(t->finished());
    p.step(2600);
    EXPECT_EQ(firedAt, (std::vector<double>{2600}));
    EXPECT_TRUE(t->finished());
    EXPECT_TRUE(t->shouldRemove());
}

TEST_F(TntTimerTest, ASecondPauseKeepsTheFirstPausesRemainingTime) {
    auto t = tnt::newTimer(1000, record);
    p.step(400);
    t->pause();
    p.step(700);
    t->pause();
    // A second pause that recalculated would leave 300 and move the pausing time to 700.
    EXPECT_DOUBLE_EQ(t->remainingTime(), 600);
    EXPECT_DOUBLE_EQ(t->pausingTime(), 400);
}

TEST_F(TntTimerTest, CountedTimerResumedAfterItsFirstFiringFiresTwiceMoreThenEnds) {
    auto t = tnt::newTimer(100, record, 3, countEnds);
    p.step(100);
    p.step(150);
    t->pause();
    EXPECT_DOUBLE_EQ(t->remainingTime(), 50);
    p.step(1000);
    t->resume();
    for (double ms = 1010; ms <= 2000; ms += 10) p.step(ms);
    // After firing at 100 the next one was due at 200, so the pause at 150 leaves 50. The resume
    // at 1000 gives 1050, and then the full interval of 100 applies again.
    EXPECT_EQ(firedAt, (std::vector<double>{100, 1050, 1150}));
    EXPECT_EQ(t->counter(), 3);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(t->shouldRemove());
}

TEST_F(TntTimerTest, EndlessTimerResumesWithItsRemainderThenEveryFullInterval) {
    auto t = tnt::newTimer(100, record, 0);
    EXPECT_TRUE(t->isInfinite());
    p.step(100);
    p.step(130);
    t->pause();
    // The pause at 130 left 70 of the interval, so the first firing after this resume is due at
    // 570.
    p.step(500);
    t->resume();
    for (double ms = 510; ms <= 800; ms += 10) p.step(ms);
    EXPECT_EQ(firedAt, (std::vector<double>{100, 570, 670, 770}));
    EXPECT_EQ(t->counter(), 0);  // endless timers keep no count
    EXPECT_FALSE(t->shouldRemove());
}

TEST_F(TntTimerTest, EventCarriesTheTimersNameUserDataAndFiringNumber) {
    // The returned handle is dropped at once and the timer still fires, so callers need not keep
    // it.
    tnt::newTimer(10, record, 2, {.name = "blink", .userData = std::string("eyes")});
    p.step(10);
    p.step(20);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].name, "blink");
    EXPECT_EQ(std::any_cast<std::string>(events[1].userData), "eyes");
    EXPECT_EQ(events[1].count, 2);
}

TEST_F(TntTimerTest, CancelInsideTheCallback) {
    // On the last firing the end callback still runs: the timer did fire its count.
    std::shared_ptr<tnt::TntTimer> last;
    // The callback reaches its own timer through a variable captured by reference, because the
    // handle is assigned only after newTimer returns. The variable must outlive the timer.
    last = tnt::newTimer(
        10, [&](const tnt::TimerEvent&) { last->cancel(); }, 1, countEnds);
    p.step(10);
    EXPECT_EQ(ends, 1);

    // On an earlier firing after a resume, no later firing follows.
    std::shared_ptr<tnt::TntTimer> early;
    int firings = 0;
    early = tnt::newTimer(
        10,
        [&](const tnt::TimerEvent&) {
            if (++firings == 2) early->cancel();
        },
        3, countEnds);
    // Pausing and resuming at once, with the full interval left, sends the timer through the
    // resume path before its first firing.
    early->pause();
    early->resume();
    for (double ms = 20; ms <= 200; ms += 10) p.step(ms);
    EXPECT_EQ(firings, 2);
    // The one end counted is from the first timer. Cancelling at the second of three firings does
    // not add another.
    EXPECT_EQ(ends, 1);
}

TEST_F(TntTimerTest, CancelledTimerNeverFiresAndIsNeverResumed) {
    auto t = tnt::newTimer(100, record, 1, countEnds);
    p.step(50);
    t->cancel();
    // A cancelled timer reports itself finished even though it did not fire.
    EXPECT_TRUE(t->finished());
    tnt::pauseAllTimers();
    tnt::resumeAllTimers();
    t->resume();
    p.step(1000);
    EXPECT_TRUE(firedAt.empty());
    EXPECT_EQ(ends, 0);
}

TEST_F(TntTimerTest, AllTimersPauseAndResumeTogetherEachWithItsOwnRemainder) {
    auto a = tnt::newTimer(100, record);
    auto b = tnt::newTimer(300, record);
    auto done = tnt::newTimer(10, record);
    p.step(10);
    p.step(60);
    // The timer that fired at 10 is still registered at this point, as firing alone does not
    // remove it.
    EXPECT_EQ(tnt::registeredTimers(), 3u);
    tnt::pauseAllTimers();  // drops the timer that already fired
    EXPECT_EQ(tnt::registeredTimers(), 2u);
    EXPECT_TRUE(a->paused() && b->paused());
    p.step(5000);
    EXPECT_EQ(firedAt, (std::vector<double>{10}));
    tnt::resumeAllTimers();
    for (double ms = 5010; ms <= 5400; ms += 10) p.step(ms);
    // At the pause at 60 the two timers had 40 and 240 left, counted again from the resume at
    // 5000.
    EXPECT_EQ(firedAt, (std::vector<double>{10, 5040, 5240}));
}

TEST_F(TntTimerTest, CancelAllEmptiesTheRegistry) {
    tnt::newTimer(100, record);
    tnt::newTimer(100, record, 0);
    tnt::cancelAllTimers();
    EXPECT_EQ(tnt::registeredTimers(), 0u);
    p.step(1000);
    EXPECT_TRUE(firedAt.empty());
}

TEST_F(TntTimerTest, SpeedScalesScheduledAndElapsedTime) {
    tnt::setSpeed(tnt::SLOW);
    auto t = tnt::newTimer(100, record);
    p.step(100);
    t->pause();
    EXPECT_DOUBLE_EQ(t->remainingTime(), 50);  // 100 platform ms are 50 at half speed
    tnt::setSpeed(tnt::FAST);
    t->resume();
    // The 50 left in library time take 25 platform milliseconds at double speed. The speed at the
    // resume counts, not the one at creation.
    p.step(124);
    EXPECT_TRUE(firedAt.empty());
    p.step(125);
    EXPECT_EQ(firedAt, (std::vector<double>{125}));
}

TEST_F(TntTimerTest, EndedTimersAreCleanedAwayWithoutAGlobalWalk) {
    auto live = tnt::newTimer(1000, record);
    for (int i = 0; i < 5000; ++i) tnt::newTimer(1000, record)->cancel();
    // Creating timers must itself clear out ended ones now and then, otherwise the registry would
    // hold about 5000 here.
    EXPECT_LT(tnt::registeredTimers(), 200u);
    tnt::cleanTimersAndTransitions();
    EXPECT_EQ(tnt::registeredTimers(), 1u);
    p.step(1000);
    EXPECT_EQ(firedAt.size(), 1u);
}

}  // namespace

namespace {

// Handles made and paused in one run, which then ends while they are still held.
struct LeftOverHandles : ::testing::Test {
    std::shared_ptr<tnt::TntTimer> timer;
    std::shared_ptr<tnt::TntTransition> transition;
    std::shared_ptr<platform::Group> node = platform::Group::create();
    int fired = 0;

    void leavePaused(bool byTheGlobalWalks) {
        // The runtime is local to this method, so the run ends on return while the handles and the
        // node live on in the fixture.
        pbtest::TestRuntime first{{.withContext = false, .withApp = false}};
        timer = tnt::newTimer(
            100, [this](const tnt::TimerEvent&) { ++fired; }, 0);
        transition = tnt::newTransition(node, {.time = 100, .properties = {{"x", 50}}});
        // Both ways of pausing are offered because the library's own walks and the handle's
        // methods are separate routes into the same state.
        if (byTheGlobalWalks) {
            tnt::pauseAllTimers();
            tnt::pauseAllTransitions();
        } else {
            timer->pause();
            transition->pause();
        }
    }
};

TEST_F(LeftOverHandles, NeverComeBackThroughTheGlobalWalksOfTheNextRun) {
    leavePaused(true);
    pbtest::TestRuntime second{{.withContext = false, .withApp = false}};
    tnt::resumeAllTimers();
    tnt::resumeAllTransitions();
    timer->resume();
    transition->resume();
    // Sixty frames are long enough for a revived timer or transition of 100 ms to show itself.
    second.frames(60);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(node->x, 0);
    EXPECT_EQ(tnt::registeredTimers(), 0u);
}

TEST_F(LeftOverHandles, DoNothingWhenTouchedDirectly) {
    leavePaused(false);
    // No platform runs: an owner destroyed late may still pause or resume them.
    EXPECT_NO_THROW(timer->resume());
    EXPECT_NO_THROW(transition->pause());

    // The next run: nothing of the library is called before the stale handles.
    pbtest::TestRuntime second{{.withContext = false, .withApp = false}};
    transition->resume();
    timer->resume();
    second.frames(60);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(node->x, 0);
    // A stale endless timer still has to report that it is over, so that its owner can let it go.
    EXPECT_TRUE(timer->finished() && timer->shouldRemove());
    EXPECT_TRUE(transition->shouldRemove());
}

}  // namespace
