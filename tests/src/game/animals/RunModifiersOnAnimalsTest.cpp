/*
 * Builds a modifier table from a set of equipped badges, hands it to the stage's spawner and
 * checks the fields of the animals made afterwards. Each case gets its own stage, so no badge
 * carries over to the next. The table is always built for hard difficulty, which the expected
 * defaults depend on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AnimalStage.h"
#include "game/BadgeModifiers.h"
#include "game/animals/Porcupine.h"
#include "game/animals/Rabbit.h"
#include "game/animals/Raccoon.h"
#include "game/animals/Wolf.h"

// The run table built from equipped badges, through the spawner, reaches the
// real kinds under the option names they read.

namespace {

using nlohmann::json;

// Gives access to the fields of one kind; the result is null when the spawner made a different
// kind.
template <class T>
std::shared_ptr<T> as(const std::shared_ptr<pb::Animal>& a) {
    return std::dynamic_pointer_cast<T>(a);
}

TEST(RunModifiersOnAnimals, EquippedBadgesChangeTheKindsTheSpawnerMakes) {
    struct Case {
        std::vector<std::string> equipped;
        // Runs after the modifiers are in place, so an animal it makes goes through them.
        std::function<void(pbtest::AnimalStage&)> check;
    };
    // The empty set is the baseline that the badge cases are read against: the fox does not hide
    // by itself there, but does with its badge equipped.
    const Case cases[] = {
        {{},
         [](pbtest::AnimalStage& h) {
             // The arcade run's defaults differ from a bare animal's.
             auto wolf = as<pb::Wolf>(h.make({{"type", "wolf"}, {"health", 1}}));
             EXPECT_TRUE(wolf->canAppearProtected);
             EXPECT_DOUBLE_EQ(wolf->vulnerableDuration, 1.4);  // hard
             EXPECT_TRUE(as<pb::Raccoon>(h.make({{"type", "raccoon"}}))->hideOnCounter);
             auto fox = h.make({{"type", "fox"}, {"health", 1}});
             EXPECT_FALSE(fox->autoHide);
             EXPECT_EQ(fox->spriteSet, "fox");
         }},
        {{"katanammer", "wolf", "raccoon"},
         [](pbtest::AnimalStage& h) {
             auto wolf = as<pb::Wolf>(h.make({{"type", "wolf"}, {"health", 1}}));
             EXPECT_FALSE(wolf->canAppearProtected);
             EXPECT_DOUBLE_EQ(wolf->protectionSpeed, 0.6);
             EXPECT_FALSE(as<pb::Raccoon>(h.make({{"type", "raccoon"}}))->hideOnCounter);
             // A start raccoon's own attribute wins over the badge.
             EXPECT_TRUE(as<pb::Raccoon>(h.make({{"type", "raccoon"}, {"hideOnCounter", true}}))
                             ->hideOnCounter);
         }},
        {{"fox", "auto_hammer", "rabbit"},
         [](pbtest::AnimalStage& h) {
             auto fox = h.make({{"type", "fox"}, {"health", 1}});
             EXPECT_TRUE(fox->autoHide);
             EXPECT_TRUE(fox->autoKillOnHide);
             EXPECT_TRUE(as<pb::Rabbit>(h.make({{"type", "rabbit"}}))->decapitate);
         }},
        {{"bladewright", "arcade_hard", "new_challenger"},
         [](pbtest::AnimalStage& h) {
             // The health asked for is 2, so the 1 found here shows that the modifiers also change
             // values given explicitly.
             EXPECT_DOUBLE_EQ(h.make({{"type", "rabbit"}, {"health", 2}})->hp, 1);
             auto porcupine = as<pb::Porcupine>(h.make({{"type", "porcupine"}, {"health", 1}}));
             EXPECT_TRUE(porcupine->stuffedAnimal);
             EXPECT_DOUBLE_EQ(porcupine->hatProbability, 0.5);
         }},
    };
    for (const auto& c : cases) {
        std::string name;
        for (const auto& key : c.equipped) name += key + " ";
        SCOPED_TRACE(name);
        pbtest::AnimalStage h;
        // Starts as an empty object so that the case without badges still passes a valid record.
        // Each equipped badge becomes an entry such as fox with equipped set to true.
        json record = json::object();
        for (const auto& key : c.equipped) record[key] = {{"equipped", true}};
        // Must come before the check, because the animals are made inside it.
        h.spawner->setModifiers(pb::BadgeModifiers::build(
            {.badges = &record, .difficulty = pb::Difficulty::Hard, .quiet = true}));
        c.check(h);
    }
}

}  // namespace
