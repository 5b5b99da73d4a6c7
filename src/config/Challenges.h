#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/DataFile.h"
#include "config/Field.h"
#include "config/Game.h"
#include "config/Levels.h"
#include "tessomar/Range.h"

namespace tessomar {
struct SoundCatalogue;
}

namespace pb {

// The class a challenge definition asks for.
enum class ChallengeType {
    Swarm,
    Waves,
    Boss,
    Bear,
    Machine,
    Order,
    SkunkFart,
    SnakeFollow,
    Mimic,
    Thunder,
    LcdHandheld,
    RabbitNinja,
    SuperBear,
    SuperBird,
};
std::string_view challengeTypeName(ChallengeType type);
std::optional<ChallengeType> challengeTypeFromName(std::string_view name);
// The swarm challenge and the three built on it read the same fields.
bool isSwarmType(ChallengeType type);

// A record of animal options, kept as written for the animal to read.
void read(const Node& node, nlohmann::json& out);

// Sheets and sounds loaded before a challenge, or unloaded after it.
struct ChallengeLoads {
    std::vector<std::string> sheets;
    std::vector<std::string> sounds;
    static constexpr auto fields() {
        return std::tuple{optionalField("sheets", &ChallengeLoads::sheets),
                          optionalField("sounds", &ChallengeLoads::sounds)};
    }
};

// Animals placed when play begins: `count` of a preset with these attributes.
struct StartAnimals {
    int count = 1;
    nlohmann::json attributes = nlohmann::json::object();
    std::optional<int> spawnPoint;
    static constexpr auto fields() {
        return std::tuple{optionalAtLeast("count", &StartAnimals::count, 1),
                          optionalField("attributes", &StartAnimals::attributes),
                          optionalField("spawnPoint", &StartAnimals::spawnPoint)};
    }
};

// A separate stream of porcupines: a chance a second while fewer than `limit` are out.
struct PorcupineStream {
    static constexpr const char* kind = "porcupine";  // what it sends
    nlohmann::json attributes = nlohmann::json::object();
    double spawnSpeed = 0;
    int limit = 0;
    static constexpr auto fields() {
        return std::tuple{optionalField("attributes", &PorcupineStream::attributes),
                          field("spawnSpeed", &PorcupineStream::spawnSpeed),
                          field("limit", &PorcupineStream::limit)};
    }
};

// "swarm", "lcd_handheld", "skunk_fart", "thunder".
struct SwarmFields {
    int animalCount = 0;
    AnimalWeights animals;
    SpeedBounds spawnSpeed;
    SpeedBounds animalSpeed;
    std::map<std::string, int> limits;
    std::optional<PorcupineStream> porcupine;
    std::map<std::string, StartAnimals> start;
    bool countPorcupines = false;
    static constexpr auto fields() {
        return std::tuple{field("animalCount", &SwarmFields::animalCount),
                          field("animals", &SwarmFields::animals),
                          field("spawnSpeed", &SwarmFields::spawnSpeed),
                          field("animalSpeed", &SwarmFields::animalSpeed),
                          optionalField("limits", &SwarmFields::limits),
                          optionalField("porcupine", &SwarmFields::porcupine),
                          optionalField("start", &SwarmFields::start),
                          optionalField("countPorcupines", &SwarmFields::countPorcupines)};
    }
};

// One animal of a wave: a whole option table with `type`.
struct WaveAnimal {
    nlohmann::json attributes = nlohmann::json::object();
    double animalSpeed = 1;
    std::optional<int> spawnPoint;
    static constexpr auto fields() {
        return std::tuple{field("attributes", &WaveAnimal::attributes),
                          optionalField("animalSpeed", &WaveAnimal::animalSpeed),
                          optionalField("spawnPoint", &WaveAnimal::spawnPoint)};
    }
};

// "waves".
struct WavesFields {
    std::vector<std::vector<WaveAnimal>> waves;
    static constexpr auto fields() { return std::tuple{field("waves", &WavesFields::waves)}; }
};

// "order": covered wolves, one open at a time.
struct OrderFields {
    int animalCount = 0;
    double spawnSpeed = 1;
    double animalSpeed = 1;
    static constexpr auto fields() {
        return std::tuple{field("animalCount", &OrderFields::animalCount),
                          field("spawnSpeed", &OrderFields::spawnSpeed),
                          field("animalSpeed", &OrderFields::animalSpeed)};
    }
};

// "super_bird": a stream of random animals until the last start animal dies.
struct SuperBirdFields {
    double spawnSpeed = 1;
    AnimalWeights animals;
    double animalSpeed = 1;
    std::map<std::string, StartAnimals> start;
    double birdSpeed = 1;
    static constexpr auto fields() {
        return std::tuple{field("spawnSpeed", &SuperBirdFields::spawnSpeed),
                          field("animals", &SuperBirdFields::animals),
                          field("animalSpeed", &SuperBirdFields::animalSpeed),
                          field("start", &SuperBirdFields::start),
                          field("birdSpeed", &SuperBirdFields::birdSpeed)};
    }
};

// "super_bear": a helmeted bear that only thrown hives hurt.
struct SuperBearFields {
    double health = 1;
    int spawnPoint = 1;
    double bearSpeed = 1;
    std::string helmet;
    SpeedBounds hiveSpeed;
    SpeedBounds hiveSpawnSpeed;
    static constexpr auto fields() {
        return std::tuple{field("health", &SuperBearFields::health),
                          field("spawnPoint", &SuperBearFields::spawnPoint),
                          field("bearSpeed", &SuperBearFields::bearSpeed),
                          field("helmet", &SuperBearFields::helmet),
                          field("hiveSpeed", &SuperBearFields::hiveSpeed),
                          field("hiveSpawnSpeed", &SuperBearFields::hiveSpawnSpeed)};
    }
};

// "snake_follow": seconds of following the snake.
struct SnakeFollowFields {
    double health = 1;
    static constexpr auto fields() {
        return std::tuple{field("health", &SnakeFollowFields::health)};
    }
};

// "mimic".
struct MimicFields {
    double animalSpeed = 1;
    static constexpr auto fields() {
        return std::tuple{field("animalSpeed", &MimicFields::animalSpeed)};
    }
};

// "rabbit_ninja": thrown waves scored by points.
struct NinjaWave {
    int rabbits = 0;
    int porcupines = 0;
    tessomar::Range delay;
    static constexpr auto fields() {
        return std::tuple{field("rabbits", &NinjaWave::rabbits),
                          optionalField("porcupines", &NinjaWave::porcupines),
                          field("delay", &NinjaWave::delay)};
    }
};
struct NinjaPoints {
    double rabbit = 0;
    double porcupine = 0;
    static constexpr auto fields() {
        return std::tuple{field("rabbit", &NinjaPoints::rabbit),
                          field("porcupine", &NinjaPoints::porcupine)};
    }
};
struct RabbitNinjaFields {
    std::vector<NinjaWave> waves;
    NinjaPoints points;
    std::map<int, double> combo;  // combo size -> bonus
};

// "boss", "bear", "machine": the fields of the level underneath, checked
// as the level list checks them and read by that level from `record`.
struct LevelChallengeFields {
    LevelType levelType = LevelType::Boss;
};

using ChallengeFields =
    std::variant<SwarmFields, WavesFields, OrderFields, SuperBirdFields, SuperBearFields,
                 SnakeFollowFields, MimicFields, RabbitNinjaFields, LevelChallengeFields>;

// One challenge: the fields every kind has and the kind's own.
struct ChallengeDefinition {
    std::string id;
    ChallengeType type = ChallengeType::Swarm;
    std::string environment;
    std::optional<std::string> tutorial;
    std::optional<std::string> music;
    MedalTable medals;
    std::string medalSet;  // the shared set's name, when the medals came from one
    ChallengeLoads preload;
    ChallengeLoads unload;
    double timePenalty = 2;
    bool score = false;  // ranked by points, else by time
    ChallengeFields kind;
    nlohmann::json record;  // as written

    // The language key of a challenge's name.
    static std::string titleKey(const std::string& id) { return "challenge_" + id; }

    template <class T>
    const T* as() const {
        return std::get_if<T>(&kind);
    }
    // The medal a best result earns: 3 gold, 2 silver, 1 bronze, 0 none (also
    // for no result, 0 or less).
    int medalFor(double best) const;
};

// `config.challenges`: every challenge by id. The game's is the table's; a
// test fills one of its own and hands it to the mode and the result window.
struct ChallengesConfig {
    std::map<std::string, ChallengeDefinition> byId;

    // Under its id, replacing an earlier one.
    ChallengesConfig& add(ChallengeDefinition definition);
    const ChallengeDefinition* find(std::string_view id) const;
};

// Reads and checks the table: the 36 ids of the grid, each definition
// winnable (no porcupine to clear that never clears, no wave animal that
// leaves for good, no thrown wave without a rabbit); a bad field is a
// DataError naming the file, the challenge and the key.
ChallengesConfig loadChallenges(const nlohmann::json& table, const std::string& file,
                                const GameConfig& game, const tessomar::SoundCatalogue& sounds);

}  // namespace pb
