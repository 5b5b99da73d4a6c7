#pragma once

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace pb {

// What the run's badges and mode settings change in one kind of animal.
struct KindModifier {
    std::optional<double> ratio;  // weight factor of the kind's presets
    std::optional<double> hp;     // health factor
    std::optional<double> speed;  // show speed factor
    std::optional<std::string> replaceBy;
    double replaceRatio = 0;          // chance of the replacement, 0 to 1
    std::optional<double> fartPower;  // skunks: factor on theirs
    // Every other field: animal option defaults (doNotHide, autoHide,
    // autoKillOnHide, decapitate, teamMember, canDie, hitBoxSize, ...).
    nlohmann::json defaults = nlohmann::json::object();
};

// The run's modifier records, as the game modes build them once per run and
// hand to each level's spawner.
struct RunModifiers {
    std::map<std::string, KindModifier> kinds;
    std::optional<double> flowerRatio;  // weight factor of the flower presets
    std::optional<bool> glitch;         // the glitch look for every new animal

    const KindModifier* kind(const std::string& name) const {
        const auto it = kinds.find(name);
        return it == kinds.end() ? nullptr : &it->second;
    }

    // A shallow merge, as a level takes its own table and the run's: every
    // kind record and value that `over` holds replaces this table's.
    RunModifiers mergedWith(const RunModifiers& over) const {
        RunModifiers out = *this;
        for (const auto& [name, record] : over.kinds) out.kinds[name] = record;
        if (over.flowerRatio) out.flowerRatio = over.flowerRatio;
        if (over.glitch) out.glitch = over.glitch;
        return out;
    }
};

}  // namespace pb
