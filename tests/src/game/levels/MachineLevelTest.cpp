// The machine level: its waves built from a definition, its run against the
// machine's countdown, its minions and its end with the explosion.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include <nlohmann/json.hpp>

#include "LevelStage.h"
#include "game/Player.h"
#include "game/Spawner.h"
#include "game/levels/LevelTypes.h"
#include "game/levels/MachineLevel.h"
#include "support/GeneratedSheets.h"
#include "support/Paths.h"

namespace {

using nlohmann::json;
using pb::ControlType;
using pb::Difficulty;
using pb::MachineLevel;

// Tests the level at three depths: waves as plain data from buildWaves, the ordering helpers
// alternate and canAlternateParts, and a whole level run on a stage. The wave tests compare
// control types, which the function here takes out of the records. The fixture merges each test's
// definition over a base record, creates the level, hands it to the stage and presses the big
// button with a synthetic finger. Time passes only when a test runs frames or seconds, and the
// outcome is read from the level's fields and from the lines, mistakes and stops the stage has
// noted.
std::vector<ControlType> types(const pb::InstructionWave& wave) {
    std::vector<ControlType> t;
    for (const auto& r : wave) t.push_back(r.type);
    return t;
}

TEST(MachineWaves, StaticInstructionsComeAsListedEachClosedByABigButton) {
    pbtest::TestRuntime rt;
    using C = ControlType;
    // Three levels of nesting: groups, the waves of a group, the controls of a wave. Two groups
    // with two waves and one wave give a flat list of three.
    const pb::InstructionGroups instructions = {{{C::Lever, C::Pump}, {C::Valve, C::BigButton}},
                                                {{C::Code, C::Code, C::Radio}}};
    const auto waves = MachineLevel::buildWaves(instructions, true, Difficulty::Hard);
    // The closing big button is added even to a wave that lists one last, so the second wave ends
    // with two of them.
    const std::vector<std::vector<C>> expected = {{C::Lever, C::Pump, C::BigButton},
                                                  {C::Valve, C::BigButton, C::BigButton},
                                                  {C::Code, C::Code, C::Radio, C::BigButton}};
    // The sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(waves.size(), expected.size());
    for (std::size_t i = 0; i < waves.size(); ++i) EXPECT_EQ(types(waves[i]), expected[i]) << i;
}

// Shuffled many times over the shipped level's instructions: every wave holds
// its controls once each, no two neighbours use one block, and the records
// carry their difficulty's values.
TEST(MachineWaves, ShuffledWavesAlternateBlocksAndFillTheirRecords) {
    pbtest::TestRuntime rt;
    const auto& level = *rt.app().config.modes.arcade.level(16);
    for (const Difficulty d : {Difficulty::Hard, Difficulty::Nightmare, Difficulty::Challenge}) {
        SCOPED_TRACE(std::string(pb::difficultyName(d)));
        ASSERT_TRUE(level.instructions.find(d));
        const auto& instructions = *level.instructions.find(d);
        // The order is random, so one round could be right by luck.
        for (int round = 0; round < 100; ++round) {
            const auto waves = MachineLevel::buildWaves(instructions, false, d);
            // w walks the flat list of built waves while the loops walk the definition group by
            // group; a group's waves must therefore stay together in the built list.
            std::size_t w = 0;
            // Kept across the waves and groups of one round: each lever record must have the
            // opposite up value of the lever before it, even when that one was in an earlier wave.
            // It starts empty, so the first lever may be either way.
            std::optional<bool> lastLever;
            for (const auto& group : instructions) {
                // The group's waves, in some order.
                std::vector<std::vector<ControlType>> given, built;
                // The built wave at w need not come from this given wave, only from the same
                // group. Both are sorted and collected here, and compared once the group is
                // through.
                for (const auto& wave : group) {
                    auto c = wave;
                    std::sort(c.begin(), c.end());
                    given.push_back(c);
                    auto t = types(waves.at(w));
                    ASSERT_EQ(t.back(), ControlType::BigButton);
                    // The definition does not list the closing button, so it has to go before the
                    // neighbour check and the comparison.
                    t.pop_back();
                    // Starting at 1 gives a wave with a single control no pair to check.
                    for (std::size_t i = 1; i < t.size(); ++i)
                        ASSERT_NE(pb::partOf(t[i - 1]), pb::partOf(t[i])) << "wave " << w;
                    std::sort(t.begin(), t.end());
                    built.push_back(t);
                    // Goes over the stored records, not the shortened copy, so the closing button
                    // comes by here as well.
                    for (const auto& r : waves.at(w)) {
                        switch (r.type) {
                            case ControlType::Lever:
                                if (lastLever) {
                                    ASSERT_NE(r.up, *lastLever);
                                }
                                lastLever = r.up;
                                break;
                            case ControlType::Pump:
                                EXPECT_EQ(r.count, d == Difficulty::Hard ? 4 : 6);
                                break;
                            case ControlType::Valve:
                                EXPECT_EQ(r.turns, d == Difficulty::Hard ? 3 : 5);
                                break;
                            case ControlType::Code: {
                                // Sorted copies show that the code uses the layout's symbols, each
                                // as often as the layout has it, in whatever order.
                                auto code = r.code, layout = r.layout;
                                std::sort(code.begin(), code.end());
                                std::sort(layout.begin(), layout.end());
                                EXPECT_EQ(code, layout);
                                // On hard the pads keep this fixed order; the unsorted layout is
                                // compared, so a shuffled one would fail.
                                if (d == Difficulty::Hard) {
                                    EXPECT_EQ(r.layout,
                                              (std::vector<std::string>{"circle", "diamond", "star",
                                                                        "triangle"}));
                                }
                                break;
                            }
                            case ControlType::Radio:
                                EXPECT_GE(r.target, 2);
                                EXPECT_LE(r.target, 8);
                                // The cursor begins at the end of the range farther from the
                                // target: a target of 3 starts it at 8, a target of 6 at 2. The
                                // dial thus never starts on its station.
                                EXPECT_EQ(r.cursor, r.target < 4.5 ? 8 : 2);
                                EXPECT_TRUE(r.showTarget);
                                break;
                            case ControlType::BigButton:
                                break;
                        }
                    }
                    ++w;
                }
                // With both sides sorted, the order of waves inside a group is free, but a wave
                // lost, doubled or moved to another group fails.
                std::sort(given.begin(), given.end());
                std::sort(built.begin(), built.end());
                ASSERT_EQ(built, given);
            }
            // Nothing may follow the last group's waves.
            ASSERT_EQ(w, waves.size());
        }
    }
}

TEST(MachineWaves, OrderOfAWaveIsBuiltInOneWalkOrRefused) {
    pbtest::TestRuntime rt;
    using C = ControlType;
    // Tight but possible: the dial can only stand between the two others.
    for (int i = 0; i < 20; ++i) {
        // Pump and lever share a block, so the dial has to part them: pump, radio, lever or lever,
        // radio, pump. Either way it stands at index 1.
        const auto order = MachineLevel::alternate({C::Pump, C::Radio, C::Lever});
        EXPECT_EQ(pb::partOf(order[1]), pb::MachinePart::Main);
    }
    // Two pumps alone have no such order: a soft error, never an endless reshuffle.
    EXPECT_FALSE(pb::canAlternateParts({C::Pump, C::Pump}));
    EXPECT_ANY_THROW(MachineLevel::alternate({C::Pump, C::Pump}));
    EXPECT_TRUE(pb::canAlternateParts({C::Pump, C::Valve, C::Lever}));
    // The only order for these three begins and ends with the vertical block, so with that block
    // given as the second argument none is left.
    EXPECT_FALSE(pb::canAlternateParts({C::Pump, C::Valve, C::Lever}, pb::MachinePart::Vertical));
}

// The level on a stage, with the machine's sheet and masks.
struct MachineLevelTest : ::testing::Test {
    // Declared ahead of the stage on purpose: members are built in order and destroyed in reverse,
    // so the variable is set before the stage exists and removed after it is gone.
    struct Assets {
        Assets() { setenv("POUNCEBERRY_ASSETS", pbtest::buildDir().c_str(), 1); }
        ~Assets() { unsetenv("POUNCEBERRY_ASSETS"); }
    } assets;
    pbtest::LevelStage s;

