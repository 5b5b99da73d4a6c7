/*
 * Loads the game's data tables into one Config and owns them. loadConfig reads them one after
 * another, because later tables are checked against earlier ones: modes and challenges need the
 * game config, the sounds and the sprite catalogue. The tables lie in one heap block, Tables,
 * through which the Config's members are set up, and a copied Config gets a block of its own. An
 * error thrown by a loader or check leaves loadConfig before a Config is returned, so callers
 * don't see a half-filled one.
 */
#include "config/Config.h"

#include "config/Badges.h"
#include "config/Challenges.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "config/Hud.h"
#include "config/Levels.h"
#include "config/Particles.h"
#include "config/Paths.h"
#include "config/Sounds.h"
#include "config/Url.h"
#include "tessomar/internal/SpriteCatalogue.h"

#include "platform/Assets.h"
#include "platform/Display.h"
#include "platform/JsonLimits.h"
#include "tessomar/Context.h"

#ifndef POUNCEBERRY_VERSION
// Used when the build doesn't define the version itself; it reaches the game config through
// GameEnvironment.
#define POUNCEBERRY_VERSION "4.1.1"
#endif

namespace pb {

// Holds what a copy of a Config must duplicate. The sprite catalogue stays outside, since copies
// share it.
struct Config::Tables {
    DebugConfig debug;
    GameConfig game;
    HudConfig hud;
    PathsConfig paths;
    UrlConfig url;
    tessomar::SoundCatalogue sounds;
    tessomar::ParticleTypes particles;
    BadgesConfig badges;
    ModesConfig modes;
    ChallengesConfig challenges;
};

// The other constructors come through here, so the members are tied to the tables in one place.
// tables_ must be declared before them in the class: members are initialised in the order of
// declaration, and the rest read through it. A new table needs a line in Tables and one here.
Config::Config(std::unique_ptr<Tables> tables)
    : tables_(std::move(tables)),
      debug(tables_->debug),
      game(tables_->game),
      hud(tables_->hud),
      paths(tables_->paths),
      url(tables_->url),
      sounds(tables_->sounds),
      particles(tables_->particles),
      badges(tables_->badges),
      modes(tables_->modes),
      challenges(tables_->challenges) {}

Config::Config() : Config(std::make_unique<Tables>()) {}

// Copies the tables into a new block, so a change to the copy leaves the other Config as it was.
// The constant sprite catalogue is shared, not copied.
Config::Config(const Config& other) : Config(std::make_unique<Tables>(*other.tables_)) {
    sprites = other.sprites;
}

// Assigns into the existing block instead of replacing it, so the members set up by the
// constructor still belong to the right tables.
Config& Config::operator=(const Config& other) {
    if (this != &other) {
        *tables_ = *other.tables_;
        sprites = other.sprites;
    }
    return *this;
}

// Defined here, where Tables is complete: the unique_ptr can't delete a type that is only
// declared.
Config::~Config() = default;

namespace {

// A level's sheets become paths when it loads: an unknown one stops start-up,
// not the level that needs it.
void checkLevelSheets(const ModesConfig& modes, const tessomar::SpriteCatalogue& sprites,
                      const std::string& file) {
    // The place of an error is put together by hand, as the levels no longer carry their JSON
    // nodes. Counting starts at 0: "arcade.levels[3].preload.spritesheets[0]" is the first sheet
    // of the fourth arcade level.
    for (const auto& [list, name] : {std::pair{&modes.arcade, "arcade"}, {&modes.test, "test"}})
        for (std::size_t n = 0; n < list->levels.size(); ++n) {
            const auto& level = list->levels[n];
            for (const auto& [loads, key] :
                 {std::pair{&level.preload, "preload"}, {&level.unload, "unload"}})
                for (std::size_t i = 0; i < loads->spritesheets.size(); ++i)
                    if (!sprites.findSheet(loads->spritesheets[i]))
                        throw DataError(file,
                                        std::string(name) + ".levels[" + std::to_string(n) + "]." +
                                            key + ".spritesheets[" + std::to_string(i) + "]",
                                        "a sheet of the sprite catalogue, found " +
                                            platform::JsonLimits::shortDump(
                                                nlohmann::json(loads->spritesheets[i])));
        }
}

// The same for the challenges' sheets.
void checkChallengeSheets(const ChallengesConfig& challenges,
                          const tessomar::SpriteCatalogue& sprites, const std::string& file) {
    // Names the challenge by its id, as in "challenges.fox.preload.sheets[1]" for the second sheet
    // of "fox".
    for (const auto& [id, challenge] : challenges.byId)
        for (const auto& [loads, key] :
             {std::pair{&challenge.preload, "preload"}, {&challenge.unload, "unload"}})
            for (std::size_t i = 0; i < loads->sheets.size(); ++i)
                if (!sprites.findSheet(loads->sheets[i]))
                    throw DataError(
                        file, "challenges." + id + "." + key + ".sheets[" + std::to_string(i) + "]",
                        "a sheet of the sprite catalogue, found " +
                            platform::JsonLimits::shortDump(nlohmann::json(loads->sheets[i])));
}

}  // namespace

// Takes the platform and screen values from tessomar's context, which must be ready before the
// call.
Config loadConfig(const ConfigOptions& options) {
    auto& fw = tessomar::ctx();
    auto& platform = fw.platform;
    // Returns the parsed table with its path, which the loaders need for their error messages. The
    // blocks below free each table once it has been read.
    const auto table = [&](const char* name) {
        const auto path = options.dataDir / "config" / name;
        return std::pair{loadTable(path), path.string()};
    };
    Config config;
    {
        const auto [json, file] = table("debug.json");
        config.debug = loadDebug(json, file, platform.isSimulator(), options.debugSwitches);
    }
    {
        const auto [json, file] = table("game.json");
        // The session id is drawn anew at each load, so a second load isn't bound to give the same
        // one.
        const GameEnvironment environment{
            .cdpi = fw.utils.getCdpi(),
            .isAndroid = platform.device().platformName == "Android",
            .version = POUNCEBERRY_VERSION,
            .sessionId = static_cast<int>(platform.randomInt(1, 10000)),
        };
        config.game = loadGame(json, file, environment);
    }
    {
        const auto [json, file] = table("hud.json");
        const HudEnvironment environment{.contentWidth = platform::kContentWidth,
                                         .contentHeight = platform::kContentHeight,
                                         .screenDiagonal = fw.utils.getScreenSize()};
        config.hud = loadHud(json, file, environment);
    }
    config.paths = loadPaths(options.dataDir / "config" / "paths.json");
    // Needs the paths just loaded, and looks under the asset root, not the data directory.
    checkMaskFiles(config.paths, options.dataDir / "config" / "paths.json", platform::assetRoot());
    config.url = loadUrl(options.dataDir / "config" / "url.json");
    config.sounds = loadSoundCatalogue(options.dataDir / "config" / "sounds.json",
                                       platform.device().platformName);
    // Must be loaded before the two sheet checks below, which dereference it.
    config.sprites = std::make_shared<const tessomar::SpriteCatalogue>(
        tessomar::SpriteCatalogue::load(options.dataDir / "config" / "sprites.json"));
    config.particles = loadParticles(options.dataDir / "config" / "particles.json");
    {
        const auto [json, file] = table("badges.json");
        config.badges = loadBadges(json, file);
    }
    {
        const auto [json, file] = table("modes.json");
        // Both this and loadChallenges look things up in config.game and config.sounds; moved
        // ahead of those, they would check against empty tables.
        config.modes = loadModes(json, file, config.game, config.sounds);
        checkLevelSheets(config.modes, *config.sprites, file);
    }
    {
        const auto [json, file] = table("challenges.json");
        config.challenges = loadChallenges(json, file, config.game, config.sounds);
        checkChallengeSheets(config.challenges, *config.sprites, file);
    }
    return config;
}

Config loadConfig() {
    return loadConfig(ConfigOptions{});
}

}  // namespace pb
