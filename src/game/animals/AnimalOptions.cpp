/*
 * Stacks option layers as JSON and converts the result to typed options and back. `layerOver` and
 * `layerDefaults` work on the raw record before `fromRecord` reads it; keys it does not know go to
 * `extra`. Two tables of member pointers drive both reading and writing, so a flag or text listed
 * there is handled in both directions. Wrong types are reported as soft errors and the defaults
 * stay.
 */
#include "game/animals/AnimalOptions.h"

#include <array>
#include <string_view>

#include "config/DataFile.h"
#include "config/Game.h"
#include "tessomar/Context.h"

namespace pb {

namespace {

// The shared options, each once: how it is read from and written to a record.
struct Member {
    std::string_view key;
    bool AnimalOptions::*flag = nullptr;
    std::optional<std::string> AnimalOptions::*text = nullptr;
};

// Entries here must set `flag`, and those of kTexts `text`: the loops follow the pointer without
// testing it.
constexpr std::array kFlags = {
    Member{"boss", &AnimalOptions::boss},
    Member{"doNotHide", &AnimalOptions::doNotHide},
    Member{"noAutoHit", &AnimalOptions::noAutoHit},
    Member{"autoHide", &AnimalOptions::autoHide},
    Member{"autoKillOnHide", &AnimalOptions::autoKillOnHide},
    Member{"lcdHandheld", &AnimalOptions::lcdHandheld},
    Member{"invulnerable", &AnimalOptions::invulnerable},
    Member{"quietSpawn", &AnimalOptions::quietSpawn},
    Member{"glitch", &AnimalOptions::glitch},
    Member{"ghost", &AnimalOptions::ghost},
    Member{"shadow", &AnimalOptions::shadow},
};

constexpr std::array kTexts = {
    Member{"spriteSet", nullptr, &AnimalOptions::spriteSet},
    Member{"soundSet", nullptr, &AnimalOptions::soundSet},
    Member{"attachment", nullptr, &AnimalOptions::attachment},
};

void wrongType(const std::string& where, const std::string& key, const std::string& expected,
               const nlohmann::json& value) {
    tessomar::ctx().utils.softError("[Animal] " + where + ": option \"" + key + "\": expected " +
                                    expected + ", found " + describe(&value));
}

}  // namespace

AnimalOptions AnimalOptions::fromRecord(const nlohmann::json& record, const std::string& where) {
    AnimalOptions out;
    if (!record.is_object()) {
        wrongType(where, "", "a record", record);
        return out;
    }
    for (const auto& [key, value] : record.items()) {
        // Null means not given: the default stays and the key does not reach `extra`. A later
        // layer can so cancel an earlier value: points 10 overlaid with null ends up unset.
        if (value.is_null()) continue;
        if (key == "type") {
            if (value.is_string())
                out.type = value.get<std::string>();
            else
                wrongType(where, key, "a kind name", value);
            continue;
        }
        if (key == "health" || key == "points") {
            if (!value.is_number()) {
                wrongType(where, key, "a number", value);
                continue;
            }
            if (key == "health")
                out.health = value.get<double>();
            else
                out.points = value.get<double>();
            continue;
        }
        // Set on a key match even when the value has the wrong type, so a bad shared option is
        // dropped instead of landing in `extra`. With "boss": "yes" the error is reported and boss
        // stays false.
        bool shared = false;
        for (const auto& m : kFlags) {
            if (m.key != key) continue;
            shared = true;
            if (value.is_boolean())
                out.*m.flag = value.get<bool>();
            else
                wrongType(where, key, "true or false", value);
        }
        for (const auto& m : kTexts) {
            if (m.key != key) continue;
            shared = true;
            if (value.is_string())
                out.*m.text = value.get<std::string>();
            else
                wrongType(where, key, "a text", value);
        }
        if (!shared) out.extra[key] = value;
    }
    // A `type` that is not a text is reported twice, above and here. The options are returned all
    // the same, with an empty type.
    if (out.type.empty())
        tessomar::ctx().utils.softError("[Animal] " + where + ": the options name no kind (type)");
    return out;
}

nlohmann::json AnimalOptions::record() const {
    // Starts from `extra`, which is null when no kind option was given; the typed members are
    // written over it and win on a shared key.
    nlohmann::json out = extra.is_object() ? extra : nlohmann::json::object();
    out["type"] = type;
    out["health"] = health;
    if (points) out["points"] = *points;
    // Flags are written even when false, so `layerDefaults` on this record can no longer fill
    // them. Unset points and texts are left out and stay open to defaults.
    for (const auto& m : kFlags) out[std::string(m.key)] = this->*m.flag;
    for (const auto& m : kTexts)
        if (const auto& text = this->*m.text) out[std::string(m.key)] = *text;
    return out;
}

void AnimalOptions::layerOver(nlohmann::json& base, const nlohmann::json& over) {
    if (!over.is_object()) return;
    if (!base.is_object()) base = nlohmann::json::object();
    // Replaces whole values, without merging nested records: {"a": {"x": 1}} under {"a": {"y": 2}}
    // leaves only y.
    for (const auto& [key, value] : over.items()) base[key] = value;
}

void AnimalOptions::layerDefaults(nlohmann::json& base, const nlohmann::json& defaults) {
    if (!defaults.is_object()) return;
    if (!base.is_object()) base = nlohmann::json::object();
    for (const auto& [key, value] : defaults.items())
        if (!base.contains(key)) base[key] = value;
}

// Unset optional fields are left out, not written as null, so later defaults can still fill them.
// fartPower is no shared option and ends up in `extra` when read.
nlohmann::json AnimalOptions::presetRecord(const AnimalPreset& preset) {
    nlohmann::json out = {
        {"type", preset.type}, {"health", preset.health}, {"points", preset.points}};
    if (preset.attachment) out["attachment"] = *preset.attachment;
    if (preset.fartPower) out["fartPower"] = *preset.fartPower;
    return out;
}

// Only reports; `get` returns its fallback afterwards. Options without a type are named "animal"
// in the message.
void AnimalOptions::badExtra(std::string_view key, const char* expected,
                             const nlohmann::json& value) const {
    wrongType(type.empty() ? std::string("animal") : type, std::string(key), expected, value);
}

}  // namespace pb
