/*
 * Holds a finger on the tortoise and the armadillo for counted frames, then checks health, phase,
 * chainsaw count and events. Animals are normally brought to idle first, with their entrance
 * events read away, so that the trace covers the hold alone. A hold costs one health per second,
 * which lets the expected values be written as frames times the frame length. The count of running
 * chainsaws is shared by all animals, so tests check that it returns to zero once a hold ends.
 * Tests that must look at an animal in mid-hold drive the finger themselves.
 */
#include <gtest/gtest.h>

#include "AnimalStage.h"
#include "Fingers.h"
#include "config/Debug.h"
#include "game/animals/ArmadilloOverheatVersion.h"
#include "game/animals/Tortoise.h"
#include "hud/Thermometer.h"
#include "sfx/ChainsawHit.h"

// The tortoise and the hold armadillo on the fixture stage: the warm-up, the
// give-back of a short touch, the slide-off, and the armadillo's overheat.

namespace {

using nlohmann::json;
using pbtest::AnimalStage;
using pbtest::Trace;

// Also the health one frame of damage costs: 25 frames take 25/60, about 0.417.
constexpr double kFrame = 1.0 / 60;

// Out and idle at spawn point 1, its box where the finger goes.
template <class Kind>
std::shared_ptr<Kind> idleAnimal(AnimalStage& h, json options) {
    // Staying out matters because a hold can outlast the animal's normal idle time. The wait at
    // speed 4 lets the entrance finish, and the events read here are thrown away.
    options["doNotHide"] = true;
    auto animal = std::dynamic_pointer_cast<Kind>(h.add(options, {.speed = 4}));
    h.seconds(0.3);
    h.events();
    return animal;
}

// A finger put down on `at`, held for `frames` frames, then lifted there.
void holdFrames(AnimalStage& h, tessomar::vec2 at, int frames) {
    auto& input = h.rt.platform().input();
    const auto finger = input.touchBegan({at.x, at.y});
    // The touch is already in the input before the first of these frames, so that frame counts as
    // held. The warm-up cases depend on this: a count of 6 reaches the chainsaw's start, 5 does
    // not.
    h.frames(frames);
    input.touchEnded(finger, {at.x, at.y});
    h.frames(1);
}

// The first five frames of a long hold cost nothing in the end. Held for 30 frames, the tortoise
// loses 25/60 and keeps about 0.333 of its 0.75.
TEST(Tortoise, TheWarmUpAndTheGiveBack) {
    struct Case {
        const char* name;
        double health;
        int frames;  // held, before the release
        double hpAfter;
        Trace events;
    };
    // Every frame of the hold counts toward the warm-up, the touch-down's too;
    // the sixth completes the 0.1 s and starts the chainsaw, and the damage
    // counts from that frame on.
    const std::vector<Case> cases = {
        {"a short touch is a missed tap", 0.75, 3, 0.75, {"missed tap"}},
        {"released before the warm-up ends", 0.75, 5, 0.75, {"missed tap"}},
        {"held half a second", 0.75, 30, 0.75 - 25 * kFrame, {}},
        {"never dies in the frame its chainsaw starts", 0.01, 6, 0.01, {}},
        {"dies the frame after", 0.01, 7, 0, {"dead tortoise"}},
        {"a plain tortoise dies after about 0.85 s", 0.75, 51, 0, {"dead tortoise"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimalStage h;
        auto tortoise = idleAnimal<pb::Tortoise>(h, {{"type", "tortoise"}, {"health", c.health}});
        holdFrames(h, tortoise->hitBox.center, c.frames);
        // Spent health is compared with a bound because a frame can take more than is left: 1/60
        // is about 0.0167, against the 0.01 of the shortest-lived case.
        if (c.hpAfter > 0)
            EXPECT_NEAR(tortoise->hp, c.hpAfter, 1e-6);
        else
            EXPECT_LE(tortoise->hp, 0);
        EXPECT_EQ(h.events(), c.events);
        EXPECT_FALSE(tortoise->beingHit);
        EXPECT_EQ(pb::ChainsawHit::running(), 0);
    }
}

// Together with the 51-frame case this fixes the moment of death to a single frame. The finger
// stays down throughout, so the chainsaw has to stop because of the death and not because of a
// release.
TEST(Tortoise, ThePlainTortoiseLivesAtFiftyFramesOfHold) {
    AnimalStage h;
    auto tortoise = idleAnimal<pb::Tortoise>(h, {{"type", "tortoise"}, {"health", 0.75}});
    auto& input = h.rt.platform().input();
    const auto at = tortoise->hitBox.center;
    const auto finger = input.touchBegan({at.x, at.y});
    h.frames(50);
    EXPECT_GT(tortoise->hp, 0);
    EXPECT_TRUE(tortoise->fxStarted);
    EXPECT_EQ(pb::ChainsawHit::running(), 1);
    EXPECT_EQ(tortoise->animalSprite->animation, "hit");
    h.frames(1);
    EXPECT_EQ(tortoise->phase, pb::AnimalPhase::Dying);
    EXPECT_EQ(pb::ChainsawHit::running(), 0);
    input.touchEnded(finger, {at.x, at.y});
    h.frames(1);
    EXPECT_EQ(h.events(), (Trace{"dead tortoise"})) << "a kill, not a miss";
}

TEST(Tortoise, SlidingOffStopsTheChainsawForThatFingerForGood) {
    AnimalStage h;
    // Health 5 is far more than these holds can use up, so any change in behaviour comes from the
    // finger and not from a death.
    auto tortoise = idleAnimal<pb::Tortoise>(h, {{"type", "tortoise"}, {"health", 5}});
    auto& input = h.rt.platform().input();
    const auto at = tortoise->hitBox.center;
    const auto finger = input.touchBegan({at.x, at.y});
    h.frames(20);
    ASSERT_TRUE(tortoise->beingHit);
    // Sixty units to the right takes the finger off the box without lifting it, so the same touch
    // can come back later.
    input.touchMoved(finger, {at.x + 60, at.y});
    h.frames(1);
    EXPECT_FALSE(tortoise->beingHit);
    EXPECT_EQ(pb::ChainsawHit::running(), 0);
    EXPECT_EQ(tortoise->animalSprite->animation, "idle");
    const double left = tortoise->hp;
    // Thirty frames is well beyond the 0.1 s warm-up, so unchanged health means that the returning
    // touch is ignored, not merely warming up again.
    input.touchMoved(finger, {at.x, at.y});
    h.frames(30);
    EXPECT_EQ(tortoise->hp, left) << "coming back does nothing";
    input.touchEnded(finger, {at.x, at.y});
    h.frames(1);
    EXPECT_EQ(h.events(), Trace{}) << "the hold it made was a hit";
    // A new finger holds it again.
    holdFrames(h, at, 20);
    EXPECT_LT(tortoise->hp, left);
}

TEST(Tortoise, ATapWhileItIsStillComingOutIsSwallowed) {
    AnimalStage h;
    // At speed 0.5 the entrance is still running after two frames. The idle helper would wait past
    // the very phase this test needs.
    auto tortoise = std::dynamic_pointer_cast<pb::Tortoise>(
        h.add({{"type", "tortoise"}, {"health", 0.75}, {"doNotHide", true}}, {.speed = 0.5}));
    h.frames(2);
    ASSERT_EQ(tortoise->phase, pb::AnimalPhase::Showing);
    ASSERT_FALSE(tortoise->vulnerable);
    h.events();
    h.tap(tortoise->hitBox.center);
    EXPECT_EQ(tortoise->hp, 0.75);
    EXPECT_EQ(h.events(), Trace{}) << "no damage and no miss";
    EXPECT_EQ(tortoise->tapCaught, 0u) << "nothing kept of a finished gesture";
}

TEST(Tortoise, TheDeveloperAutoHitHoldsItToDeath) {
    AnimalStage h;
    // Set before the animal is added, so it applies from the entrance on. No finger is used, and
    // the three seconds cover both the death and the removal that follows it.
    h.rt.app().config.debug.autoHit = true;
    auto tortoise = idleAnimal<pb::Tortoise>(h, {{"type", "tortoise"}});
    h.seconds(3);
    EXPECT_EQ(h.events(), (Trace{"dead tortoise", "destroyed tortoise"}));
    EXPECT_EQ(pb::ChainsawHit::running(), 0);
}

// The hold armadillo is a boss: it is shown, held and released.
struct HoldCase {
    const char* name;
    double health;
    bool killable;
    int frames;  // held, before the release
    // Read three seconds after the release, whereas the health below is read one frame after it.
    pb::AnimalPhase phaseAfter;
    // Zero means the health is not compared; the phase and the events then carry the check.
    double hpAfter;
    Trace events;  // within 3 s of the release
};

TEST(ArmadilloOverheatVersion, HoldReleaseAndOverheat) {
    // No warm-up is given back here, unlike the tortoise: 30 frames cost the full 0.5 and leave
    // 2.0, and 90 frames leave 1. The 200-frame hold lasts about 3.33 s, past the 2.5 s limit, so
    // the health returns to its start.
    const std::vector<HoldCase> cases = {
        {"a short hold: back to idle, injured",
         2.5,
         false,
         30,
         pb::AnimalPhase::Idle,
         2.5 - 30 * kFrame,
         {}},
        {"a 1.5 s hold: it laughs and leaves with 1 health",
         2.5,
         false,
         90,
         pb::AnimalPhase::Waiting,
         1,
         {"bossHidden armadillo"}},
        {"held past 2.5 s: its health back, it leaves",
         2.5,
         false,
         200,
         pb::AnimalPhase::Waiting,
         2.5,
         {"bossHidden armadillo"}},
        {"spent, not killable: it leaves",
         0.5,
         false,
         60,
         pb::AnimalPhase::Waiting,
         0,
         {"bossHidden armadillo"}},
        {"spent and killable: it dies at the release",
         0.5,
         true,
         60,
         pb::AnimalPhase::Dying,
         0,
         {"dead armadillo"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimalStage h;
        auto armadillo = idleAnimal<pb::ArmadilloOverheatVersion>(
            h, {{"type", "armadilloOverheat"}, {"boss", true}, {"health", c.health}});
        // The type asked for differs from the one the animal keeps, and the kept one appears in
        // the event names.
        ASSERT_EQ(armadillo->type, "armadillo");
        ASSERT_EQ(armadillo->spriteSet, "armadillo_heat");
        armadillo->setKillable(c.killable);
        auto& input = h.rt.platform().input();
        const auto at = armadillo->hitBox.center;
        const auto finger = input.touchBegan({at.x, at.y});
        // The hold is split to allow a look after one second with the finger still down: 200
        // frames become 60 and 140, while 30 become 30 and none. By then the cases with 0.5 health
        // are already spent, yet must not be dying.
        h.frames(std::min(c.frames, 60));
        if (c.frames >= 60) {
            EXPECT_TRUE(armadillo->thermometer->visible);
            EXPECT_NE(armadillo->phase, pb::AnimalPhase::Dying) << "not while the finger is down";
        }
        h.frames(c.frames - std::min(c.frames, 60));
        input.touchEnded(finger, {at.x, at.y});
        h.frames(1);
        EXPECT_FALSE(armadillo->thermometer->visible);
        EXPECT_FALSE(armadillo->beingHit);
        EXPECT_EQ(armadillo->idleAnimation, "injured");
        if (c.hpAfter > 0) {
            EXPECT_NEAR(armadillo->hp, c.hpAfter, 1e-6);
        }
        // Leaves time for the laugh and the exit, or for the start of the death, before the final
        // phase is read.
        h.seconds(3);
        EXPECT_EQ(armadillo->phase, c.phaseAfter);
        EXPECT_EQ(h.events(), c.events);
        EXPECT_EQ(pb::ChainsawHit::running(), 0);
    }
}

TEST(ArmadilloOverheatVersion, OverheatingSteamsFromTheThresholdAndLaughsAtTheTop) {
    AnimalStage h;
    // Ten health outlasts the 2.6 s held in this test, so the overheat ends the hold before the
    // health can run out.
    auto armadillo = idleAnimal<pb::ArmadilloOverheatVersion>(
        h, {{"type", "armadilloOverheat"}, {"boss", true}, {"health", 10}});
    auto& input = h.rt.platform().input();
    const auto at = armadillo->hitBox.center;
    const auto finger = input.touchBegan({at.x, at.y});
    // Steam starts at 0.7 of 2.5 s, which is 1.75 s. The checks fall at 1.5 s, 1.9 s and 2.6 s:
    // before the threshold, after it, and past the top.
    h.seconds(1.5);
    EXPECT_FALSE(armadillo->animalSprite->getAttachment("steam"));
    h.seconds(0.4);  // past 0.7 of 2.5 s
    EXPECT_TRUE(armadillo->animalSprite->getAttachment("steam"));
    EXPECT_TRUE(armadillo->animalSprite->getAttachment("sweat"));
    h.seconds(0.7);
    EXPECT_EQ(armadillo->phase, pb::AnimalPhase::Laughing);
    EXPECT_EQ(armadillo->hp, 10);
    EXPECT_FALSE(armadillo->vulnerable);
    EXPECT_FALSE(armadillo->animalSprite->getAttachment("steam"));
    EXPECT_EQ(armadillo->animalSprite->animation, "laugh");
    ASSERT_TRUE(armadillo->laughSound);
    input.touchEnded(finger, {at.x, at.y});
    h.frames(1);
    EXPECT_EQ(h.events(), Trace{}) << "the overheated hold is no miss";
}

}  // namespace
