/*
 * Steps a platform clock by hand and checks the values that transitions write to a display object,
 * together with their callbacks. The tests read the node at chosen absolute times, where the
 * default linear curve makes the expected value simple to work out. Pausing keeps the elapsed
 * time, and resuming runs the rest from the value reached. Completion is reported once per cycle
 * and the end once after the last one, so an endless transition reports no end. The fixture clears
 * the transitions and timers shared by the whole library around each test.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/TestRuntime.h"
#include "tnt/Tnt.h"

namespace {

// As rt owns the platform, it is declared before the reference to it. The two counters are kept
// apart because completions and ends differ as soon as there is more than one cycle.
struct TntTransitionTest : ::testing::Test {
    pbtest::TestRuntime rt{{.withContext = false, .withApp = false}};
    platform::Platform& p = rt.platform();
    std::shared_ptr<platform::Group> node = platform::Group::create();
    int completes = 0;
    int ends = 0;
    tnt::TransitionCallback countCompletes = [this](const platform::TweenTarget&,
                                                    const tnt::TransitionInfo&) { ++completes; };
    tnt::TransitionCallback countEnds = [this](const platform::TweenTarget&,
                                               const tnt::TransitionInfo&) { ++ends; };

    // Several tests use this as a base and then change the cycle, direction or properties before
    // starting the transition.
    tnt::TransitionParams moveX(double to, double ms) {
        return {.time = ms,
                .properties = {{"x", to}},
                .onComplete = countCompletes,
                .onEnd = countEnds};
    }
    void SetUp() override {
        tnt::cancelAllTransitions();
        tnt::cancelAllTimers();
        // Transitions started after this begin at time 0, so the times in the tests are also their
        // elapsed times.
        p.step(0);
    }
    void TearDown() override {
        tnt::cancelAllTransitions();
        tnt::cancelAllTimers();
    }
};

TEST_F(TntTransitionTest, PausedAtThreeTenthsResumesWithTheRestFromWhereItStopped) {
    auto t = tnt::newTransition(node, moveX(100, 1000));
    p.step(300);
    t->pause();
    EXPECT_DOUBLE_EQ(*t->elapsed(), 300);
    p.step(5000);
    EXPECT_DOUBLE_EQ(node->x, 30);
    t->resume();
    // The elapsed time is held only during a pause, so it must be tested for a value before it is
    // read.
    EXPECT_FALSE(t->elapsed());
    // The start is moved to 5000 - 300, as if the transition had run without a break, which puts
    // its end at 5700.
    EXPECT_DOUBLE_EQ(t->start(), 4700);
    p.step(5350);
    EXPECT_DOUBLE_EQ(node->x, 65);  // the curve restarts over the 700 ms left
    p.step(5700);
    EXPECT_EQ(node->x, 100);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(t->shouldRemove());
}

TEST_F(TntTransitionTest, EndlessCycleJumpsBackToItsStartEveryCycle) {
    node->rotation = 10;
    auto params = moveX(0, 1000);
    // This replaces the x property from moveX, so the target value passed there has no effect.
    params.properties = {{"rotation", 360}};
    // A cycle of 0 means endless, as a count of 0 does for timers.
    params.cycle = 0;
    tnt::newTransition(node, params);
    p.step(1000);
    EXPECT_EQ(node->rotation, 10);  // back to the start at once
    EXPECT_EQ(completes, 1);
    p.step(1500);
    // Halfway from 10 to 360 is 185, so the second cycle starts from 10 again and not from 360.
    EXPECT_DOUBLE_EQ(node->rotation, 185);
    for (double ms = 2000; ms <= 10000; ms += 500) p.step(ms);
    EXPECT_EQ(completes, 10);
    EXPECT_EQ(ends, 0);
}

TEST_F(TntTransitionTest, BackAndForthGoesToTheEndAndComesBack) {
    auto params = moveX(100, 1000);
    // Each direction is one cycle: two make a single trip there and back, with a completion at
    // each end.
    params.cycle = 2;
    params.backAndForth = true;
    auto t = tnt::newTransition(node, params);
    p.step(1000);
    EXPECT_EQ(node->x, 100);
    p.step(1500);
    EXPECT_DOUBLE_EQ(node->x, 50);
    p.step(2000);
    EXPECT_EQ(node->x, 0);
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(t->cycleCount(), 2);
    p.step(4000);
    EXPECT_EQ(node->x, 0);
}

TEST_F(TntTransitionTest, RelativeValuesBecomeEndValuesAtTheStart) {
    node->x = 10;
    auto params = moveX(20, 1000);
    // The 20 is added to the starting 10 once, which gives a target of 30. The pause at 500
    // catches the node at 20, so adding again on resume would send it to 40.
    params.delta = true;
    params.cycle = 2;
    params.backAndForth = true;
    auto t = tnt::newTransition(node, params);
    p.step(500);
    t->pause();
    p.step(800);
    t->resume();
    p.step(1300);
    EXPECT_EQ(node->x, 30);  // not 20 more from where it paused
    p.step(2300);
    EXPECT_EQ(node->x, 10);  // and back to the true start
    EXPECT_EQ(ends, 1);
}

// A swing between two ends that starts off them (upright, then side to side):
// one endless back-and-forth transition moves frame by frame as the same legs
// chained from each completion did, through a pause, and a cancel mid-leg
// stops it for good.
TEST_F(TntTransitionTest, AnEndlessSwingMovesAsChainedLegsDidUntilCancelled) {
    const auto chained = platform::Group::create();
    int legs = 0, swings = 0;
    // The chain needs a named function because each completion starts the next leg. The target is
    // captured by value, since it is a parameter that is gone when the leg completes, while the
    // other captures live in the test.
    std::function<void(double)> leg = [&](double to) {
        tnt::newTransition(chained, {.time = 250,
                                     .properties = {{"rotation", to}},
                                     .transition = platform::easing::inOutQuad,
                                     .onComplete = [&, to](auto&, auto&) {
                                         ++legs;
                                         leg(-to);
                                     }});
    };
    leg(-15);
    // The first leg runs from the upright 0 to -15. Without backTo the return would aim at that 0,
    // whereas the swing has to go on to 15.
    auto swing = tnt::newTransition(node, {.time = 250,
                                           .properties = {{"rotation", -15}},
                                           .transition = platform::easing::inOutQuad,
                                           .onComplete = [&](auto&, auto&) { ++swings; },
                                           .cycle = 0,
                                           .backAndForth = true,
                                           .backTo = {{"rotation", 15}}});
    const auto play = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            rt.frames(1);
            // The comparison is exact, so even a rounding difference between the two ways of
            // moving fails. The ASSERT leaves only this lambda.
            ASSERT_EQ(node->rotation, chained->rotation) << "at " << p.millis() << " ms";
        }
    };
    play(130);
    // The walks over all transitions stop and restart both nodes together, which keeps them
    // comparable afterwards.
    tnt::pauseAllTransitions();
    rt.frames(20);
    tnt::resumeAllTransitions();
    play(130);
    EXPECT_EQ(swings, legs);
    EXPECT_GE(swings, 15);

    // This runs until the node is within 10 degrees of upright, well away from the turning points
    // at 15. The cancel therefore falls inside a leg and not on a completion.
    do rt.frames(1);
    while (std::abs(node->rotation) > 10);  // mid-leg
    swing->cancel();
    const double stopped = node->rotation;
    const int swung = swings;
    rt.frames(60);
    EXPECT_EQ(node->rotation, stopped);
    EXPECT_EQ(swings, swung);
    // The chained node keeps moving, which proves that enough time passed for the cancelled swing
    // to have turned as well.
    EXPECT_GT(legs, swung + 2);
}

TEST_F(TntTransitionTest, ADisplayObjectHandedOutByReferenceIsTweenedToo) {
    // The wrappers give their display group by reference.
    platform::DisplayObject& group = *node;
    // The delay comes before the 200 ms and is not part of them: at 200 the fade is half done, and
    // it ends at 300.
    tnt::newTransition(group, {.time = 200, .properties = {{"alpha", 0}}, .delay = 100});
    p.step(200);
    EXPECT_DOUBLE_EQ(node->alpha, 0.5);
    p.step(300);
    EXPECT_EQ(node->alpha, 0);
}

TEST_F(TntTransitionTest, CompletionReceivesTheTargetAndItsNameAndUserData) {
    std::string name;
    std::any data;
    bool sameTarget = false;
    tnt::newTransition(node, {.time = 100,
                              .properties = {{"alpha", 0}},
                              .name = "fade",
                              .userData = 7,
                              .onComplete = [&](const platform::TweenTarget& target,
                                                const tnt::TransitionInfo& info) {
                                  name = info.name;
                                  data = info.userData;
                                  sameTarget = target.displayObject() == node;
                              }});
    p.step(100);
    EXPECT_EQ(name, "fade");
    EXPECT_EQ(std::any_cast<int>(data), 7);
    EXPECT_TRUE(sameTarget);
}

TEST_F(TntTransitionTest, CancelledTransitionNeverCallsBackAndIsNotResumed) {
    auto t = tnt::newTransition(node, moveX(100, 1000));
    p.step(200);
    tnt::pauseAllTransitions();
    // Cancelling during a pause has to remove the transition from what the next resume brings
    // back. The node stays at 20, where the pause left it.
    t->cancel();
    tnt::resumeAllTransitions();
    t->resume();
    p.step(3000);
    EXPECT_DOUBLE_EQ(node->x, 20);
    EXPECT_EQ(completes + ends, 0);
    EXPECT_EQ(tnt::registeredTransitions(), 0u);
}

TEST_F(TntTransitionTest, PausingTwiceKeepsTheFirstPause) {
    auto t = tnt::newTransition(node, moveX(100, 1000));
    p.step(400);
    t->pause();
    p.step(600);
    t->pause();
    EXPECT_FALSE(t->shouldRemove());
    // A second pause that recalculated would put the elapsed time at 600 and end the transition
    // too early. With 400 kept, the resume at 600 leaves 600 to run, up to 1200.
    EXPECT_DOUBLE_EQ(*t->elapsed(), 400);
    t->resume();
    p.step(1200);
    EXPECT_EQ(node->x, 100);
}

TEST_F(TntTransitionTest, DelayedTransitionPausedDuringOrAfterItsDelay) {
    // During the delay: the rest of the delay, then the whole tween.
    auto during =
        tnt::newTransition(node, {.time = 1000, .properties = {{"x", 100}}, .delay = 500});
    p.step(200);
    during->pause();
    p.step(1000);
    // Of the delay, 300 is left, so the movement starts at 1300 and is halfway at 1800.
    during->resume();
    p.step(1300);
    EXPECT_EQ(node->x, 0);
    p.step(1800);
    EXPECT_DOUBLE_EQ(node->x, 50);
    during->cancel();

    // After it: the rest of the tween at once, never a negative time.
    auto other = platform::Group::create();
    auto after =
        tnt::newTransition(other, {.time = 1000, .properties = {{"x", 100}}, .delay = 500});
    // This transition was created at 1800, so its delay ended at 2300 and it has moved for 200 of
    // its 1000 ms.
    p.step(2500);
    EXPECT_DOUBLE_EQ(other->x, 20);
    after->pause();
    p.step(3000);
    // The 800 ms left carry x from 20 to 100, which makes 60 at 3400. Counting the delay as part
    // of the movement would give a wrong remainder.
    after->resume();
    p.step(3400);
    EXPECT_DOUBLE_EQ(other->x, 60);
    p.step(3800);
    EXPECT_EQ(other->x, 100);
}

TEST_F(TntTransitionTest, CompletionThatCancelsAnEndlessTransitionStopsIt) {
    std::shared_ptr<tnt::TntTransition> t;
    t = tnt::newTransition(node,
                           {.time = 100,
                            .properties = {{"x", 100}},
                            .onComplete =
                                [&](const platform::TweenTarget&, const tnt::TransitionInfo&) {
                                    ++completes;
                                    // The handle is captured by reference because it is assigned
                                    // after the lambda is made, and it must outlive the
                                    // transition.
                                    t->cancel();
                                },
                            .cycle = 0});
    for (double ms = 100; ms <= 1000; ms += 100) p.step(ms);
    EXPECT_EQ(completes, 1);
    // Cancelling inside the completion also prevents the jump back to the start of the next cycle,
    // so the node keeps the end value.
    EXPECT_EQ(node->x, 100);
}

TEST_F(TntTransitionTest, DestroyedTargetEndsQuietlyAndTheNextPauseDropsIt) {
    auto gone = platform::Group::create();
    tnt::newTransition(gone, moveX(100, 1000));
    p.step(300);
    // This was the only owner of the node, and a running transition does not keep its target
    // alive.
    gone.reset();
    p.step(2000);
    EXPECT_EQ(completes + ends, 0);
    tnt::pauseAllTransitions();
    tnt::resumeAllTransitions();
    // The entry goes during a walk over all transitions, with no handle left to cancel it by.
    EXPECT_EQ(tnt::registeredTransitions(), 0u);
}

TEST_F(TntTransitionTest, EverythingPausesAndResumesTogether) {
    auto slide = tnt::newTransition(node, moveX(100, 1000));
    std::vector<double> fired;
    tnt::newTimer(500, [&](const tnt::TimerEvent&) { fired.push_back(p.millis()); });
    p.step(250);
    tnt::pauseAllTransitions();
    tnt::pauseAllTimers();
    p.step(10000);
    EXPECT_DOUBLE_EQ(node->x, 25);
    EXPECT_TRUE(fired.empty());
    tnt::resumeAllTransitions();
    tnt::resumeAllTimers();
    p.step(10250);
    EXPECT_EQ(fired, (std::vector<double>{10250}));
    // With 750 ms left after the pause, 250 of them cover a third of the remaining 75. The timer,
    // also with 250 left, fires at the same moment.
    EXPECT_NEAR(node->x, 25 + 75.0 / 3, 1e-9);
    p.step(10750);
    EXPECT_EQ(node->x, 100);
    EXPECT_EQ(ends, 1);
}

}  // namespace
