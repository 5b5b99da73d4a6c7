#pragma once

#include <filesystem>
#include <memory>

#include "config/Badges.h"
#include "config/DataFile.h"
#include "config/Debug.h"
#include "config/Game.h"
#include "config/Hud.h"
#include "config/Levels.h"
#include "config/Particles.h"
#include "config/Paths.h"
#include "config/Sounds.h"
#include "config/Url.h"
#include "tessomar/internal/SpriteCatalogue.h"

namespace pb {

// The configuration tables, read everywhere; only `debug` changes while the
// game runs (the developer menu and the title screen flip its switches).
struct Config {
    DebugConfig debug;
    GameConfig game;
    HudConfig hud;
    PathsConfig paths;
    UrlConfig url;
    tessomar::SoundCatalogue sounds;
    std::shared_ptr<const tessomar::SpriteCatalogue> sprites;
    tessomar::ParticleTypes particles;
    BadgesConfig badges;
    ModesConfig modes;  // the arcade level list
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
