/*
 * Builds a badges record in layers: defaults for the known keys first, then the flags of the named
 * badges on top.
 */
#include "src/scenes/MenuRun.h"
#include <nlohmann/json.hpp>

#include "config/Badges.h"

#include "config/BadgeKeys.h"
#include "config/DefaultSaveFile.h"

namespace pbtest {

nlohmann::json badgesWith(const std::vector<std::string>& unlocked,
                          const std::vector<std::string>& equipped) {
    nlohmann::json badges = {{"equipped", equipped}};
    for (const auto& key : pb::badgeKeys()) badges[key] = pb::defaultBadgeRecord(key);
    for (const auto& key : unlocked) badges[key]["unlocked"] = true;
    // Sets this flag alone; a badge equipped here without being named in unlocked keeps its
    // default there.
    for (const auto& key : equipped) badges[key]["equipped"] = true;
    return badges;
}

}  // namespace pbtest
