/*
 * Checks how an animal's options are layered as JSON and turned into AnimalOptions, and how
 * AnimalKinds uses them to create an animal or look up a kind's traits. A record starts from a
 * preset, takes overrides, then defaults, and is type-checked by fromRecord(). The run mode
 * decides how bad input ends: under the default test runtime it throws a SoftError, while in
 * device mode it logs a line and goes on with a default or a null animal. The runtime therefore
 * has to exist before the call under test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestAnimals.h"
#include "config/Game.h"
#include "game/animals/AnimalKinds.h"
#include "game/animals/AnimalOptions.h"
#include "support/TestRuntime.h"
#include "tessomar/Utils.h"

namespace {

using nlohmann::json;
using pb::AnimalKinds;
using pb::AnimalOptions;
using pbtest::TestRuntime;

// The record is put together preset first, then the definition's attributes
// and parameters over it, then the run modifier only where nothing else spoke.
TEST(AnimalOptions, LayersPresetAttributesParametersThenModifierDefaults) {
    TestRuntime rt;
    json record = AnimalOptions::presetRecord(
        {.type = "skunk", .health = 2, .points = 1000, .attachment = "flower", .fartPower = 0.75});
    AnimalOptions::layerOver(record, json{{"health", 3}, {"doNotHide", true}});
    AnimalOptions::layerOver(record, json{{"health", 4}, {"teamMember", 0.25}});
    AnimalOptions::layerDefaults(record,
                                 json{{"health", 99}, {"autoHide", true}, {"teamMember", 1.0}});
    const auto o = AnimalOptions::fromRecord(record, "test");

    EXPECT_EQ(o.type, "skunk");
    // Health goes from 2 in the preset to 3 and then 4 through the two overrides. The default of
    // 99 finds the key taken and is dropped, as is the 1.0 for `teamMember`.
    EXPECT_EQ(o.health, 4);
    EXPECT_EQ(o.points, 1000);
    EXPECT_EQ(o.attachment, "flower");
    EXPECT_TRUE(o.doNotHide);
    // No earlier layer set this key, so here the modifier's default does get through.
    EXPECT_TRUE(o.autoHide);
    EXPECT_FALSE(o.boss);
    // A kind's own options stay in `extra`, read with the kind's default.
    EXPECT_EQ(o.get("fartPower", 0.0), 0.75);
    EXPECT_EQ(o.get("teamMember", 0.0), 0.25);
    // None of the layers names this key, so the fallback passed to get() comes back.
    EXPECT_EQ(o.get("hatProbability", 0.5), 0.5);
    // Health has a field of its own, and has() does not report it among the extra options.
    EXPECT_FALSE(o.has("health"));
    // And the record comes back whole.
    EXPECT_EQ(AnimalOptions::fromRecord(o.record(), "again").record(), o.record());
}

TEST(AnimalOptions, AWrongTypeNamesTheKeyAndKeepsTheDefault) {
    struct Case {
        json record;
        std::string message;
    };
    // Each message is searched for as a part of the error text, so a row may give just the piece
    // that matters. The number 1 does not pass for true.
    const std::vector<Case> cases = {
        {{{"type", "fox"}, {"health", "lots"}},
         "[Animal] level 3: option \"health\": expected a number, found the text \"lots\""},
        {{{"type", "fox"}, {"boss", 1}}, "option \"boss\": expected true or false"},
        {{{"type", 7}}, "option \"type\": expected a kind name"},
        {{{"health", 2}}, "[Animal] level 3: the options name no kind (type)"},
    };
    for (const auto& c : cases) {
        TestRuntime sim;
        try {
            AnimalOptions::fromRecord(c.record, "level 3");
            ADD_FAILURE() << c.record.dump() << " was taken";
        } catch (const tessomar::SoftError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // On a device it says so and carries on with the default.
    TestRuntime device(TestRuntime::Options{.mode = platform::RunMode::Device});
    // The same bad record that threw above now gives an object: health falls back to 1 and the
    // valid type is kept.
    const auto o = AnimalOptions::fromRecord({{"type", "fox"}, {"health", "lots"}}, "level 3");
    EXPECT_EQ(o.health, 1);
    EXPECT_EQ(o.type, "fox");
    const auto lines = device.takeLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("\"health\""), std::string::npos);
    EXPECT_EQ(o.get("speed", 2.0), 2.0);
    // A kind's own option is type-checked when get() reads it. The text "fast" is refused there,
    // and the caller's 2.0 is used.
    AnimalOptions bad = o;
    bad.extra["speed"] = "fast";
    EXPECT_EQ(bad.get("speed", 2.0), 2.0);
    EXPECT_NE(device.takeLines().back().find("option \"speed\": expected a number"),
              std::string::npos);
}

TEST(AnimalKinds, CreatesByKindNameAndNamesAnUnknownKind) {
    TestRuntime rt;
    const AnimalKinds kinds = pbtest::testKinds();
    AnimalOptions fox;
    fox.type = "fox";
    fox.health = 2;
    fox.points = 100;
    auto animal = kinds.create(fox);
    ASSERT_TRUE(animal);
    EXPECT_EQ(animal->type, "fox");
    EXPECT_EQ(animal->hp, 2);
    EXPECT_EQ(animal->points, 100);
    EXPECT_EQ(animal->phase, pb::AnimalPhase::Waiting);
    EXPECT_TRUE(animal->hittable());
    EXPECT_FALSE(animal->flying);
    EXPECT_TRUE(kinds.create(AnimalOptions::fromRecord({{"type", "bat"}}, "t"))->flying);

    AnimalOptions odd;
    odd.type = "unicorn";
    // The inner catch checks the wording and throws again, because EXPECT_THROW needs to see the
    // exception itself.
    EXPECT_THROW(
        {
            try {
                kinds.create(odd);
            } catch (const tessomar::SoftError& e) {
                EXPECT_STREQ(e.what(), "[Spawner] Unknown animal kind \"unicorn\"");
                throw;
            }
        },
        tessomar::SoftError);

    TestRuntime device(TestRuntime::Options{.mode = platform::RunMode::Device});
    EXPECT_EQ(kinds.create(odd), nullptr);
    EXPECT_EQ(device.takeLines().back(), "[Spawner] Unknown animal kind \"unicorn\"");
    // A creator that gives nothing back is no crash either.
    AnimalKinds broken;
    // The creator is registered and runs but returns null. create() must pass the null on and log
    // a line that names the kind.
    broken.add("fox", [](const AnimalOptions&) { return nullptr; });
    EXPECT_EQ(broken.create(fox), nullptr);
    EXPECT_EQ(device.takeLines().back(), "[Spawner] The kind \"fox\" made no animal");
}

// A kind's traits come with its registration: a table of a test's own keeps
// the game's traits for a kind of the same name, a kind listed only for its
// traits has no class, and a kind nobody described has the defaults.
TEST(AnimalKinds, TraitsComeWithTheKindsName) {
    const auto& game = AnimalKinds::game();
    EXPECT_FALSE(game.traits("porcupine").target);
    EXPECT_TRUE(game.traits("fox").target);
    EXPECT_TRUE(game.traits("bird").hat.wings);
    EXPECT_EQ(game.traits("snake").hat.extras, std::vector<std::string>{"snake_tongue"});
    const auto names = game.names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "porcupine"), 1);

    AnimalKinds own;
    // A creator that makes nothing is enough, as this test reads only names and traits.
    const AnimalKinds::Create none = [](const AnimalOptions&) { return nullptr; };
    // Porcupine and bird are added without traits and take the game's, while mole brings its own.
    // add() returns the table, so the calls can be chained.
    own.add("porcupine", none).add("bird", none).add("mole", none, {.target = false});
    // A null creator registers traits alone: has() says no and names() leaves the kind out.
    own.add("badger", nullptr, {});
    EXPECT_FALSE(own.has("badger"));
    const auto ownNames = own.names();
    EXPECT_EQ(std::count(ownNames.begin(), ownNames.end(), "badger"), 0);
    EXPECT_TRUE(own.has("bird"));
    EXPECT_FALSE(own.traits("porcupine").target);
    EXPECT_EQ(own.traits("bird").hat.extras, std::vector<std::string>{"bird_wings"});
    ASSERT_NE(own.traits("bird").startingPosition, nullptr);
    TestRuntime rt;
    // The addresses are compared, so the trait must point into the configuration it is given and
    // not at a copy.
    EXPECT_EQ(own.traits("bird").startingPosition(rt.app().config.game),
              &rt.app().config.game.bird.startingPosition);
    EXPECT_FALSE(own.traits("mole").target);
    // A name in neither table gets the defaults: a target, with no starting position and no start
    // attributes.
    EXPECT_TRUE(own.traits("unicorn").target);
    EXPECT_EQ(own.traits("unicorn").startingPosition, nullptr);
    EXPECT_TRUE(own.traits("unicorn").startAttributes.empty());
}

}  // namespace
