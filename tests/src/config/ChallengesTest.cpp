/*
 * Checks the challenge table from both sides: what the shipped JSON holds once start-up has loaded
 * it, and what the loader refuses when that JSON is edited. The first tests read the loaded
 * definitions through a TestRuntime and look them up by id, then by the kind of fields they carry.
 * The refusal tests take a fresh copy of the raw table, change one place and pass it to
 * loadChallenges with the runtime's own game and sound tables, which the loader needs for its
 * cross-checks. The medal test needs no files and builds its definitions by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/ChallengeIds.h"
#include "config/Challenges.h"
#include "config/Config.h"
#include "config/Game.h"
#include "config/Sounds.h"
#include "config/TutorialKeys.h"
#include "game/StageLayouts.h"
#include "support/TestRuntime.h"

namespace {

using nlohmann::json;
using pb::ChallengeType;

// Reads the file anew on every call, so a caller may edit the returned JSON freely without the
// change reaching another case.
json shippedTable() {
    return pb::loadTable(pb::runtimeDataDir() / "config" / "challenges.json");
}

// The size check and the loop work together: the loop proves that the ids of the grid are present,
// and the fixed size catches an entry added to or dropped from the table without this test being
// updated.
TEST(Challenges, TheShippedTableHoldsEveryIdWithItsStageAndLesson) {
    pbtest::TestRuntime rt;
    const auto& challenges = rt.app().config.challenges;
    ASSERT_EQ(challenges.byId.size(), 36u);
    const auto& stages = pb::StageLayouts::gameIds();
    for (const auto& id : pb::challengeIds()) {
        const auto* c = challenges.find(id);
        // Has to be an ASSERT, because the lines below dereference the pointer; the id is printed
        // as the loop would not otherwise show where it stopped.
        ASSERT_NE(c, nullptr) << id;
        EXPECT_EQ(c->id, id);
        EXPECT_TRUE(stages.count(c->environment)) << id << ": " << c->environment;
        // Every challenge but the memory game opens on a lesson; its first window is one.
        if (c->type != ChallengeType::Mimic) {
            EXPECT_TRUE(c->tutorial) << id;
        }
        // Comparing two booleans checks both directions: a rabbit ninja challenge without a score
        // fails, and so does any other kind that has one.
        EXPECT_EQ(c->score, c->type == ChallengeType::RabbitNinja) << id;
    }
}

TEST(Challenges, TheFourLeadingEntriesAreAsGiven) {
    pbtest::TestRuntime rt;
    const auto& challenges = rt.app().config.challenges;
    const auto& order = *challenges.find("order");
    EXPECT_EQ(order.type, ChallengeType::Order);
    EXPECT_EQ(order.environment, "stageSnowyWinter");
    EXPECT_EQ(order.tutorial, "wolf");
    EXPECT_EQ(order.music, "music_arcade_winter");
    EXPECT_EQ(order.medalSet, "gold20");
    EXPECT_EQ(order.timePenalty, 2);
    // as<> gives null when the definition holds the fields of another kind, so this guards the
    // dereferences that follow.
    ASSERT_NE(order.as<pb::OrderFields>(), nullptr);
    EXPECT_EQ(order.as<pb::OrderFields>()->animalCount, 30);
    EXPECT_EQ(order.as<pb::OrderFields>()->spawnSpeed, 8);
    EXPECT_EQ(order.as<pb::OrderFields>()->animalSpeed, 3);
    EXPECT_EQ(order.preload.sounds, (std::vector<std::string>{"wolf_death", "wolf_protected"}));

    const auto& raccoon = *challenges.find("raccoon");
    EXPECT_EQ(raccoon.type, ChallengeType::Swarm);
    EXPECT_EQ(raccoon.environment, "stageEarlyFall");
    EXPECT_EQ(raccoon.medalSet, "gold30");
    const auto* swarm = raccoon.as<pb::SwarmFields>();
    ASSERT_NE(swarm, nullptr);
    EXPECT_EQ(swarm->animalCount, 45);
    // Here both speeds are bounds with a low and a high end, whereas the order challenge above has
    // a single number for each.
    EXPECT_EQ(swarm->spawnSpeed, (pb::SpeedBounds{1, 2.5}));
    EXPECT_EQ(swarm->animalSpeed, (pb::SpeedBounds{1, 2}));
    EXPECT_EQ(swarm->animals.table, json({{"raccoon", 1}}));

    const auto& ghost = *challenges.find("ghost");
    const auto* g = ghost.as<pb::SwarmFields>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(ghost.environment, "stageRainyWinter");
    EXPECT_EQ(g->animalCount, 44);
    // The whole map is compared, so an extra animal with a limit fails the test just as a missing
    // or changed one does.
    EXPECT_EQ(g->limits, (std::map<std::string, int>{
                             {"tortoise", 1}, {"raccoon", 2}, {"wolf", 2}, {"frog", 1}}));
    // The porcupine settings are optional in a swarm, so their presence is asserted before they
    // are read.
    ASSERT_TRUE(g->porcupine);
    EXPECT_EQ(g->porcupine->limit, 3);
    EXPECT_EQ(g->porcupine->spawnSpeed, 1);
    EXPECT_EQ(g->porcupine->attributes["ghost"], true);
    for (const auto& item : g->animals.table.items())
        EXPECT_EQ(item.value()["attributes"]["ghost"], true) << item.key();

    const auto& wildboar = *challenges.find("wildboar");
    EXPECT_EQ(wildboar.type, ChallengeType::Boss);
    EXPECT_EQ(wildboar.environment, "stageShinySpring");
    EXPECT_EQ(wildboar.music, "music_arcade_boss");
    EXPECT_EQ(wildboar.medalSet, "gold40");
    EXPECT_EQ(wildboar.preload.sheets, (std::vector<std::string>{"boss"}));
    // Boss settings are looked up in the challenge's raw JSON record, not in a typed field struct
    // like those used above.
    EXPECT_EQ(wildboar.record["boss"]["bosses"], json({{"wildboar", 1}}));
}

// The same thresholds are read in opposite directions. For a time, lower is better: 24 misses gold
// at 20 but is within silver at 25, giving 2. For a score, higher is better: 6499 is one short of
// silver at 6500 and falls to bronze, giving 1. A best of 0 earns nothing in either mode, although
// as a time it would be under the gold limit.
TEST(Challenges, AMedalIsTheBestThresholdTheResultReaches) {
    pb::ChallengeDefinition timed;
    timed.medals = {.bronze = 40, .silver = 25, .gold = 20};
    pb::ChallengeDefinition scored = timed;
    scored.score = true;
    scored.medals = {.bronze = 4000, .silver = 6500, .gold = 8000};
    const struct {
        const pb::ChallengeDefinition* challenge;
        double best;
        // 3 is gold, 2 silver, 1 bronze and 0 no medal.
        int medal;
    } cases[] = {
        {&timed, 20, 3}, {&timed, 24, 2},    {&timed, 40, 1},    {&timed, 41, 0},
        {&timed, 0, 0},  {&scored, 8000, 3}, {&scored, 6499, 1}, {&scored, 3999, 0},
        {&scored, 0, 0}, {&timed, 19.99, 3}, {&scored, 9000, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.challenge->medalFor(c.best), c.medal)
            << (c.challenge->score ? "score " : "time ") << c.best;
}

// Each definition that could never end, and the other faults of a record,
// stop the start naming the challenge and the key.
TEST(Challenges, ABadOrUnwinnableDefinitionIsRefused) {
    // The runtime loads the unedited table; it is here to supply the game and sound tables that
    // the edited copies are checked against.
    pbtest::TestRuntime rt;
    const auto& config = rt.app().config;
    // Returns a reference into the table passed in, so assignments through it change that table. A
    // const char* id that isn't there would be added as null by operator[], so an edit should name
    // an existing challenge.
    const auto at = [](json& t, const char* id) -> json& { return t["challenges"][id]; };
    const struct Case {
        const char* what;
        std::function<void(json&)> change;
        // The text expected right after "challenges.json: ". It is searched for as a substring, so
        // it may stop before the end of the real message.
        const char* message;
    } cases[] = {
        {"a porcupine in a swarm's animals without countPorcupines",
         [&](json& t) { at(t, "raccoon")["animals"]["porcupine"] = 1; },
         "challenges.raccoon.animals.porcupine: a porcupine among the animals to clear never "
         "clears"},
        {"a porcupine placed at the start of a swarm",
         [&](json& t) {
             // Replaces the whole start record, so the porcupine is the sole animal placed at the
             // start.
             at(t, "fox")["start"] = {{"porcupine", {{"count", 2}}}};
         },
         "challenges.fox.start.porcupine: a porcupine among the animals to clear"},
        {"a thrown wave without rabbits",
         [&](json& t) { at(t, "rabbit_ninja")["waves"][2]["rabbits"] = 0; },
         "challenges.rabbit_ninja.waves[2].rabbits: expected a whole number of at least 1 (a wave "
         "without rabbits never ends)"},
        {"a wave animal that may leave",
         [&](json& t) { at(t, "team")["waves"][1][0]["attributes"].erase("doNotHide"); },
         "challenges.team.waves[1][0].attributes: a wave animal needs doNotHide true"},
        {"a porcupine in a wave",
         [&](json& t) { at(t, "team")["waves"][0][0]["attributes"]["type"] = "porcupine"; },
         "challenges.team.waves[0][0].attributes.type: a porcupine can't be killed"},
        {"a super bird that may leave",
         [&](json& t) { at(t, "super_bird")["start"]["bird"]["attributes"]["doNotHide"] = false; },
         "challenges.super_bird.start.bird.attributes: the super bird needs doNotHide true"},
        {"a swarm with nothing to clear", [&](json& t) { at(t, "bat")["animalCount"] = 0; },
         "challenges.bat.animalCount: expected a whole number of at least 1"},
        {"an id the grid doesn't show", [&](json& t) { t["challenges"]["dragon"] = at(t, "fox"); },
         "challenges.dragon: unknown challenge id \"dragon\""},
        {"an id of the grid left out", [&](json& t) { t["challenges"].erase("frog"); },
         "challenges.frog: missing (expected the challenge \"frog\")"},
        {"an unknown kind", [&](json& t) { at(t, "fox")["type"] = "fishing"; },
         "challenges.fox.type: expected \"swarm\", \"waves\""},
        {"an unknown lesson", [&](json& t) { at(t, "fox")["tutorial"] = "foxes"; },
         "challenges.fox.tutorial: unknown lesson key \"foxes\""},
        {"an unknown medal set", [&](json& t) { at(t, "fox")["medals"] = "gold10"; },
         "challenges.fox.medals: unknown medal set \"gold10\""},
        {"medals in the wrong order for a time",
         [&](json& t) {
             // For a time the gold limit must be the smallest, so gold 40 with bronze 20 is upside
             // down; the same order would suit a score.
             at(t, "fox")["medals"] = {{"gold", 40}, {"silver", 25}, {"bronze", 20}};
         },
         "challenges.fox.medals: gold, silver and bronze must be seconds"},
        {"a score on a timed kind", [&](json& t) { at(t, "fox")["score"] = true; },
         "challenges.fox.score: only a \"rabbit_ninja\" challenge keeps a score"},
        {"a misspelt key", [&](json& t) { at(t, "order")["animalcount"] = 30; },
         "challenges.order.animalcount: unknown key"},
        {"an unknown sound", [&](json& t) { at(t, "order")["music"] = "music_polka"; },
         "challenges.order.music: unknown sound \"music_polka\""},
        {"a boss challenge value given per difficulty",
         [&](json& t) {
             at(t, "wildboar")["time"] = {{"hard", 60}};
         },
         "challenges.wildboar.time: one value (a challenge has no difficulty)"},
        {"a boss challenge without its boss record", [&](json& t) { at(t, "snake").erase("boss"); },
         "challenges.snake.boss: missing"},
    };
    for (const auto& c : cases) {
        // A new copy for each case keeps one fault from hiding the next.
        json table = shippedTable();
        c.change(table);
        try {
            pb::loadChallenges(table, "challenges.json", config.game, config.sounds);
            // Reached only when the load returns normally. An exception of another type isn't
            // caught here and fails the test too.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const pb::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("challenges.json: ") + c.message),
                      std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

// The two escapes that make a definition winnable again are accepted.
TEST(Challenges, PorcupinesToClearAreFineWhenTheirEscapesCount) {
    pbtest::TestRuntime rt;
    const auto& config = rt.app().config;
    json table = shippedTable();
    auto& fox = table["challenges"]["fox"];
    // The same edit as the first refused case above, there on the raccoon swarm; what makes it
    // acceptable here is the countPorcupines flag set next.
    fox["animals"]["porcupine"] = 1;
    fox["countPorcupines"] = true;
    const auto loaded = pb::loadChallenges(table, "challenges.json", config.game, config.sounds);
    EXPECT_TRUE(loaded.find("fox")->as<pb::SwarmFields>()->countPorcupines);
}

}  // namespace
