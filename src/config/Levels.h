#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/DataFile.h"
#include "config/Field.h"
#include "config/LevelType.h"
#include "config/MachineInstructions.h"
#include "platform/Names.h"

namespace tessomar {
struct SoundCatalogue;
}

namespace pb {

struct GameConfig;

// A boss wave: its animals counted and the wave over once the bosses are
// beaten, or drawn by weight for as long as a boss has health.
enum class BossWaveType { Simple, Infinite };
void read(const Node& node, BossWaveType& out);

// Sheets and sounds loaded before a level, or unloaded when the next one loads.
struct LevelLoads {
    std::vector<std::string> spritesheets;
    std::vector<std::string> sounds;
    static constexpr auto fields() {
        return std::tuple{optionalField("spritesheets", &LevelLoads::spritesheets),
                          optionalField("sounds", &LevelLoads::sounds)};
    }
};

// A weight table of animal presets as the spawner reads it (AnimalsDefinition):
// preset -> weight, or {proba, parameters, attributes, spawnPointType, startFrom}.
// Its presets and numbers are checked at load.
struct AnimalWeights {
    nlohmann::json table = nlohmann::json::object();
    bool operator==(const AnimalWeights&) const = default;
};
void read(const Node& node, AnimalWeights& out);

// The show or spawn speed ramp of a simple level; `max` is `min` when absent.
struct SpeedBounds {
    double min = 1;
    std::optional<double> max;
    bool operator==(const SpeedBounds&) const = default;
    // From min (at 0) to max (at 1).
    double at(double share) const { return min + (max.value_or(min) - min) * share; }
    static constexpr auto fields() {
        return std::tuple{optionalField("min", &SpeedBounds::min),
                          optionalField("max", &SpeedBounds::max)};
    }
};

// The remaining whole seconds that earn the third heart.
struct LevelTargets {
    std::optional<double> time;
    bool operator==(const LevelTargets&) const = default;
    static constexpr auto fields() {
        return std::tuple{optionalField("time", &LevelTargets::time)};
    }
};

// A wave's minions as written: a list of tables preset -> count (or
// {proba: count, parameters}), or, in a random or infinite wave, a weight table.
struct WaveAnimals {
    nlohmann::json table = nlohmann::json::array();
    bool operator==(const WaveAnimals&) const = default;
};

// One wave of a boss level: the bosses' health and whether they may die,
// when and how fast they come, and the minions around them.
struct BossWave {
    std::optional<double> health;
    bool finish = false;  // the bosses can die in this wave
    double bossDelay = 0;
    std::optional<double> secondBossDelay;
    double bossSpeed = 1;
    std::optional<std::string> bossGroup, animalsGroup;
    double bossInterval = 0;  // infinite waves: a retreated boss comes back after it
    std::optional<std::string> idleAnimation;
    BossWaveType type = BossWaveType::Simple;
    bool random = false;  // a simple wave drawn from the weights
    WaveAnimals animals;
    int animalCount = 0;
    double animalDelay = 0;
    double animalSpeed = 1;
    double spawnSpeed = 1;
    std::optional<std::string> helmet;  // bear waves
    std::vector<double> hives;          // bear waves: seconds before each falls, less one
    std::optional<tessomar::Range> hiveSpeed;

