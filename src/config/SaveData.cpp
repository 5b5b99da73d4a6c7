#include "config/SaveData.h"

namespace pb {

namespace {

constexpr const char* kLang = "lang";
constexpr const char* kDovu = "dovu";
constexpr const char* kChallengesUnlockedWindow = "challengesUnlockedWindow";
constexpr const char* kGameRated = "gameRated";
constexpr const char* kGameNetwork = "gameNetwork";
constexpr const char* kBadges = "badges";
constexpr const char* kProgress = "progress";
constexpr const char* kHighscores = "highscores";

}  // namespace

bool SaveData::flag(const char* key) const {
    const auto value = box_.retrieve(key);
    return value && value->is_boolean() && value->get<bool>();
}

std::optional<std::string> SaveData::language() const {
    const auto stored = box_.retrieve(kLang);
    if (stored && stored->is_string()) return stored->get<std::string>();
    return std::nullopt;
}

void SaveData::storeLanguage(const std::string& code) {
    box_.store(kLang, code);
}

bool SaveData::dovu() const {
    return flag(kDovu);
}

void SaveData::storeDovu(bool dovu) {
    box_.store(kDovu, dovu);
}

bool SaveData::challengesUnlockedWindowShown() const {
    return flag(kChallengesUnlockedWindow);
}

void SaveData::storeChallengesUnlockedWindowShown() {
    box_.store(kChallengesUnlockedWindow, true);
}

bool SaveData::gameRated() const {
    return flag(kGameRated);
}

void SaveData::storeGameRated() {
    box_.store(kGameRated, true);
}

SaveData::GameNetwork SaveData::gameNetwork() const {
    GameNetwork network;
    const auto record = box_.retrieve(kGameNetwork);
    if (!record || !record->is_object()) return network;
    const auto flagIn = [&](const char* key, bool fallback) {
        const auto it = record->find(key);
        return it != record->end() && it->is_boolean() ? it->get<bool>() : fallback;
    };
    network.firstLaunch = flagIn("firstLaunch", network.firstLaunch);
    network.accepted = flagIn("accepted", network.accepted);
    return network;
}

void SaveData::storeGameNetwork(const GameNetwork& network) {
    const auto record = box_.retrieve(kGameNetwork);
    nlohmann::json stored = record && record->is_object() ? *record : nlohmann::json::object();
    stored["accepted"] = network.accepted;
    stored["firstLaunch"] = network.firstLaunch;
    box_.store(kGameNetwork, stored);
}

platform::KeyValueBox::Record SaveData::badges() const {
    return box_.retrieve(kBadges);
}

platform::KeyValueBox::Record SaveData::progress() const {
    return box_.retrieve(kProgress);
}

const nlohmann::json* SaveData::bestRunLevels(Difficulty difficulty) const {
    const auto highscores = box_.retrieve(kHighscores);
    if (!highscores || !highscores->is_object()) return nullptr;
    const auto entry = highscores->find(std::string(difficultyName(difficulty)));
    if (entry == highscores->end() || !entry->is_object()) return nullptr;
    const auto perLevel = entry->find("perLevel");
    if (perLevel == entry->end() || !perLevel->is_array()) return nullptr;
    return &*perLevel;
}

}  // namespace pb
