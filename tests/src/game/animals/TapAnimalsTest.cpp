#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "AnimalStage.h"
#include "App.h"
#include "config/Game.h"
#include "game/animals/Fox.h"
#include "game/animals/Wolf.h"

// The fox and the wolf on the fixture stage: taps, priorities, the wolf's
// covering cycle and its mistake.

namespace {

using nlohmann::json;
using pbtest::AnimalStage;
using pbtest::Trace;

std::shared_ptr<pb::Wolf> asWolf(const std::shared_ptr<pb::Animal>& a) {
    return std::dynamic_pointer_cast<pb::Wolf>(a);
}

// Puts an idle animal somewhere else, box and all.
void moveTo(pb::Animal& a, tessomar::vec2 at) {
    a.position = at;
    a.rotation = 0;
    a.updateGroup();
    a.updateHitBox();
}

TEST(Fox, AFlowerFoxLosesItsFlowerAtTheFirstTapAndDiesAtTheSecond) {
    AnimalStage h;
    auto fox =
        h.add({{"type", "fox"}, {"health", 2}, {"attachment", "flower"}, {"doNotHide", true}});
    h.seconds(1.1);
    ASSERT_TRUE(fox->animalSprite->getAttachment("flower"));
    h.tap(fox->getPosition());
    EXPECT_EQ(fox->hp, 1);
    EXPECT_FALSE(fox->attachment);
    EXPECT_FALSE(fox->animalSprite->getAttachment("flower"));
    EXPECT_TRUE(fox->beingHit);
    EXPECT_EQ(fox->animalSprite->animation, "hit");
    h.seconds(0.6);
    EXPECT_FALSE(fox->beingHit);
    EXPECT_EQ(fox->animalSprite->animation, "idle");
    h.tap(fox->getPosition());
    EXPECT_EQ(fox->phase, pb::AnimalPhase::Dying);
    EXPECT_EQ(fox->animalSprite->animation, "dead");
    EXPECT_EQ(h.events(), (Trace{"dead fox"}));
}

TEST(Fox, ATeamMemberComesAsQuobbleWithItsOwnBoxAndTheFoxsVoice) {
    AnimalStage h;
    auto fox = h.make({{"type", "fox"}, {"teamMember", 1}});
    EXPECT_EQ(fox->spriteSet, "quobble");
    EXPECT_EQ(fox->animalSprite->spriteSet, "quobble");
    EXPECT_EQ(fox->soundSet, "fox");
    EXPECT_NEAR(fox->hitArea().getWidth(), h.rt.app().config.game.quobble.hitBox.width, 1e-9);
    auto plain = h.make({{"type", "fox"}, {"teamMember", 0}});
    EXPECT_EQ(plain->spriteSet, "fox");
}

// Who wins a tap where a fox at (50, 130) and a wolf moved to (70, 130)
// overlap: the same priority goes to the nearer one; a covered wolf ranks
// below the fox and is no mistake then.
TEST(TapAnimals, PriorityAndMistakeMatrix) {
    struct Case {
        const char* name;
        bool withFox;
        bool covered;
        tessomar::vec2 tap;
        double foxHp, wolfHp;
        Trace events;
        int mistakeLines;
    };
    const std::vector<Case> cases = {
        {"nearer the fox", true, false, {55, 117}, 1, 2, {}, 0},
        {"nearer the wolf", true, false, {66, 117}, 2, 1, {}, 0},
        {"covered wolf beside a fox", true, true, {66, 117}, 1, 2, {}, 0},
        {"covered wolf alone", false, true, {66, 117}, 2, 2, {"mistake wolf"}, 1},
        {"uncovered wolf alone", false, false, {66, 117}, 2, 1, {}, 0},
        {"beside both", true, false, {20, 60}, 2, 2, {"missed tap"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimalStage h;
        std::shared_ptr<pb::Animal> fox;
        if (c.withFox) fox = h.add({{"type", "fox"}, {"health", 2}, {"doNotHide", true}});
        auto wolf = asWolf(h.add({{"type", "wolf"},
                                  {"health", 2},
                                  {"doNotHide", true},
                                  {"overrideProtect", true},
                                  {"startProtected", c.covered}},
                                 {.spawnPoint = 3}));
        h.seconds(1.1);
        ASSERT_EQ(wolf->phase, pb::AnimalPhase::Idle);
        EXPECT_EQ(wolf->isProtected, c.covered);
        moveTo(*wolf, {70, 130});
        h.lines("[Mistake]");
        h.tap(c.tap);
        if (fox) {
            EXPECT_EQ(fox->hp, c.foxHp);
        }
        EXPECT_EQ(wolf->hp, c.wolfHp);
        EXPECT_EQ(h.events(), c.events);
        EXPECT_EQ(h.lines("[Mistake] Protected wolf tapped").size(),
                  static_cast<std::size_t>(c.mistakeLines));
    }
}

// The cycle with the easy durations: uncovered 2 s between coverings, covered
// 1 s, 0.75 s before it may cover again.
TEST(Wolf, CoversAndUncoversOnItsOwnCycle) {
    AnimalStage h;
    auto wolf = asWolf(h.add({{"type", "wolf"}, {"doNotHide", true}}));
    ASSERT_TRUE(wolf);
    EXPECT_EQ(wolf->vulnerableDuration, 2);
    EXPECT_EQ(wolf->invulnerableDuration, 1);
    EXPECT_EQ(wolf->beforeHideMinIdleTime, 0.75);

    struct Change {
        double at;
        std::string state;
    };
    std::vector<Change> changes;
    std::string last;
    double idleAtCover = -1, idleBeforeCover = -1;
    for (int frame = 1; frame <= 60 * 9; ++frame) {
        const double idleBefore = wolf->idleTime;
        h.frames(1);
        const std::string state = std::string(platform::nameOf(wolf->protectionPhase)) +
                                  (wolf->isProtected ? " covered" : "");
        if (state != last) {
            changes.push_back({frame / 60.0, state});
            if (state == "protecting" && idleAtCover < 0) {
                idleBeforeCover = idleBefore;
                idleAtCover = wolf->idleTime;
            }
            last = state;
        }
    }
    std::vector<std::string> states;
    for (const auto& c : changes) states.push_back(c.state);
    const std::vector<std::string> expected = {
        "idle", "protecting", "idle covered", "unprotecting", "wait",
        "idle", "protecting", "idle covered", "unprotecting", "wait"};
    ASSERT_GE(states.size(), expected.size());
    states.resize(expected.size());
    EXPECT_EQ(states, expected);
    // First covering: the 1 s slide plus half the uncovered time.
    EXPECT_NEAR(changes[1].at, 2, 1.5 / 60);
    // Covered for its invulnerable time, waits 0.75 s, and the whole uncovered
    // stretch from the end of "unhide" to the next covering is 2 s.
    EXPECT_NEAR(changes[3].at - changes[2].at, 1, 1.5 / 60);
    EXPECT_NEAR(changes[5].at - changes[4].at, 0.75, 1.5 / 60);
    EXPECT_NEAR(changes[6].at - changes[4].at, 2, 1.5 / 60);
    // Starting to cover while idle puts 2 s on its idle clock.
    EXPECT_NEAR(idleAtCover - idleBeforeCover, 2, 1e-9);
}

TEST(Wolf, ItsClocksStandStillFromCoveringToTheEndOfTheWait) {
    AnimalStage h;
    auto wolf = asWolf(h.add({{"type", "wolf"}, {"doNotHide", true}}));
    h.seconds(2.1);
    ASSERT_EQ(wolf->protectionPhase, pb::WolfGuard::Protecting);
    const double idle = wolf->idleTime, time = wolf->time;
    h.seconds(1.5);
    EXPECT_TRUE(wolf->blockTime);
    EXPECT_EQ(wolf->idleTime, idle);
    EXPECT_EQ(wolf->time, time);
}

TEST(Wolf, ATapWhileItCoversStillHurtsIt) {
    AnimalStage h;
    auto wolf = asWolf(h.add({{"type", "wolf"}, {"health", 2}, {"doNotHide", true}}));
    h.seconds(2);
    while (wolf->protectionPhase != pb::WolfGuard::Protecting) h.frames(1);
    h.tap(wolf->getPosition());
    EXPECT_EQ(wolf->hp, 1);
    EXPECT_FALSE(wolf->isProtected);
    EXPECT_EQ(wolf->protectionPhase, pb::WolfGuard::Idle);
    EXPECT_FALSE(wolf->blockTime);
    EXPECT_EQ(wolf->animalSprite->timescale, 1);
    EXPECT_EQ(h.events(), Trace{});
    // Alive, it covers again 0.25 s after its hit animation.
    h.seconds(0.5 + 0.2);
    EXPECT_EQ(wolf->protectionPhase, pb::WolfGuard::Protecting);
}

TEST(Wolf, UnderAChallengeItStaysCoveredUntilUncoveredAndNeverCoversAgain) {
    AnimalStage h;
    auto wolf = asWolf(h.add({{"type", "wolf"},
                              {"doNotHide", true},
                              {"startProtected", true},
                              {"overrideProtect", true}}));
    h.seconds(6);
    EXPECT_TRUE(wolf->isProtected);
    EXPECT_EQ(wolf->animalSprite->animation, "hidden");
    h.tap(wolf->getPosition());
    EXPECT_EQ(h.events(), (Trace{"mistake wolf"}));
    EXPECT_EQ(wolf->hp, 1);
    // The developer auto-hit leaves a covered wolf alone too.
    wolf->autoHit();
    EXPECT_EQ(wolf->hp, 1);

    wolf->unprotect();
    EXPECT_FALSE(wolf->isProtected);  // taps count from now on
    h.seconds(6);
    EXPECT_FALSE(wolf->isProtected);
    EXPECT_EQ(wolf->protectionPhase, pb::WolfGuard::Wait);
    h.tap(wolf->getPosition());
    EXPECT_EQ(h.events(), (Trace{"dead wolf"}));
}

}  // namespace

namespace {

// A listener heard after the claims kills the claimant: the hit that follows
// finds a dead animal and leaves it be.
TEST(TapAnimals, AClaimThatWentStaleHitsNothing) {
    for (const char* kind : {"fox", "wolf"}) {
        SCOPED_TRACE(kind);
        AnimalStage h;
        auto animal = h.add({{"type", kind}, {"doNotHide", true}, {"doNotProtect", true}});
        h.seconds(1.1);
        auto late = h.rt.fw().bus.on<pb::TapDetected>([&](const pb::TapDetected&) {
            if (animal->hp > 0) {
                animal->hp = 0;
                animal->die();
            }
        });
        h.tap(animal->getPosition());
        EXPECT_EQ(animal->hp, 0);
        EXPECT_EQ(h.events(), (Trace{"dead " + std::string(kind), "missed tap"}));
    }
}

}  // namespace