    bool infinite() const { return type == BossWaveType::Infinite; }
    static constexpr auto fields() {
        return std::tuple{optionalField("health", &BossWave::health),
                          optionalField("finish", &BossWave::finish),
                          optionalField("bossDelay", &BossWave::bossDelay),
                          optionalField("secondBossDelay", &BossWave::secondBossDelay),
                          optionalField("bossSpeed", &BossWave::bossSpeed),
                          optionalField("bossGroup", &BossWave::bossGroup),
                          optionalField("animalsGroup", &BossWave::animalsGroup),
                          optionalField("bossInterval", &BossWave::bossInterval),
                          optionalField("idleAnimation", &BossWave::idleAnimation),
                          optionalField("type", &BossWave::type),
                          optionalField("random", &BossWave::random),
                          optionalField("animals", &BossWave::animals),
                          optionalField("animalCount", &BossWave::animalCount),
                          optionalField("animalDelay", &BossWave::animalDelay),
                          optionalField("animalSpeed", &BossWave::animalSpeed),
                          optionalField("spawnSpeed", &BossWave::spawnSpeed),
                          optionalField("helmet", &BossWave::helmet),
                          optionalField("hives", &BossWave::hives),
                          optionalField("hiveSpeed", &BossWave::hiveSpeed)};
    }
};

// The bosses of a boss level and their waves.
struct BossRecord {
    std::map<std::string, int> bosses;  // kind -> how many
    double points = 0;                  // of each boss kill
    double animalsMultiplicator = 1;    // on the minions' points
    std::vector<BossWave> waves;
    static constexpr auto fields() {
        return std::tuple{optionalField("bosses", &BossRecord::bosses),
                          optionalField("points", &BossRecord::points),
                          optionalField("animalsMultiplicator", &BossRecord::animalsMultiplicator),
                          optionalField("waves", &BossRecord::waves)};
    }
};

// A control named in a machine record; an unknown name is an error naming it.
void read(const Node& node, ControlType& out);

// A machine record's instructions: groups of waves of controls.
using InstructionGroups = std::vector<std::vector<std::vector<ControlType>>>;

// What the level classes read of a record, every value typed; any of them
// may be given per difficulty, and `Level::readAttribute` picks the entry.
struct LevelFields {
    std::string name;
    std::optional<std::string> tutorial;
    PerDifficulty<std::string> music;
    // The arcade type's (SimpleLevel and SwarmLevel).
    PerDifficulty<double> time;
    PerDifficulty<double> accelerationTime;  // `time` when absent
    PerDifficulty<AnimalWeights> animals;
    PerDifficulty<std::map<std::string, int>> start;  // preset -> how many
    PerDifficulty<SpeedBounds> animalSpeed;
    PerDifficulty<SpeedBounds> spawnSpeed;
    PerDifficulty<LevelTargets> targets;
    // The boss and bear types'.
    PerDifficulty<BossRecord> boss;
    PerDifficulty<double> endDelay;
    // The machine type's: one speed each where the arcade type ramps, and one
    // table a wave.
    PerDifficulty<double> machineAnimalSpeed;                          // "animalSpeed"
    PerDifficulty<double> machineSpawnSpeed;                           // "spawnSpeed"
    PerDifficulty<std::vector<AnimalWeights>> waveAnimals;             // "animals"
    PerDifficulty<std::vector<std::map<std::string, int>>> waveStart;  // "start"
    PerDifficulty<double> animalsMultiplicator;
    bool staticInstructions = false;  // the waves as listed, unshuffled
    PerDifficulty<InstructionGroups> instructions;

