#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace tessomar {
struct ParticleTypeConfig;
struct SoundCatalogue;
struct SpriteCatalogue;
using ParticleTypes = std::map<std::string, ParticleTypeConfig>;
}  // namespace tessomar

namespace pb {

struct BadgesConfig;
struct ChallengesConfig;
struct DebugConfig;
struct GameConfig;
struct HudConfig;
struct ModesConfig;
struct PathsConfig;
struct UrlConfig;

std::filesystem::path runtimeDataDir();

// The configuration tables, read everywhere; only `debug` changes while the
// game runs (the developer menu and the title screen flip its switches).
// Each table has a header of its own (config/Hud.h for `hud`, and so on): a
// reader includes the ones it reads, so a change to one table rebuilds its
// readers only.
struct Config {
private:
    struct Tables;
    std::unique_ptr<Tables> tables_;  // first: the references below bind to it
    explicit Config(std::unique_ptr<Tables> tables);

public:
    Config();
    Config(const Config& other);
    Config& operator=(const Config& other);
    ~Config();

    DebugConfig& debug;
    GameConfig& game;
    HudConfig& hud;
    PathsConfig& paths;
    UrlConfig& url;
    tessomar::SoundCatalogue& sounds;
    std::shared_ptr<const tessomar::SpriteCatalogue> sprites;
    tessomar::ParticleTypes& particles;
    BadgesConfig& badges;
    ModesConfig& modes;  // the arcade level list
    ChallengesConfig& challenges;
};

struct ConfigOptions {
    std::filesystem::path dataDir = runtimeDataDir();  // holds config/*.json
    std::filesystem::path debugSwitches;               // --debug-switches: overrides for a run
};

// Builds `config` from its tables in their fixed order: some compute values as
// they load (the gameplay table reads the screen density and draws the session
// id, the HUD table measures the screen), so the order matters. A table that
// can't be read throws a DataError, which stops start-up.
Config loadConfig(const ConfigOptions& options);
Config loadConfig();

}  // namespace pb
