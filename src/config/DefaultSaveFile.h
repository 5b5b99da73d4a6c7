#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pb {

// One key of the save box "data" that must always exist, with its default.
struct SaveDefault {
    std::string key;
    nlohmann::json value;
};

// The defaults of the save box, in their order: "lang", "dovu", "volume",
// "vibrate", "challengesUnlockedWindow", "gameRated", "gameNetwork",
// "progress", "highscores", "badgeTutorialShown", "badges". Each call builds
// fresh values, so whoever stores them stores copies.
//
// In "highscores", `perLevel` (the best run's level totals) and `personalBest`
// (the best total ever of each level), both by level id, start as empty lists;
// `challenges` (challenge id -> best score or time) as an empty record.
std::vector<SaveDefault> defaultSaveFile();

// The default of one key; null for keys without one ("savedGame"...).
nlohmann::json saveDefault(std::string_view key);

// A badge's record as a new save has it: {unlocked, equipped, new} all false,
// and `progress` (and `lastTime`) for the badges that count.
nlohmann::json defaultBadgeRecord(std::string_view badgeKey);

}  // namespace pb
