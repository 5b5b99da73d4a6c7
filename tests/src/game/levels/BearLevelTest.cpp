#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "App.h"
#include "BossStage.h"
#include "config/Debug.h"
#include "config/Levels.h"
#include "game/GameEvents.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/Bear.h"
#include "game/items/Hive.h"
#include "game/levels/BearLevel.h"
#include "game/levels/LevelTypes.h"

// The bear's level on its snowy stage: where its hives fall, how many, the
// strikes of the swiped ones, the stomp and the rain of the finish.

namespace {

using nlohmann::json;
using pb::AnimalPhase;
using pbtest::BossStage;

class BearStage : public BossStage {
public:
    BearStage() : BossStage("stageSnowyWinter", 15, "bear") {}
    pb::BearLevel& bearLevel() { return dynamic_cast<pb::BearLevel&>(*level); }
    std::shared_ptr<pb::Bear> bear() const { return bossAs<pb::Bear>(); }
};

json bearWave(double health, bool finish, json hives) {
    return {{"type", "simple"}, {"health", health},      {"finish", finish},
            {"bossDelay", 0.1}, {"bossSpeed", 1},        {"helmet", "yellow"},
            {"hives", hives},   {"hiveSpeed", {60, 90}}, {"animals", json::array({{{"fox", 1}}})},
            {"animalDelay", 1}, {"animalSpeed", 1}};
}

TEST(BearLevel, AHivePlaceIsAlwaysFound) {
    struct Case {
        const char* name;
        std::vector<double> bears;
        double fallback;  // 0: a drawn place more than 100 from every bear
    };
    const std::vector<Case> cases = {
        {"no bear", {}, 0},
        {"one near the middle", {150}, 0},
        {"one at a side", {60}, 0},
        {"two beside the screen", {30, 290}, 0},
        {"two near the sides: the middle", {70, 250}, 90},
        {"bears everywhere: the farthest place", {60, 160, 260}, 50},
    };
    pbtest::AnimalStage h;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 50; ++i) {
            const double x = pb::BearLevel::hiveX(c.bears, 320);
            ASSERT_GE(x, 60);
            ASSERT_LE(x, 260);
            double nearest = 1e9;
            for (const double b : c.bears) nearest = std::min(nearest, std::abs(x - b));
            if (c.fallback > 0) {
                EXPECT_EQ(nearest, c.fallback);
            } else if (!c.bears.empty()) {
                EXPECT_GT(nearest, 100);
            }
        }
    }
}

TEST(BearLevel, AWaveDropsNoMoreHivesThanTheBearsHaveHealthPlusTheBadgesOne) {
    for (const int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        BearStage s;
        pb::RunModifiers modifiers;
        modifiers.hive.extra = extra;
        s.rt.app().config.debug.noTutorial = true;
        json record = s.rt.app().config.modes.arcade.level(15)->record;
        record["boss"] = {{"bosses", {{"bear", 1}}},
                          {"points", 5000},
                          {"waves", json::array({bearWave(3, false, {0, 1, 2, 3, 4})})}};
        s.level = pb::BearLevel::create({.id = 15,
                                         .difficulty = pb::Difficulty::Hard,
                                         .level = {.player = s.player,
                                                   .definition = record,
                                                   .modifiers = modifiers,
                                                   .environment = s.stage}});
        ASSERT_TRUE(s.bossOut());
        EXPECT_EQ(s.bearLevel().hives.size(), 3u + extra);
        const double bearX = s.bear()->spawnPosition->target.position.x;
        for (const auto& weak : s.bearLevel().hives) {
            auto hive = weak.lock();
            ASSERT_TRUE(hive);
            EXPECT_GT(std::abs(hive->position().x - bearX), 100);
        }
        EXPECT_EQ(s.bear()->helmetName, "helmet_yellow");
    }
}

// The developer's auto-hit throws each falling hive at the bear and kills the
// minions: the level plays itself, the bear retreating from the first wave and
// dying at the end of the last.
TEST(BearLevel, SwipedHivesBeatTheBearWaveAfterWaveAndRainOnItAfterItsStomp) {
    BearStage s;
    s.rt.app().config.debug.autoHit = true;
    s.start(json::array({bearWave(2, false, {0, 1}), bearWave(1, true, {0})}));
    auto& level = s.bearLevel();
    std::vector<bool> mistakesEnabled;
    int stomps = 0;
    bool clearedAtStomp = false;
    auto& bus = s.rt.fw().bus;
    auto t1 = bus.on<pb::SetGestureMistakesEnabled>(
        [&](const pb::SetGestureMistakesEnabled& e) { mistakesEnabled.push_back(e.status); });
    // Heard after the level: the hives in the air no longer count.
    auto t2 = bus.on<pb::BossStomp>([&](const pb::BossStomp&) {
        ++stomps;
        clearedAtStomp = level.hives.empty() && s.bear()->hp == 8;
    });
    for (int i = 0; i < 60 * 60 && s.stopped.empty(); ++i) s.frames(1);
    EXPECT_EQ(s.stopped, BossStage::Lines{"finish"});
    EXPECT_EQ(s.lines("[Boss]").size(), 2u) << "beaten twice: in the first wave and the last";
    EXPECT_EQ(stomps, 1);
    EXPECT_TRUE(clearedAtStomp);
    EXPECT_TRUE(level.finishHives);
    EXPECT_GT(level.hiveCount, 3) << "the rain came";
    EXPECT_EQ(mistakesEnabled, (std::vector<bool>{false}))
        << "from the start of the finishing wave, and at nothing else";
    EXPECT_FALSE(level.gestureMistakesEnabled);
}

// Each wave of the shipped bear level drops a hive for each health of its
// bears: with fewer, the bear hides before it can be beaten and the wave costs
// a heart whatever the player does.
TEST(BearLevel, EveryShippedWaveListsAHiveForEachHealthOfItsBears) {
    BearStage stage;
    const auto& list = pb::app().config.modes.arcade;
    int waves = 0;
    for (int id = 1; id <= list.size(); ++id) {
        const auto* level = list.level(id);
        if (level->type != pb::LevelType::Bear) continue;
        for (const auto d :
             {pb::Difficulty::Easy, pb::Difficulty::Hard, pb::Difficulty::Nightmare}) {
            const auto* boss = level->boss.find(d);
            ASSERT_NE(boss, nullptr) << level->name;
            int bears = 0;
            for (const auto& [kind, n] : boss->bosses) bears += n;
            for (std::size_t w = 0; w < boss->waves.size(); ++w, ++waves) {
                const auto& wave = boss->waves[w];
                EXPECT_GE(static_cast<double>(wave.hives.size()),
                          std::ceil(wave.health.value_or(1)) * bears)
                    << level->name << " " << pb::difficultyName(d) << " wave " << w + 1;
            }
        }
    }
    EXPECT_GT(waves, 0);
}

TEST(BearLevel, TheTypeIsRegistered) {
    EXPECT_TRUE(pb::LevelTypes::game().has("bear"));
}

}  // namespace
