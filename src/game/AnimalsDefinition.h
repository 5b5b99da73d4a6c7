#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pb {

// One entry of an animals definition: a preset of the gameplay table and its
// weight, with, for a record entry, the extras that apply to every animal of
// the kind named like the entry.
struct AnimalsEntry {
    std::string preset;
    double proba = 0;
    bool record = false;  // given as a record rather than a plain weight
    // A record without attributes clears what an earlier definition stored.
    std::optional<nlohmann::json> attributes;
    nlohmann::json parameters;  // null when none
    std::optional<std::string> spawnPointType;
    std::optional<std::string> startFrom;  // flyers: "left", or anything else for the right
};

// Preset name -> weight or record, as levels, boss waves, challenges, cut-scenes
// and the title screen give it to their spawner. Entries keep the order they
// were read in, which is the order the weights are walked in.
struct AnimalsDefinition {
    std::vector<AnimalsEntry> entries;

    const AnimalsEntry* find(const std::string& preset) const;
    // {"fox": 10, "porcupine": {"proba": 2, "attributes": {...}}}. A malformed
    // entry is a soft error naming `where` and the preset, and is left out.
    static AnimalsDefinition fromJson(const nlohmann::json& json, const std::string& where);
};

}  // namespace pb
