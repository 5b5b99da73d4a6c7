#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "AnimalStage.h"
#include "App.h"
#include "config/Debug.h"
#include "game/SpawnPoint.h"
#include "game/animals/AnimalKinds.h"
#include "sfx/Glitch.h"
#include "tessomar/Utils.h"

// The ground animals' base, seen through the plain fox on the fixture stage:
// spawn point 1 ("left") slides from (20, 170) at 0 degrees to (50, 130) at 10.

namespace {

using nlohmann::json;
using pbtest::AnimalStage;
using pbtest::Trace;

const tessomar::vec2 kOrigin{20, 170};
const tessomar::vec2 kTarget{50, 130};

// Share of the way out the animal has come.
double progress(const pb::Animal& a) {
    return (a.position - kOrigin).length() / (kTarget - kOrigin).length();
}

TEST(AnimalBase, TheSlideOpensItFrom30PercentOutUntil70PercentBack) {
    for (const double speed : {1.0, 2.0}) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        AnimalStage h;
        auto fox = h.add({{"type", "fox"}, {"doNotHide", true}}, {.speed = speed});
        h.frames(1);
        ASSERT_EQ(fox->phase, pb::AnimalPhase::Showing);
        // Out of sight and out of reach at first, with the origin's pose.
        const double step = speed / 60;
        EXPECT_NEAR(progress(*fox), step, 1e-9);

        int frame = 1;
        double firstVulnerable = -1;
        while (fox->phase == pb::AnimalPhase::Showing && frame < 200) {
            if (std::abs(progress(*fox) - 0.3) > 1e-6) {
                EXPECT_EQ(fox->vulnerable, progress(*fox) > 0.3) << "frame " << frame;
            }
            if (fox->vulnerable && firstVulnerable < 0) firstVulnerable = frame / 60.0;
            // Rotation and scale follow the way.
            EXPECT_NEAR(fox->rotation, 10 * progress(*fox), 1e-6);
            h.frames(1);
            ++frame;
        }
        EXPECT_EQ(fox->phase, pb::AnimalPhase::Idle);
        EXPECT_NEAR(frame / 60.0, 1 / speed, 1.5 / 60);
        EXPECT_NEAR(firstVulnerable, 0.3 / speed, 1.5 / 60);
        // It ends exactly on the target pose, hit box and all.
        EXPECT_EQ(fox->position, kTarget);
        EXPECT_EQ(fox->rotation, 10);
        EXPECT_TRUE(fox->vulnerable);
        EXPECT_TRUE(fox->collide(kTarget + tessomar::vec2{0, -13}.rotate(10)));
        EXPECT_FALSE(fox->collide(kTarget + tessomar::vec2{0, 30}));

        fox->hide();
        double lastVulnerable = 0;
        frame = 0;
        while (fox->alive() && frame < 200) {
            if (fox->vulnerable) lastVulnerable = frame / 60.0;
            h.frames(1);
            ++frame;
        }
        EXPECT_NEAR(lastVulnerable, 0.7 / speed, 1.5 / 60);
        EXPECT_NEAR(frame / 60.0, 1 / speed, 1.5 / 60);
        EXPECT_EQ(h.events(), (Trace{"hidden fox @50,130", "destroyed fox"}));
    }
}

