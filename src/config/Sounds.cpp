#include "config/Sounds.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pb {

namespace {

bool isPerPlatform(const nlohmann::json& v) {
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
            nlohmann::json resolved = nlohmann::json::object();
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
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json table;
    try {
        table = nlohmann::json::parse(text.str(), nullptr, true, true);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(file.string() + ": not valid JSON: " + e.what());
    }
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
