/*
 * Rubs an armadillo with simulated fingers and checks the health it loses, the gestures it keeps
 * and the events it reports. Most tests bring one out with idleArmadillo(), move a finger with
 * rub() and then read the animal's state and h.events(), which empties the trace as it is read.
 * Timing is counted in frames of 1/60 s, so the number of frames rubbed decides the expected
 * health exactly. The last test bypasses the input and feeds the animal a gesture made by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AnimalStage.h"
#include "game/Gesture.h"
#include "game/animals/Armadillo.h"
#include "sfx/ArmadilloTears.h"

// The tickled armadillo, from fingers rubbed through the headless input: the
// speed it asks, the time before it counts, the give-back of a rub that
// never tickled, its laugh stages, and its ends as an animal and as a boss.

namespace {

using nlohmann::json;
using pbtest::AnimalStage;
using pbtest::Trace;
using tessomar::vec2;

// Tickling costs one health a second, so one tickled frame takes exactly this much.
constexpr double kFrame = 1.0 / 60;

std::shared_ptr<pb::Armadillo> idleArmadillo(AnimalStage& h, json options = json::object()) {
    options["type"] = "armadillo";
    options["doNotHide"] = true;
    // Only the health can be chosen by a test; type and doNotHide are overwritten whatever the
    // options say.
    if (!options.contains("health")) options["health"] = 2.5;
    auto a = std::dynamic_pointer_cast<pb::Armadillo>(h.add(options, {.speed = 4}));
    h.seconds(0.3);
    // Drops whatever coming out has put in the trace, so a test sees only the events of its own
    // touches.
    h.events();
    return a;
}

// A finger put down at `at` and rubbed along x by `step` units a frame,
// back and forth over `width`, for `frames` frames; lifted unless told not to.
std::uint64_t rub(AnimalStage& h, vec2 at, double step, int frames, double width = 20,
                  bool lift = true) {
    auto& input = h.rt.platform().input();
    const auto finger = input.touchBegan({at.x, at.y});
    h.frames(1);
    double x = 0, dir = 1;
    for (int i = 0; i < frames; ++i) {
        x += dir * step;
        if (std::abs(x) > width / 2) {
            dir = -dir;
            // Steps back from the overshoot so that the finger still travels one step in the
            // turning frame. With step 5 and width 20, x goes 5, 10, then 15 is past the edge and
            // becomes 15 - 10 = 5. Clamping to the edge instead would give a frame without
            // movement and lower the speed under test.
            x += 2 * dir * step;
        }
        input.touchMoved(finger, {at.x + x, at.y});
        h.frames(1);
    }
    // The finger lifts where it last was, so the release adds no movement. With lift false the
    // caller must end the returned finger itself.
    if (lift) {
        input.touchEnded(finger, {at.x + x, at.y});
        h.frames(1);
    }
    return finger;
}

TEST(Armadillo, TheTickle) {
    struct Case {
        const char* name;
        double step;  // units a frame
        int frames;
        double hpAfter;
        Trace events;
    };
    // 35 units a second is 0.58 a frame. The touch-down frame counts toward
    // the 0.2 s, so the damage starts at the twelfth frame of rubbing.
    const std::vector<Case> cases = {
        {"a still finger never hurts it", 0, 60, 2.5, {"missed push"}},
        {"too slow: half a unit a frame", 0.5, 60, 2.5, {"missed push"}},
        {"fast, but only for the first 0.2 s", 5, 10, 2.5, {"missed tap"}},
        {"fast for a second", 5, 60, 2.5 - 49 * kFrame, {}},
    };
    // Each case gets its own stage, so no health or event carries over. In the last one, frames 12
    // to 60 do damage: 49 frames, or 0.817 health. Its empty trace shows that a rub which tickled
    // is not reported as missed when it ends.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimalStage h;
        auto armadillo = idleArmadillo(h);
        rub(h, armadillo->hitBox.center, c.step, c.frames);
        EXPECT_NEAR(armadillo->hp, c.hpAfter, 1e-6);
        EXPECT_EQ(h.events(), c.events);
        EXPECT_FALSE(armadillo->beingHit);
        EXPECT_TRUE(armadillo->gestures.empty()) << "no ended gesture is kept";
    }
}

TEST(Armadillo, RubbingOffTheCircleStopsTheLaughUntilTheFingerComesBack) {
    AnimalStage h;
    auto armadillo = idleArmadillo(h);
    auto& input = h.rt.platform().input();
    const vec2 c = armadillo->hitBox.center;
    const auto finger = rub(h, c, 5, 30, 20, false);
    ASSERT_TRUE(armadillo->beingHit);
    const double before = armadillo->hp;
    // Off the circle, still rubbing fast.
    for (int i = 0; i < 10; ++i) {
        // Alternating between 70 and 80 units off centre keeps the finger at 10 units a frame, far
        // above the speed asked, so only its place can stop the tickling.
        input.touchMoved(finger, {c.x + 70 + (i % 2) * 10, c.y});
        h.frames(1);
    }
    EXPECT_FALSE(armadillo->beingHit);
    EXPECT_NEAR(armadillo->hp, before, 1e-9);
    for (int i = 0; i < 10; ++i) {
        input.touchMoved(finger, {c.x + (i % 2) * 10, c.y});
        h.frames(1);
    }
    EXPECT_TRUE(armadillo->beingHit) << "back on it, without a new claim";
    EXPECT_LT(armadillo->hp, before);
    input.touchEnded(finger, {c.x, c.y});
    h.frames(1);
    EXPECT_EQ(h.events(), Trace{});
}

TEST(Armadillo, OnceOneFingerTicklesTheOthersAreGivenBackAndNewOnesNotClaimed) {
    AnimalStage h;
    auto armadillo = idleArmadillo(h);
    auto& input = h.rt.platform().input();
    const vec2 c = armadillo->hitBox.center;
    // This finger is claimed first and never moves; it can only be given back once the other one
    // starts to tickle.
    const auto still = input.touchBegan({c.x + 5, c.y + 5});
    h.frames(1);
    const auto finger = rub(h, c, 5, 20, 20, false);
    EXPECT_EQ(armadillo->gestures.size(), 1u) << "the still finger was given back";
    const auto late = input.touchBegan({c.x - 5, c.y});
    h.frames(1);
    EXPECT_EQ(armadillo->gestures.size(), 1u);
    for (auto f : {still, late, finger}) input.touchEnded(f, {c.x, c.y});
    h.frames(1);
    // One miss for the still finger and one for the late one; the finger that tickled leaves none.
    EXPECT_EQ(h.events(), (Trace{"missed tap", "missed tap"}));
}

TEST(Armadillo, ItLaughsInStagesAndCriesInTheLast) {
    AnimalStage h;
    auto armadillo = idleArmadillo(h);
    const vec2 c = armadillo->hitBox.center;
    // The damage starts at the twelfth frame: 49 frames make 0.817 s.
    const auto finger = rub(h, c, 5, 60, 20, false);
    EXPECT_EQ(armadillo->laughPhase, 1);
    EXPECT_EQ(armadillo->animalSprite->animation, "laugh1");
    h.rt.platform().input().touchMoved(finger, {c.x + 5, c.y});
    h.frames(1);
    h.rt.platform().input().touchMoved(finger, {c.x - 5, c.y});
    h.frames(1);
    // 51 frames of damage have now taken 0.85 of 2.5 health, just over a third. Two frames earlier
    // it was 0.817, just under it.
    EXPECT_EQ(armadillo->laughPhase, 2);
    EXPECT_EQ(armadillo->animalSprite->animation, "laugh2");
    EXPECT_FALSE(armadillo->tears->running());
    for (int i = 0; i < 50; ++i) {
        h.rt.platform().input().touchMoved(finger, {c.x + (i % 2 ? 5 : -5), c.y});
        h.frames(1);
    }
    // With 50 more frames the loss is 101 / 60 = 1.683, just over two thirds of 2.5.
    EXPECT_EQ(armadillo->laughPhase, 3);
    EXPECT_TRUE(armadillo->tears->running());
}

TEST(Armadillo, ItDiesInPlaceThenSlidesBackUncounted) {
    AnimalStage h;
    auto armadillo = idleArmadillo(h, {{"health", 0.5}});
    // Half a second of damage from the twelfth frame: dead at the 42nd.
    rub(h, armadillo->hitBox.center, 5, 45);
    EXPECT_EQ(armadillo->phase, pb::AnimalPhase::Dying);
    EXPECT_EQ(h.events(), (Trace{"dead armadillo"}));
    // About four frames have passed since the death, so this reaches roughly 0.87 s, still inside
    // the second it spends in place.
    h.seconds(0.8);
    EXPECT_EQ(armadillo->phase, pb::AnimalPhase::Dying) << "it cries a second in place";
    h.seconds(3);
    EXPECT_EQ(h.events(), (Trace{"destroyed armadillo"})) << "no escape is reported";
}

TEST(Armadillo, ABossNotYetKillableTurnsAngryAndLeaves) {
    AnimalStage h;
    auto armadillo = idleArmadillo(h, {{"health", 0.5}, {"boss", true}});
    // setKillable() is not called here, so running out of health near frame 42 sends the boss away
    // instead of killing it; the frames left are enough for it to be Hiding already.
    rub(h, armadillo->hitBox.center, 5, 60);
    EXPECT_EQ(armadillo->phase, pb::AnimalPhase::Hiding);
    EXPECT_TRUE(armadillo->animalSprite->getAttachment("sweat"));
    h.seconds(3);
    EXPECT_EQ(h.events(), (Trace{"bossHidden armadillo"})) << "never killed by tickling";
}

TEST(Armadillo, AFrameWithoutDurationGivesNoSpeedSample) {
    AnimalStage h;
    auto armadillo = idleArmadillo(h);
    const vec2 c = armadillo->hitBox.center;
    auto gesture = pb::Gesture::create({.position = c});
    gesture->start();
    ASSERT_EQ(armadillo->gestures.size(), 1u);
    platform::DisplayEvent moved;
    moved.phase = platform::TouchPhase::Moved;
    moved.x = c.x + 10;
    moved.y = c.y;
    // No frame runs between start() and this move, so the gesture has moved 10 units in zero time.
    // Dividing the two would give infinity, and once added to speedSum it would stay there.
    gesture->touch(moved);
    ASSERT_EQ(gesture->deltaDuration(), 0);
    armadillo->gestureContinued(*gesture);
    const auto* a = armadillo->attributesOf(*gesture);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->speeds.empty());
    EXPECT_TRUE(std::isfinite(a->speedSum));
    // No finger stands behind this gesture, so no input event would end it.
    gesture->cancel();
}

}  // namespace
