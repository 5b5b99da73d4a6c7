// The challenges on the arcade's special levels and the super bear: the bear
// level with its extra hive, the lone helmeted bear and its hives, and the
// machine whose clock stops while it lets off steam; each to its win, and to
// its loss (the stop the challenge mode makes when the player dies).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "App.h"
#include "BossLevelStage.h"
#include "config/Challenges.h"
#include "config/Debug.h"
#include "game/MusicPlayer.h"
#include "game/Player.h"
#include "game/animals/AnimalEvents.h"
#include "game/animals/Bear.h"
#include "game/items/Hive.h"
#include "game/levels/DualBear.h"
#include "game/levels/MachineChallenge.h"
#include "game/levels/SuperBear.h"
#include "hud/UiEvents.h"
#include "support/GeneratedSheets.h"
#include "support/Paths.h"
#include "tessomar/Sprite.h"

namespace {

using nlohmann::json;
using pb::ChallengeDefinition;
using pb::ChallengeType;

// A challenge on a stage of the game; what it tells the HUD, written down.
struct ArcadeChallengeStage : pbtest::BossLevelStage {
    explicit ArcadeChallengeStage(const std::string& stageId) : BossLevelStage(stageId) {
        auto& bus = rt.fw().bus;
        heard.push_back(bus.on<pb::SetAnimalCount>(
            [this](const pb::SetAnimalCount& e) { counts.push_back(e.count); }));
        heard.push_back(bus.on<pb::SetTime>([this](const pb::SetTime& e) { clock = e.time; }));
        heard.push_back(bus.on<pb::BossFinishing>([this](const pb::BossFinishing&) { ++flights; }));
    }
    template <class T>
    std::shared_ptr<T> play(ChallengeType type, json record) {
        definition.id = std::string(pb::challengeTypeName(type));
        definition.type = type;
        definition.music = "music_arcade_final_boss";
        definition.record = std::move(record);
        auto made = T::create({.id = definition.id,
                               .player = player,
                               .environment = stage,
                               .definition = &definition});
        challenge = made;
        frames(2);  // no lesson: it starts a frame later
        return made;
    }
    std::optional<std::string> music() { return rt.app().music->currentName(); }

