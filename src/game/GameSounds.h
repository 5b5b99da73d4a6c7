#pragma once

#include <string>

namespace pb {

// The sounds the stage and the player make, in one seam: quiet until the
// sound catalogue and the narrator are in.
void playGameSound(const std::string& key);
void narratorSay(const std::string& id);

}  // namespace pb
