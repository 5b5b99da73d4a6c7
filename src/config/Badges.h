#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/DataFile.h"

namespace pb {

// The 50 badge keys in their one order, shared by the badge table, the save
// data's badge records and the achievement identifiers.
inline constexpr std::array<std::string_view, 50> kBadgeKeys{
    "new_challenger",
    "flower",
    "fox",
    "rabbit",
    "tortoise",
    "bird",
    "skunk",
    "raccoon",
    "wolf",
    "bat",
    "frog",
    "wildboar",
    "armadillo",
    "snake",
    "bear",
    "no_miss",
    "no_escape",
    "no_mistake",
    "speed_kills",
    "auto_hammer",
    "katanammer",
    "bladewright",
    "chainsaw",
    "arcade_easy_continue",
    "arcade_easy",
    "arcade_hard_continue",
    "arcade_hard",
    "nope",
    "arcade_nightmare_continue",
    "arcade_nightmare",
    "arcade_hearts",
    "arcade_score",
    "arcade_perfect",
    "arcade_no_escape",
    "arcade_porcupine",
    "arcade_leech",
    "arcade_speed_kills",
    "ravelgon",
    "foreveralone",
    "speedrun_speed",
    "speedrun_glitch",
    "speedrun_oob",
    "speedrun_warp",
    "challenge_one",
    "challenge_bronze",
    "challenge_silver",
    "challenge_all",
    "week",
    "month",
    "credits",
};

bool isBadgeKey(std::string_view key);

// One badge: what the unlocker compares with, how the badge screen shows it,
// its score bonus and the factors of its effect while equipped.
struct Badge {
    std::string key;
    bool showProgress = false;
    bool hidden = false;
    // A count for counted badges; a number or (for one badge) a text compared by value.
    std::optional<std::variant<double, std::string>> target;
    double bonus = 0;  // percent added to every level score while equipped

    std::optional<double> hatProbability;
    std::optional<double> flowerRatio;
    std::optional<double> hpModifier;
    std::optional<double> speedModifier;
    std::optional<double> ratioModifier;
    std::optional<double> fartPowerModifier;
    std::optional<double> protectionSpeedModifier;
    std::optional<double> hitBoxSizeModifier;
    std::optional<double> comboPenaltyModifier;
    std::optional<double> timeModifier;
    std::optional<double> continues;
    std::optional<double> replaceRatio;
    std::optional<double> animalRatio;
    std::optional<double> memberRatio;

    std::optional<double> targetNumber() const;
};

struct BadgesConfig {
    std::vector<Badge> list;  // in the order of kBadgeKeys

    const Badge* find(std::string_view key) const;
    // The equipped badges' bonuses added up, in percent.
    double bonus(const std::vector<std::string>& equipped) const;
};

BadgesConfig loadBadges(const nlohmann::json& table, const std::string& file);

}  // namespace pb
