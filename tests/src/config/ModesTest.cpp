/*
 * Checks the shipped modes table in two directions: what the loader makes of it, and which error
 * it raises once one value has been spoiled. The loaded levels come from a running test app's
 * config and keep their raw JSON in record beside the typed fields, so most tests compare the two
 * or walk the record directly. The error test instead parses the table from disk, edits that copy
 * and hands it to pb::loadModes. Levels are numbered from 1, and a field may hold either one plain
 * value or an object keyed by difficulty, which resolve and kindsOf both have to unpick.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "App.h"
#include "config/Config.h"
#include "config/Game.h"
#include "config/Levels.h"
#include "config/Sounds.h"
#include "support/TestRuntime.h"

namespace {

using nlohmann::json;
using pb::Difficulty;
using pb::LevelType;

// What a level reads: the difficulty's entry of a keyed field, else the field.
json resolve(const json& record, const std::string& field, const std::string& difficulty) {
    // at() throws on an absent field, so a caller reading an optional field has to test contains
    // first.
    const auto& v = record.at(field);
    // An object without the difficulty's key is returned whole. That lets {"min": 0.75, "max":
    // 1.75} pass through as a plain value, while {"easy": 13, "nightmare": 32} gives 13 for easy.
    // A keyed object that lacks the asked difficulty also comes back whole and then fails the
    // caller's comparison.
    return v.is_object() && v.contains(difficulty) ? v[difficulty] : v;
}

// Parses the file anew on each call, so a caller may edit the result freely.
json shippedTable() {
    return pb::loadTable(pb::runtimeDataDir() / "config" / "modes.json");
}

json layout(const std::string& id) {
    return pb::loadTable(pb::runtimeDataDir() / "environments" / (id + ".json"));
}

// The kinds a level puts on the stage, flower presets counted as "flower".
std::set<std::string> kindsOf(const pb::LevelDefinition& level, const pb::GameConfig& game) {
    // A set, because one kind may turn up in several difficulties, waves or presets. Only animals
    // and boss are searched; the start table is not.
    std::set<std::string> kinds;
    // Takes the keys of a weight table and ignores the weights, so a preset listed with weight 0
    // would still count. Values that are not objects add nothing.
    const auto addWeights = [&](const json& table) {
        if (!table.is_object()) return;
        for (const auto& item : table.items()) {
            const auto& preset = game.animals.presets.at(item.key());
            // A preset with an attachment counts twice, as "flower" and as its own type, so a
            // level using it needs both kinds to be known.
            kinds.insert(preset.attachment ? "flower" : preset.type);
            if (preset.attachment) kinds.insert(preset.type);
        }
    };
    // Calls each once per difficulty for a keyed value, else once for the value itself. The "easy"
    // key alone decides which it is, so a value keyed only by hard and nightmare would be handed
    // over in one piece.
    const auto walk = [&](const json& value, auto&& each) {
        if (value.is_object() && value.contains("easy"))
            for (const auto& item : value.items()) each(item.value());
        else
            each(value);
    };
    const auto& r = level.record;
    if (r.contains("animals"))
        walk(r["animals"], [&](const json& a) {
            // Animals may be one table or a list of tables, one a wave, and both forms are
            // gathered.
            if (a.is_array())
                for (const auto& t : a) addWeights(t);
            else
                addWeights(a);
        });
    if (r.contains("boss"))
        walk(r["boss"], [&](const json& boss) {
            // Bosses are counted by their key in the record, not through the presets. The record
            // is const, and operator[] on a const object does not create missing keys, so "bosses"
            // and "waves" must be present; "animals" is optional in a wave and is tested first.
            for (const auto& item : boss["bosses"].items()) kinds.insert(item.key());
            for (const auto& wave : boss["waves"]) {
                if (!wave.contains("animals")) continue;
                if (wave["animals"].is_array())
                    for (const auto& t : wave["animals"]) addWeights(t);
                else
                    addWeights(wave["animals"]);
            }
        });
    return kinds;
}

TEST(Modes, TheFirstThreeLevelsAreAsGiven) {
    // The references taken from the config point into this runtime, so it has to stay alive for
    // the whole test.
    pbtest::TestRuntime rt;
    const auto& arcade = rt.app().config.modes.arcade;
    // Fatal on a mismatch, since the cases below look levels up by number.
    ASSERT_EQ(arcade.size(), 16);
    struct Case {
        int level;
        const char* field;
        const char* difficulty;
        json expected;
    };
    // Nested braces follow the JSON library's rule: a list made up of pairs that start with a
    // string becomes an object, other lists become arrays. So {{"fox", 1}} is an object and
    // {"nest_shake"} a list of one. Empty lists are spelled json::array() because bare braces
    // would not make an array.
    const Case cases[] = {
        {1, "name", "easy", "Fox"},
        {1, "time", "easy", 13},
        {1, "time", "nightmare", 32},
        {1, "accelerationTime", "hard", 15},
        {1, "music", "hard", "music_arcade_spring_short"},
        {1, "music", "nightmare", "music_arcade_spring"},
        {1, "animalSpeed", "hard", {{"min", 0.75}, {"max", 1.75}}},
        {1, "spawnSpeed", "nightmare", {{"min", 2}, {"max", 4}}},
        {1, "start", "easy", {{"fox", 1}}},
        {1,
         "preload",
         "easy",
         {{"spritesheets", json::array()},
          {"sounds",
           {"music_arcade_spring", "fox_death", "rabbit_death", "jingle_level_end",
            "jingle_game_over", "score_heart", "score_row", "nest_shake"}}}},
        {2, "music", "easy", "music_arcade_spring"},
        {2, "music", "nightmare", "music_arcade_spring"},
        {2, "animals", "hard", {{"fox", 10}, {"rabbit", 5}}},
        {2, "animalSpeed", "nightmare", {{"min", 1.25}, {"max", 2.5}}},
        {2, "unload", "hard", {{"spritesheets", json::array()}, {"sounds", {"nest_shake"}}}},
        {3, "environment", "hard", "stageShinySpring"},
        {3, "transition", "hard", "transitionShinySpring"},
        {3,
         "animals",
         "easy",
         {{"fox", 10},
          {"rabbit", 10},
          {"porcupine",
           {{"proba", 4}, {"parameters", {{"costumes", {"fox"}}, {"flower", false}}}}}}},
        {3, "start", "hard", {{"porcupine", 1}, {"fox", 1}}},
        {3, "spawnSpeed", "hard", {{"min", 0.9}, {"max", 1.8}}},
        {3, "animalSpeed", "nightmare", {{"min", 1.5}, {"max", 3}}},
    };
    for (const auto& c : cases) {
        const auto* level = arcade.level(c.level);
        ASSERT_TRUE(level);
        // Numbers compare by value whether stored as integer or floating point, so an expected 4
        // matches 4.0 in the table.
        EXPECT_EQ(resolve(level->record, c.field, c.difficulty), c.expected)
            << "level " << c.level << " " << c.field << " " << c.difficulty;
    }
    // The cases above read the raw record; from here on the typed fields the loader filled in are
    // checked.
    for (int id = 1; id <= 3; ++id) {
        EXPECT_EQ(arcade.level(id)->type, LevelType::Arcade);
        EXPECT_TRUE(arcade.level(id)->scoringWindow);
    }
    EXPECT_EQ(arcade.level(3)->preload.spritesheets, std::vector<std::string>{"boss"});
    EXPECT_EQ(arcade.level(3)->preload.sounds.size(), 17u);
    EXPECT_EQ(arcade.level(1)->music[Difficulty::Easy], "music_arcade_spring_short");
}

TEST(Modes, TheRunVisitsTheSeasonsWithBossesWhereTheModeExpectsThem) {
    pbtest::TestRuntime rt;
    const auto& config = rt.app().config;
    const auto& arcade = config.modes.arcade;
    // Bosses close the stages the shortcut badge jumps between: 4, 8, 12, 15, 16.
    const std::map<int, LevelType> bosses = {{4, LevelType::Boss},
                                             {8, LevelType::Boss},
                                             {12, LevelType::Boss},
                                             {15, LevelType::Bear},
                                             {16, LevelType::Machine}};
    // Holds a stage once per unbroken run of levels. A stage that came back after another one
    // would be listed twice and fail the comparison at the end.
    std::vector<std::string> stages;
    for (int id = 1; id <= arcade.size(); ++id) {
        const auto& level = *arcade.level(id);
        const auto boss = bosses.find(id);
        // A level missing from the map must be a plain arcade level, so an extra boss fails as
        // surely as a misplaced one.
        EXPECT_EQ(level.type, boss == bosses.end() ? LevelType::Arcade : boss->second)
            << "level " << id;
        if (stages.empty() || stages.back() != level.environment)
            stages.push_back(level.environment);
        // A stage layout, and a walk with the avatar in it.
        EXPECT_TRUE(layout(level.environment).contains("content")) << level.environment;
        // Fatal, because the optional is dereferenced several times below.
        ASSERT_TRUE(level.transition) << "level " << id;
        bool avatar = false;
        // Kept in a local because the loop holds a reference into it; looping over
        // layout(...)["content"] directly would outlive the temporary.
        const json walk = layout(*level.transition);
        for (const auto& entry : walk["content"])
            avatar = avatar || entry.value("type", "") == "dovu";
        EXPECT_TRUE(avatar) << *level.transition;
        // Drops the 10 letters of "transition" and the 5 of "stage" and compares the rest:
        // "transitionShinySpring" and "stageShinySpring" both leave "ShinySpring". The walk must
        // therefore lead into the level's own stage.
        EXPECT_EQ(level.transition->substr(10), level.environment.substr(5)) << "level " << id;
    }
    EXPECT_EQ(stages, (std::vector<std::string>{
                          "stageEarlySpring", "stageShinySpring", "stageSunnySummer",
                          "stageEndingSummer", "stageEarlyFall", "stageRedFall", "stageRainyWinter",
                          "stageSnowyWinter", "stageGloomyGrotto"}));
    EXPECT_EQ(arcade.level(13)->type, LevelType::Arcade);  // the "flower" badge level
}

TEST(Modes, EveryKindIsIntroducedByItsLessonBeforeItIsMixedIn) {
    pbtest::TestRuntime rt;
    const auto& config = rt.app().config;
    for (const auto* list : {&config.modes.arcade}) {
        // Carries over from level to level, so the levels have to be visited in playing order.
        std::set<std::string> known;
        for (int id = 1; id <= list->size(); ++id) {
            const auto& level = *list->level(id);
            for (const auto& kind : kindsOf(level, config.game)) {
                if (known.count(kind)) continue;
                // A level has one lesson at most, so it can bring in just one new kind. A level
                // without a lesson yields "", which matches no kind, and so may use only kinds
                // already known.
                EXPECT_EQ(level.tutorial.value_or(""), kind)
                    << kind << " first comes in level " << id << " without its lesson";
                // Added even when the check failed, so a missing lesson is reported once and not
                // again for every later level.
                known.insert(kind);
            }
        }
    }
    // The test list: every level loads and names a stage.
    for (const auto& level : config.modes.test.levels) EXPECT_FALSE(level.environment.empty());
    EXPECT_GE(config.modes.test.size(), 10);
}

TEST(Modes, BadFieldsNameTheListTheLevelAndTheField) {
    pbtest::TestRuntime rt;
    const auto& config = rt.app().config;
    struct Case {
        const char* what;
        std::function<void(json&)> change;
        std::string message;
    };
    // The json& return type matters: without it the lambda would return a copy and the edits would
    // be lost. Level 4 sits at index 3.
    auto arcade = [](json& t, int id) -> json& { return t["arcade"]["levels"][id - 1]; };
    // Each message is the path to the spoiled value, then the complaint. It is matched as a
    // substring, so some entries stop early, as at "expected".
    const Case cases[] = {
        {"missing time", [&](json& t) { arcade(t, 4).erase("time"); },
         "arcade level 4 \"Wildboar\".time: missing"},
        {"bounds not a record",
         [&](json& t) {
             // Easy and nightmare are missing here too, yet the error expected is the one about
             // the bad value under hard.
             arcade(t, 2)["animalSpeed"] = {{"hard", 3}};
         },
         "arcade level 2 \"Rabbit\".animalSpeed.hard: expected a record"},
        {"unknown preset",
         [&](json& t) {
             arcade(t, 1)["animals"] = {{"foxx", 3}};
         },
         "arcade level 1 \"Fox\".animals.foxx: unknown animal preset \"foxx\""},
        {"unknown sound", [&](json& t) { arcade(t, 5)["music"] = "music_nowhere"; },
         "arcade level 5 \"Tortoise\".music: unknown sound \"music_nowhere\""},
        {"unknown type", [&](json& t) { arcade(t, 1)["type"] = "race"; },
         "arcade level 1 \"Fox\".type: expected \"arcade\", \"boss\", \"bear\" or \"machine\""},
        {"unknown key", [&](json& t) { arcade(t, 1)["speed"] = 2; },
         "arcade level 1 \"Fox\".speed: unknown key"},
        {"unknown difficulty",
         [&](json& t) {
             // The unknown key must be reported although hard and nightmare have no value either.
             arcade(t, 2)["time"] = {{"easy", 3}, {"medium", 4}};
         },
         "arcade level 2 \"Rabbit\".time.medium: unknown difficulty key"},
        {"unknown control", [&](json& t) { arcade(t, 16)["instructions"][0][1][0] = "crank"; },
         "arcade level 16 \"Machine\".instructions[0][1][0]: unknown control \"crank\""},
        {"a shuffled wave with no order that alternates the blocks",
         [&](json& t) {
             // The path stops at the wave, second group and first wave, because the controls are
             // valid one by one and only their combination is refused.
             arcade(t, 16)["instructions"][1][0] = {"pump", "lever"};
         },
         "arcade level 16 \"Machine\".instructions[1][0]: these controls cannot be shuffled"},
        {"no waves", [&](json& t) { arcade(t, 8)["boss"]["hard"]["waves"] = json::array(); },
         "arcade level 8 \"Armadillo\".boss.hard.waves: expected a list of waves"},
        // The machine's record, typed the same way.
        {"misspelt machine key", [&](json& t) { arcade(t, 16)["staticInstruction"] = true; },
         "arcade level 16 \"Machine\".staticInstruction: unknown key"},
        {"machine speed as a ramp",
         [&](json& t) {
             // Arcade levels take this min and max form for spawnSpeed, but a machine level needs
             // a single number.
             arcade(t, 16)["spawnSpeed"] = {{"min", 1}, {"max", 2}};
         },
         "arcade level 16 \"Machine\".spawnSpeed: expected a number, found a record"},
        {"machine flag of the wrong type",
         [&](json& t) { arcade(t, 16)["staticInstructions"] = "no"; },
         "arcade level 16 \"Machine\".staticInstructions: expected"},
        {"machine speed missing one difficulty",
         [&](json& t) {
             // Easy is absent as well but goes unmentioned, since this level is not played on
             // easy.
             arcade(t, 16)["animalSpeed"] = {{"hard", 1.2}};
         },
         "arcade level 16 \"Machine\".animalSpeed: no value for nightmare (the level is played "
         "on hard and nightmare)"},
        {"machine start count of the wrong type",
         [&](json& t) { arcade(t, 16)["start"][2]["wolf"] = "one"; },
         "arcade level 16 \"Machine\".start[2].wolf: expected"},
        {"machine animals not one table a wave",
         [&](json& t) { arcade(t, 16)["animals"].erase(0); },
         "arcade level 16 \"Machine\".animals: expected a list of 6 tables, one a wave"},
        {"unknown lesson", [&](json& t) { t["test"]["levels"][0]["tutorial"] = "dragon"; },
         "test level 1 \"Test fox\".tutorial: unknown lesson key \"dragon\""},
        {"unnamed level", [&](json& t) { arcade(t, 3).erase("name"); },
         "arcade level 3.name: missing"},
        // Every value is typed at start-up, and a value per difficulty holds
        // each difficulty the level is played on.
        {"misspelt key", [&](json& t) { arcade(t, 2)["acelerationTime"] = 10; },
         "arcade level 2 \"Rabbit\".acelerationTime: unknown key"},
        {"misspelt key in a nested record",
         [&](json& t) {
             arcade(t, 1)["targets"] = {{"tmie", 20}};
         },
         "arcade level 1 \"Fox\".targets.tmie: unknown key"},
        {"wrong type", [&](json& t) { arcade(t, 1)["time"] = "long"; },
         "arcade level 1 \"Fox\".time: expected a number"},
        {"wrong type for one difficulty", [&](json& t) { arcade(t, 1)["time"]["hard"] = "long"; },
         "arcade level 1 \"Fox\".time.hard: expected a number"},
        {"wrong type in a table",
         [&](json& t) {
             arcade(t, 3)["start"] = {{"fox", "two"}};
         },
         "arcade level 3 \"Porcupine\".start.fox: expected"},
        {"missing one difficulty",
         [&](json& t) {
             // Keying a field by difficulty commits it to every difficulty the level is played on;
             // a plain value would serve them all.
             arcade(t, 2)["time"] = {{"easy", 13}, {"hard", 20}};
         },
         "arcade level 2 \"Rabbit\".time: no value for nightmare (the level is played on easy, "
         "hard and nightmare)"},
        {"missing one difficulty's music",
         [&](json& t) {
             arcade(t, 5)["music"] = {{"hard", "music_arcade_spring"},
                                      {"nightmare", "music_arcade_spring"}};
         },
         "arcade level 5 \"Tortoise\".music: no value for easy"},
        {"the last level, which the easy run leaves out",
         [&](json& t) {
             arcade(t, 16)["time"] = {{"nightmare", 60}};
         },
         "arcade level 16 \"Machine\".time: no value for hard (the level is played on hard and "
         "nightmare)"},
        {"the test list, played on hard",
         [&](json& t) {
             // The test list is played on hard alone, so values for the two other difficulties do
             // not help.
             t["test"]["levels"][0]["time"] = {{"easy", 10}, {"nightmare", 10}};
         },
         "test level 1 \"Test fox\".time: no value for hard (the level is played on hard)"},
    };
    for (const auto& c : cases) {
        // A fresh table per case keeps one case's damage out of the next.
        json table = shippedTable();
        c.change(table);
        try {
            // Presets and sounds are looked up in the app's real config, so the names left
            // untouched resolve and only the spoiled value can fail. Getting past this call means
            // the bad table was accepted.
            pb::loadModes(table, "modes.json", config.game, config.sounds);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const pb::DataError& e) {
            EXPECT_NE(std::string(e.what()).find("modes.json: " + c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

// The machine's typed fields against its record, on the difficulties that
// play it.
void machineFieldsHoldTheRecord(const pb::LevelDefinition& level) {
    // A missing value becomes JSON null, so it differs from any number in the record instead of
    // being dereferenced.
    const auto number = [](const double* v) { return v ? json(*v) : json(); };
    for (const auto d : {Difficulty::Hard, Difficulty::Nightmare}) {
        const std::string name(pb::difficultyName(d));
        // Throws when the field is absent, so a machine level's record must carry every field read
        // here.
        const auto at = [&](const char* field) { return resolve(level.record, field, name); };
        const std::string where = level.name + " " + name;
        EXPECT_EQ(number(level.time.find(d)), at("time")) << where;
        EXPECT_EQ(number(level.machineAnimalSpeed.find(d)), at("animalSpeed")) << where;
        EXPECT_EQ(number(level.machineSpawnSpeed.find(d)), at("spawnSpeed")) << where;
        EXPECT_EQ(number(level.animalsMultiplicator.find(d)), at("animalsMultiplicator")) << where;
        // A fatal check leaves only this helper; the calling test goes on with its next level.
        ASSERT_TRUE(level.targets.find(d)) << where;
        const auto& targetTime = level.targets.find(d)->time;
        // resolve returns a fresh, mutable object, so [] on a missing "time" yields null, which
        // equals the null used for an unset target time.
        EXPECT_EQ(targetTime ? json(*targetTime) : json(), at("targets")["time"]) << where;
        // Read straight from the record, as this flag is one value for all difficulties.
        EXPECT_EQ(json(level.staticInstructions), level.record["staticInstructions"]) << where;
        ASSERT_TRUE(level.instructions.find(d)) << where;
        // Turns the typed controls back into names, nested as group, wave, control, so that they
        // can be compared with the record's lists in one step. Order counts at each depth.
        json names = json::array();
        for (const auto& group : *level.instructions.find(d)) {
            json g = json::array();
            for (const auto& wave : group) {
                json w = json::array();
                for (const auto control : wave) w.push_back(platform::nameOf(control));
                g.push_back(w);
            }
            names.push_back(g);
        }
        EXPECT_EQ(names, at("instructions")) << where;
        ASSERT_TRUE(level.waveAnimals.find(d)) << where;
        json animals = json::array();
        // One table a wave, in wave order; the inner table is the JSON the record is compared
        // with.
        for (const auto& table : *level.waveAnimals.find(d)) animals.push_back(table.table);
        EXPECT_EQ(animals, at("animals")) << where;
        ASSERT_TRUE(level.waveStart.find(d)) << where;
        EXPECT_EQ(json(*level.waveStart.find(d)), at("start")) << where;
    }
}

// What the level classes read is the record's value for each difficulty.
TEST(Modes, TheTypedFieldsHoldWhatTheRecordSays) {
    pbtest::TestRuntime rt;
    const auto& modes = rt.app().config.modes;
    const auto number = [](const double* v) { return v ? json(*v) : json(); };
    for (const auto* list : {&modes.arcade, &modes.test}) {
        for (const auto& level : list->levels) {
            if (level.type == LevelType::Machine) {
                machineFieldsHoldTheRecord(level);
                continue;
            }
            // Boss and bear levels are skipped here.
            if (level.type != LevelType::Arcade) continue;
            for (const auto d : {Difficulty::Easy, Difficulty::Hard, Difficulty::Nightmare}) {
                // Unlike the machine's lookup, an absent field gives null, which matches the null
                // built below for a typed field that is not set, such as start.
                const auto at = [&](const char* field) {
                    return level.record.contains(field)
                               ? resolve(level.record, field, std::string(pb::difficultyName(d)))
                               : json();
                };
                const std::string where = level.name + " " + std::string(pb::difficultyName(d));
                EXPECT_EQ(number(level.time.find(d)), at("time")) << where;
                EXPECT_EQ(number(level.accelerationTime.find(d)), at("accelerationTime")) << where;
                // Fatal, as the pointer is dereferenced next; a failure here ends the test for the
                // remaining levels too.
                ASSERT_TRUE(level.animals.find(d)) << where;
                EXPECT_EQ(level.animals.find(d)->table, at("animals")) << where;
                const auto* start = level.start.find(d);
                EXPECT_EQ(start ? json(*start) : json(), at("start")) << where;
                const auto* speed = level.animalSpeed.find(d);
                ASSERT_TRUE(speed) << where;
                // Rebuilt with exactly min and max, so an extra key in the record's speed would
                // make the two differ. The maximum is dereferenced and so must be set on arcade
                // levels.
                EXPECT_EQ(json({{"min", speed->min}, {"max", *speed->max}}), at("animalSpeed"))
                    << where;
                EXPECT_EQ(*level.music.find(d), at("music")) << where;
            }
        }
    }
}

}  // namespace