    ChallengeDefinition definition;
    std::vector<int> counts;
    double clock = -1;
    int flights = 0;
    std::vector<tessomar::Subscription> heard;
};

json bearWave(double health, json hives) {
    return {{"type", "simple"}, {"health", health},      {"finish", true},
            {"bossDelay", 0.1}, {"bossSpeed", 1},        {"helmet", "yellow"},
            {"hives", hives},   {"hiveSpeed", {60, 90}}, {"animals", json::array()},
            {"animalDelay", 1}, {"animalSpeed", 1}};
}

json twoBears(json waves) {
    return {{"time", 90},
            {"endDelay", 0.5},
            {"boss", {{"bosses", {{"bear", 2}}}, {"points", 5000}, {"waves", std::move(waves)}}}};
}

// Two bears with one health each and a list of three hives: the two their
// health allows and the challenge's one more; played by the developer's
// auto-hit, both die at the first strike that empties them, without a flight.
TEST(BearChallenge, EachWaveDropsOneHiveMoreAndTheBearsDieWithoutTheirFlight) {
    ArcadeChallengeStage s("stageSnowyWinter");
    s.rt.app().config.debug.autoHit = true;
    auto level = s.play<pb::DualBear>(ChallengeType::Bear, twoBears({bearWave(1, {0, 1, 2})}));
    ASSERT_TRUE(level->levelStarted);
    EXPECT_EQ(s.counts.front(), 2);
    EXPECT_EQ(s.music(), "music_arcade_final_boss");
    for (int f = 0; f < 600 && level->hives.empty(); ++f) s.frames(1);
    EXPECT_EQ(level->hives.size(), 3u);
    for (int f = 0; f < 60 * 30 && s.stopped.empty(); ++f) s.frames(1);
    EXPECT_EQ(s.stopped, std::vector<std::string>{"finish"});
    EXPECT_EQ(s.counts, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(s.flights, 0);
    EXPECT_GT(s.clock, 1);
    EXPECT_EQ(s.music(), std::nullopt);
}

TEST(BearChallenge, ADeathStopsItWithTheMusicAndTheBossesUncounted) {
    ArcadeChallengeStage s("stageSnowyWinter");
    auto level = s.play<pb::DualBear>(ChallengeType::Bear, twoBears({bearWave(3, {0, 1, 2})}));
    s.seconds(1);
    level->stopLevel(pb::LevelStatus::GameOver);
    EXPECT_EQ(s.stopped, std::vector<std::string>{"gameOver"});
    EXPECT_EQ(s.music(), std::nullopt);
    const auto counted = s.counts.size();
    for (const auto& [id, bear] : level->bosses) bear->die();
    s.frames(2);
    EXPECT_EQ(s.counts.size(), counted) << "a stopped challenge counts nothing";
}

json superBear(double health) {
    return {{"health", health},
            {"spawnPoint", 7},
            {"bearSpeed", 2},
            {"helmet", "war"},
            {"hiveSpeed", {{"min", 60}, {"max", 100}}},
            {"hiveSpawnSpeed", {{"min", 1}, {"max", 3}}}};
}

std::shared_ptr<pb::SuperBear> playSuperBear(ArcadeChallengeStage& s, double health) {
    s.definition.kind = pb::SuperBearFields{.health = health,
                                            .spawnPoint = 7,
                                            .bearSpeed = 2,
                                            .helmet = "war",
                                            .hiveSpeed = {60, 100},
                                            .hiveSpawnSpeed = {1, 3}};
    return s.play<pb::SuperBear>(ChallengeType::SuperBear, superBear(health));
}

// Hives fall in the left half only; each strike speeds them up by the share
// the bear lost, and its death ends the challenge.
TEST(SuperBearChallenge, HivesComeFasterAsTheBearLosesHealthAndItsDeathEndsIt) {
    ArcadeChallengeStage s("stageSnowyWinter");
    s.rt.app().config.debug.autoHit = true;
    auto level = playSuperBear(s, 4);
    ASSERT_TRUE(level->levelStarted);
    auto bear = std::dynamic_pointer_cast<pb::Bear>(level->bear);
    ASSERT_TRUE(bear);
    EXPECT_EQ(bear->helmetName, "helmet_war");
    EXPECT_EQ(s.counts.front(), 1);
    EXPECT_DOUBLE_EQ(level->hiveDelay, 1);
    bool halfway = false;
    for (int f = 0; f < 60 * 60 && s.stopped.empty(); ++f) {
        for (const auto& [id, weak] : level->hives)
            if (auto hive = weak.lock(); hive && hive->phase() == pb::Hive::Phase::Idle) {
                ASSERT_GE(hive->position().x, 60);
                ASSERT_LE(hive->position().x, 160);
            }
        if (!halfway && bear->hp == 2) {
            halfway = true;
            EXPECT_DOUBLE_EQ(level->hiveSpeed, 80) << "half way from 60 to 100";
            EXPECT_DOUBLE_EQ(level->hiveDelay, 0.5) << "two hives a second";
        }
        s.frames(1);
    }
    EXPECT_TRUE(halfway);
    EXPECT_EQ(s.stopped, std::vector<std::string>{"finish"});
    EXPECT_EQ(s.counts.back(), 0);
    EXPECT_EQ(s.music(), std::nullopt);
}

TEST(SuperBearChallenge, NoHiveFallsOnceADeathHasStoppedIt) {
    ArcadeChallengeStage s("stageSnowyWinter");
    auto level = playSuperBear(s, 4);
    s.seconds(1.5);
    const auto dropped = level->hives.size();
    EXPECT_GT(dropped, 0u);
    level->stopLevel(pb::LevelStatus::GameOver);
    s.seconds(3);
    EXPECT_LE(level->hives.size(), dropped);
    EXPECT_EQ(s.stopped, std::vector<std::string>{"gameOver"});
    EXPECT_EQ(s.music(), std::nullopt);
}

// The machine's stage with its sheet and masks.
struct MachineStage : ArcadeChallengeStage {
    struct Assets {
        Assets() { setenv("POUNCEBERRY_ASSETS", pbtest::buildDir().c_str(), 1); }
        ~Assets() { unsetenv("POUNCEBERRY_ASSETS"); }
    };
    MachineStage() : ArcadeChallengeStage("stageGloomyGrotto") {
        pbtest::useGeneratedSprites();
        tessomar::Sprite::loadSheet("stageGloomyGrotto");
        tessomar::Sprite::loadSheet("misc");
    }
    std::shared_ptr<pb::MachineChallenge> start(double time) {
        definition.kind = pb::LevelChallengeFields{.levelType = pb::LevelType::Machine};
        return play<pb::MachineChallenge>(
            ChallengeType::Machine,
            {{"time", time},
             {"staticInstructions", true},
             {"instructions", json::parse(R"([[["bigButton"]], [["bigButton"]]])")}});
    }
    void tapBigButton() {
        auto& input = rt.platform().input();
        const auto f = input.touchBegan({248, 167});
        frames(2);
        input.touchEnded(f, {248, 167});
        frames(2);
    }
    Assets assets;
};

// The clock stands still from the last instruction of a wave until the next
// wave comes, and through the explosion that ends it.
TEST(MachineChallenge, TheClockCountsOnlyTheInstructionsOfEachWave) {
    MachineStage s;
    auto level = s.start(60);
    ASSERT_TRUE(level->levelStarted);
    EXPECT_EQ(level->difficulty, pb::Difficulty::Challenge);
    EXPECT_EQ(level->scorer, nullptr);
    EXPECT_EQ(s.counts.front(), 1);
    s.seconds(1);
    s.tapBigButton();
    s.tapBigButton();  // the wave's own big button, then the added one
    const double first = level->time;
    EXPECT_TRUE(level->blockTime);
    s.seconds(3);
    EXPECT_DOUBLE_EQ(level->time, first) << "the steam does not count";
    for (int f = 0; f < 600 && level->currentWave < 2; ++f) s.frames(1);
    ASSERT_EQ(level->currentWave, 2);
    s.seconds(1);
    EXPECT_GT(level->time, first + 0.9) << "the second wave's instructions count";
    s.tapBigButton();
    s.tapBigButton();
    const double total = level->time;
    for (int f = 0; f < 60 * 20 && s.stopped.empty(); ++f) s.frames(1);
    EXPECT_EQ(s.stopped, std::vector<std::string>{"finish"});
    EXPECT_DOUBLE_EQ(level->time, total) << "nor do the steam and the explosion";
    EXPECT_DOUBLE_EQ(s.clock, total);
    EXPECT_EQ(s.counts.back(), 0);
}

TEST(MachineChallenge, TheCountdownRunningOutCostsTheWholeHealth) {
    MachineStage s;
    auto level = s.start(4.5);
    s.seconds(1);
    EXPECT_EQ(s.player->health, 0);
    // The challenge mode hears the death and stops it.
    level->stopLevel(pb::LevelStatus::GameOver);
    EXPECT_EQ(s.stopped, std::vector<std::string>{"gameOver"});
    EXPECT_EQ(s.counts.back(), 0);
    EXPECT_EQ(s.music(), std::nullopt);
}

}  // namespace
