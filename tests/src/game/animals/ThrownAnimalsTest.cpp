/*
 * Throws rabbits and porcupines by hand and checks their flight, what a slice does to them and the
 * events they leave. ThrowStage supplies the stage, fly() moves a projectile in step with it, and
 * sliceThrough() builds the stroke that hit() receives. Reading h.events() also empties it, so a
 * later call lists only what has happened since.
 */
#include <gtest/gtest.h>

#include "AnimalStage.h"
#include "game/GameEvents.h"
#include "game/animals/NinjaRabbit.h"

// The rabbit-slicing challenge's projectiles, driven by hand as the challenge
// drives them: the throw, the fall out through the bottom, the slices. The
// challenge runs no spawner, so the stage's goes first.

namespace {

using pbtest::AnimalStage;
using pbtest::Trace;
using tessomar::vec2;

struct ThrowStage : AnimalStage {
    ThrowStage() { spawner->destroy(); }
};

void fly(ThrowStage& h, pb::NinjaRabbit& p, int frames) {
    for (int i = 0; i < frames && p.alive(); ++i) {
        // Nothing else moves the projectile, so it gets its own 1/60 s step before the stage runs
        // the matching frame.
        p.enterFrame({.dt = 1.0 / 60});
        h.frames(1);
    }
}

// Through its box's centre, across.
pb::Stroke sliceThrough(const pb::NinjaRabbit& p) {
    const vec2 c = p.hitBox.center;
    auto s = pb::Stroke::between(c - vec2{30, 0}, c + vec2{30, 0});
    s.angle = 0;
    return s;
}

TEST(ThrownAnimals, ARabbitThrownStraightUpPeaksAndLeavesThroughTheBottom) {
    ThrowStage h;
    auto rabbit = pb::NinjaRabbit::create(
        {.position = {160, 250}, .velocity = {0, -250}, .gravity = {0, 200}, .delay = 0.5});
    // 30 frames of 1/60 s use up the 0.5 s delay and no more, so y is still the starting 250.
    fly(h, *rabbit, 30);
    EXPECT_EQ(rabbit->position.y, 250) << "it waits below the screen";
    double highest = 250;
    for (int i = 0; i < 600 && rabbit->alive(); ++i) {
        fly(h, *rabbit, 1);
        if (rabbit->alive()) highest = std::min(highest, rabbit->position.y);
    }
    // The climb is v² / 2g = 250² / 400 = 156.25 units; the tolerance of 3 allows for motion in
    // whole frames.
    EXPECT_NEAR(highest, 250 - 156.25, 3);
    EXPECT_FALSE(rabbit->alive());
    EXPECT_EQ(h.events(), (Trace{"destroyed rabbit"})) << "an untouched one says so as it leaves";
}

TEST(ThrownAnimals, ASlicedRabbitIsCutInTwo) {
    ThrowStage h;
    auto rabbit =
        pb::NinjaRabbit::create({.position = {160, 100}, .velocity = {0, 0}, .rotationSpeed = 90});
    fly(h, *rabbit, 2);
    rabbit->hit(sliceThrough(*rabbit));
    EXPECT_FALSE(rabbit->alive());
    EXPECT_EQ(h.events(), (Trace{"dead rabbit", "destroyed rabbit"}));
}

TEST(ThrownAnimals, APorcupineSlicedTwiceCostsOneMistakeAndFliesOn) {
    ThrowStage h;
    auto porcupine = pb::NinjaPorcupine::create(
        {.position = {160, 100}, .velocity = {20, -10}, .gravity = {0, 200}});
    fly(h, *porcupine, 2);
    porcupine->hit(sliceThrough(*porcupine));
    porcupine->hit(sliceThrough(*porcupine));
    EXPECT_TRUE(porcupine->alive());
    EXPECT_EQ(porcupine->sprite->animation, "hit");
    EXPECT_EQ(h.events(), (Trace{"mistake porcupine"}));
    // 600 frames is only a ceiling of 10 s: fly() stops once the porcupine is gone.
    fly(h, *porcupine, 600);
    EXPECT_FALSE(porcupine->alive());
    EXPECT_EQ(h.events(), (Trace{"destroyed porcupine"}));
}

}  // namespace
