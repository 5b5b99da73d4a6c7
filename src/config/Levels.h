#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/DataFile.h"
#include "config/Field.h"

namespace tessomar {
struct SoundCatalogue;
}

namespace pb {

struct GameConfig;

// The class a level definition asks for.
enum class LevelType { Arcade, Boss, Bear, Machine };
std::string_view levelTypeName(LevelType type);

// Sheets and sounds loaded before a level, or unloaded when the next one loads.
struct LevelLoads {
    std::vector<std::string> spritesheets;
    std::vector<std::string> sounds;
    static constexpr auto fields() {
        return std::tuple{optionalField("spritesheets", &LevelLoads::spritesheets),
                          optionalField("sounds", &LevelLoads::sounds)};
    }
};

// One level of a list: what the mode reads itself, and the whole record as
// the level reads it (any top-level field may be keyed by difficulty).
struct LevelDefinition {
    LevelType type = LevelType::Arcade;
    std::string name;
    std::optional<std::string> tutorial;
    std::optional<std::string> transition;  // the walk to the level's stage
    std::string environment;
    PerDifficulty<std::string> music;
    LevelLoads preload;
    LevelLoads unload;
    bool scoringWindow = false;
    nlohmann::json record;

    // The record's value of the field for a difficulty: the entry of the
    // difficulty when the value is a record holding one, else the value;
    // null when the record has no such field.
    static nlohmann::json attribute(const nlohmann::json& record, std::string_view field,
                                    std::optional<Difficulty> difficulty);

    // The keys every level type has; the rest are checked by type and read
    // from `record` by the level classes.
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

// Checks every level against the gameplay table (presets, kinds) and the sound
// catalogue; a bad field is a DataError naming the list, the level and the field.
ModesConfig loadModes(const nlohmann::json& table, const std::string& file, const GameConfig& game,
                      const tessomar::SoundCatalogue& sounds);

}  // namespace pb
