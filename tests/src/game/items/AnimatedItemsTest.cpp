/*
 * Checks the timing of ripples, rocking sprites and pulsing sprites against values worked out by
 * hand. Ripples and pulses are stepped by frame events that steps() sends straight on the bus, 64
 * to the second, while the rocking swing runs on platform frames from seconds(), 60 to the second,
 * so a test has to use the clock its item follows. The fixture makes the layers, the sheet and the
 * tracker before any item, since ripples are looked up in the tracker until they end or are
 * purged. Rocking and pulsing sprites are destroyed by the tests themselves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ShellEvents.h"
#include "game/RogueTracker.h"
#include "game/items/RockingSprite.h"
#include "game/items/Wave.h"
#include "game/items/ZoomingSprite.h"
#include "support/GeneratedSheets.h"
#include "support/TestRuntime.h"
#include "tnt/Tnt.h"

namespace {

using pb::RockingSprite;
using pb::Wave;
using pb::ZoomingSprite;

// The frame event comes in steps of 1/64 s, exact in binary, so times add up
// without drift; the rocking tweens run on the platform's own frames.
constexpr double kStep = 1.0 / 64;

struct AnimatedItems : ::testing::Test {
    pbtest::TestRuntime rt;
    std::shared_ptr<pb::RogueTracker> tracker;
    double time = 0;

    void SetUp() override {
        // The layer groups have to exist before layer() can hand one out.
        rt.app().groups.create(rt.platform().stage());
        pbtest::loadGeneratedSheet("misc");
        tracker = pb::RogueTracker::create();
        rt.frames(1);  // the first frame only starts the clock
    }
    // The tracker goes before the sprite sheets are torn down.
    void TearDown() override {
        tracker->destroy();
        tessomar::Sprite::tearDown();
    }
    platform::Group& layer() { return rt.app().groups[pb::Layer::Level]; }
    // Rounded to whole frames: 1.05 s is 63 frames.
    void seconds(double s) { rt.frames(static_cast<int>(std::lround(s * 60))); }
    // Frame events alone, `n` steps.
    void steps(int n) {
        // The clock moves on before each event, so the first one carries 1/64 s and not 0.
        for (int i = 0; i < n; ++i) {
            time += kStep;
            rt.fw().bus.send(tessomar::EnterFrame{time, kStep});
        }
    }
    void pause(bool status) { rt.fw().bus.send(pb::GamePause{status}); }
};

TEST_F(AnimatedItems, ARippleGrowsFadesInAndOutAndEndsByItself) {
    // The weak pointer is locked so that the ripple can still be questioned after it has ended.
    auto weak = Wave::create(
        {.position = {100, 120}, .animation = "lily", .duration = 3, .group = &layer()});
    auto wave = weak.lock();
    ASSERT_TRUE(wave);
    EXPECT_TRUE(tracker->tracks(wave->id()));
    steps(10);  // 0.15625 s
    // The scale is the elapsed share of the duration: 10 steps give 0.15625 / 3, about 0.052.
    EXPECT_NEAR(wave->sprite->scale.x, 0.15625 / 3, 1e-9);
    EXPECT_NEAR(wave->sprite->opacity, 0.15625 / 0.3, 1e-9) << "fading in over 0.3 s";
    steps(86);  // 1.5 s
    EXPECT_NEAR(wave->sprite->scale.x, 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(wave->sprite->opacity, 1);
    // 168 steps in all. A linear fade that is half done here and ends at 3 s must have begun at
    // 2.25 s.
    steps(72);  // 2.625 s: half way out
    EXPECT_NEAR(wave->sprite->opacity, 0.5, 1e-9);
    // Kept apart from the ripple, so that the sprite's own end can be checked afterwards.
    const auto sprite = wave->sprite;
    // 191 steps are 2.984375 s; the next one reaches exactly 3 s.
    steps(23);
    EXPECT_TRUE(wave->alive()) << "a step before its end";
    steps(1);
    EXPECT_FALSE(wave->alive());
    EXPECT_FALSE(sprite->alive());
    EXPECT_FALSE(tracker->tracks(wave->id()));
    EXPECT_EQ(tracker->size(), 0u);
}

TEST_F(AnimatedItems, APausedRippleStaysUnseenUntilPlayResumes) {
    pause(true);
    auto wave =
        Wave::create(
            {.position = {50, 50}, .animation = "rain", .duration = 0.75, .group = &layer()})
            .lock();
    // Two seconds of frames, more than twice the ripple's duration, must not age it while paused.
    steps(128);
    ASSERT_TRUE(wave->alive());
    EXPECT_DOUBLE_EQ(wave->sprite->opacity, 0);
    EXPECT_LT(wave->sprite->scale.x, 0.05);
    pause(false);
    // 47 steps are 0.734375 s and the 48th makes 0.75 s, so none of the paused time was counted.
    steps(47);
    EXPECT_TRUE(wave->alive());
    steps(1);
    EXPECT_FALSE(wave->alive()) << "0.75 s of unpaused play";
}

TEST_F(AnimatedItems, OverlappingRipplesEachEndAndAPurgeTakesTheRest) {
    // The returned pointer is dropped on purpose: a ripple lives on without its maker holding it.
    Wave::create({.position = {10, 10}, .duration = 3, .group = &layer()});
    steps(128);
    Wave::create({.position = {10, 10}, .duration = 3, .group = &layer()});
    EXPECT_EQ(tracker->size(), 2u);
    // The first ripple is now 194 steps old, 3.03 s, and past its end; the second is at 66 steps,
    // 1.03 s.
    steps(66);
    EXPECT_EQ(tracker->size(), 1u) << "the first set ended, the second goes on";
    // Counted before the purge, to show that the sprite leaves the layer as well as the tracker.
    const auto children = layer().numChildren();
    rt.fw().bus.send(tessomar::PurgeRogueElements{});
    EXPECT_EQ(tracker->size(), 0u);
    EXPECT_LT(layer().numChildren(), children);
}

TEST_F(AnimatedItems, ARockingSpriteSwingsFromOneExtremeToTheOtherEachPeriod) {
    auto star = RockingSprite::create({.sprite = {.spriteSet = "star",
                                                  .animation = "yellow",
                                                  .display = {.group = &layer(), .rotation = 33}},
                                       .rotationAngle = 8,
                                       .rotationPeriod = 2});
    // The starting side varies, so the test reads it. An angle of 8 is the whole swing, from -4 to
    // 4.
    const double first = star->goingRight ? -4 : 4;
    EXPECT_DOUBLE_EQ(star->getDisplayObject().rotation, first) << "the rotation option is replaced";
    seconds(1);
    EXPECT_NEAR(star->getDisplayObject().rotation, 0, 0.3) << "in-out: the middle at half time";
    // 2.05 s in all, just past the end of the first period of 2 s; the next wait brings it to 4 s,
    // the end of the second.
    seconds(1.05);
    EXPECT_NEAR(star->getDisplayObject().rotation, -first, 0.2);
    seconds(1.95);
    EXPECT_NEAR(star->getDisplayObject().rotation, first, 0.2) << "and back in the next period";

    // The swing is a pausable transition.
    tnt::pauseAllTransitions();
    const double held = star->getDisplayObject().rotation;
    seconds(0.5);
    EXPECT_DOUBLE_EQ(star->getDisplayObject().rotation, held);
    tnt::resumeAllTransitions();
    star->destroy();
    seconds(1);  // no tween is left to touch it
}

TEST_F(AnimatedItems, BothSidesComeFirstSometimes) {
    bool right = false, left = false;
    // Stops as soon as both sides were seen. If the sides are equally likely, 20 tries miss one
    // with a chance of 2 in 2^20, about one in 500,000.
    for (int i = 0; i < 20 && !(right && left); ++i) {
        auto moon = RockingSprite::create({.sprite = {.spriteSet = "star", .animation = "yellow"},
                                           .rotationAngle = 15,
                                           .rotationPeriod = 2});
        (moon->goingRight ? right : left) = true;
        moon->destroy();
    }
    EXPECT_TRUE(right && left);
}

TEST_F(AnimatedItems, AZoomingSpritePulsesTwiceEachPeriodFromItsOwnCreation) {
    auto medal = ZoomingSprite::create({.sprite = {.spriteSet = "star",
                                                   .animation = "yellow",
                                                   .display = {.group = &layer(), .scale = 0.5}},
                                        .zoom = 1.2,
                                        .period = 3});
    // Steps of 1/64 s: 64 is one second.
    const auto up = [](double t) { return 1 + 0.2 * t / 0.15; };
    // 63 steps are 0.984375 s, just short of the first pulse at 1 s. A pulse climbs in a straight
    // line from 1 to the zoom in 0.15 s.
    steps(63);
    EXPECT_DOUBLE_EQ(medal->scale.x, 0.5) << "the scale option holds until the first pulse";
    // 0.0625 s into the pulse the scale is 1 + 0.2 * 0.0625 / 0.15, about 1.083; it starts from 1,
    // not from the option's 0.5.
    steps(5);  // 1.0625 s: on its way up
    EXPECT_NEAR(medal->scale.x, up(0.0625), 1e-9);
    // The second pulse starts at 1.3 s, so 1.375 s is half of its climb: 1.1.
    steps(20);  // 1.375 s: the second pulse
    EXPECT_NEAR(medal->scale.x, up(0.075), 1e-9);
    steps(16);  // 1.625 s
    EXPECT_DOUBLE_EQ(medal->scale.x, 1) << "rests at 1 until the period ends";

    // Created 1.625 s after the first, to show that the two do not share a period.
    auto late = ZoomingSprite::create(
        {.sprite = {.spriteSet = "star", .animation = "yellow", .display = {.visible = false}},
         .zoom = 1.5,
         .period = 3});
    steps(156);  // 4.0625 s for the first, 2.4375 s for the second
    EXPECT_NEAR(medal->scale.x, up(0.0625), 1e-9) << "the next period pulses again";
    EXPECT_DOUBLE_EQ(late->scale.x, 1) << "each from its own creation";
    // 156 + 104 = 260 steps, 4.0625 s since its creation.
    steps(104);  // the second 1.0625 s into its second period
    EXPECT_NEAR(late->scale.x, 1 + 0.5 * 0.0625 / 0.15, 1e-9) << "hidden, it pulses all the same";
    medal->destroy();
    late->destroy();
}

TEST_F(AnimatedItems, AShortPeriodCutsThePulseOrNeverReachesIt) {
    auto never = ZoomingSprite::create(
        {.sprite = {.spriteSet = "star", .animation = "yellow"}, .zoom = 2, .period = 0.9});
    double highest = 0;
    // Five seconds hold more than five periods of 0.9 s, so a pulse left over from an earlier
    // period would show as well.
    for (int i = 0; i < 5 * 64; ++i) {
        steps(1);
        highest = std::max(highest, never->scale.x);
    }
    EXPECT_DOUBLE_EQ(highest, 1) << "a period under 1 s ends before the pulse";
    // 1.3 s into a period of 1.4 s the second pulse has begun; the period
    // starts over before it peaks, and nothing sets the scale until the next
    // first pulse a second later.
    auto fresh = ZoomingSprite::create(
        {.sprite = {.spriteSet = "star", .animation = "yellow"}, .zoom = 2, .period = 1.4});
    // The step before, at 1.390625 s, is 0.090625 s into the second pulse, a scale of about 1.6 on
    // the way to 2.
    steps(90);  // 1.40625 s: the period starts over in this step
    const double cutAt = fresh->scale.x;
    EXPECT_GT(cutAt, 1);
    EXPECT_LT(cutAt, 2);
    // Half a second more is still short of the new period's first pulse, so the cut scale has to
    // hold.
    steps(32);
    EXPECT_DOUBLE_EQ(fresh->scale.x, cutAt);
    fresh->destroy();
    never->destroy();
}

}  // namespace
