/*
 * Loads the sound table in three steps: readTableFile parses it, resolvePlatformSettings flattens
 * the per-platform settings of one platform, and SoundCatalogue::fromJson builds the catalogue
 * from the flat result. The input table stays untouched, because the resolving works on a copy.
 */
#include "config/Sounds.h"

#include <stdexcept>

#include "config/DataFile.h"
#include "config/TableFile.h"

namespace pb {

namespace {

bool isPerPlatform(const nlohmann::ordered_json& v) {
    return v.is_object() && v.contains("default");
}

}  // namespace

nlohmann::ordered_json resolvePlatformSettings(const nlohmann::ordered_json& table,
                                               const std::string& platformName) {
    nlohmann::ordered_json out = table;
    for (auto& [group, sounds] : out.items()) {
        if (!sounds.is_object()) continue;
        for (auto& [key, settings] : sounds.items()) {
            if (!settings.is_object()) continue;
            // Built aside and moved in after the loop, since the loop is still walking the old
            // settings. With {"default": 3, "iPhone OS": null}, the setting is left out on "iPhone
            // OS" and is 3 elsewhere.
            nlohmann::ordered_json resolved = nlohmann::ordered_json::object();
            for (const auto& [name, value] : settings.items()) {
                const auto& v = isPerPlatform(value) && value.contains(platformName)
                                    ? value[platformName]
                                : isPerPlatform(value) ? value["default"]
                                                       : value;
                if (!v.is_null()) resolved[name] = v;
            }
            settings = std::move(resolved);
        }
    }
    return out;
}

tessomar::SoundCatalogue loadSoundCatalogue(const std::filesystem::path& file,
                                            const std::string& platformName) {
    const auto table = readTableFile(file);
    try {
        return tessomar::SoundCatalogue::fromJson(resolvePlatformSettings(table, platformName));
    } catch (const tessomar::SoundCatalogueError& e) {
        // The catalogue's error knows only the key and the problem, so the file is added here.
        throw DataError(file.string(), e.key(), e.problem());
    }
}

}  // namespace pb
