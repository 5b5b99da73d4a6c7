#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tessomar/SoundCatalogue.h"

namespace pb {

// The sound catalogue table, config/sounds.json. A setting written
// {"iPhone OS": value, "default": value} takes the running platform's value
// (null: the setting is absent). Bad data throws a DataError naming the file,
// the key and what was expected.
tessomar::SoundCatalogue loadSoundCatalogue(const std::filesystem::path& file,
                                            const std::string& platformName);
// The table with every per-platform setting resolved for `platformName`.
nlohmann::ordered_json resolvePlatformSettings(const nlohmann::ordered_json& table,
                                               const std::string& platformName);

}  // namespace pb
