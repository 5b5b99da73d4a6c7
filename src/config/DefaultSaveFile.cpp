/*
 * Builds the starting contents of a save and hands them out whole or one key at a time.
 * defaultSaveFile assembles the full ordered list, calling difficultyScores for each difficulty
 * and defaultBadges for the badge records, which in turn come from defaultBadgeRecord. saveDefault
 * searches a copy of that list kept for the life of the program.
 */
#include "config/DefaultSaveFile.h"

#include <algorithm>
#include <array>

#include "config/BadgeKeys.h"
#include "config/SaveKeys.h"

namespace pb {

using namespace saveKey;
using namespace saveKey::field;

namespace {

// Badges whose unlocker counts progress; week and month also keep the day last counted.
constexpr std::array<std::string_view, 14> kCountedBadges{
    "fox", "rabbit", "tortoise", "bird",      "skunk", "raccoon", "wolf",
    "bat", "frog",   "wildboar", "armadillo", "snake", "bear",    "speed_kills"};
// Kept apart from the counted badges because these records need a lastTime as well as a progress.
constexpr std::array<std::string_view, 2> kDailyBadges{"week", "month"};

bool among(std::string_view key, const auto& keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Each inner pair starts with a string, so the JSON library builds an object. The lists are
// spelled out as arrays, since empty braces would give null.
nlohmann::json difficultyScores() {
    return {{kScore, 0},
            {kPerLevel, nlohmann::json::array()},
            {kPersonalBest, nlohmann::json::array()}};
}

// kEquipped appears at two levels: here it is a list beside the badge records, while inside each
// record it is a boolean.
nlohmann::json defaultBadges() {
    nlohmann::json badges = {{kEquipped, nlohmann::json::array()}};
    for (const auto& key : badgeKeys()) badges[key] = defaultBadgeRecord(key);
    return badges;
}

}  // namespace

// A key in neither list still gets a record, with just the three flags, so an unknown badge name
// is no error here.
nlohmann::json defaultBadgeRecord(std::string_view badgeKey) {
    nlohmann::json record = {{kUnlocked, false}, {kEquipped, false}, {kNew, false}};
    if (among(badgeKey, kCountedBadges)) record[kBadgeProgress] = 0;
    if (among(badgeKey, kDailyBadges)) {
        record[kLastTime] = 0;
        record[kBadgeProgress] = 0;
    }
    return record;
}

std::vector<SaveDefault> defaultSaveFile() {
    return {
        {kLang, false},
        {kDovu, true},
        {kVolume, 0.5},
        {kVibrate, true},
        {kChallengesUnlockedWindow, false},
        {kGameRated, false},
        {kGameNetwork, {{kFirstLaunch, true}, {kAccepted, false}}},
        {kProgress, {{kArcade, {{"easy", 0}, {"hard", 0}, {"nightmare", 0}}}, {kSpeedrun, 0}}},
        {kHighscores,
         {{"easy", difficultyScores()},
          {"hard", difficultyScores()},
          {"nightmare", difficultyScores()},
          {kSpeedrun, 0},
          {kChallenges, nlohmann::json::object()}}},
        {kBadgeTutorialShown, false},
        {kBadges, defaultBadges()},
    };
}

// The result is a copy, so a caller may change it without touching the shared list. A null result
// means the key has no default.
nlohmann::json saveDefault(std::string_view key) {
    // Built once: start-up and every repair ask for one key at a time.
    static const auto defaults = defaultSaveFile();
    for (const auto& d : defaults)
        if (d.key == key) return d.value;
    return nullptr;
}

}  // namespace pb
