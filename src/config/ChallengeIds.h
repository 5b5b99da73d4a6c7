#pragma once

#include <string>
#include <vector>

namespace pb {

// The 36 challenges in the order the challenge grid shows them (three pages
// of twelve). The title counts the player's records against this list.
const std::vector<std::string>& challengeIds();

}  // namespace pb
