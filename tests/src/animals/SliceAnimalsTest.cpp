#include <gtest/gtest.h>

#include "AnimalStage.h"
#include "App.h"
#include "Fingers.h"
#include "game/animals/Rabbit.h"
#include "game/animals/Raccoon.h"
#include "sfx/SliceHit.h"
#include "tessomar/Utils.h"

// The rabbit and the raccoon on the fixture stage: spawn point 1 ("left")
// brings them out to (50, 130), turned 10 degrees, so every stroke angle below
// is given in the animal's own frame and turned by 10 on the screen.

namespace {

using nlohmann::json;
using pbtest::AnimalStage;
using pbtest::strokeThrough;
using pbtest::Trace;

constexpr double kTurn = 10;  // the pose's rotation at the target

template <class Kind>
std::shared_ptr<Kind> out(AnimalStage& h, json attributes, pb::Spawner::Entry entry = {}) {
    if (!attributes.contains("doNotHide")) attributes["doNotHide"] = true;
    if (!entry.speed || entry.speed == 1) entry.speed = 4;
    auto animal = std::dynamic_pointer_cast<Kind>(h.add(std::move(attributes), entry));
    h.seconds(0.3);
    EXPECT_TRUE(animal && animal->phase == pb::AnimalPhase::Idle);
    h.events();
    return animal;
}

// --- the rabbit ----------------------------------------------------------------

TEST(Rabbit, AStrokeCutsOnceAndTheSecondKillsAFlowerRabbit) {
    AnimalStage h;
    auto rabbit = out<pb::Rabbit>(h, {{"type", "rabbit"}, {"health", 2}, {"attachment", "flower"}});
    ASSERT_TRUE(rabbit);
    ASSERT_TRUE(rabbit->animalSprite->getAttachment("flower"));
    // Partial strokes and the final one cross it several times: one health.
    strokeThrough(h, rabbit->hitBox.center, 0 + kTurn);
    EXPECT_EQ(rabbit->hp, 1);
    EXPECT_FALSE(rabbit->animalSprite->getAttachment("flower"))
        << "the flower drops at the first cut";
    EXPECT_EQ(*rabbit->animalSprite->animation, "hit");
    EXPECT_EQ(h.events(), Trace{});

    h.seconds(0.3);  // the hit animation ends
    EXPECT_EQ(*rabbit->animalSprite->animation, "idle");
    strokeThrough(h, rabbit->hitBox.center, 60 + kTurn);
    EXPECT_EQ(rabbit->hp, 0);
    EXPECT_EQ(rabbit->phase, pb::AnimalPhase::Dying);
    // Dead, its sprite went to the cut: two halves fly off.
    EXPECT_FALSE(rabbit->animalSprite);
    EXPECT_EQ(pb::SliceHit::lastHalves().size(), 2u);
    EXPECT_EQ(h.events(), Trace{"dead rabbit"});
    // It never fades: its remanent time over, it is gone.
    h.seconds(0.25);
    EXPECT_FALSE(rabbit->alive());
    EXPECT_EQ(h.events(), Trace{"destroyed rabbit"});
}

TEST(Rabbit, ItsBoxAbsorbsSlicesForAMomentAfterItsDeath) {
    AnimalStage h;
    auto rabbit = out<pb::Rabbit>(h, {{"type", "rabbit"}});
    const auto box = rabbit->hitBox.center;
    rabbit->autoHit();
    ASSERT_EQ(rabbit->phase, pb::AnimalPhase::Dying);
    EXPECT_EQ(h.events(), Trace{"dead rabbit"});
    // 0.1 s later a slice through where it stood hits "it": no miss.
    h.seconds(0.05);
    strokeThrough(h, box, 0);
    EXPECT_EQ(h.events(), Trace{});
    // Once the remanent time is over the same slice is a miss.
    h.seconds(0.2);
    EXPECT_FALSE(rabbit->alive());
    strokeThrough(h, box, 0);
    EXPECT_EQ(h.events(), (Trace{"destroyed rabbit", "missed swipe"}));
}

TEST(Rabbit, InDecapitateModeOnlyACutAcrossTheNeckCounts) {
    struct Case {
        double angle;  // in the rabbit's frame
        bool cuts;
    };
    const Case cases[] = {{0, true},   {29, true},  {-29, true}, {180, true}, {151, true},
                          {32, false}, {90, false}, {45, false}, {270, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("angle " + std::to_string(c.angle));
        AnimalStage h;
        auto rabbit = out<pb::Rabbit>(h, {{"type", "rabbit"}, {"decapitate", true}});
        ASSERT_TRUE(rabbit->decapitate);
        // The narrow neck box, not the rabbit's own.
        EXPECT_EQ(rabbit->hitBox.getWidth(), 15);
        EXPECT_EQ(rabbit->hitBox.center, (rabbit->position + tessomar::vec2{0, -6}.rotate(kTurn)));
        h.lines("[Rabbit]");
        strokeThrough(h, rabbit->hitBox.center, c.angle + kTurn, 40);
        if (c.cuts) {
            EXPECT_EQ(h.events(), Trace{"dead rabbit"});
        } else {
            EXPECT_EQ(h.events(), Trace{"missed swipe"});
            const auto lines = h.lines("[Rabbit]");
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines[0].rfind("[Rabbit] Slice angle not valid for decapitation\t", 0), 0u)
                << lines[0];
        }
    }
    // Its own auto-hit cuts along the neck.
    AnimalStage h;
    auto rabbit = out<pb::Rabbit>(h, {{"type", "rabbit"}, {"decapitate", true}});
    rabbit->autoHit();
    EXPECT_EQ(h.events(), Trace{"dead rabbit"});
}

TEST(Rabbit, TheTeamMemberIsNeverDecapitated) {
    AnimalStage h;
    auto tavrik = h.add({{"type", "rabbit"}, {"teamMember", 1}, {"decapitate", true}});
    auto rabbit = std::dynamic_pointer_cast<pb::Rabbit>(tavrik);
    ASSERT_TRUE(rabbit);
    EXPECT_EQ(rabbit->spriteSet, "tavrik");
    EXPECT_FALSE(rabbit->decapitate);
    EXPECT_EQ(rabbit->hitBox.getWidth(), rabbit->hitBoxOffset.width);
    EXPECT_EQ(rabbit->hitBoxOffset.width, h.rt.app().config.game.tavrik.hitBox.width);
}

TEST(Rabbit, OneStrokeAcrossTwoRabbitsCutsBoth) {
    AnimalStage h;
    auto left = out<pb::Rabbit>(h, {{"type", "rabbit"}});
    auto right = out<pb::Rabbit>(h, {{"type", "rabbit"}}, {.spawnPoint = 2});
    // Side by side: the middle point's rabbit stands at (150, 140).
    right->position = left->position + tessomar::vec2{30, 0};
    right->rotation = left->rotation;
    right->updateGroup();
    right->updateHitBox();
    strokeThrough(h, (left->hitBox.center + right->hitBox.center) * 0.5, kTurn, 90, 6);
    EXPECT_EQ(h.events(), (Trace{"dead rabbit", "dead rabbit"}));
}

// --- the raccoon ---------------------------------------------------------------

std::shared_ptr<pb::Raccoon> raccoonOut(AnimalStage& h, double direction, json extra = {}) {
    json attributes = {{"type", "raccoon"}};
    for (auto& [k, v] : extra.items()) attributes[k] = v;
    auto raccoon = out<pb::Raccoon>(h, attributes);
    raccoon->direction = direction;
    return raccoon;
}

TEST(Raccoon, ASliceAlongTheArrowCutsItAndTheOthersAreCountered) {
    struct Case {
        double angle;  // of the stroke in the raccoon's frame
        bool cuts;
    };
    // The arrow points along 0: within 45 degrees of it cuts (at d = 1).
    const Case cases[] = {{0, true},    {44, true},  {-44, true},  {46, false},
                          {-46, false}, {90, false}, {180, false}, {200, false}};
    for (const bool hideOnCounter : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE("angle " + std::to_string(c.angle) +
                         (hideOnCounter ? ", hides on counter" : ""));
            AnimalStage h;
            auto raccoon = raccoonOut(h, 0, {{"hideOnCounter", hideOnCounter}});
            strokeThrough(h, raccoon->hitBox.center, c.angle + kTurn);
            if (c.cuts) {
                EXPECT_EQ(h.events(), Trace{"dead raccoon"});
                continue;
            }
            // The slice is reported missed, at no cost; the raccoon is unharmed.
            EXPECT_EQ(h.events(), Trace{"missed swipe noDamage"});
            EXPECT_EQ(raccoon->hp, 1);
            EXPECT_EQ(*raccoon->animalSprite->animation, "counter");
            EXPECT_EQ(raccoon->phase,
                      hideOnCounter ? pb::AnimalPhase::Hiding : pb::AnimalPhase::Idle);
        }
    }
}

