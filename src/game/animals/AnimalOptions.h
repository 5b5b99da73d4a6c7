#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/Display.h"

namespace pb {

struct AnimalPreset;

// The option record `create` of an animal kind receives.
//
// It is put together as a JSON record in layers, each over the one before:
//   1. the preset's fields (type, health, points, attachment, fartPower),
//   2. the animals definition's `attributes`, then its `parameters`,
//   3. the run modifier of the kind, as defaults only (the record's own values win),
// and then read once into this struct (fromRecord); the spawner reads a drawn
// preset's layers once and copies the struct for each animal. The options every animal
// shares are typed members; what a kind alone reads (fartPower, teamMember,
// costumes, target, doNotProtect, canDie, hatProbability, ...) stays in
// `extra`, where the kind reads it with `get` under its own default. A new
// kind adds its options by reading them from `extra`; an option that many
// kinds share becomes a member here.
struct AnimalOptions {
    std::string type;  // the kind name; required
    double health = 1;
    std::optional<double> points;
    bool boss = false;
    bool doNotHide = false;       // never escapes by idle time
    bool noAutoHit = false;       // the developer auto-hit leaves it alone
    bool autoHide = false;        // goes back as soon as it is out
    bool autoKillOnHide = false;  // told to hide, it is killed by its own auto-hit
    bool lcdHandheld = false;     // the handheld-LCD look
    bool invulnerable = false;    // only setVulnerable opens it to gestures
    bool quietSpawn = false;      // no spawn or escape sound
    std::optional<std::string> spriteSet;
    std::optional<std::string> soundSet;
    std::optional<std::string> attachment;  // "flower" on the flower presets
    bool glitch = false;
    bool ghost = false;
    bool shadow = false;
    // Not data: the stage group a boss leaves its body in (boss levels set it).
    std::weak_ptr<platform::Group> deadBossGroup;

    // Every other option, as given; null when there is none, so a copy per
    // spawn costs nothing.
    nlohmann::json extra;

    bool has(std::string_view key) const { return extra.contains(key); }
    // A kind's own option; a value of another type is a soft error naming the
    // kind and the key, and the fallback stands.
    template <class T>
    T get(std::string_view key, T fallback) const {
        const auto it = extra.find(key);
        if (it == extra.end() || it->is_null()) return fallback;
        try {
            return it->get<T>();
        } catch (const nlohmann::json::exception&) {
            if constexpr (std::is_same_v<T, bool>)
                badExtra(key, "true or false", *it);
            else if constexpr (std::is_arithmetic_v<T>)
                badExtra(key, "a number", *it);
            else if constexpr (std::is_convertible_v<T, std::string>)
                badExtra(key, "a text", *it);
            else
                badExtra(key, "a value of another shape", *it);
            return fallback;
        }
    }

    // Reads a layered record. A record without a text `type`, or a shared
    // option of the wrong type, is a soft error naming `where` and the key;
    // the option keeps its default.
    static AnimalOptions fromRecord(const nlohmann::json& record, const std::string& where);
    // The record again: the typed members and `extra` (deadBossGroup stays out).
    nlohmann::json record() const;

    // The layers: `over`'s keys replace `base`'s; `defaults` only fill keys
    // `base` lacks. Non-records are ignored.
    static void layerOver(nlohmann::json& base, const nlohmann::json& over);
    static void layerDefaults(nlohmann::json& base, const nlohmann::json& defaults);
    // A preset of the gameplay table as the first layer.
    static nlohmann::json presetRecord(const AnimalPreset& preset);

private:
    void badExtra(std::string_view key, const char* expected, const nlohmann::json& value) const;
};

}  // namespace pb
