#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tessomar/SoundCatalogue.h"

namespace pb {

// The sound catalogue table, runtimedata/config/sounds.json. A setting written
// {"iPhone OS": value, "default": value} takes the running platform's value
// (null: the setting is absent). Bad data stops with a message naming the
// file, the key and what was expected.
tessomar::SoundCatalogue loadSoundCatalogue(const std::string& platformName);
tessomar::SoundCatalogue loadSoundCatalogue(const std::filesystem::path& file,
                                            const std::string& platformName);
// The table with every per-platform setting resolved for `platformName`.
nlohmann::json resolvePlatformSettings(const nlohmann::json& table,
                                       const std::string& platformName);

// The folder of the sound files, relative to the working folder.
inline constexpr auto kSoundsPath = "runtimedata/audio/";

}  // namespace pb