TEST(Raccoon, ItsArrowIsTurnedToItsDirectionAndMayKeepTurning) {
    AnimalStage h(99);
    auto still = std::dynamic_pointer_cast<pb::Raccoon>(h.add({{"type", "raccoon"}}));
    ASSERT_TRUE(still->arrow);
    EXPECT_GE(still->direction, 0);
    EXPECT_LT(still->direction, 360);
    // The arrow is drawn pointing down the image (90 degrees).
    EXPECT_DOUBLE_EQ(still->arrow->rotation, still->direction - 90);

    auto turning = out<pb::Raccoon>(h, {{"type", "raccoon"}, {"movingArrowSpeed", {90, 90}}},
                                    {.spawnPoint = 2});
    ASSERT_TRUE(turning->movingArrowSpeed);
    EXPECT_EQ(std::abs(*turning->movingArrowSpeed), 90);
    const double before = turning->direction;
    h.seconds(1);
    const double turned = tessomar::Utils::bindAngle(before + *turning->movingArrowSpeed);
    EXPECT_NEAR(tessomar::Utils::getAngleDifference(turning->direction, turned), 0, 1e-6);
    EXPECT_DOUBLE_EQ(turning->arrow->rotation, turning->direction - 90);
    // The auto-hit always cuts along it.
    turning->autoHit();
    EXPECT_EQ(h.events(), Trace{"dead raccoon"});
}

