#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/BadgeKeys.h"
#include "config/DataFile.h"
#include "config/Field.h"

namespace pb {

// One badge: what the unlocker compares with, how the badge screen shows it,
// its score bonus and the factors of its effect while equipped.
struct BadgeDefinition {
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

    static constexpr auto fields() {
        return std::tuple{
            field("key", &BadgeDefinition::key),
            optionalField("showProgress", &BadgeDefinition::showProgress),
            optionalField("hidden", &BadgeDefinition::hidden),
            optionalField("target", &BadgeDefinition::target),
            optionalField("bonus", &BadgeDefinition::bonus),
            optionalField("hatProbability", &BadgeDefinition::hatProbability),
            optionalField("flowerRatio", &BadgeDefinition::flowerRatio),
            optionalField("hpModifier", &BadgeDefinition::hpModifier),
            optionalField("speedModifier", &BadgeDefinition::speedModifier),
            optionalField("ratioModifier", &BadgeDefinition::ratioModifier),
            optionalField("fartPowerModifier", &BadgeDefinition::fartPowerModifier),
            optionalField("protectionSpeedModifier", &BadgeDefinition::protectionSpeedModifier),
            optionalField("hitBoxSizeModifier", &BadgeDefinition::hitBoxSizeModifier),
            optionalField("comboPenaltyModifier", &BadgeDefinition::comboPenaltyModifier),
            optionalField("timeModifier", &BadgeDefinition::timeModifier),
            optionalField("continues", &BadgeDefinition::continues),
            optionalField("replaceRatio", &BadgeDefinition::replaceRatio),
            optionalField("animalRatio", &BadgeDefinition::animalRatio),
            optionalField("memberRatio", &BadgeDefinition::memberRatio)};
    }
};

// A badge's target: a number, or a text that names what is counted.
void read(const Node& node, std::optional<std::variant<double, std::string>>& out);

struct BadgesConfig {
    std::vector<BadgeDefinition> list;  // in the order of badgeKeys()

    const BadgeDefinition* find(std::string_view key) const;
    // The equipped badges' bonuses added up, in percent.
    double bonus(const std::vector<std::string>& equipped) const;
};

BadgesConfig loadBadges(const nlohmann::json& table, const std::string& file);

}  // namespace pb
