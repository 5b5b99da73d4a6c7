/*
 * Drives a bear through its fights by calling its hit method directly, without any finger input,
 * and checks phase, health, attachments and event trace between the steps. A shared helper brings
 * the bear out idle in a helmet. What the last strike does depends on two settings: a boss that is
 * not killable retreats, a killable one is flung up and must be beaten again after its stomp, and
 * one that is no boss starts dying at once.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AnimalStage.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/Bear.h"

// The helmeted boss on the fixture stage, struck as its level strikes it:
// the dented and thrown helmet, the beaten retreat, the finishing flight and
// stomp, and its long death.

namespace {

using nlohmann::json;
using pbtest::AnimalStage;
using pbtest::Trace;

// Out and idle in a yellow helmet.
std::shared_ptr<pb::Bear> idleBear(AnimalStage& h, json options = json::object(),
                                   std::shared_ptr<platform::Group> bodies = nullptr) {
    options["type"] = "bear";
    // A default is filled in only when the caller left the key out: {"health", 1} stays 1, while a
    // bare call gets 3 and a bear that stays out.
    if (!options.contains("doNotHide")) options["doNotHide"] = true;
    if (!options.contains("health")) options["health"] = 3;
    auto bear = h.idleAt<pb::Bear>(options, bodies);
    if (bear) bear->setHelmet("yellow");
    return bear;
}

std::size_t attachmentsShown(AnimalStage& h) {
    return h.rt.app().groups[pb::Layer::Attachments].numChildren();
}

TEST(Bear, BeatenInAWaveWithoutTheKillItLosesItsHelmetAndRetreatsUnderBees) {
    AnimalStage h;
    auto bear = idleBear(h, {{"boss", true}});
    ASSERT_TRUE(bear->helmetAttachment);
    EXPECT_EQ(bear->helmetAttachment->animation, "complete");
    bear->hit();
    bear->hit();
    EXPECT_EQ(bear->hp, 1);
    EXPECT_EQ(bear->helmetAttachment->animation, "damaged");
    // Counted before the last strike, so the flying helmet shows as exactly one more child on the
    // layer.
    const auto before = attachmentsShown(h);
    bear->hit();
    EXPECT_FALSE(bear->animalSprite->getAttachment("helmet_yellow"));
    EXPECT_EQ(attachmentsShown(h), before + 1) << "the broken helmet flies off";
    EXPECT_EQ(bear->phase, pb::AnimalPhase::Hiding);
    EXPECT_DOUBLE_EQ(bear->speed, 0.6);
    EXPECT_FALSE(bear->vulnerable);
    EXPECT_TRUE(bear->bees);
    EXPECT_TRUE(bear->animalSprite->getAttachment("sweat"));
    EXPECT_EQ(h.lines("[Boss]"), (std::vector<std::string>{"[Boss] Boss hit enough"}));
    h.seconds(3);
    EXPECT_EQ(bear->phase, pb::AnimalPhase::Waiting);
    EXPECT_EQ(h.events(), (Trace{"bossHidden bear"}));
    EXPECT_FALSE(bear->bees);
    // Its next wave: no sweat, a new helmet.
    bear->setHealth(2);
    bear->setHelmet("biker");
    // The same bear goes back on the waiting list, so the sweat its retreat left on it has to be
    // gone after the new entrance.
    h.spawner->addAnimal(bear, {.speed = 4, .spawnPoint = 1});
    h.seconds(0.4);
    EXPECT_FALSE(bear->animalSprite->getAttachment("sweat"));
    EXPECT_TRUE(bear->animalSprite->getAttachment("helmet_biker"));
}

TEST(Bear, AKillableBossIsFlungUpFallsStompsAndTakesEveryStrikeStanding) {
    AnimalStage h;
    auto bodies = platform::Group::create();
    h.rt.app().groups[pb::Layer::Level].insert(bodies);
    auto bear = idleBear(h, {{"boss", true}, {"health", 1}}, bodies);
    bear->setKillable(true);
    int finishing = 0, stomps = 0;
    auto& bus = h.rt.fw().bus;
    auto t1 = bus.on<pb::BossFinishing>([&](const pb::BossFinishing&) { ++finishing; });
    // As the bear level does at the stomp.
    auto t2 = bus.on<pb::BossStomp>([&](const pb::BossStomp&) {
        ++stomps;
        // Health is filled again inside the stomp event; the seven strikes below bring 8 down to 1
        // and the eighth kills.
        bear->setHealth(8);
    });
    bear->hit();
    EXPECT_EQ(bear->phase, pb::AnimalPhase::Flying);
    EXPECT_EQ(finishing, 1);
    EXPECT_EQ(bear->group->parent(), bodies.get());
    // Bounded, so a bear that never lands fails the assertion after 900 frames instead of hanging
    // the test.
    for (int i = 0; i < 900 && bear->phase != pb::AnimalPhase::Stomping; ++i) h.frames(1);
    ASSERT_EQ(bear->phase, pb::AnimalPhase::Stomping);
    EXPECT_EQ(bear->position, (tessomar::vec2{160, 115}));
    EXPECT_EQ(stomps, 1);
    EXPECT_NEAR(bear->flight.shadow->opacity, 0.75, 0.02);
    h.seconds(0.5);
    for (int i = 0; i < 7; ++i) bear->hit();
    EXPECT_EQ(bear->hp, 1);
    EXPECT_EQ(bear->animalSprite->animation, "stomp") << "no hit animation while it stands";
    EXPECT_FALSE(bear->beingHit);
    bear->hit();
    EXPECT_EQ(bear->phase, pb::AnimalPhase::Dying);
    EXPECT_EQ(h.events(), (Trace{"dead bear"}));
    bear->hit();
    EXPECT_EQ(bear->hp, 0) << "a strike on the dying bear does nothing";
    h.seconds(4.2);
    EXPECT_EQ(bear->phase, pb::AnimalPhase::Exploding);
    EXPECT_EQ(bear->animalSprite->animation, "explode");
    h.seconds(1);
    EXPECT_EQ(bear->flight.shadow->opacity, 0);
    EXPECT_FALSE(bear->bees);
    // With the second above this makes six seconds since the burst was seen; the 4.5 that follow
    // bring it to 10.5, past the ten.
    h.seconds(5);
    EXPECT_EQ(bear->phase, pb::AnimalPhase::Exploding) << "a boss lies there ten seconds";
    h.seconds(4.5);
    EXPECT_FALSE(bear->alive());
}

TEST(Bear, OneThatIsNoBossDiesAtItsLastStrikeAndFadesSoonerWithoutAShadow) {
    AnimalStage h;
    auto bear = idleBear(h, {{"health", 1}});
    EXPECT_FALSE(bear->flight.shadow);
    bear->hit();
    EXPECT_EQ(bear->phase, pb::AnimalPhase::Dying);
    EXPECT_TRUE(bear->bees) << "bees over the dead";
    h.seconds(4.2);
    EXPECT_EQ(bear->phase, pb::AnimalPhase::Exploding);
    h.seconds(5.5);
    EXPECT_FALSE(bear->alive()) << "it fades five seconds after its head burst";
    EXPECT_EQ(h.events(), (Trace{"dead bear", "destroyed bear"}));
}

TEST(Bear, ABossThatEscapesWithHealthLaughs) {
    AnimalStage h;
    // doNotHide is given as false because the helper would otherwise set it to true and the bear
    // would stay out.
    auto bear = idleBear(h, {{"boss", true}, {"doNotHide", false}});
    h.seconds(0.8);
    EXPECT_EQ(bear->phase, pb::AnimalPhase::Hiding);
    EXPECT_EQ(bear->animalSprite->animation, "laugh");
    EXPECT_TRUE(bear->helmetAttachment) << "it keeps its helmet";
}

}  // namespace
