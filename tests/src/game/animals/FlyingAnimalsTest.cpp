#include <gtest/gtest.h>

#include <cmath>

#include "AnimalStage.h"
#include "App.h"
#include "Fingers.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/Bat.h"
#include "game/animals/Bird.h"
#include "tessomar/Sound.h"

// The bird and the bat on the fixture stage: their flights, the bird's burst
// of taps with the dead-bird box, the bat's slice, the escapes and the fall
// of the corpse.

namespace {

using nlohmann::json;
using pbtest::AnimalStage;
using pbtest::Trace;
using tessomar::vec2;

// A flyer that entered at `at` and now hangs there: no flight, no escape.
template <class Kind>
std::shared_ptr<Kind> hanging(AnimalStage& h, json options, vec2 at = {160, 100}) {
    options["doNotHide"] = true;
    auto flyer = h.addAs<Kind>(options, {.startingPosition = at});
    h.frames(1);
    h.events();
    return flyer;
}

// Keeps it in place for a frame: its target is where it is.
void still(pb::FlyingAnimal& flyer, vec2 at) {
    flyer.position = flyer.target = at;
    flyer.velocity = {0, 0};
    flyer.updateHitBox();
}

TEST(Bird, ABurstOfTapsKillsItAndTheDeadBirdBoxTakesTheRest) {
    struct Case {
        const char* name;
        double health;
        int taps;  // all in one burst, one every other frame
        Trace events;
    };
    const std::vector<Case> cases = {
        {"two taps leave it flying", 3, 2, {}},
        {"the third tap kills it", 3, 3, {"dead bird", "destroyed bird"}},
        {"taps after its death are absorbed", 3, 8, {"dead bird", "destroyed bird"}},
        // A run's modifier can scale health past whole taps.
        {"health 4.5 dies at the fifth tap", 4.5, 5, {"dead bird", "destroyed bird"}},
        {"and not at the fourth", 4.5, 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimalStage h;
        auto bird = hanging<pb::Bird>(h, {{"type", "bird"}, {"health", c.health}});
        const vec2 at{160, 100};
        for (int i = 0; i < c.taps; ++i) {
            if (bird->alive()) still(*bird, at);
            h.tap(bird->alive() ? bird->hitBox.center : at);
        }
        h.frames(1);
        EXPECT_EQ(h.events(), c.events);
    }
}

TEST(Bird, AFlowerBirdDropsItsFlowerAtThreeHealthLeft) {
    AnimalStage h;
    auto bird = hanging<pb::Bird>(h, {{"type", "bird"}, {"health", 6}, {"attachment", "flower"}});
    const vec2 at{160, 100};
    for (int i = 0; i < 2; ++i) {
        still(*bird, at);
        h.tap(bird->hitBox.center);
    }
    EXPECT_TRUE(bird->attachment);
    EXPECT_EQ(bird->animalSprite->animation, "hit") << "it keeps the look of its first hit";
    still(*bird, at);
    h.tap(bird->hitBox.center);
    EXPECT_EQ(bird->hp, 3);
    EXPECT_FALSE(bird->attachment);
}

TEST(Bird, OneHitSoundPerBurstStopsShortlyAfterTheLastTap) {
    AnimalStage h;
    auto bird = hanging<pb::Bird>(h, {{"type", "bird"}, {"health", 10}});
    const vec2 at{160, 100};
    still(*bird, at);
    h.tap(bird->hitBox.center);
    ASSERT_TRUE(bird->hitSound);
    const auto first = bird->hitSound;
    still(*bird, at);
    h.tap(bird->hitBox.center);
    EXPECT_EQ(bird->hitSound, first) << "one sound for the burst";
    h.seconds(0.2);
    EXPECT_TRUE(bird->hitSound);
    h.seconds(0.1);
    EXPECT_FALSE(bird->hitSound);
}

TEST(Bird, AtSpeedOneItLeavesByTheTopAfterItsTimeAndItsGrace) {
    AnimalStage h;
    std::optional<pb::AnimalHidden> hidden;
    auto listening =
        h.rt.fw().bus.on<pb::AnimalHidden>([&](const pb::AnimalHidden& e) { hidden = e; });
    auto bird = h.addAs<pb::Bird>({{"type", "bird"}}, {.startingPosition = vec2{-25, 100}});
    h.frames(1);
    EXPECT_NEAR(bird->maxIdleTime, 6.25, 1e-9);
    h.seconds(6.7);
    EXPECT_FALSE(bird->hiding);
    h.seconds(0.1);
    EXPECT_TRUE(bird->hiding);
    h.seconds(15);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->position.y, 26);
    EXPECT_GE(hidden->position.x, 26);
    EXPECT_LE(hidden->position.x, 294);
    EXPECT_EQ(hidden->rotation, 180) << "upside down at the top edge";
    EXPECT_FALSE(bird->alive());
}

TEST(Bird, ItsTargetsStayOnTheScreenAtEverySpeed) {
    for (const double speed : {1.0, 2.0, 4.4}) {
        SCOPED_TRACE(speed);
        AnimalStage h;
        auto bird = h.addAs<pb::Bird>({{"type", "bird"}, {"doNotHide", true}},
                                      {.speed = speed, .startingPosition = vec2{-25, 100}});
        h.frames(1);
        for (int i = 0; i < 50; ++i) {
            bird->determineNextTarget();
            EXPECT_GE(bird->target.x, 0);
            EXPECT_LE(bird->target.x, 320);
            EXPECT_GE(bird->target.y, 0);
            EXPECT_LE(bird->target.y, 200);
        }
    }
}

TEST(Bird, LeavingTheInnerBoxCostsOneFrameOfItsSpeedFactor) {
    AnimalStage h;
    auto bird = hanging<pb::Bird>(h, {{"type", "bird"}});
    bird->position = {160, 100};
    bird->target = {400, 100};
    bird->velocity = {100, 0};
    bird->inBounds = true;
    // Just inside the right edge of the box (x 270): the next frame leaves it.
    bird->position = {269.5, 100};
    h.frames(1);
    EXPECT_FALSE(bird->inBounds);
    EXPECT_NEAR(bird->speedFactor, 1 - 1.0 / 60, 1e-9);
    EXPECT_LE(bird->target.x, 270) << "a new target inside";
}

TEST(Bird, ItsCorpseFallsFromWhereItDied) {
    AnimalStage h;
    auto bird = hanging<pb::Bird>(h, {{"type", "bird"}, {"health", 1}});
    const vec2 at{160, 100};
    still(*bird, at);
    auto& dead = h.rt.app().groups[pb::Layer::DeadAnimals];
    const auto before = dead.numChildren();
    h.tap(bird->hitBox.center);
    ASSERT_EQ(dead.numChildren(), before + 1);
    // The corpse's image, in the group its sprite made.
    auto* holder = dynamic_cast<platform::Group*>(dead.children().back().get());
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->numChildren(), 1u);
    const auto corpse = holder->children().front();
    EXPECT_NEAR(corpse->y, at.y, 3);
    // Thrown up at 75 units a second, falling at 300 units a second squared:
    // up for a quarter of a second, 75 below after a second.
    h.seconds(0.25);
    EXPECT_LT(corpse->y, at.y - 5);
    h.seconds(0.75);
    EXPECT_NEAR(corpse->y, at.y + 75, 10);
}

