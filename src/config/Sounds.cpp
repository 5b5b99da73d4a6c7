#include "config/Sounds.h"

#include <stdexcept>

#include "config/TableFile.h"

namespace pb {

namespace {

bool isPerPlatform(const nlohmann::ordered_json& v) {
    return v.is_object() && v.contains("default");
}

}  // namespace

nlohmann::json resolvePlatformSettings(const nlohmann::json& table,
                                       const std::string& platformName) {
    nlohmann::json out = table;
    for (auto& [group, sounds] : out.items()) {
        if (!sounds.is_object()) continue;
        for (auto& [key, settings] : sounds.items()) {
            if (!settings.is_object()) continue;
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
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

tessomar::SoundCatalogue loadSoundCatalogue(const std::string& platformName) {
    return loadSoundCatalogue(
        std::filesystem::path(POUNCEBERRY_SOURCE_DIR) / "runtimedata" / "config" / "sounds.json",
        platformName);
}

}  // namespace pb
