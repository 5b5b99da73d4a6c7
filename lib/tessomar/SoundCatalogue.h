#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/JsonLimits.h"
#include "tessomar/Range.h"

namespace tessomar {

// How one file of a sound plays; every field has the catalogue's default.
struct SoundSettings {
    int loops = 0;  // extra repetitions; -1 repeats until stopped
    Range volume = 1;
    Range pitch = 1;
    std::optional<Range> fadeIn;    // seconds
    std::optional<double> fadeOut;  // seconds, used by `stop`
    bool stream = false;
    std::string extension = "mp3";
    bool autoDestroy = true;
    bool autoUnload = false;
    std::optional<int> channel;
    std::optional<Range> duration;  // seconds
};

struct SoundVariation {
    std::string suffix;
    SoundSettings settings;  // the sound's settings with the variation's overrides
};

struct SoundDefinition {
    std::string name;
    std::string groupId;
    bool purgeable = false;
    std::vector<SoundVariation> variations;  // at least one
};

// A catalogue entry that does not fit; `what()` names the group, key and setting.
class SoundCatalogueError : public std::invalid_argument {
public:
    SoundCatalogueError(std::string key, std::string problem)
        : std::invalid_argument(platform::JsonLimits::cut(key, 160) + ": " + problem),
          key_(std::move(key)),
          problem_(std::move(problem)) {}
    const std::string& key() const { return key_; }
    const std::string& problem() const { return problem_; }

private:
    std::string key_;
    std::string problem_;
};

// The sound catalogue: every group but "settings" holds sounds by key; the
// "settings" group may reserve channels for explicit use.
struct SoundCatalogue {
    std::vector<std::string> groups;
    std::vector<SoundDefinition> sounds;
    std::optional<int> reserve;

    const SoundDefinition* find(const std::string& key) const;
    static SoundCatalogue fromJson(const nlohmann::ordered_json& table);
};

}  // namespace tessomar
