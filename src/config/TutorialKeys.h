#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pb {

// The lesson keys a level or challenge may name. The lessons themselves are
// registered in tutorials/TutorialTable.cpp; the list lives here so that the
// level list can check its records without the lessons' code.
const std::vector<std::string>& tutorialKeys();
bool isTutorialKey(std::string_view key);

}  // namespace pb
