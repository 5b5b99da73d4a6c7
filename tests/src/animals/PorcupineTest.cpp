#include <gtest/gtest.h>

#include "AnimalStage.h"
#include "App.h"
#include "Fingers.h"
#include "game/animals/Fox.h"
#include "game/animals/Porcupine.h"
#include "game/animals/Rabbit.h"

// The porcupine on the fixture stage: on the ground at spawn point 1 ("left",
// out to (50, 130)), winged across the sky from the stage's left edge.

namespace {

using nlohmann::json;
using pbtest::AnimalStage;
using pbtest::holdOn;
using pbtest::strokeThrough;
using pbtest::Trace;

std::shared_ptr<pb::Porcupine> porcupineOut(AnimalStage& h, json extra = {},
                                            pb::Spawner::Entry entry = {}) {
    json attributes = {{"type", "porcupine"}, {"doNotHide", true}};
    for (auto& [k, v] : extra.items()) attributes[k] = v;
    if (entry.speed == 1) entry.speed = 4;
    auto p = std::dynamic_pointer_cast<pb::Porcupine>(h.add(attributes, entry));
    h.seconds(0.3);
    EXPECT_TRUE(p && p->phase == pb::AnimalPhase::Idle);
    h.events();
    return p;
}

// Moves a shown animal onto a place and pose of the test's choosing.
void standAt(pb::RectangleAnimal& animal, tessomar::vec2 at, double rotation = 0) {
    animal.position = at;
    animal.rotation = rotation;
    animal.updateGroup();
    animal.updateHitBox();
}

TEST(Porcupine, ATapIsPunishedOnReleaseAndItLaughsItselfAway) {
    AnimalStage h;
    auto p = porcupineOut(h);
    auto& input = h.rt.platform().input();
    const auto at = p->hitBox.center;
    const auto finger = input.touchBegan({at.x, at.y});
    h.seconds(0.2);  // the tap is announced; the gesture may still find something else
    EXPECT_EQ(h.events(), Trace{});
    EXPECT_EQ(p->hp, 1);
    input.touchEnded(finger, {at.x, at.y});
    h.frames(1);
    // One "porcupine" mistake, and the tap is not also a missed tap.
    EXPECT_EQ(h.events(), Trace{"mistake porcupine"});
    EXPECT_EQ(p->hp, 0);
    EXPECT_EQ(*p->animalSprite->animation, "hit");
    EXPECT_EQ(p->phase, pb::AnimalPhase::Hiding);
    const auto lines = h.lines("[Mistake] Porcupine #");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[Mistake] Porcupine #" + std::to_string(p->id()) + " hit");

    // A second touch on the laughing porcupine does nothing at all... except
    // to be the plain miss it is.
    h.tap(at);
    EXPECT_EQ(h.events(), Trace{"missed tap"});
    // It laughs 1.5 s in place, then slides back; its escape is no mistake of its own.
    h.seconds(1.2);
    EXPECT_EQ(p->position, (tessomar::vec2{50, 130}));
    h.seconds(0.6);
    EXPECT_EQ(h.events(), (Trace{"hidden porcupine @50,130", "destroyed porcupine"}));
}

TEST(Porcupine, PunishesEachGestureItsOwnWay) {
    struct Case {
        const char* name;
        std::function<void(AnimalStage&, tessomar::vec2)> touch;
        json extra;
        Trace events;
    };
    const Case cases[] = {
        {"a stroke",
         [](AnimalStage& h, tessomar::vec2 at) { strokeThrough(h, at, 0); },
         {},
         {"mistake porcupine"}},
        // A finger held still turns into a push after 0.4 s: punished then, not at release.
        {"a hold",
         [](AnimalStage& h, tessomar::vec2 at) {
             auto& input = h.rt.platform().input();
             const auto finger = input.touchBegan({at.x, at.y});
             h.seconds(0.45);
             EXPECT_EQ(h.events(), Trace{"mistake porcupine"}) << "punished while held";
             input.touchEnded(finger, {at.x, at.y});
             h.frames(1);
         },
         {},
         {}},
        {"a tap in a cut-scene",
         [](AnimalStage& h, tessomar::vec2 at) { h.tap(at); },
         {{"doNotSendMistake", true}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimalStage h;
        auto p = porcupineOut(h, c.extra);
        c.touch(h, p->hitBox.center);
        EXPECT_EQ(h.events(), c.events);
        EXPECT_EQ(p->hp, 0);
        EXPECT_EQ(*p->animalSprite->animation, "hit");
    }
}

TEST(Porcupine, OthersInFrontOfAGroundPorcupineTakeTheGestureAndCostNothing) {
    AnimalStage h;
    auto p = porcupineOut(h);
    auto fox = std::dynamic_pointer_cast<pb::Fox>(
        h.add({{"type", "fox"}, {"doNotHide", true}}, {.speed = 4, .spawnPoint = 2}));
    auto rabbit = std::dynamic_pointer_cast<pb::Rabbit>(
        h.add({{"type", "rabbit"}, {"doNotHide", true}}, {.speed = 4, .spawnPoint = 3}));
    h.seconds(0.3);
    h.events();
    standAt(*p, {100, 130});
    standAt(*fox, {100, 130});
    h.tap(p->hitBox.center);
    EXPECT_EQ(h.events(), Trace{"dead fox"});
    EXPECT_EQ(p->hp, 1);

    standAt(*rabbit, {100, 130});
    strokeThrough(h, p->hitBox.center, 0);
    EXPECT_EQ(h.events(), Trace{"dead rabbit"});
    EXPECT_EQ(p->hp, 1);
}

TEST(Porcupine, StaysOnlyFourTenthsOfItsIdleTime) {
    AnimalStage h;
    auto p = std::dynamic_pointer_cast<pb::Porcupine>(h.add({{"type", "porcupine"}}));
    h.seconds(1.05);  // out at speed 1
    ASSERT_EQ(p->phase, pb::AnimalPhase::Idle);
    EXPECT_DOUBLE_EQ(p->maxIdleTime, 2.5 * 0.4);
    h.seconds(0.95);
    EXPECT_EQ(p->phase, pb::AnimalPhase::Idle);
    h.seconds(0.1);
    EXPECT_EQ(p->phase, pb::AnimalPhase::Hiding);
}

TEST(Porcupine, OneThatCanDieIsKilledByATouchAndCounted) {
    AnimalStage h;
    auto p = porcupineOut(h, {{"canDie", true}});
    EXPECT_TRUE(p->hittable());
    EXPECT_EQ(h.spawner->hittableAnimalCount, 1);
    h.tap(p->hitBox.center);
    EXPECT_EQ(h.events(), Trace{"dead porcupine"});
    EXPECT_EQ(p->phase, pb::AnimalPhase::Dying);

    // A stuffed decoy never can.
    auto decoy = h.add({{"type", "porcupine"}, {"canDie", true}, {"stuffedAnimal", true}});
    EXPECT_FALSE(decoy->canDie);
    EXPECT_FALSE(decoy->hittable());
}

TEST(Porcupine, AStuffedDecoySaysNopeAndLeavesASecondLater) {
    AnimalStage h;
    auto p = porcupineOut(h, {{"stuffedAnimal", true}, {"costumes", {"raccoon"}}});
    EXPECT_EQ(p->costume, "raccoon");
    EXPECT_EQ(p->spriteSet, "raccoon");
    EXPECT_EQ(p->soundSet, "raccoon");
    ASSERT_TRUE(p->brightness);
    EXPECT_DOUBLE_EQ(*p->brightness, 0.8);
    EXPECT_EQ(p->color.r, 255 * 0.8);
    // The costume's box, frozen on its first frame, false eyes and arrow on.
    EXPECT_EQ(p->hitBoxOffset.width, h.rt.app().config.game.raccoon.hitBox.width);
    EXPECT_FALSE(p->animalSprite->image().isPlaying());
    EXPECT_TRUE(p->animalSprite->getAttachment("fake_eyes"));
    EXPECT_TRUE(p->animalSprite->getAttachment("arrow"));
    EXPECT_FALSE(p->flying);

    h.tap(p->hitBox.center);
    EXPECT_EQ(h.events(), Trace{"mistake porcupine"});
    EXPECT_NEAR(p->nopeTimer, 1, 1.5 / 60);
    EXPECT_EQ(p->phase, pb::AnimalPhase::Idle);
    h.seconds(0.95);
    EXPECT_EQ(p->phase, pb::AnimalPhase::Idle);
    h.seconds(0.1);
    EXPECT_EQ(p->phase, pb::AnimalPhase::Hiding);
    h.seconds(0.3);
    EXPECT_EQ(h.events(), (Trace{"hidden porcupine @50,130", "destroyed porcupine"}));
}

TEST(Porcupine, HatsComeFromTheCostumesAndOnlyOneWingedPorcupineFlies) {
    AnimalStage h;
    // Every hat with its extras.
    struct Hat {
        const char* kind;
        std::vector<const char*> worn;
    };
    const Hat hats[] = {
        {"fox", {"fox_hat"}},
        {"tortoise", {"tortoise_hat", "tortoise_straps", "tortoise_shell"}},
        {"armadillo", {"armadillo_hat", "tortoise_straps", "tortoise_shell"}},
        {"raccoon", {"raccoon_hat", "arrow"}},
        {"snake", {"snake_hat", "snake_tongue"}},
        {"bird", {"bird_hat", "bird_wings"}},
    };
    std::vector<std::shared_ptr<pb::AnimalInterface>> made;
    for (const auto& hat : hats) {
        SCOPED_TRACE(hat.kind);
        auto p = std::dynamic_pointer_cast<pb::Porcupine>(
            h.add({{"type", "porcupine"}, {"costumes", {hat.kind}}}));
        EXPECT_EQ(p->costume, hat.kind);
        for (const char* name : hat.worn) EXPECT_TRUE(p->animalSprite->getAttachment(name)) << name;
        EXPECT_EQ(p->flying, std::string(hat.kind) == "bird");
        made.push_back(p);
    }
    EXPECT_EQ(pb::Porcupine::wingedAlive(), 1);
    // While it flies the bird is never drawn: a list of birds alone gives no hat.
    auto second = std::dynamic_pointer_cast<pb::Porcupine>(
        h.add({{"type", "porcupine"}, {"costumes", {"bird", "bird"}}}));
    EXPECT_EQ(second->costume, "");
    EXPECT_FALSE(second->flying);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(pb::Porcupine::drawHat({"bird", "fox"}), "fox");
    // A decoy dressed as a bird has no wings and changes no count.
    auto decoy = std::dynamic_pointer_cast<pb::Porcupine>(
        h.add({{"type", "porcupine"}, {"stuffedAnimal", true}, {"costumes", {"bird"}}}));
    EXPECT_EQ(decoy->costume, "bird");
    EXPECT_FALSE(decoy->flying);
    EXPECT_TRUE(decoy->animalSprite->getAttachment("stick"));
    EXPECT_EQ(pb::Porcupine::wingedAlive(), 1);
    // No hat with a probability of 0, and none without costumes.
    auto bare = std::dynamic_pointer_cast<pb::Porcupine>(
        h.add({{"type", "porcupine"}, {"costumes", {"fox"}}, {"hatProbability", 0}}));
    EXPECT_EQ(bare->costume, "");
    EXPECT_FALSE(bare->animalSprite->getAttachment("fox_hat"));

    // Gone, the winged one lets the bird be drawn again.
    made.back()->hide();  // never shown: it goes at once
    EXPECT_EQ(pb::Porcupine::wingedAlive(), 0);
    EXPECT_EQ(pb::Porcupine::drawHat({"bird"}), "bird");
}

TEST(Porcupine, AWingedPorcupineFliesStraightAcrossAndLeavesByTheFarSide) {
    AnimalStage h;
    auto p = std::dynamic_pointer_cast<pb::Porcupine>(
        h.add({{"type", "porcupine"}, {"costumes", {"bird"}}}, {.startingPosition = {{-35, 100}}}));
    ASSERT_TRUE(p->flying);
    h.frames(1);
    ASSERT_EQ(p->phase, pb::AnimalPhase::Showing);
    EXPECT_TRUE(p->vulnerable) << "in reach at once";
    EXPECT_NEAR(p->velocity.length(), 100, 1e-9);
    EXPECT_GT(p->velocity.x, 0);
    EXPECT_EQ(p->rotation, 15);
    const auto& y = h.rt.app().config.game.porcupine.startingPosition.y;
    // It aims at a height within the range on the far side.
    const double reachY = 100 + p->velocity.y / p->velocity.x * (355 + 35);
    EXPECT_GE(reachY, y.low - 1e-6);
    EXPECT_LE(reachY, y.high + 1e-6);
    EXPECT_EQ(p->maxIdleTime, 2.5) << "no idle escape: it flies the whole way";
    // 390 units to the far side at 100 a second, a little slower along x.
    int frames = 0;
    while (p->alive() && frames < 300) {
        EXPECT_EQ(p->phase, pb::AnimalPhase::Showing);
        h.frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0, 390 / p->velocity.x, 2.0 / 60);
    const auto events = h.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind("hidden porcupine @35", 0), 0u) << events[0];
    EXPECT_EQ(events[1], "destroyed porcupine");
    EXPECT_EQ(pb::Porcupine::wingedAlive(), 0);
}

TEST(Porcupine, AWingedPorcupineOutranksAFoxAndIsPunishedAtOnce) {
    AnimalStage h;
    auto fox = std::dynamic_pointer_cast<pb::Fox>(
        h.add({{"type", "fox"}, {"doNotHide", true}}, {.speed = 4}));
    auto p = std::dynamic_pointer_cast<pb::Porcupine>(
        h.add({{"type", "porcupine"}, {"costumes", {"bird"}}}, {.startingPosition = {{-35, 100}}}));
    h.seconds(0.3);
    h.events();
    // Caught in front of the fox.
    p->velocity = {0, 0};
    standAt(*p, fox->hitBox.center, 15);
    auto& input = h.rt.platform().input();
    const auto at = fox->hitBox.center;
    const auto finger = input.touchBegan({at.x, at.y});
    h.seconds(0.15);
    EXPECT_EQ(h.events(), Trace{"mistake porcupine"}) << "before the finger lifts";
    input.touchEnded(finger, {at.x, at.y});
    h.frames(1);
    EXPECT_EQ(fox->hp, 1);
    // Laughing, it flies on (here: stays still) and is not sent down a slide.
    EXPECT_EQ(p->phase, pb::AnimalPhase::Hiding);
    EXPECT_EQ(h.events(), Trace{});
}

TEST(Porcupine, AKilledWingedPorcupineDriftsOnWhileItFades) {
    AnimalStage h;
    auto p = std::dynamic_pointer_cast<pb::Porcupine>(
        h.add({{"type", "porcupine"}, {"costumes", {"bird"}}, {"canDie", true}},
              {.startingPosition = {{-35, 100}}}));
    h.seconds(0.5);
    h.events();
    EXPECT_EQ(h.spawner->birdCount, 1);
    strokeThrough(h, p->hitBox.center, 90, 56, 2);
    EXPECT_EQ(h.events(), Trace{"dead porcupine"});
    EXPECT_EQ(h.spawner->birdCount, 0) << "the tracker drives the body now";
    const double x = p->position.x;
    h.seconds(0.3);
    EXPECT_GT(p->position.x, x + 20);
    h.seconds(1);
    EXPECT_FALSE(p->alive());
    EXPECT_EQ(h.events(), Trace{"destroyed porcupine"});
}

}  // namespace