TEST(Bat, ItPausesNearEachTargetAndLeavesStraightUpOnceItsTimeIsOver) {
    AnimalStage h;
    auto bat = h.addAs<pb::Bat>({{"type", "bat"}}, {.startingPosition = vec2{-25, 100}});
    h.frames(1);
    EXPECT_NEAR(bat->stillTime, 0.25, 1e-9);
    EXPECT_NEAR(bat->maxIdleTime, 3.75, 1e-9);
    // Near its target it pauses for 0.25 s, then draws the next.
    bat->position = {160, 100};
    bat->target = {170, 100};
    const vec2 first = bat->target;
    h.seconds(0.2);
    EXPECT_EQ(bat->target, first);
    h.seconds(0.1);
    EXPECT_NE(bat->target, first);
    // Once its time is over, it leaves from its next pause.
    bat->time = 4;
    bat->position = {160, 100};
    bat->target = {165, 100};
    h.seconds(0.3);
    EXPECT_TRUE(bat->hiding);
    EXPECT_EQ(bat->target.y, -100);
    h.seconds(5);
    const auto events = h.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].starts_with("hidden bat @")) << events[0];
    EXPECT_TRUE(events[0].ends_with(",26")) << "its marker at the top edge";
    EXPECT_EQ(events[1], "destroyed bat");
    EXPECT_FALSE(bat->alive());
}

TEST(Bat, OneSliceCutsItInTwo) {
    AnimalStage h;
    auto bat = hanging<pb::Bat>(h, {{"type", "bat"}});
    const vec2 at{160, 100};
    still(*bat, at);
    bat->stillCountdown = 10;  // it stays for the stroke
    pbtest::strokeThrough(h, bat->hitBox.center, 0);
    EXPECT_EQ(h.events(), (Trace{"dead bat", "destroyed bat"}));
}

TEST(Bat, ATapOrAHoldIsNoHitOnIt) {
    for (const bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "hold" : "tap");
        AnimalStage h;
        auto bat = hanging<pb::Bat>(h, {{"type", "bat"}});
        still(*bat, {160, 100});
        bat->stillCountdown = 10;
        if (hold)
            pbtest::holdOn(h, bat->hitBox.center, 0.5);
        else
            h.tap(bat->hitBox.center);
        EXPECT_EQ(bat->hp, 1);
        EXPECT_EQ(h.events(), (Trace{hold ? "missed push" : "missed tap"}));
    }
}

}  // namespace
