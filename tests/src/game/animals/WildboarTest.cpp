/*
 * Taps a wild boar through its whole life as a boss and checks its phase, animation, health and
 * events after each step. idleWildboar() brings it out, h.tap() takes one health at a time, and
 * the options together with setKillable() decide what happens at zero: it dies at once, retreats
 * angry, or flies off for a final round of taps. h.events() empties the trace as it is read, so
 * each check covers only the time since the last one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AnimalStage.h"
#include "game/GameEvents.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/Wildboar.h"

// The drilled boss on the fixture stage: its hit stages, taps that never
// miss, its retreat in anger and its finishing flight with the final drilling.

namespace {

using nlohmann::json;
using pbtest::AnimalStage;
using pbtest::Trace;

// Out and idle; it stays until dealt with.
std::shared_ptr<pb::Wildboar> idleWildboar(AnimalStage& h, json options = json::object(),
                                           std::shared_ptr<platform::Group> bodies = nullptr) {
    options["type"] = "wildboar";
    options["doNotHide"] = true;
    // Three health means three taps to beat it, which the retreat test relies on.
    if (!options.contains("health")) options["health"] = 3;
    return h.idleAt<pb::Wildboar>(options, bodies);
}

TEST(Wildboar, TheHitStageFollowsTheHealthLost) {
    struct Case {
        double hp, maxHp;
        int stage;
    };
    // 20 health: "hit1" for the first six taps, "hit2" from the seventh,
    // "hit3" from the fourteenth; exact thirds pick the next stage.
    const std::vector<Case> cases = {{19, 20, 1}, {14, 20, 1}, {13, 20, 2}, {7, 20, 2},
                                     {6, 20, 3},  {0, 20, 3},  {20, 30, 2}, {10, 30, 3},
                                     {2, 3, 2},   {1, 3, 3},   {29, 30, 1}};
    // The stage is the number of whole thirds lost, plus one, with 3 as the highest. For 13 of 20,
    // 7 lost is 1.05 thirds, giving 2; for 20 of 30, exactly one third also gives 2; for 0 of 20,
    // three whole thirds still give 3.
    for (const auto& c : cases)
        EXPECT_EQ(pb::Wildboar::hitStage(c.hp, c.maxHp), c.stage) << c.hp << " of " << c.maxHp;
}

TEST(Wildboar, TapsDrillItThroughItsThreeStages) {
    AnimalStage h;
    auto boar = idleWildboar(h, {{"health", 20}});
    std::vector<std::string> animations;
    for (int i = 0; i < 14; ++i) {
        h.tap(boar->hitArea().center);
        // Recorded right after each tap, since the hit animation gives way to the idle one when
        // taps stop. Index 5 is the sixth tap, with 14 health left, and index 6 the seventh, with
        // 13.
        animations.push_back(boar->animalSprite->animation.value_or(""));
    }
    EXPECT_EQ(animations[5], "hit1");
    EXPECT_EQ(animations[6], "hit2");
    EXPECT_EQ(animations[12], "hit2");
    EXPECT_EQ(animations[13], "hit3");
    EXPECT_EQ(boar->hp, 6);
    EXPECT_EQ(boar->idleAnimation, "injured");
    EXPECT_TRUE(pb::Wildboar::hitSoundPlaying());
    h.seconds(0.5);
    EXPECT_FALSE(boar->beingHit);
    EXPECT_EQ(boar->animalSprite->animation, "injured");
    EXPECT_FALSE(pb::Wildboar::hitSoundPlaying()) << "the drill stops with the hit animation";
    EXPECT_EQ(h.events(), Trace{}) << "no tap on it was a miss";
}

TEST(Wildboar, OutsideAWaveThatAllowsTheKillItDiesAtOnce) {
    // Two ways to a plain death: an animal that is no boss, and a boss whose noFinish option rules
    // out the finishing flight even though it may be killed.
    for (const json& options :
         {json{{"health", 2}}, json{{"health", 2}, {"boss", true}, {"noFinish", true}}}) {
        SCOPED_TRACE(options.dump());
        AnimalStage h;
        auto boar = idleWildboar(h, options);
        boar->setKillable(true);
        h.tap(boar->hitArea().center);
        h.tap(boar->hitArea().center);
        EXPECT_EQ(boar->phase, pb::AnimalPhase::Dying);
        EXPECT_EQ(h.events(), (Trace{"dead wildboar"}));
        // The second tap is logged as the deciding one just once.
        EXPECT_EQ(h.lines("[Boss]"), (std::vector<std::string>{"[Boss] Boss hit enough"}));
    }
}

TEST(Wildboar, BeatenInAWaveWithoutTheKillItGetsAngryAndRetreats) {
    AnimalStage h;
    auto boar = idleWildboar(h, {{"boss", true}});
    // Taken before the taps, so the later tap on the angry boar lands on the same spot.
    const auto at = boar->hitArea().center;
    for (int i = 0; i < 3; ++i) h.tap(at);
    EXPECT_EQ(boar->phase, pb::AnimalPhase::Angry);
    // While angry it takes no damage but still absorbs taps, which is why the fourth one below
    // changes neither the health nor the trace.
    EXPECT_FALSE(boar->vulnerable);
    EXPECT_EQ(boar->animalSprite->animation, "angry");
    EXPECT_TRUE(boar->animalSprite->getAttachment("sweat"));
    h.tap(at);
    EXPECT_EQ(boar->hp, 0) << "a tap on the angry boar does no harm";
    EXPECT_EQ(h.events(), Trace{}) << "and is no miss";
    h.seconds(1);
    EXPECT_EQ(boar->phase, pb::AnimalPhase::Hiding);
    EXPECT_LE(boar->speed, 0.75);
    h.seconds(2);
    EXPECT_EQ(boar->phase, pb::AnimalPhase::Waiting);
    EXPECT_EQ(h.events(), (Trace{"bossHidden wildboar"}));
    // Shown again for its next wave: no sweat, and its box follows it.
    boar->setHealth(2);
    // The same object goes back to the spawner, so everything its retreat changed has to be
    // undone: the sweat, and the hit box that no longer followed the body.
    h.spawner->addAnimal(boar, {.speed = 4, .spawnPoint = 1});
    h.seconds(0.4);
    EXPECT_FALSE(boar->animalSprite->getAttachment("sweat"));
    EXPECT_FALSE(boar->doNotUpdateHitBox);
    EXPECT_TRUE(boar->collide(boar->getPosition() + tessomar::vec2{-1, -10}));
}

TEST(Wildboar, InItsLastWaveItFliesFallsAndTakesThirtyMoreTaps) {
    AnimalStage h;
    auto bodies = platform::Group::create();
    // The boar's body moves into this group when it takes off, so the group has to be on the stage
    // and passed in at creation.
    h.rt.app().groups[pb::Layer::Level].insert(bodies);
    auto boar = idleWildboar(h, {{"boss", true}, {"health", 1}}, bodies);
    boar->setKillable(true);
    ASSERT_TRUE(boar->flight.shadow);
    int finishing = 0;
    std::vector<bool> mistakesEnabled;
    auto& bus = h.rt.fw().bus;
    auto t1 = bus.on<pb::BossFinishing>([&](const pb::BossFinishing& e) {
        EXPECT_EQ(e.animal.get(), boar.get());
        ++finishing;
    });
    auto t2 = bus.on<pb::SetGestureMistakesEnabled>(
        [&](const pb::SetGestureMistakesEnabled& e) { mistakesEnabled.push_back(e.status); });
    h.tap(boar->hitArea().center);
    EXPECT_EQ(boar->phase, pb::AnimalPhase::Flying);
    EXPECT_EQ(finishing, 1);
    EXPECT_EQ(boar->group->parent(), bodies.get()) << "above the scenery";
    // Up out of the screen, then down onto its landing point.
    for (int i = 0; i < 600 && boar->phase == pb::AnimalPhase::Flying; ++i) h.frames(1);
    EXPECT_EQ(boar->phase, pb::AnimalPhase::Falling);
    // Already above its landing point when the fall begins, so only y changes on the way down.
    EXPECT_EQ(boar->position.x, 175);
    for (int i = 0; i < 600 && boar->phase == pb::AnimalPhase::Falling; ++i) h.frames(1);
    ASSERT_EQ(boar->phase, pb::AnimalPhase::Finish);
    EXPECT_EQ(boar->position, (tessomar::vec2{175, 151}));
    EXPECT_EQ(boar->rotation, 0);
    EXPECT_NEAR(boar->flight.shadow->getDisplayGroup().alpha, 0.75, 0.02);
    // Landing replaces the single point of health it started with by 30, one for each tap of the
    // final drilling.
    EXPECT_EQ(boar->hp, 30);
    EXPECT_TRUE(boar->vulnerable);
    EXPECT_EQ(mistakesEnabled, (std::vector<bool>{false}));
    EXPECT_EQ(boar->spawnPoint.lock(), h.point(1)) << "its point still holds it";
    // 29 taps leave one health, which proves that the thirtieth is the one that kills.
    for (int i = 0; i < 29; ++i) h.tap(boar->hitArea().center);
    EXPECT_EQ(boar->phase, pb::AnimalPhase::Finish);
    h.tap(boar->hitArea().center);
    EXPECT_EQ(boar->phase, pb::AnimalPhase::Dying);
    // None of the thirty taps was reported as a miss, and the take-off was not counted as a death.
    EXPECT_EQ(h.events(), (Trace{"dead wildboar"}));
    h.seconds(1);
    EXPECT_EQ(boar->flight.shadow->getDisplayGroup().alpha, 0) << "the shadow fades after it";
    h.seconds(3);
    EXPECT_TRUE(boar->alive()) << "a dead boss keeps its body";
    EXPECT_EQ(boar->animalSprite->animation, "dead");
}

}  // namespace
