#include "config/DefaultSaveFile.h"

#include <algorithm>
#include <array>

#include "config/BadgeKeys.h"

namespace pb {

namespace {

// Badges whose unlocker counts progress; week and month also keep the day last counted.
constexpr std::array<std::string_view, 14> kCountedBadges{
    "fox", "rabbit", "tortoise", "bird",      "skunk", "raccoon", "wolf",
    "bat", "frog",   "wildboar", "armadillo", "snake", "bear",    "speed_kills"};
constexpr std::array<std::string_view, 2> kDailyBadges{"week", "month"};

bool among(std::string_view key, const auto& keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

nlohmann::json difficultyScores() {
    return {{"score", 0},
            {"perLevel", nlohmann::json::array()},
            {"personalBest", nlohmann::json::array()}};
}

nlohmann::json defaultBadges() {
    nlohmann::json badges = {{"equipped", nlohmann::json::array()}};
    for (const auto& key : badgeKeys()) badges[key] = defaultBadgeRecord(key);
    return badges;
}

}  // namespace

nlohmann::json defaultBadgeRecord(std::string_view badgeKey) {
    nlohmann::json record = {{"unlocked", false}, {"equipped", false}, {"new", false}};
    if (among(badgeKey, kCountedBadges)) record["progress"] = 0;
    if (among(badgeKey, kDailyBadges)) {
        record["lastTime"] = 0;
        record["progress"] = 0;
    }
    return record;
}

std::vector<SaveDefault> defaultSaveFile() {
    return {
        {"lang", false},
        {"dovu", true},
        {"volume", 0.5},
        {"vibrate", true},
        {"challengesUnlockedWindow", false},
        {"gameRated", false},
        {"gameNetwork", {{"firstLaunch", true}, {"accepted", false}}},
        {"progress", {{"arcade", {{"easy", 0}, {"hard", 0}, {"nightmare", 0}}}, {"speedrun", 0}}},
        {"highscores",
         {{"easy", difficultyScores()},
          {"hard", difficultyScores()},
          {"nightmare", difficultyScores()},
          {"speedrun", 0},
          {"challenges", nlohmann::json::object()}}},
        {"badgeTutorialShown", false},
        {"badges", defaultBadges()},
    };
}

nlohmann::json saveDefault(std::string_view key) {
    for (auto& d : defaultSaveFile())
        if (d.key == key) return std::move(d.value);
    return nullptr;
}

}  // namespace pb
