#pragma once

#include <string>
#include <vector>

namespace pb {

// The 50 badge keys in their one order: the badge table, the save data's
// badge records and the achievement identifiers all follow it.
const std::vector<std::string>& badgeKeys();
bool isBadgeKey(const std::string& key);

}  // namespace pb