TEST(AnimalBase, EscapesAfterItsIdleTimeUnlessToldToStay) {
    struct Case {
        const char* name;
        json extra;
        bool noEscape;
        bool escapes;
    };
    const std::vector<Case> cases = {
        {"plain", json::object(), false, true},
        {"doNotHide", {{"doNotHide", true}}, false, false},
        {"noEscape", json::object(), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimalStage h;
        h.rt.app().config.debug.noEscape = c.noEscape;
        json attributes = {{"type", "fox"}};
        attributes.update(c.extra);
        auto fox = h.add(attributes, {.speed = 2});
        // Out in 0.5 s; the spawner gives it 2.5 s / 2 of idling.
        h.seconds(0.5 + 1.25 - 0.1);
        EXPECT_EQ(fox->phase, pb::AnimalPhase::Idle);
        EXPECT_NEAR(fox->maxIdleTime, 1.25, 1e-9);
        h.seconds(0.2);
        EXPECT_EQ(fox->phase, c.escapes ? pb::AnimalPhase::Hiding : pb::AnimalPhase::Idle);
        h.seconds(0.6);
        EXPECT_EQ(fox->alive(), !c.escapes);
        const Trace escaped{"hidden fox @50,130", "destroyed fox"};
        EXPECT_EQ(h.events(), c.escapes ? escaped : Trace{});
        if (c.escapes) {
            // The spawner let the point go with the short rest.
            EXPECT_FALSE(h.point(1)->animal);
            EXPECT_GT(h.point(1)->cooldown, 0.5);
            EXPECT_LE(h.point(1)->cooldown, 1);
            EXPECT_EQ(h.spawner->animalCount, 0);
        }
    }
}

TEST(AnimalBase, ABeingHitAnimalHoldsItsClocks) {
    AnimalStage h;
    auto fox = h.add({{"type", "fox"}, {"health", 2}}, {.speed = 2});
    h.seconds(0.6);
    ASSERT_EQ(fox->phase, pb::AnimalPhase::Idle);
    h.tap(fox->getPosition());
    ASSERT_TRUE(fox->beingHit);
    const double idle = fox->idleTime, time = fox->time;
    h.frames(3);
    EXPECT_TRUE(fox->beingHit);
    EXPECT_EQ(fox->idleTime, idle);
    EXPECT_EQ(fox->time, time);
    // The hit animation ends and the clocks run again.
    h.seconds(0.6);
    EXPECT_FALSE(fox->beingHit);
    EXPECT_GT(fox->idleTime, idle);
}

TEST(AnimalBase, DeathFreesThePointHandsTheBodyOnAndFadesIt) {
    AnimalStage h;
    auto fox = h.add({{"type", "fox"}}, {.speed = 2});
    // A tap in the first 30 % of the slide hits nothing.
    h.frames(3);
    h.tap(fox->hitArea().center);
    EXPECT_EQ(fox->hp, 1);
    EXPECT_EQ(h.events(), (Trace{"missed tap"}));

    h.seconds(0.5);
    h.tap(fox->getPosition());
    EXPECT_EQ(fox->phase, pb::AnimalPhase::Dying);
    EXPECT_FALSE(fox->vulnerable);  // a dead animal is out of reach
    EXPECT_EQ(fox->hp, 0);
    EXPECT_EQ(h.events(), (Trace{"dead fox"}));
    EXPECT_FALSE(h.point(1)->animal);
    EXPECT_TRUE(fox->spawnPoint.expired());
    EXPECT_TRUE(h.tracker->tracks(fox->id()));
    EXPECT_EQ(h.spawner->animalCount, 0);
    EXPECT_EQ(h.spawner->deadAnimalCount, 1);
    // Dead, it is told to hide like everyone else: it stays dead.
    fox->hide();
    fox->hide(true);
    EXPECT_EQ(fox->phase, pb::AnimalPhase::Dying);

    // The "dead" animation plays once, then the body fades over 0.25 s.
    int frames = 0;
    while (fox->phase == pb::AnimalPhase::Dying && frames < 120) {
        h.frames(1);
        ++frames;
    }
    ASSERT_EQ(fox->phase, pb::AnimalPhase::Fading);
    h.frames(8);
    EXPECT_TRUE(fox->alive());
    EXPECT_NEAR(fox->group->alpha, 1 - 8.5 / 15.0, 0.04);
    h.frames(8);
    EXPECT_FALSE(fox->alive());
    EXPECT_EQ(fox->id(), 0u);
    EXPECT_FALSE(h.tracker->tracks(fox->id()));
    EXPECT_EQ(h.events(), (Trace{"destroyed fox"}));
    EXPECT_TRUE(h.spawner->isClear());
}

TEST(AnimalBase, HideGuardsAndForcedRestarts) {
    AnimalStage h;
    // Never shown: a plain animal goes at once, a boss stays waiting.
    auto waiting = h.add({{"type", "fox"}}, {.delay = 10});
    waiting->hide();
    EXPECT_FALSE(waiting->alive());
    EXPECT_FALSE(h.spawner->hasWaitingAnimals());
    auto boss = h.make({{"type", "fox"}, {"boss", true}});
    EXPECT_FALSE(boss->killable);
    boss->hide();
    boss->hide(true);
    EXPECT_TRUE(boss->alive());
    EXPECT_EQ(boss->phase, pb::AnimalPhase::Waiting);
    h.events();

    auto fox = h.add({{"type", "fox"}, {"doNotHide", true}});
    h.seconds(1.2);
    fox->hide();
    h.seconds(0.3);
    const auto at = fox->position;
    const auto movement = fox->movement;
    fox->hide();  // already going: nothing new
    EXPECT_EQ(fox->movement, movement);
    fox->hide(true);  // forced: from where it is back to the origin
    EXPECT_EQ(fox->origin.position, at);
    EXPECT_EQ(fox->target.position, kOrigin);
    EXPECT_EQ(fox->movement, kOrigin - at);
    h.seconds(1.1);
    EXPECT_FALSE(fox->alive());
    EXPECT_EQ(h.events(), (Trace{"hidden fox @50,130", "destroyed fox"}));
}

TEST(AnimalBase, AutoKillOnHideHitsAsOftenAsItsHealthRoundedUp) {
    struct Case {
        double health;
        double hpAfter;
    };
    for (const auto& c : {Case{0.5, -0.5}, Case{2, 0}}) {
        SCOPED_TRACE(c.health);
        AnimalStage h;
        auto fox = h.add({{"type", "fox"}, {"health", c.health}, {"autoKillOnHide", true}});
        h.seconds(1.2);
        fox->hide();
        EXPECT_EQ(fox->hp, c.hpAfter);
        EXPECT_EQ(fox->phase, pb::AnimalPhase::Dying);
        EXPECT_EQ(h.events(), (Trace{"dead fox"}));
    }
}

TEST(AnimalBase, InvulnerableOnlyOpensWhenTold) {
    AnimalStage h;
    auto fox = h.add({{"type", "fox"}, {"invulnerable", true}, {"doNotHide", true}});
    h.seconds(0.6);
    EXPECT_FALSE(fox->vulnerable);
    fox->setVulnerable(true);  // at once, mid-slide
    EXPECT_TRUE(fox->vulnerable);
    fox->setVulnerable(false);
    h.seconds(0.6);
    EXPECT_EQ(fox->phase, pb::AnimalPhase::Idle);
    EXPECT_FALSE(fox->vulnerable);
    h.tap(fox->getPosition());
    EXPECT_EQ(fox->hp, 1);
    fox->setVulnerable(true);
    h.tap(fox->getPosition());
    EXPECT_EQ(fox->hp, 0);
}

TEST(AnimalBase, AHandheldAnimalJumpsOutAndLeavesWithoutASlide) {
    AnimalStage h;
    auto fox = h.add({{"type", "fox"}, {"lcdHandheld", true}});
    h.frames(1);
    EXPECT_EQ(fox->animalSprite->spriteSet, "lcd_fox");
    EXPECT_EQ(fox->soundSet, "lcd_fox");
    EXPECT_EQ(fox->position, kTarget);
    EXPECT_TRUE(fox->vulnerable);
    EXPECT_EQ(fox->phase, pb::AnimalPhase::Idle);
    fox->hide();
    EXPECT_FALSE(fox->alive());
    EXPECT_EQ(h.events(), (Trace{"hidden fox @50,130", "destroyed fox"}));
}

TEST(AnimalBase, ABossRetreatsToWaitingAndKeepsItsBody) {
    AnimalStage h;
    auto boss = h.add({{"type", "fox"}, {"boss", true}}, {.speed = 2});
    h.seconds(0.6 + 1.25 + 0.6);
    EXPECT_EQ(boss->phase, pb::AnimalPhase::Waiting);
    EXPECT_FALSE(boss->animalSprite->isVisible);
    EXPECT_EQ(h.events(), (Trace{"bossHidden fox"}));
    EXPECT_FALSE(h.point(1)->animal);
    // Back on the list, it comes out again with its clock restarted.
    h.seconds(1.1);
    h.spawner->addAnimal(boss, {.speed = 2, .spawnPoint = 1});
    h.seconds(0.6);
    EXPECT_EQ(boss->phase, pb::AnimalPhase::Idle);
    EXPECT_NEAR(boss->time, 0.6, 0.05);
    h.tap(boss->getPosition());
    EXPECT_EQ(h.events(), (Trace{"dead fox"}));
    h.seconds(3);
    // A dead boss keeps its last death frame.
    EXPECT_TRUE(boss->alive());
    EXPECT_EQ(boss->phase, pb::AnimalPhase::Dying);
    EXPECT_EQ(boss->group->alpha, 1);
}

TEST(AnimalBase, DestroyingAShownAnimalGivesItsPointAShortRest) {
    AnimalStage h;
    auto fox = h.add({{"type", "fox"}, {"doNotHide", true}});
    h.seconds(1.2);
    h.stage->flushAnimals();
    EXPECT_FALSE(fox->alive());
    EXPECT_EQ(h.events(), (Trace{"destroyed fox"}));
    EXPECT_FALSE(h.point(1)->animal);
    EXPECT_FALSE(h.point(1)->available);
    EXPECT_EQ(h.point(1)->cooldown, 1);
    EXPECT_TRUE(h.spawner->isClear());
}

TEST(AnimalBase, TheTintFollowsTheSlideAndAShadowStaysBlack) {
    // Point 2 ("middle") tints from grey at the origin to white at the target.
    AnimalStage h;
    auto fox = h.add({{"type", "fox"}, {"doNotHide", true}}, {.spawnPoint = 2});
    auto shadow =
        h.add({{"type", "fox"}, {"doNotHide", true}, {"shadow", true}}, {.spawnPoint = 3});
    h.frames(1);
    EXPECT_NEAR(fox->color.r, 128, 3);
    h.seconds(0.5);
    EXPECT_NEAR(fox->color.r, 128 + 127 * 0.5, 4);
    h.seconds(0.6);
    EXPECT_EQ(fox->color, (tessomar::Colour{255, 255, 255, 255}));
    EXPECT_NEAR(fox->scale, 0.9, 1e-9);
    EXPECT_EQ(shadow->color, (tessomar::Colour{0, 0, 0, 255}));
}

TEST(AnimalKinds, TheGameMakesItsBuiltKindsAndNamesTheOthers) {
    AnimalStage h;
    // Only the fox and the wolf strike with the hammer: their kills make the hammer badge.
    const std::pair<const char*, bool> kinds[] = {
        {"fox", true},       {"wolf", true},   {"rabbit", false}, {"raccoon", false},
        {"tortoise", false}, {"skunk", false}, {"frog", false},   {"armadilloOverheat", false},
        {"snake", false}};
    for (const auto& [kind, hammer] : kinds) {
        auto a = h.make({{"type", kind}});
        ASSERT_TRUE(a) << kind;
        // The hold boss is an armadillo to everyone else.
        EXPECT_EQ(a->type, std::string(kind) == "armadilloOverheat" ? "armadillo" : kind);
        EXPECT_EQ(a->phase, pb::AnimalPhase::Waiting);
        EXPECT_EQ(a->hammerKind(), hammer) << kind;
    }
    try {
        h.add({{"type", "unicorn"}});
        ADD_FAILURE() << "a unicorn was made";
    } catch (const tessomar::SoftError& e) {
        EXPECT_STREQ(e.what(), "[Spawner] Unknown animal kind \"unicorn\"");
    }
    EXPECT_FALSE(h.spawner->hasWaitingAnimals());
}

}  // namespace