TEST(Raccoon, AWrongSliceWhileItStillComesOutIsAPlainMiss) {
    AnimalStage h;
    auto raccoon = std::dynamic_pointer_cast<pb::Raccoon>(
        h.add({{"type", "raccoon"}}, {.speed = 0.5}));  // a two-second slide
    h.seconds(0.8);
    ASSERT_EQ(raccoon->phase, pb::AnimalPhase::Showing);
    ASSERT_TRUE(raccoon->vulnerable);
    h.events();
    raccoon->direction = 0;
    strokeThrough(h, raccoon->hitBox.center, 90 + raccoon->rotation);
    EXPECT_EQ(h.events(), Trace{"missed swipe"}) << "ignored: the slice hit nothing";
    EXPECT_EQ(*raccoon->animalSprite->animation, "idle");
    // After its first second it counters again, even while still coming out.
    h.seconds(0.3);
    ASSERT_EQ(raccoon->phase, pb::AnimalPhase::Showing);
    strokeThrough(h, raccoon->hitBox.center, 90 + raccoon->rotation);
    EXPECT_EQ(h.events(), Trace{"missed swipe noDamage"});
}

TEST(Raccoon, AWrongSliceThatAlsoCutsARabbitOnlyCutsTheRabbit) {
    AnimalStage h;
    auto raccoon = raccoonOut(h, 90);
    auto rabbit = out<pb::Rabbit>(h, {{"type", "rabbit"}}, {.spawnPoint = 2});
    rabbit->position = raccoon->position + tessomar::vec2{30, 0};
    rabbit->rotation = raccoon->rotation;
    rabbit->updateGroup();
    rabbit->updateHitBox();
    strokeThrough(h, (raccoon->hitBox.center + rabbit->hitBox.center) * 0.5, kTurn, 90, 6);
    EXPECT_EQ(h.events(), Trace{"dead rabbit"});
    EXPECT_EQ(raccoon->hp, 1);
    EXPECT_EQ(*raccoon->animalSprite->animation, "idle");
}

