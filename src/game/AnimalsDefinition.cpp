/*
 * Turns a JSON record of presets and weights into a list of entries, and looks entries up by
 * preset. A bad entry is reported and skipped while the others are still read, so the result may
 * be shorter than the input, or empty.
 */
#include "game/AnimalsDefinition.h"

#include "config/DataFile.h"
#include "tessomar/Context.h"

namespace pb {

// The pointer leads into `entries`, so adding to or removing from the list can leave it dangling.
const AnimalsEntry* AnimalsDefinition::find(const std::string& preset) const {
    for (const auto& e : entries)
        if (e.preset == preset) return &e;
    return nullptr;
}

AnimalsDefinition AnimalsDefinition::fromJson(const nlohmann::json& json,
                                              const std::string& where) {
    AnimalsDefinition out;
    auto& utils = tessomar::ctx().utils;
    auto bad = [&](const std::string& key, const std::string& problem) {
        utils.softError("[Spawner] " + where + ": animals." + key + ": " + problem);
    };
    if (!json.is_object()) {
        bad("", "expected a record of presets, found " + describe(&json));
        return out;
    }
    for (const auto& [preset, value] : json.items()) {
        AnimalsEntry e;
        e.preset = preset;
        if (value.is_number()) {
            e.proba = value.get<double>();
        } else if (value.is_object()) {
            e.record = true;
            const auto proba = value.find("proba");
            // A record without a numeric weight is dropped whole, its attributes and parameters
            // included.
            if (proba == value.end() || !proba->is_number()) {
                bad(preset + ".proba", "expected a weight, found " +
                                           describe(proba == value.end() ? nullptr : &*proba));
                continue;
            }
            e.proba = proba->get<double>();
            // A missing "attributes" leaves the optional empty, while an explicit null fills it
            // with a JSON null.
            if (const auto a = value.find("attributes"); a != value.end()) e.attributes = *a;
            if (const auto p = value.find("parameters"); p != value.end()) e.parameters = *p;
            if (const auto t = value.find("spawnPointType"); t != value.end() && t->is_string())
                e.spawnPointType = t->get<std::string>();
            if (const auto s = value.find("startFrom"); s != value.end() && s->is_string())
                e.startFrom = s->get<std::string>();
        } else {
            bad(preset, "expected a weight or a record, found " + describe(&value));
            continue;
        }
        // Written as a negation so that NaN is refused as well. A weight of 0 is kept as an entry.
        if (!(e.proba >= 0)) {
            bad(preset, "a weight below 0");
            continue;
        }
        out.entries.push_back(std::move(e));
    }
    return out;
}

}  // namespace pb
