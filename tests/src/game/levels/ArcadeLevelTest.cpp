#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LevelStage.h"
#include "config/Badges.h"
#include "config/Debug.h"
#include "config/Levels.h"
#include "game/MusicPlayer.h"
#include "game/Spawner.h"
#include "game/levels/LevelTypes.h"
#include "game/levels/SimpleLevel.h"
#include "game/scorers/ArcadeScorer.h"
#include "game/stats/LevelStats.h"

namespace {

using nlohmann::json;
using pb::Difficulty;
using pb::LevelStatus;
using pb::SimpleLevel;

std::shared_ptr<SimpleLevel> simple(pbtest::LevelStage& s, json definition, Difficulty difficulty,
                                    int id = 1) {
    auto level = SimpleLevel::create(
        {.id = id, .difficulty = difficulty, .level = s.options(std::move(definition))});
    s.level = level;
    return level;
}

json shippedLevel(pbtest::LevelStage& s, int id) {
    return s.h.rt.app().config.modes.arcade.level(id)->record;
}

// The spawn tick alone: a swarm level with its speeds set by hand.
class TickLevel : public pb::SwarmLevel {
public:
    static std::shared_ptr<TickLevel> create(pbtest::LevelStage& s, json animals,
                                             Difficulty difficulty) {
        auto self = make<TickLevel>();
        self->superSwarm({.difficulty = difficulty,
                          .level = s.options({{"name", "Tick"},
                                              {"music", "music_arcade_spring"},
                                              {"animals", std::move(animals)}})});
        s.level = self;
        return self;
    }
    // One frame of the tick; how many animals it asked for.
    int tick(double dt) {
        const int before = spawner->waitingAnimalCount;
        updateLevel({.time = 0, .dt = dt, .paused = false});
        return spawner->waitingAnimalCount - before;
    }
};

TEST(SimpleLevel, TheRampStepsUpAtTheAccelerationTime) {
    struct Case {
        Difficulty difficulty;
        double time;
        double animalSpeed, spawnSpeed;
        bool spawning;
    };
    // Level 1: easy 13 s with the step at 15 s (never reached while spawning);
    // nightmare 32 s with the step at 26 s.
    const Case cases[] = {
        {Difficulty::Easy, 0, 0.5, 0.6, true},
        {Difficulty::Easy, 6.5, 0.5 + 0.5 * 0.45, 0.6 + 0.65 * 0.45, true},
        {Difficulty::Easy, 13, 0.5 + 0.5 * 0.9, 0.6 + 0.65 * 0.9, false},  // 90 % of the way
        {Difficulty::Hard, 13, 0.75 + 1 * 0.9, 0.75 + 0.75 * 0.9, false},
        {Difficulty::Nightmare, 25.9, 2 + 2 * 25.9 / 32 * 0.9, 2 + 2 * 25.9 / 32 * 0.9, true},
        {Difficulty::Nightmare, 26, 2 + 2 * 26 / 32.0 * 1.1, 2 + 2 * 26 / 32.0 * 1.1, true},
        {Difficulty::Nightmare, 32, 2 + 2 * 1.1, 2 + 2 * 1.1, false},  // 110 %
    };
    for (const auto& c : cases) {
        pbtest::LevelStage s;
        auto level = simple(s, shippedLevel(s, 1), c.difficulty);
        s.h.frames(2);
        ASSERT_TRUE(level->levelStarted);
        level->time = c.time;
        level->updateLevel({.time = 0, .dt = 0, .paused = false});
        EXPECT_NEAR(level->animalSpeed, c.animalSpeed, 1e-9)
            << pb::difficultyName(c.difficulty) << " at " << c.time;
        EXPECT_NEAR(level->spawnSpeed, c.spawnSpeed, 1e-9)
            << pb::difficultyName(c.difficulty) << " at " << c.time;
        EXPECT_EQ(level->spawning, c.spawning) << c.time;
    }
}

// Quick levels shorten the spawning time only: the step keeps its own time,
// so a 4 s nightmare level 1 ends its ramp at 90 %, never stepping up.
TEST(SimpleLevel, QuickLevelsShortenTheTimeButKeepTheStep) {
    pbtest::LevelStage s;
    auto& debug = s.h.rt.app().config.debug;
    debug.quickLevels = true;
    debug.quickLevelsDuration = 4;
    auto level = simple(s, shippedLevel(s, 1), Difficulty::Nightmare);
    EXPECT_EQ(level->maxtime, 4);
    EXPECT_EQ(level->accelerationTime, 26);
    s.h.frames(2);
    level->time = 4;
    level->updateLevel({.time = 0, .dt = 0, .paused = false});
    EXPECT_NEAR(level->animalSpeed, 2 + 2 * 0.9, 1e-9);
}

TEST(SwarmLevel, TheSpawnTickTakesOneTickAFrameAndCarriesTheRest) {
    pbtest::LevelStage s;
    auto level = TickLevel::create(s, {{"fox", 1}}, Difficulty::Hard);
    level->spawnSpeed = 0;  // no chance spawns: only the rules
    // Nothing to hit: every tick asks for an animal.
    EXPECT_EQ(level->tick(0.05), 0);
    EXPECT_EQ(level->tick(0.05), 0);  // 0.1 s is not past the tick
    EXPECT_EQ(level->tick(0.25), 1);  // 0.35 s: one tick, 0.25 s carried
    EXPECT_NEAR(level->spawnTime, 0.25, 1e-9);
    EXPECT_EQ(level->tick(0), 1);
    EXPECT_EQ(level->tick(0), 1);
    EXPECT_NEAR(level->spawnTime, 0.05, 1e-9);
    EXPECT_EQ(level->tick(0), 0);
    // Paused frames gather nothing.
    level->updateLevel({.time = 0, .dt = 1, .paused = true});
    EXPECT_NEAR(level->spawnTime, 0.05, 1e-9);
}

TEST(SwarmLevel, ALoneAnimalGetsCompanyAfterTheDifficultysGrace) {
    struct Case {
        Difficulty difficulty;
        const char* kind;
        std::vector<int> spawns;  // per tick
    };
    const Case cases[] = {
        // Nightmare has no grace: every tick.
        {Difficulty::Nightmare, "fox", {1, 1, 1}},
        // Hard waits 0.5 s, then starts again after each new animal.
        {Difficulty::Hard, "fox", {0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        // A porcupine is no company: the grace keeps running out.
        {Difficulty::Hard, "porcupine", {0, 0, 0, 0, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        pbtest::LevelStage s;
        auto level = TickLevel::create(s, {{c.kind, 1}}, c.difficulty);
        level->spawnSpeed = 0;
        std::vector<int> spawns;
        for (std::size_t i = 0; i < c.spawns.size(); ++i) {
            level->spawner->hittableAnimalCount = 1;  // one shown, as the spawner counts it
            spawns.push_back(level->tick(0.1 + 1e-9));
        }
        EXPECT_EQ(spawns, c.spawns) << c.kind << " " << pb::difficultyName(c.difficulty);
    }
    // With two or more out only chance spawns, or every tick under maxSpawnRate.
    pbtest::LevelStage s;
    auto level = TickLevel::create(s, {{"fox", 1}}, Difficulty::Hard);
    level->spawnSpeed = 0;
    level->spawner->hittableAnimalCount = 2;
    EXPECT_EQ(level->tick(0.11), 0);
    s.h.rt.app().config.debug.maxSpawnRate = true;
    EXPECT_EQ(level->tick(0.11), 1);
}

TEST(SimpleLevel, WithOnlyPorcupinesLeftTheyAreSentAwayAndTheLevelEndsASecondLater) {
    pbtest::LevelStage s;
    const json definition = {
        {"name", "Porcupines"},
        {"music", "music_arcade_spring"},
        {"time", 1},
        {"animals", {{"porcupine", 1}}},
        {"start", {{"porcupine", 2}}},
        {"animalSpeed", {{"min", 4}, {"max", 4}}},
        {"spawnSpeed", {{"min", 0}, {"max", 0}}},
    };
    auto level = simple(s, definition, Difficulty::Hard);
    // Past the time the porcupines are out and nothing is left to hit.
    for (int i = 0; i < 120 && !level->forceHidePorcupines; ++i) s.h.frames(1);
    ASSERT_TRUE(level->forceHidePorcupines);
    EXPECT_GE(level->time, 1.0);
    EXPECT_TRUE(s.stopped.empty());
    const auto sentAway = s.h.trace.size();
    // Sent away once: they slide back and go.
    double clearAt = -1;
    for (int i = 0; i < 300 && s.stopped.empty(); ++i) {
        s.h.frames(1);
        if (clearAt < 0 && level->spawner->isClear()) clearAt = level->time;
    }
    ASSERT_EQ(s.stopped, std::vector<std::string>{"finish"});
    EXPECT_NEAR(level->time - clearAt, 1.0, 2.0 / 60);
    EXPECT_GT(s.h.trace.size(), sentAway);
    EXPECT_TRUE(s.mistakes.empty());  // a porcupine's escape is no mistake
}

TEST(ArcadeLevel, StartAndStopDriveTheComboTubeTheMusicAndTheFlowerBadge) {
    struct Case {
        int id;
        LevelStatus status;
        std::vector<std::string> badges;
    };
    const Case cases[] = {
        {13, LevelStatus::Finish, {"flower"}},
        {13, LevelStatus::GameOver, {}},
        {13, LevelStatus::Destroy, {}},
        {12, LevelStatus::Finish, {}},
    };
    for (const auto& c : cases) {
        pbtest::LevelStage s;
        auto level = simple(s, shippedLevel(s, 1), Difficulty::Hard, c.id);
        s.h.frames(2);
        ASSERT_TRUE(level->levelStarted);
        EXPECT_EQ(s.comboTube, std::vector<bool>{true});
        ASSERT_TRUE(s.h.rt.app().music->currentName());
        EXPECT_EQ(*s.h.rt.app().music->currentName(), "music_arcade_spring_short");
        if (c.status == LevelStatus::Destroy)
            level->destroy();
        else
            level->stopLevel(c.status);
        EXPECT_EQ(s.badges, c.badges) << c.id << " " << platform::nameOf(c.status);
        EXPECT_EQ(s.comboTube.at(1), false);
        EXPECT_FALSE(s.h.rt.app().music->currentName());
    }
}

TEST(ArcadeLevel, QuittingMidLevelDropsItsStatisticsUnreported) {
    pbtest::LevelStage s;
    auto level = simple(s, shippedLevel(s, 2), Difficulty::Hard, 2);
    s.h.frames(2);
    auto stats = level->stats;
    ASSERT_TRUE(stats && stats->alive());
    auto scorer = level->scorer;
    ASSERT_TRUE(scorer && scorer->alive());
    level->destroy();
    EXPECT_FALSE(stats->alive());
    EXPECT_FALSE(scorer->alive());
    EXPECT_TRUE(s.reports.empty());
    EXPECT_EQ(s.stopped, std::vector<std::string>{"destroy"});
}

// The arcade mode makes a level of the type its definition names; a type with
// no class is nothing, which the mode tells the player about.
TEST(LevelTypes, TheTableMakesTheNamedTypeWithTheModesOptions) {
    pbtest::LevelStage s;
    const auto& game = pb::LevelTypes::game();
    EXPECT_TRUE(game.has("arcade"));
    EXPECT_TRUE(game.has("boss"));
    EXPECT_TRUE(game.has("bear"));
    EXPECT_TRUE(game.has("machine"));
    for (const char* type : {"Arcade", ""}) {
        EXPECT_FALSE(game.has(type)) << type;
        EXPECT_EQ(game.create(type, {.level = s.options(shippedLevel(s, 1))}), nullptr) << type;
    }
    auto level = std::dynamic_pointer_cast<SimpleLevel>(game.create(
        "arcade",
        {.id = 7, .lastLevel = true, .penalties = 2, .level = s.options(shippedLevel(s, 1))}));
    s.level = level;
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->number, 7);
    EXPECT_TRUE(level->lastLevel);
    EXPECT_EQ(level->penalties, 2);

    // A type of one's own, and one given again replaces the first.
    pb::LevelTypes table;
    std::vector<int> made;
    table.add("boss", [&](const pb::ArcadeLevel::ArcadeOptions& o) {
        made.push_back(o.id);
        return nullptr;
    });
    table.add("boss", [&](const pb::ArcadeLevel::ArcadeOptions& o) {
        made.push_back(-o.id);
        return nullptr;
    });
    table.add("bear", nullptr);
    EXPECT_FALSE(table.has("arcade"));
    EXPECT_FALSE(table.has("bear"));
    EXPECT_EQ(table.create("bear", {}), nullptr);
    table.create("boss", {.id = 4});
    EXPECT_EQ(made, std::vector<int>{-4});
}

}  // namespace