namespace {

// The run's modifiers reach an animal as plain options through the spawner:
// the glitch look, health, show speed and option defaults such as a wolf
// badge's slower covering.
TEST(AnimalBase, TheRunModifiersArriveAsOptions) {
    AnimalStage h;
    pb::RunModifiers m;
    m.glitch = true;
    m.kinds["fox"].hp = 2;
    m.kinds["fox"].speed = 2;
    m.kinds["fox"].defaults = {{"ghost", true}, {"doNotHide", true}};
    h.spawner->destroy();
    h.spawn({.modifiers = m, .quiet = true});
    auto fox = h.add({{"type", "fox"}, {"health", 1}, {"doNotHide", false}});
    EXPECT_EQ(fox->hp, 2);
    EXPECT_EQ(fox->maxHp, 2);
    EXPECT_FALSE(fox->doNotHide);  // the record's own value wins over a default
    EXPECT_EQ(fox->opacity, 0.5);
    ASSERT_TRUE(fox->glitch);
    h.seconds(0.55);
    EXPECT_EQ(fox->phase, pb::AnimalPhase::Idle);  // out in half a second at twice the speed
    // Destroyed with the animal.
    auto glitch = fox->glitch;
    fox->destroy();
    EXPECT_FALSE(glitch->alive());
}

}  // namespace