TEST(Raccoon, ADeadRaccoonAbsorbsAWrongSliceSilently) {
    AnimalStage h;
    auto raccoon = raccoonOut(h, 0);
    const auto box = raccoon->hitBox.center;
    raccoon->autoHit();
    EXPECT_EQ(h.events(), Trace{"dead raccoon"});
    strokeThrough(h, box, 90 + kTurn);
    EXPECT_EQ(h.events(), Trace{});
}

TEST(Raccoon, ACounterEndsARunningHitAnimation) {
    // A flower raccoon cut once plays its hit; countered meanwhile, it must not
    // stay "being hit" (and so never escape) for want of that animation's end.
    AnimalStage h;
    auto raccoon = raccoonOut(h, 0, {{"health", 2}, {"doNotHide", false}});
    strokeThrough(h, raccoon->hitBox.center, kTurn);
    ASSERT_EQ(raccoon->hp, 1);
    ASSERT_TRUE(raccoon->beingHit);
    strokeThrough(h, raccoon->hitBox.center, 90 + kTurn);
    EXPECT_EQ(h.events(), Trace{"missed swipe noDamage"});
    EXPECT_FALSE(raccoon->beingHit);
    h.seconds(3);
    EXPECT_EQ(h.events(), (Trace{"hidden raccoon @50,130", "destroyed raccoon"}));
}

TEST(Raccoon, ASuperRaccoonTakesThreeSlicesEachAlongANewArrow) {
    AnimalStage h(5);
    auto raccoon = raccoonOut(h, 0, {{"health", 3}, {"superRaccoon", true}});
    ASSERT_TRUE(raccoon->skull);
    EXPECT_EQ(raccoon->idleAnimation, "counter");
    EXPECT_EQ(raccoon->skull->opacity, 0);
    std::vector<double> directions;
    for (int cut = 1; cut <= 3; ++cut) {
        SCOPED_TRACE("cut " + std::to_string(cut));
        directions.push_back(raccoon->direction);
        strokeThrough(h, raccoon->hitBox.center, raccoon->direction + kTurn);
        EXPECT_EQ(raccoon->hp, 3 - cut);
        if (cut == 3) break;
        // Recovering: skull up, arrow gone, out of reach.
        EXPECT_FALSE(raccoon->vulnerable);
        EXPECT_EQ(raccoon->skull->opacity, 1);
        EXPECT_EQ(raccoon->arrow->opacity, 0);
        strokeThrough(h, raccoon->hitBox.center, raccoon->direction + kTurn);
        EXPECT_EQ(raccoon->hp, 3 - cut) << "no cut while it recovers";
        h.seconds(0.3);
        EXPECT_TRUE(raccoon->vulnerable);
        EXPECT_EQ(raccoon->skull->opacity, 0);
        EXPECT_EQ(raccoon->arrow->opacity, 1);
        EXPECT_EQ(*raccoon->animalSprite->animation, "counter");
        EXPECT_DOUBLE_EQ(raccoon->arrow->rotation, raccoon->direction - 90);
    }
    EXPECT_EQ(h.events(), (Trace{"missed swipe", "missed swipe", "dead raccoon"}));
    EXPECT_NE(directions[0], directions[1]);
    EXPECT_NE(directions[1], directions[2]);
}

}  // namespace