    MachineLevelTest() {
        pbtest::useGeneratedSprites();
        tessomar::Sprite::loadSheet("stageGloomyGrotto");
        tessomar::Sprite::loadSheet("misc");
    }
    // A key in the definition replaces the base record's whole value for that key. With
    // staticInstructions on, waves keep the listed order, so a test knows how many presses each
    // one needs.
    std::shared_ptr<MachineLevel> make(json definition, Difficulty d = Difficulty::Hard) {
        json record = {
            {"type", "machine"},         {"name", "Machine"}, {"music", "music_arcade_final_boss"},
            {"targets", {{"time", 5}}},  {"animalSpeed", 1},  {"spawnSpeed", 1},
            {"staticInstructions", true}};
        record.update(definition);
        auto level = MachineLevel::create({.id = 16, .difficulty = d, .level = s.options(record)});
        s.level = level;
        return level;
    }
    // One call is one full press, with frames run after both the touch and the release; two calls
    // in a row are two presses.
    void tapBigButton() {
        auto& input = s.h.rt.platform().input();
        const auto f = input.touchBegan({248, 167});
        s.h.frames(2);
        input.touchEnded(f, {248, 167});
        s.h.frames(2);
    }
};

TEST_F(MachineLevelTest, LastSteamPhaseEndsInTheExplosionAndFinish) {
    // One wave with one listed button needs two presses, as the level adds its own.
    auto level = make({{"time", 30}, {"instructions", json::parse(R"([[["bigButton"]]])")}});
    s.h.frames(2);
    ASSERT_TRUE(level->levelStarted);
    ASSERT_EQ(s.h.lines("[Machine]").front(), "[Machine] Send wave #1");
    tapBigButton();
    EXPECT_FALSE(level->machine->finish);
    tapBigButton();  // the wave's own big button, then the added one
    s.h.seconds(4.1);
    EXPECT_TRUE(level->machine->finish);
    EXPECT_FALSE(level->vulnerable);
    // With the detector paused, the press below must leave the list of mistakes empty.
    EXPECT_TRUE(level->gestureDetector->paused());
    // Nothing is a mistake now.
    tapBigButton();
    s.h.seconds(8);
    EXPECT_EQ(s.stopped, std::vector<std::string>{"finish"});
    EXPECT_TRUE(s.mistakes.empty());
}

TEST_F(MachineLevelTest, CountdownRunningOutCostsAllHealth) {
    // The countdown is the level's time less 4 s a wave, as the last test checks: 4.5 - 4 leaves
    // 0.5 s, so it runs out within the second played here.
    auto level = make({{"time", 4.5}, {"instructions", json::parse(R"([[["lever"]]])")}});
    s.h.seconds(1);
    ASSERT_FALSE(s.mistakes.empty());
    EXPECT_EQ(s.mistakes.front(), "machine");
    EXPECT_EQ(s.player->health, 0);
}

TEST_F(MachineLevelTest, MinionsComeOnlyWithAnimalsAndNotWhileSteamIsLetOff) {
    for (const bool animals : {false, true}) {
        SCOPED_TRACE(animals ? "with animals" : "without");
        // Two waves of one listed button each, so two presses end the first.
        json definition = {{"time", 60},
                           {"instructions", json::parse(R"([[["bigButton"]], [["bigButton"]]])")}};
        if (animals) {
            // Both lists have one entry for each of the two waves.
            definition["animals"] = json::parse(R"([{"fox": 1}, {"fox": 1}])");
            definition["start"] = json::parse(R"([{"fox": 2}, {"fox": 1}])");
        }
        auto level = make(definition);
        s.h.frames(3);
        EXPECT_EQ(level->spawning, animals);
        // An animal may be waiting or already out after three frames, so the two counts are added.
        EXPECT_EQ(level->spawner->waitingAnimalCount + level->spawner->animalCount > 0, animals);
        tapBigButton();
        tapBigButton();
        // Spawning is off after the wave's last press in both rounds; it comes back with wave 2,
        // and only where the definition has animals.
        EXPECT_FALSE(level->spawning);
        s.h.seconds(4.1);
        EXPECT_EQ(level->currentWave, 2);
        EXPECT_EQ(level->spawning, animals);
        level->destroy();
        s.level.reset();
    }
}

TEST_F(MachineLevelTest, TheArcadeRunReachesItAsLevelSixteen) {
    const auto& types = pb::LevelTypes::game();
    EXPECT_TRUE(types.has("machine"));
    const auto* record = s.h.rt.app().config.modes.arcade.level(16);
    ASSERT_EQ(record->type, pb::LevelType::Machine);
    auto level = types.create("machine", {.id = 16,
                                          .lastLevel = true,
                                          .difficulty = Difficulty::Nightmare,
                                          .level = s.options(record->record)});
    auto machine = std::dynamic_pointer_cast<MachineLevel>(level);
    ASSERT_TRUE(machine);
    EXPECT_EQ(machine->waves.size(), 6u);
    // The nightmare entries of the record.
    EXPECT_DOUBLE_EQ(machine->levelTime, 100);
    EXPECT_DOUBLE_EQ(machine->animalSpeed, 1.8);
    EXPECT_DOUBLE_EQ(machine->spawnSpeed, 0.9);
    EXPECT_EQ(machine->animalsDefinition.size(), 6u);
    EXPECT_EQ(machine->startAnimalsDefinition.at(5), (std::map<std::string, int>{{"bat", 1}}));
    // With six waves at 4 s each, the countdown starts at 100 - 24 = 76 s.
    EXPECT_DOUBLE_EQ(machine->machine->timer, machine->levelTime - 4 * 6);
    level->destroy();
}

}  // namespace