    // The arcade type's keys. Which a type needs, and its values' ranges, the
    // list's loader checks; these tables only read.
    static constexpr auto arcadeFields() {
        return std::tuple{optionalField("time", &LevelFields::time),
                          optionalField("accelerationTime", &LevelFields::accelerationTime),
                          optionalField("animals", &LevelFields::animals),
                          optionalField("start", &LevelFields::start),
                          optionalField("animalSpeed", &LevelFields::animalSpeed),
                          optionalField("spawnSpeed", &LevelFields::spawnSpeed),
                          optionalField("targets", &LevelFields::targets)};
    }
    // The keys every level type shares.
    static constexpr auto commonFields() {
        return std::tuple{optionalField("name", &LevelFields::name),
                          optionalField("tutorial", &LevelFields::tutorial),
                          optionalField("music", &LevelFields::music)};
    }
    static constexpr auto bossFields() {
        return std::tuple{optionalField("time", &LevelFields::time),
                          optionalField("targets", &LevelFields::targets),
                          optionalField("endDelay", &LevelFields::endDelay),
                          optionalField("boss", &LevelFields::boss)};
    }
    static constexpr auto machineFields() {
        return std::tuple{optionalField("time", &LevelFields::time),
                          optionalField("targets", &LevelFields::targets),
                          optionalField("animalsMultiplicator", &LevelFields::animalsMultiplicator),
                          optionalField("staticInstructions", &LevelFields::staticInstructions),
                          optionalField("instructions", &LevelFields::instructions),
                          optionalField("animals", &LevelFields::waveAnimals),
                          optionalField("start", &LevelFields::waveStart),
                          optionalField("animalSpeed", &LevelFields::machineAnimalSpeed),
                          optionalField("spawnSpeed", &LevelFields::machineSpawnSpeed)};
    }
    static constexpr auto fields() {
        return std::tuple_cat(commonFields(), arcadeFields(),
                              std::tuple{optionalField("endDelay", &LevelFields::endDelay),
                                         optionalField("boss", &LevelFields::boss)});
    }

    // A record made in code (a test's, a bench's, a challenge's): the keys it
    // has, read through the same tables (a machine's through the machine's,
    // for `type` or else the record's own type); a value of the wrong type is
    // a DataError.
    static LevelFields fromRecord(const nlohmann::json& record,
                                  std::optional<LevelType> type = std::nullopt);
};

// One level of a list: what the mode reads itself, what the level classes
// read (LevelFields), and the record as written.
struct LevelDefinition : LevelFields {
    LevelType type = LevelType::Arcade;
    std::optional<std::string> transition;  // the walk to the level's stage
    std::string environment;
    LevelLoads preload;
    LevelLoads unload;
    bool scoringWindow = false;
    nlohmann::json record;

    // The keys every level type has; the rest are checked by type, and the
    // arcade type's read into LevelFields.
    static constexpr auto fields() {
        return std::tuple{field("type", &LevelDefinition::type),
                          field("name", &LevelDefinition::name),
                          optionalField("tutorial", &LevelDefinition::tutorial),
                          optionalField("transition", &LevelDefinition::transition),
                          field("environment", &LevelDefinition::environment),
                          field("music", &LevelDefinition::music),
                          optionalField("preload", &LevelDefinition::preload),
                          optionalField("unload", &LevelDefinition::unload),
                          optionalField("scoringWindow", &LevelDefinition::scoringWindow)};
    }
};

// How many levels of a list of that size a run of the difficulty plays: the
// easy run leaves out the last one.
int levelsPlayed(Difficulty difficulty, int listSize);

// Levels numbered from 1.
struct LevelList {
    std::vector<LevelDefinition> levels;
    // Nothing outside 1..size.
    const LevelDefinition* level(int id) const;
    int size() const { return static_cast<int>(levels.size()); }
};

// `config.modes`: the arcade run and the developer's animal tests.
struct ModesConfig {
    LevelList arcade;
    LevelList test;
};

// The level list's checks that the challenge table shares: a weight table of
// animal presets, and the keys of a level type (plain values) read off `record`.
void checkAnimalWeights(const Node& node, const GameConfig& game,
                        const tessomar::SoundCatalogue& sounds);
void checkLevelTypeFields(LevelType type, Record& record, const GameConfig& game,
                          const tessomar::SoundCatalogue& sounds);

// Checks every level against the gameplay table (presets, kinds) and the sound
// catalogue; a bad field is a DataError naming the list, the level and the field.
ModesConfig loadModes(const nlohmann::json& table, const std::string& file, const GameConfig& game,
                      const tessomar::SoundCatalogue& sounds);

}  // namespace pb

template <>
struct platform::EnumNames<pb::BossWaveType> {
    static constexpr std::string_view what = "boss wave type";
    static constexpr std::array<std::string_view, 2> names = {"simple", "infinite"};
};
